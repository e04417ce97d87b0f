/*
 * Builds a grid of puzzle cutting lines and adds it to the drawing. Each edge is shaped at the
 * origin, pointing right, from seeded random draws, then flipped, turned and moved into place by
 * redrawing its shapes from transformed points. makeJigsaw makes the edges of the whole grid
 * first, then hands them over row by row and column by column, as groups or as joined paths,
 * before a single command end. One generator runs through the build, so a draw added, dropped or
 * moved changes the puzzle that a seed gives.
 */
#include "maker/jigsaw_generator.h"

#include <QString>

#include <cmath>
#include <map>
#include <string>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/new_shapes.h"
#include "shell/undo.h"

namespace quillon {

namespace {

constexpr double kDegToRad = M_PI / 180.0;

// The line type index of a flattened row or column path.
constexpr int kFlatPathPaletteIndex = 36;

TPointF rotated90(TPointF p) { return TPointF(-p.Y, p.X); }

// Turns an edge from (0, 0)-(L, 0) into (0, 0)-(0, L): a quarter turn about the origin.
void rotateQuarter(TJigsawEdge &edge) {
  for (TQN_Path *b : {edge.Bezier1.get(), edge.Bezier2.get()})
    b->drawBezierPath(rotated90(b->StartPt()), rotated90(b->BezierCp1()), rotated90(b->BezierCp2()),
                      rotated90(b->EndPt()));
  // A rotation keeps the turning direction, so the sweep stays as it is, unlike in flipArcY. Width
  // and height are not swapped because makeJigsawEdge gives the arc R for both.
  TQN_Path &a = *edge.Loop;
  a.drawArcPath(rotated90(a.Center()), TPointF(a.Width(), a.Height()), rotated90(a.StartPt()), rotated90(a.EndPt()),
                a.SweepAngle());
}

void moveBy(TQN_Path &s, TPointF d) {
  const auto add = [d](TPointF p) { return TPointF(p.X + d.X, p.Y + d.Y); };
  if (s.isKind(TShapeKind::Arc))
    s.drawArcPath(add(s.Center()), TPointF(s.Width(), s.Height()), add(s.StartPt()), add(s.EndPt()), s.SweepAngle());
  else
    s.drawBezierPath(add(s.StartPt()), add(s.BezierCp1()), add(s.BezierCp2()), add(s.EndPt()));
}

}  // namespace

double TJigsawRandom::fraction() {
  step();
  return static_cast<double>(FState) / 4294967296.0;
}

int TJigsawRandom::below(int n) {
  step();
  // The 64-bit product cannot overflow here, and the shift lets the state's high bits decide. A
  // remainder would use the low bits, of which the lowest simply alternates, as the step
  // multiplies by an odd number and adds 1. For n = 2, states from 0x80000000 up give 1, lower
  // ones 0.
  return static_cast<int>((static_cast<std::uint64_t>(FState) * static_cast<std::uint64_t>(n)) >> 32);
}

void RandomKnobBezier(TJigsawRandom &rnd, float L, float R, TPointF P, float &angle, TQN_Path &shape) {
  const TPointF S(0.0f, 0.0f);
  angle = static_cast<float>(rnd.fraction() * 10.0 - 5.0 + 40.0);
  // E: P + (0, R) turned about P by the angle.
  const double a = angle * kDegToRad;
  // For L = 30, R = 4.5, P = (15, -5) and 40 degrees the foot is near (12.11, -1.55): left of the
  // centre and below it, since y points down.
  const double ex = -R * std::sin(a), ey = R * std::cos(a);
  const TPointF E(static_cast<float>(P.X + ex), static_cast<float>(P.Y + ey));
  const double ua = std::atan2(ey, ex);
  // The second control point lies on the circle's tangent at the foot, so the curve runs into the
  // head's arc without a corner. Its distance from the foot is 1.05 to 1.15 times R.
  const double va = ua - M_PI / 2.0;
  const double reach = R + R * (rnd.fraction() * 0.1 + 0.05);
  const TPointF C2(static_cast<float>(E.X + std::cos(va) * reach), static_cast<float>(E.Y + std::sin(va) * reach));
  const double dy = L * (rnd.fraction() * 0.1 + 0.05);
  const double dx = L * (rnd.fraction() * 0.2 + 0.2);
  const TPointF C1(static_cast<float>(S.X + dx), static_cast<float>(S.Y + dy));
  shape.drawBezierPath(S, C1, C2, E);
}

void mirrorBezierX(TQN_Path &shape, float X, bool reverse) {
  const auto m = [X](TPointF p) { return TPointF(X - p.X, p.Y); };
  const TPointF s = m(shape.StartPt()), c1 = m(shape.BezierCp1()), c2 = m(shape.BezierCp2()), e = m(shape.EndPt());
  if (reverse)
    shape.drawBezierPath(e, c2, c1, s);
  else
    shape.drawBezierPath(s, c1, c2, e);
}

void flipBezierY(TQN_Path &shape) {
  const auto f = [](TPointF p) { return TPointF(p.X, -p.Y); };
  shape.drawBezierPath(f(shape.StartPt()), f(shape.BezierCp1()), f(shape.BezierCp2()), f(shape.EndPt()));
}

void flipArcY(TQN_Path &shape) {
  const auto f = [](TPointF p) { return TPointF(p.X, -p.Y); };
  shape.drawArcPath(f(shape.Center()), TPointF(shape.Width(), shape.Height()), f(shape.StartPt()), f(shape.EndPt()),
                    -shape.SweepAngle());
}

TJigsawEdge makeJigsawEdge(TEditor &editor, TJigsawRandom &rnd, float L, float radiusRatio, float centreRatio,
                           bool rotate) {
  TJigsawEdge edge;
  edge.Bezier1.reset(newShapeWithCurrentPen(editor));
  edge.Bezier2.reset(newShapeWithCurrentPen(editor));
  edge.Loop.reset(newShapeWithCurrentPen(editor));
  const float R = L * radiusRatio;
  const TPointF P(L / 2.0f, -(L * centreRatio));
  float a1 = 0.0f, a2 = 0.0f;
  RandomKnobBezier(rnd, L, R, P, a1, *edge.Bezier1);
  RandomKnobBezier(rnd, L, R, P, a2, *edge.Bezier2);
  // X = L maps the centre's x, L/2, onto itself, so this foot lies on the same circle. Reversed,
  // the curve runs from the right foot to (L, 0), and its start is where the arc ends.
  mirrorBezierX(*edge.Bezier2, L, true);
  // Both foot angles are measured from straight below the centre, so the gap at the neck is a1 +
  // a2: 40 and 42 degrees leave a sweep of 278.
  edge.Loop->drawArcPath(P, TPointF(R, R), edge.Bezier1->EndPt(), edge.Bezier2->StartPt(), 360.0f - a1 - a2);
  if (rnd.below(2) == 0) {
    flipBezierY(*edge.Bezier1);
    flipBezierY(*edge.Bezier2);
    flipArcY(*edge.Loop);
  }
  // The quarter turn is done on the edge's own points, so that making a puzzle leaves the
  // user's rotation centre as it was.
  if (rotate) rotateQuarter(edge);
  return edge;
}

std::vector<TQN_Path *> makeJigsaw(TEditor &editor, const TJigsawSettings &settings) {
  std::vector<TQN_Path *> added;
  const int nx = settings.PiecesX, ny = settings.PiecesY;
  const float L = static_cast<float>(settings.PieceLen);
  if (nx < 1 || ny < 1 || !(L > 0.0f)) return added;
  TShapeList &list = editor.doc().PathList();
  TJigsawRandom rnd;
  rnd.setSeed(settings.Seed);
  // The value is dropped, but the draw moves the state on; without it the same seed would give
  // another puzzle.
  rnd.below(2);

  std::map<std::string, TJigsawEdge> edges;
  const auto key = [](int i, int j, char kind) {
    return "x" + std::to_string(i) + "y" + std::to_string(j) + "_" + kind;
  };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const TPointF origin(i * L, j * L);
      // Border edges get knobs too, even when FlatEdge later replaces them by lines, so the draws
      // for the inner edges do not depend on that setting.
      if (i < nx) {
        TJigsawEdge e = makeJigsawEdge(editor, rnd, L, 0.15f, 1.0f / 6.0f, false);
        for (TQN_Path *s : {e.Bezier1.get(), e.Bezier2.get(), e.Loop.get()}) moveBy(*s, origin);
        edges[key(i, j, 'h')] = std::move(e);
      }
      if (j < ny) {
        TJigsawEdge e = makeJigsawEdge(editor, rnd, L, 0.15f, 1.0f / 6.0f, true);
        for (TQN_Path *s : {e.Bezier1.get(), e.Bezier2.get(), e.Loop.get()}) moveBy(*s, origin);
        edges[key(i, j, 'v')] = std::move(e);
      }
    }

  // One row or column: straight border lines or the knobbed edges' three shapes.
  const auto collect = [&](TJigsawEdge &e, bool straight, std::vector<std::unique_ptr<TQN_Path>> &out) {
    if (straight) {
      std::unique_ptr<TQN_Path> line(newShapeWithCurrentPen(editor));
      line->drawLinePath(e.Bezier1->StartPt(), e.Bezier2->EndPt());
      out.push_back(std::move(line));
      return;
    }
    const int group = list.getNextID();
    for (std::unique_ptr<TQN_Path> *s : {&e.Bezier1, &e.Bezier2, &e.Loop}) {
      (*s)->updateId(list.getNextID());
      (*s)->FGroupID = group;
      out.push_back(std::move(*s));
    }
  };
  const auto addList = [&](std::vector<std::unique_ptr<TQN_Path>> &shapes) {
    if (!settings.FlattenPath) {
      const int group = list.getNextID();
      for (std::unique_ptr<TQN_Path> &s : shapes) {
        s->FGroupID = group;
        added.push_back(editor.addShape(std::move(s), editor.activeLayer()));
      }
      return;
    }
    std::string text;
    for (const std::unique_ptr<TQN_Path> &s : shapes) text += s->Data().toText();
    std::unique_ptr<TQN_Path> path(newShapeWithCurrentPen(editor));
    path->FPalletIndex = kFlatPathPaletteIndex;
    path->FShapeType = TShapeKind::Other;
    path->setData(TPathData::fromText(text));
    const TRectF b = path->getBoundary(false);
    // The three points come from the bounding box of the joined data, so setData has to run before
    // them.
    path->setStartPt(TPointF(b.Left, b.Top));
    path->setEndPt(TPointF(b.Right, b.Bottom));
    path->setCenter(TPointF((b.Left + b.Right) / 2.0f, (b.Top + b.Bottom) / 2.0f));
    added.push_back(editor.addShape(std::move(path), editor.activeLayer()));
  };

  for (int j = 0; j <= ny; ++j) {
    std::vector<std::unique_ptr<TQN_Path>> row;
    // The ranges must match those of the loops that made the edges, because operator[] would
    // create an edge with null shapes for an unknown key. Each edge is collected once, as collect
    // moves knobbed shapes out.
    for (int i = 0; i < nx; ++i) collect(edges[key(i, j, 'h')], settings.FlatEdge && (j == 0 || j == ny), row);
    addList(row);
  }
  for (int i = 0; i <= nx; ++i) {
    std::vector<std::unique_ptr<TQN_Path>> column;
    for (int j = 0; j < ny; ++j) collect(edges[key(i, j, 'v')], settings.FlatEdge && (i == 0 || i == nx), column);
    addList(column);
  }
  commandFinished(editor);
  editor.ui().refreshCanvas();
  return added;
}

}  // namespace quillon
