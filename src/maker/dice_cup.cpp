#include "maker/dice_cup.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "edit/path_objects.h"
#include "maker/cone_development.h"
#include "model/draw_palette.h"
#include "model/shape.h"
#include "model/shape_bounds.h"
#include "model/shape_list.h"
#include "render/palette_commands.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/new_shapes.h"
#include "shell/tool_panel.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "stitching/hole_placement.h"
#include "stitching/hole_queries.h"
#include "stitching/loop_pricking.h"
#include "stitching/stitch_state.h"
#include "stitching/stitch_tool.h"
#include "tools/mark_tools.h"
#include "tools/offset_builder.h"
#include "tools/offset_tool.h"

namespace quillon {

namespace {

// Line type #04, the stitching lines' pen.
constexpr int kStitchLineType = 3;

// The pen as it was, to be given back at the end.
struct TSavedPen {
  explicit TSavedPen(const TPenState &pen)
      : Index(getCurrentPaletteIndex(pen)), Color(pen.FCurrentColor), Thickness(pen.FCurrentThickness),
        Dash(pen.FCurrentDash), Selected(pen.FSelectedPalette) {}
  void restore(TEditor &editor) const {
    if (Index >= 0) {
      selectPalette(editor, Index, true);
    } else {
      for (auto &p : editor.pen().FPalletList) p->FIsSelected = false;
      editor.ui().repaintPalettes();
    }
    TPenState &pen = editor.pen();
    pen.FCurrentColor = Color;
    pen.FCurrentThickness = Thickness;
    pen.FCurrentDash = Dash;
    pen.FSelectedPalette = Selected;
  }
  int Index;
  TAlphaColor Color;
  float Thickness;
  TStrokeDash Dash;
  int Selected;
};

// The wall outline before it is placed: top rim, straight side, bottom rim (no close).
TPathData wallOutline(const TDiceCupParams &p, TDiceCupResult &result) {
  const double f = double(p.CompensationPercent) / 100.0;
  const float dt = float(double(p.TopDiameter) + 2.0 * f * double(p.LeatherThickness));
  const float db = float(double(p.BottomDiameter) + 2.0 * f * double(p.LeatherThickness));
  const float h = p.CupHeight;
  TPathData out;
  const float smaller = std::min(p.TopDiameter, p.BottomDiameter);
  if (std::fabs(p.BottomDiameter - p.TopDiameter) <= std::max(0.0001f, 0.0001f * smaller)) {
    const float len = std::numbers::pi_v<float> * db;
    out.MoveTo({h, 0});
    out.CurveTo({h, len / 4}, {h, 3 * len / 4}, {h, len});
    out.LineTo({0, len});
    out.CurveTo({0, 3 * len / 4}, {0, len / 4}, {0, 0});
    return out;
  }
  const TFrustumDevelopment d = FrustumDevelopment(dt, db, h);
  result.IsSector = true;
  result.OuterR = d.OuterR;
  result.InnerR = d.InnerR;
  result.AngleDeg = d.AngleDeg;
  const TPathData parsed = TPathData::fromText(AnnularSectorPath(d.OuterR, d.InnerR, d.AngleDeg, 0.0));
  // Copied without the close along the x axis: the command draws that side itself.
  TPathData ordered;
  const auto &pts = parsed.Points();
  for (std::size_t i = 0; i < pts.size(); ++i) {
    switch (pts[i].Kind) {
      case TPathPointKind::MoveTo: ordered.MoveTo(pts[i].Point); break;
      case TPathPointKind::LineTo: ordered.LineTo(pts[i].Point); break;
      case TPathPointKind::CurveTo:
        ordered.CurveTo(pts[i].Point, pts[i + 1].Point, pts[i + 2].Point);
        i += 2;
        break;
      case TPathPointKind::Close: break;
    }
  }
  return ordered;
}

// The point at straight-line distance `distance` from one end of the chain, on the
// chain's flattened outline walked from that end, and the piece it lies on. False when the
// whole chain stays within that distance.
bool pointAtDistance(const std::vector<TQN_Path *> &chain, bool fromStart, float distance, TPointF &at,
                     TQN_Path *&piece) {
  if (chain.empty()) return false;
  const TPointF origin = fromStart ? chain.front()->StartPt() : chain.back()->EndPt();
  const std::size_t n = chain.size();
  for (std::size_t k = 0; k < n; ++k) {
    TQN_Path *s = chain[fromStart ? k : n - 1 - k];
    for (const TRectF &seg : s->getIntervals(!fromStart)) {
      // The segment's far crossing with the circle of the distance about the origin.
      const TPointF a{seg.Left, seg.Top}, b{seg.Right, seg.Bottom};
      const TPointF ab = b - a, ao = a - origin;
      const double A = double(ab.X) * ab.X + double(ab.Y) * ab.Y;
      if (A <= 0.0) continue;
      const double B = 2.0 * (double(ab.X) * ao.X + double(ab.Y) * ao.Y);
      const double C = double(ao.X) * ao.X + double(ao.Y) * ao.Y - double(distance) * distance;
      const double disc = B * B - 4.0 * A * C;
      if (disc < 0.0) continue;
      const double t = (-B + std::sqrt(disc)) / (2.0 * A);
      if (t < 0.0 || t > 1.0) continue;
      at = a + ab * float(t);
      piece = s;
      return true;
    }
  }
  return false;
}

// The corner point at distance ss from one end of a stitching line, marked with a tick
// across the line (current pen). When the line is shorter than ss the end itself serves
// and no tick is drawn.
TPointF cornerPoint(TEditor &editor, const std::vector<TQN_Path *> &line, bool fromStart, float ss) {
  TPointF at;
  TQN_Path *piece = nullptr;
  if (!pointAtDistance(line, fromStart, ss, at, piece)) return fromStart ? line.front()->StartPt() : line.back()->EndPt();
  if (TQN_Path *tick = placePerpendicularMark(editor, piece, at, false, nullptr)) {
    return TPointF((tick->StartPt().X + tick->EndPt().X) / 2.0f, (tick->StartPt().Y + tick->EndPt().Y) / 2.0f);
  }
  return at;
}

TPointF chordMidpoint(const std::vector<TQN_Path *> &rim) {
  const TPointF a = rim.front()->StartPt(), b = rim.back()->EndPt();
  return TPointF((a.X + b.X) / 2.0f, (a.Y + b.Y) / 2.0f);
}

// Pricks the route between two points as the stitching tool's two clicks; the tool is idle
// again afterwards whether or not the route was found.
void prickBetween(TEditor &editor, TPointF a, TPointF b) {
  editor.tool().FStitchingCount = 0;
  stitchBetweenPoints(editor, a, b);
  if (editor.tool().FStitchingCount != 0) {
    editor.tool().FStitchingCount = 0;
    editor.tool().Clicked_Points.clear();
    editor.doc().clearStitchIntersections();
  }
}

}  // namespace

TDiceCupResult makeDiceCup(TEditor &editor, const TDiceCupParams &p) {
  TDiceCupResult result;
  // Values that give no pattern are refused before anything changes: a neutral diameter
  // must stay positive (a cylinder takes the rectangle branch, which does not ask the
  // development) and the bottom's stitching circle needs a diameter.
  const double f = double(p.CompensationPercent) / 100.0;
  if (!(double(p.TopDiameter) + 2.0 * f * double(p.LeatherThickness) > 0.0) ||
      !(double(p.BottomDiameter) + 2.0 * f * double(p.LeatherThickness) > 0.0) || !(p.CupHeight > 0.0f))
    throw std::invalid_argument("TopDiameter, BottomDiameter, Height は正の値を指定してください。");
  if (!(p.BottomDiameter - 2.0f * p.OffsetBottomPiece > 0.0f))
    throw std::invalid_argument("The offset to the stitching line of the bottom piece (sb) must be less than half "
                                "the bottom diameter (Db).");
  // 4. The outline first: a development error ends the command before anything changes.
  TPathData outline = wallOutline(p, result);

  TUndoGroup group(editor);
  editor.snap().FStickyExists = false;
  const TSavedPen savedPen(editor.pen());

  // 5. Beside the drawing.
  const TRectF ob = outline.GetBounds();
  const TRectF docBounds = calcShapesBoundary(editor.doc().PathList().Items());
  const TPointF placed{docBounds.Right + 1.5f * p.BottomDiameter - ob.Left, -ob.Top};
  outline.Translate(placed.X, placed.Y);
  result.WallBounds = outline.GetBounds();

  // 6. Top rim, straight side, bottom rim, and the closing side.
  std::vector<std::unique_ptr<TQN_Path>> pieces;
  pathDataToShapes(editor, outline, pieces, 0, 1.0f);
  std::vector<TQN_Path *> topRim, bottomRim;
  TQN_Path *side = nullptr;
  for (std::unique_ptr<TQN_Path> &s : pieces) {
    TQN_Path *added = editor.addShape(std::move(s), editor.activeLayer());
    if (!side && added->isKind(TShapeKind::Line))
      side = added;
    else
      (side ? bottomRim : topRim).push_back(added);
  }
  std::unique_ptr<TQN_Path> closing(newShapeWithCurrentPen(editor));
  closing->drawLinePath(topRim.front()->StartPt(), bottomRim.back()->EndPt());
  closing->calcLineParam();
  TQN_Path *closingLine = editor.addShape(std::move(closing), editor.activeLayer());

  // 7. The stitching lines, offset into the wall, line type #04. A sector's wall lies
  // between its two arcs about the apex: the bottom rim's copy goes away from the apex and
  // the top rim's toward it, piece by piece (a very flared cup has rims of several pieces).
  // The rectangle's rims face each other across the wall.
  selectPalette(editor, kStitchLineType, true);
  const TOffsetPen pen = offsetPen(editor, false);
  const TPointF apex{placed.X, placed.Y};
  const auto offsetRim = [&](const std::vector<TQN_Path *> &rim, const std::vector<TQN_Path *> &other,
                             bool awayFromApex, float distance) {
    std::vector<TQN_Path *> line;
    for (TQN_Path *piece : rim) {
      TPointF toward = chordMidpoint(other);
      if (result.IsSector) {
        const TPointF mid = (piece->StartPt() + piece->BezierCp1() * 3.0f + piece->BezierCp2() * 3.0f + piece->EndPt()) *
                            (1.0f / 8.0f);
        toward = awayFromApex ? apex + (mid - apex) * 2.0f : apex;
      }
      if (std::unique_ptr<TQN_Path> copy = offsetBezierShape(pen, *piece, toward, distance))
        line.push_back(editor.addShape(std::move(copy), editor.activeLayer()));
    }
    return line;
  };
  result.BottomLine = offsetRim(bottomRim, topRim, true, p.OffsetWallBottom);
  result.TopLine = offsetRim(topRim, bottomRim, false, p.OffsetWallTop);

  if (!result.BottomLine.empty() && !result.TopLine.empty()) {
    // 8. Corner points at distance ss from each end of the two stitching lines.
    result.Bs = cornerPoint(editor, result.BottomLine, true, p.OffsetSideSeam);
    result.Be = cornerPoint(editor, result.BottomLine, false, p.OffsetSideSeam);
    result.Ts = cornerPoint(editor, result.TopLine, true, p.OffsetSideSeam);
    result.Te = cornerPoint(editor, result.TopLine, false, p.OffsetSideSeam);
    // 9. The side stitching lines.
    const auto addLine = [&](TPointF a, TPointF b) {
      std::unique_ptr<TQN_Path> line(newShapeWithCurrentPen(editor));
      line->drawLinePath(a, b);
      line->calcLineParam();
      return editor.addShape(std::move(line), editor.activeLayer());
    };
    result.SideLine1 = addLine(result.Be, result.Ts);
    result.SideLine2 = addLine(result.Bs, result.Te);
  }
  savedPen.restore(editor);

  // 10. The bottom piece 4 mm left of the wall's bottom corner, its top on the corner's
  // level. A sector of more than 90 degrees curls back round its apex, over that place, so
  // its bottom piece goes 4 mm left of the whole wall instead.
  TPointF corner = closingLine->EndPt();
  if (result.IsSector && result.AngleDeg > 90.0) corner.X = result.WallBounds.Left;
  const TPointF c = corner - TPointF(p.BottomDiameter / 2.0f + 4.0f, -p.BottomDiameter / 2.0f);
  std::unique_ptr<TQN_Path> circle(newShapeWithCurrentPen(editor));
  circle->drawEllipsePath(c, p.BottomDiameter, p.BottomDiameter);
  result.BottomCircle = editor.addShape(std::move(circle), editor.activeLayer());
  {
    const TDrawPallet &type4 = *editor.pen().FPalletList[kStitchLineType];
    auto stitch = std::make_unique<TQN_Path>(kStitchLineType, type4.Color(), type4.FThickness, type4.FDash,
                                             editor.doc().PathList().getNextID());
    const float d = p.BottomDiameter - 2.0f * p.OffsetBottomPiece;
    stitch->drawEllipsePath(c, d, d);
    result.BottomStitchCircle = editor.addShape(std::move(stitch), editor.activeLayer());
  }

  // 11. and 12. The holes, with the iron in use.
  TPanelValues &panel = editor.panel();
  const TPitchMode savedMode = panel.PitchMode;
  const int savedCount = panel.NumOfStitchingHoles;
  if (prickingIron(editor) && result.SideLine1) {
    // The circle is pricked at the iron's pitch: a hole count left set for some other seam
    // would give the cup a handful of holes.
    if (panel.PitchMode == TPitchMode::NumOfHoles) panel.PitchMode = TPitchMode::Auto;
    THolePlacer placer(editor);
    TPointF start, second;
    result.BottomStitchCircle->getFirstTwoPoints(start, second);
    placeHolesOnLoop(placer, {result.BottomStitchCircle}, start);
    result.BottomHoles = int(getHolesOnPaths(editor, {result.BottomStitchCircle}).size());

    panel.PitchMode = TPitchMode::NumOfHoles;
    panel.NumOfStitchingHoles = std::clamp(result.BottomHoles, 3, 1000);
    prickBetween(editor, result.Bs, result.Be);
    panel.PitchMode = TPitchMode::Auto;
    // The top seam is pricked piece by piece: round a very flared wall the way back over
    // the side seams and the bottom seam is shorter than the top rim itself, and the
    // route search would take it.
    if (p.StitchTopRim) {
      TPointF from = result.Ts;
      for (std::size_t i = 0; i + 1 < result.TopLine.size(); ++i) {
        prickBetween(editor, from, result.TopLine[i]->EndPt());
        from = result.TopLine[i]->EndPt();
      }
      prickBetween(editor, from, result.Te);
    }
    prickBetween(editor, result.Be, result.Ts);
    prickBetween(editor, result.Bs, result.Te);
    result.Pricked = true;
  }

  // 13. Everything as it was; one undo step.
  panel.PitchMode = savedMode;
  panel.NumOfStitchingHoles = savedCount;
  commandFinished(editor);
  actResetViewExecute(editor);
  editor.ui().refreshCanvas();
  return result;
}

}  // namespace quillon
