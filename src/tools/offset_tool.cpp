/*
 * Turns the selection into parallel copies on the pointer's side, drawn as a preview or put into
 * the drawing. drawOffsetPreview and runOffsetTool both get their copies from offsetCopies, so the
 * two differ in the pen and in what is done with the result. offsetCopies gives a simple chain to
 * offsetChain as a whole; otherwise it picks a single-shape function by kind. The arc and ellipse
 * functions return null when an inward copy would have no size, and such shapes are left out. The
 * selection is read afresh on each call, so runOffsetTool clears it only once the copies exist.
 */
#include "tools/offset_tool.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

#include "construct/radial_repeat.h"
#include "edit/curve_chains.h"
#include "model/bezier.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/number_text.h"
#include "render/shape_painters.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "stitching/chain_distribution.h"
#include "tools/offset_builder.h"
#include "tools/offset_selection.h"
#include "tools/status_info.h"

namespace quillon {

namespace {

constexpr TAlphaColor kHandleBlue = 0xFF0000FF;

// One selected shape of another kind, such as an ellipse, makes offsetCopies treat the whole
// selection shape by shape.
bool chainable(const TQN_Path *s) {
  return s->isKind(TShapeKind::Line) || s->isKind(TShapeKind::Arc) || s->isKind(TShapeKind::Bezier);
}

// The tolerance grows with the largest coordinate: 1e-4 up to a size of 1, 0.01 at 100. The others
// are compared with `a` alone, so two of them may differ by twice that.
bool sameCurve(float a, float b, float c, float d) {
  const float tol = std::max(1e-4f, 1e-4f * std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)}));
  return std::fabs(a - b) <= tol && std::fabs(a - c) <= tol && std::fabs(a - d) <= tol;
}

// The preview of one copy, in pixels; a Bezier copy with `handles` also shows its control
// handles in blue.
void drawPreview(const TEditor &editor, QPainter &canvas, const TQN_Path &shape, bool handles) {
  TPathData pixels = shape.Data();
  const TViewState &v = editor.view();
  pixels.ApplyMatrix(TMatrix::scaling(v.FScale, v.FScale) * TMatrix::translation(v.FOffset.X, v.FOffset.Y));
  setCanvasStroke(canvas, editor.display().FStrokeDefs.OffsetTempColor, 1.0f, TStrokeDash::Solid);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawPath(toPainterPath(pixels));
  if (!handles || !shape.isKind(TShapeKind::Bezier)) return;
  setCanvasStroke(canvas, kHandleBlue, 1.0f, TStrokeDash::Solid);
  const auto px = [&](TPointF p) {
    const TPointF q = realToVirtual(v, p);
    return QPointF(q.X, q.Y);
  };
  canvas.drawLine(px(shape.StartPt()), px(shape.BezierCp1()));
  canvas.drawLine(px(shape.EndPt()), px(shape.BezierCp2()));
  // The squares are built after the conversion to pixels, so they stay 4 pixels wide at any zoom.
  for (TPointF cp : {shape.BezierCp1(), shape.BezierCp2()}) canvas.drawRect(QRectF(px(cp) - QPointF(2, 2), QSizeF(4, 4)));
}

}  // namespace

TPointF offsetPointTowardCursor(TPointF point, TPointF a, TPointF b, TPointF side, float distance) {
  // Also keeps equal X values away from the slope's division below. A line with no length ends up
  // here and is treated as vertical.
  if (round2(a.X) == round2(b.X))
    return side.X >= a.X ? TPointF(point.X + distance, point.Y) : TPointF(point.X - distance, point.Y);
  // A slope of 0 would make r infinite and the normal not a number, so horizontal lines are
  // settled here.
  if (round2(a.Y) == round2(b.Y))
    return side.Y >= a.Y ? TPointF(point.X, point.Y + distance) : TPointF(point.X, point.Y - distance);
  // The normal has slope -1/m and is scaled to length 1. For a line from (0, 0) to (3, 4), m is
  // 4/3, r is -0.75, t is 0.8 and n is (0.8, -0.6); at distance 5 the start goes to (4, -3) or
  // (-4, 3), whichever is nearer the side point. A tie takes c2.
  const double m = (double(b.Y) - a.Y) / (double(b.X) - a.X);
  const double r = -1.0 / m, t = std::sqrt(1.0 / (r * r + 1.0));
  const TPointF n(float(t), float(t * r));
  const TPointF c1 = point + n * distance, c2 = point - n * distance;
  return calcDistance(c2, side) > calcDistance(c1, side) ? c1 : c2;
}

// Both ends are moved against the same original line and side point, which keeps the copy parallel
// to it and as long.
std::unique_ptr<TQN_Path> offsetLineShape(const TOffsetPen &pen, const TQN_Path &line, TPointF side, float d) {
  auto s = newOffsetShape(pen);
  s->drawLinePath(offsetPointTowardCursor(line.StartPt(), line.StartPt(), line.EndPt(), side, d),
                  offsetPointTowardCursor(line.EndPt(), line.StartPt(), line.EndPt(), side, d));
  return s;
}

std::unique_ptr<TQN_Path> offsetArcShape(const TOffsetPen &pen, TQN_Path &arc, TPointF side, float distance) {
  TQN_Path probe(0, 0, 1.0f, TStrokeDash::Solid, -1);
  probe.drawLinePath(arc.Center(), side);
  bool crosses = false;
  // The records are the caller's to delete, so the loop runs through the whole list instead of
  // stopping at the first crossing.
  for (TIntersection *record : calcPathIntersections(&probe, &arc, nullptr, false)) {
    crosses = true;
    delete record;
  }
  // Without a crossing the copy goes inward, also when the pointer is far out but beyond the arc's
  // sweep.
  const float d = crosses ? distance : -distance;
  // Width and Height count as radii here and change by d once, as the ends do along their rays
  // from the centre. With both at 10 and a distance of 3 the copy gets 13 or 7; at distance 10
  // inward nothing is left.
  if (arc.Width() + d <= 0.0f || arc.Height() + d <= 0.0f) return nullptr;
  auto s = newOffsetShape(pen);
  const TPointF c = arc.Center();
  s->drawArcPath(c, {arc.Width() + d, arc.Height() + d}, arc.StartPt() + calcUnitVector(c, arc.StartPt()) * d,
                 arc.EndPt() + calcUnitVector(c, arc.EndPt()) * d, arc.SweepAngle());
  return s;
}

std::unique_ptr<TQN_Path> offsetBezierShape(const TOffsetPen &pen, const TQN_Path &curve, TPointF p, float d) {
  TCubicBezier c{curve.StartPt(), curve.BezierCp1(), curve.BezierCp2(), curve.EndPt()};
  TPointF shift;
  // A curve whose four points share one X or one Y is straight, so it is shifted whole. A pointer
  // exactly on it gives the negative side.
  if (sameCurve(c.P0.X, c.P1.X, c.P2.X, c.P3.X))
    shift = {p.X > c.P0.X ? d : -d, 0.0f};
  else if (sameCurve(c.P0.Y, c.P1.Y, c.P2.Y, c.P3.Y))
    shift = {0.0f, p.Y > c.P0.Y ? d : -d};
  // A zero shift means the curve is not straight along an axis, or that the distance is 0; both go
  // through OffsetBezier.
  if (shift.X != 0.0f || shift.Y != 0.0f) {
    c = {c.P0 + shift, c.P1 + shift, c.P2 + shift, c.P3 + shift};
  } else {
    // Both sides are computed and the copy whose two ends have the smaller summed distance to the
    // pointer wins: sums of 12 for plus and 18 for minus keep plus. Equal sums keep minus.
    const TCubicBezier plus = OffsetBezier(c, d), minus = OffsetBezier(c, -d);
    const float sumPlus = calcDistance(plus.P0, p) + calcDistance(plus.P3, p);
    const float sumMinus = calcDistance(minus.P0, p) + calcDistance(minus.P3, p);
    c = sumMinus > sumPlus ? plus : minus;
  }
  auto s = newOffsetShape(pen);
  s->drawBezierPath(c.P0, c.P1, c.P2, c.P3);
  return s;
}

std::unique_ptr<TQN_Path> offsetEllipseShape(const TOffsetPen &pen, const TQN_Path &ellipse, TPointF p,
                                             float distance) {
  const float r = calcDistance(p, ellipse.Center());
  // Only half the width decides the side; the height plays no part. With a width of 20 and a
  // distance of 3, a pointer 12 from the centre gives a width of 26, one 8 away gives 14.
  const float d = r > ellipse.Width() / 2.0f ? distance : -distance;
  const float w = ellipse.Width() + 2.0f * d, h = ellipse.Height() + 2.0f * d;
  // An inward copy of more than half the size would turn inside out: there is none.
  if (w <= 0.0f || h <= 0.0f) return nullptr;
  auto s = newOffsetShape(pen);
  s->drawEllipsePath(ellipse.Center(), w, h);
  return s;
}

namespace {

// In radial-repeat mode an offset copy is made once in every section, with its own pen;
// the copy itself is only the template.
void repeatOffsetCopy(TEditor &editor, const TQN_Path &c) {
  switch (c.FShapeType) {
    case TShapeKind::Line:
      createMandalaLineCopies(editor, c.StartPt(), c.EndPt(), false, c.FPalletIndex, c.FColor, c.FThickness, c.FDash,
                              false);
      break;
    case TShapeKind::Bezier:
      createMandalaBezierCopies(editor, c.StartPt(), c.BezierCp1(), c.BezierCp2(), c.EndPt(), false, c.FPalletIndex,
                                c.FColor, c.FThickness, c.FDash, false);
      break;
    case TShapeKind::Ellipse: createMandalaEllipseCopies(editor, c, false, false); break;
    case TShapeKind::Arc: createMandalaArcCopies(editor, c, false, false); break;
    default: break;
  }
}

}  // namespace

namespace {

// The pointer in millimetres, the side the copies go to.
TPointF offsetSide(const TEditor &editor) { return virtualToReal(editor.view(), editor.pointer().FLastMousePos); }

// The copies of the selection toward the pointer: the chain's when the selection forms
// one simple chain (isSimpleChain), else one per shape of a kind that has copies, made with the pen. `chained` (when
// given) tells which of the two it was.
std::vector<std::unique_ptr<TQN_Path>> offsetCopies(const TEditor &editor, const TOffsetPen &pen,
                                                    bool *chained = nullptr) {
  const std::vector<TQN_Path *> sel = getSelectedPaths(editor, true, true);
  const TPointF p = offsetSide(editor);
  const float d = editor.panel().nbOffsetDist1;

  std::vector<std::unique_ptr<TQN_Path>> copies;
  std::vector<TQN_Path *> chain;
  std::vector<std::unique_ptr<TQN_Path>> reversed;
  // sortChain runs only for two or more shapes that are all chainable. `reversed` is declared
  // outside the test so that shapes placed in it live until offsetChain has used the chain.
  bool chainMode = sel.size() > 1 && std::all_of(sel.begin(), sel.end(), chainable) &&
                   sortChain(sel, chain, reversed,
                             {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()});
  bool closed = false;
  if (chainMode) {
    const TPointF gap = chain.back()->EndPt() - chain.front()->StartPt();
    // Each axis is tested by itself: a gap of (0.4, 0.4) closes the chain, one of (0.6, 0) leaves
    // it open.
    closed = std::fabs(gap.X) <= 0.5f && std::fabs(gap.Y) <= 0.5f;
    // Outlines drawn onto one another order into one list too, through their shared
    // corners and sides twice: each of their shapes gets its own copy instead.
    chainMode = isSimpleChain(chain, closed);
  }
  // Reported only now, because the simple-chain test may still have turned chain mode off.
  if (chained) *chained = chainMode;
  if (chainMode) return offsetChain(chain, d, p, closed, pen);
  // Kinds without a branch leave c null and add nothing, so there may be fewer copies than
  // selected shapes.
  for (TQN_Path *s : sel) {
    std::unique_ptr<TQN_Path> c;
    if (s->isKind(TShapeKind::Line)) c = offsetLineShape(pen, *s, p, d);
    else if (s->isKind(TShapeKind::Bezier)) c = offsetBezierShape(pen, *s, p, d);
    else if (s->isKind(TShapeKind::Ellipse)) c = offsetEllipseShape(pen, *s, p, d);
    else if (s->isKind(TShapeKind::Arc)) c = offsetArcShape(pen, *s, p, d);
    if (c) copies.push_back(std::move(c));
  }
  return copies;
}

}  // namespace

void showOffsetRadius(TEditor &editor) {
  const TPointF p = offsetSide(editor);
  for (const TQN_Path *s : getSelectedPaths(editor, true, true)) {
    if (!s->isKind(TShapeKind::Ellipse)) continue;
    const float r = calcDistance(p, s->Center());
    setInfoLengthText(editor, editor.tr(QStringLiteral("radius")) + QString::fromStdString(floatToTextNoDotZero(r)));
    showInfoTexts(editor);
  }
}

void drawOffsetPreview(const TEditor &editor, QPainter &canvas) {
  bool chained = false;
  const std::vector<std::unique_ptr<TQN_Path>> copies = offsetCopies(editor, offsetPreviewPen(editor), &chained);
  // drawPreview changes the painter's pen and brush; saving and restoring keeps that from whatever
  // is painted next.
  canvas.save();
  // The curves of a chain's copy show no handles; a curve offset on its own does.
  for (const auto &c : copies) drawPreview(editor, canvas, *c, !chained);
  canvas.restore();
}

int runOffsetTool(TEditor &editor) {
  showOffsetRadius(editor);
  std::vector<std::unique_ptr<TQN_Path>> copies = offsetCopies(editor, offsetPen(editor, false));
  // Counts the offset copies themselves: in radial-repeat mode one copy counts once, however many
  // sections it is repeated in.
  const int made = int(copies.size());
  for (auto &c : copies) {
    c->SetSelected(false);
    // In radial-repeat mode the template is not added itself and goes away with the vector;
    // otherwise ownership passes to the editor.
    if (editor.display().IsRadialRepeatMode)
      repeatOffsetCopy(editor, *c);
    else
      editor.addShape(std::move(c), editor.activeLayer());
  }
  // Welding comes before commandFinished so that it belongs to the same undo step as the new
  // copies.
  weldCurveEnds(editor);
  if (made > 0) commandFinished(editor);
  deselectAll(editor);
  editor.ui().refreshCanvas();
  return made;
}

}  // namespace quillon
