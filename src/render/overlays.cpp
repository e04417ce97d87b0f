/*
 * Draws editing guides and frames through the frame's view: geometry is kept in millimetres and
 * turned into pixels just before drawing, so pens and margins keep their pixel size. The page
 * frames, group frames and radial guides each read the editor and draw straight to the painter.
 * The Bezier part instead hands back two control points in pixels, taken from the stored shape or
 * from the drag in progress. With Shift alone the dragged point is projected onto its handle's
 * axis; with Shift and Ctrl the neighbour curve is painted as well, as a side effect of asking for
 * the points.
 */
#include "render/overlays.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <cmath>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/number_text.h"
#include "render/shape_painters.h"
#include "shell/view_transform.h"
#include "tools/snapping.h"
#include "shell/editor.h"
#include "shell/groups.h"

namespace quillon {

namespace {

constexpr TAlphaColor kPageFrameBlue = 0xFF0000FF;
constexpr TAlphaColor kGroupFrameWhite = 0xFFFFFFFF;

QPointF qp(TPointF p) { return {p.X, p.Y}; }
QPointF pixel(const TViewState &view, TPointF real) { return qp(realToVirtual(view, real)); }


// The angle in degrees of section k of n sections turned by `rotation` degrees.
double sectionAngle(int n, int k, double rotation) { return double(k) * 360.0 / double(n) + rotation; }

// The pointer in millimetres with snapping, as the drag state converts it.
TPointF snappedPointer(const TEditor &editor, const TBezierDragState &drag) {
  return drag.VirtualToRealSnapped ? drag.VirtualToRealSnapped(drag.LastMousePos)
                                   : virtualToReal(editor, drag.LastMousePos);
}

// The neighbour Bezier at the edited end, with its handle at the joint mirrored through
// the joint to the pointer's opposite side, painted dotted in the centre-line colour with
// all its handles.
void drawMirroredHandlePreview(const TEditor &editor, QPainter &canvas, const TViewState &view,
                               const TBezierDragState &drag) {
  if (!drag.OpponentBezierInfo) return;
  const TOpponentBezier o = drag.OpponentBezierInfo(drag.EditInfo);
  if (!o.Bezier) return;
  const TQN_Path &edited = *drag.EditInfo.p;
  const TQN_Path &n = *o.Bezier;

  const TPointF m = snappedPointer(editor, drag);
  const TPointF joint = drag.EditInfo.IsCP1 ? edited.StartPt() : edited.EndPt();
  // With the joint at (10, 10) and the pointer at (13, 14), q is (7, 6): as far from the joint as
  // the pointer, on the other side.
  const TPointF q = joint + (joint - m);  // m reflected through the joint

  TQN_Path preview(n.FPalletIndex, editor.display().FColor_Centerline, n.FThickness, TStrokeDash::Dot, -1);
  // Only the handle at the joint is replaced; the neighbour's ends and far handle stay as stored.
  // The curve is a local copy, so the document's shape is not touched.
  preview.drawBezierPath(n.StartPt(), o.AtCp1 ? q : n.BezierCp1(), o.AtCp1 ? n.BezierCp2() : q, n.EndPt());

  // Only the pen is put back at the end, so the caller goes on with the stroke it had set.
  const QPen saved = canvas.pen();
  setCanvasStroke(canvas, preview.FColor, preview.FThickness, preview.FDash);
  TShapePaintState onScreen;
  drawBezierShape(editor, canvas, view, preview, true, onScreen);
  canvas.setPen(saved);
}

}  // namespace

void drawPrintAreas(const TEditor &editor, QPainter &painter, const TViewState &view, const TPrintAreaState &state) {
  if (!state.IsPrintAreaAvailable || state.IsPrinting || state.IsPrintPreviewing || !state.PrintPageRect) return;
  const int pages = static_cast<int>(editor.doc().PathList().PrintOffset().size());
  for (int i = 0; i < pages; ++i) {
    const TRectF r = state.PrintPageRect(i);
    // Set again for each page, because the overlap-mark callback below draws with the same painter
    // and may leave another pen.
    setCanvasStroke(painter, kPageFrameBlue, 1.0f, TStrokeDash::DashDotDot);
    {
      StrokeScope scope(painter, 0.9);
      painter.drawRect(QRectF(pixel(view, r.topLeft()), pixel(view, r.bottomRight())));
    }
    if (state.TilePrint && state.DrawTileOverlapMarks) state.DrawTileOverlapMarks(painter, view, i);
  }
}

void drawGroupRectangles(const TEditor &editor, QPainter &painter, const TViewState &view) {
  const std::vector<int> ids = getSelectedGroupIds(editor);
  if (ids.empty()) return;
  setCanvasStroke(painter, kGroupFrameWhite, 1.0f, TStrokeDash::Dot);
  StrokeScope scope(painter, 1.0);
  for (int id : ids) {
    const TRectF b = editor.doc().groupFrame(id);
    // The margin is added after the conversion to pixels, so it stays 2 px at every zoom.
    const QPointF tl = pixel(view, b.topLeft()) - QPointF(2.0, 2.0);
    const QPointF br = pixel(view, b.bottomRight()) + QPointF(2.0, 2.0);
    painter.drawRect(QRectF(tl, br));
  }
}

void drawRadialRepeatGuides(const TEditor &editor, QPainter &painter, const TViewState &view, const TRadialRepeatGuideState &state) {
  const TPointF c = state.Center;
  const QPointF pc = pixel(view, c);

  // Section borders (even) and the mirror axes halfway between them (odd).
  const int n = 2 * static_cast<int>(roundHalfEven(state.NumSections));
  if (n >= 2) {
    for (int i = 0; i < n; ++i) {
      const double a = sectionAngle(n, i, state.Rotation);
      const TPointF d = rotateVector(TPointF(1.0f, 0.0f), static_cast<float>(a));
      setCanvasStroke(painter,
                      i % 2 == 0 ? editor.display().FMandalaSectionColor : editor.display().FMandalaSectionColor2,
                      0.75f, TStrokeDash::Solid);
      StrokeScope scope(painter, 0.6);
      painter.drawLine(pc, pixel(view, c + d * editor.display().FLastMandalaSectionLength));
    }
  }

  // Guide circles.
  setCanvasStroke(painter, editor.display().FMandalaSectionColor, 0.75f, TStrokeDash::Solid);
  StrokeScope scope(painter, 0.6);
  for (float g : state.CircleGuides) {
    const float r = g * editor.display().FMandala_Circle_Factor;
    painter.drawEllipse(QRectF(pixel(view, c - TPointF(r, r)), pixel(view, c + TPointF(r, r))));
  }
}

TPointF constrainHandleToAxis(const TBezierEditingInfo &EditInfo, TPointF P) {
  if (!EditInfo.p) return P;
  const TQN_Path &s = *EditInfo.p;
  const TPointF b = EditInfo.IsCP1 ? s.StartPt() : s.EndPt();
  const TPointF h = EditInfo.IsCP1 ? s.BezierCp1() : s.BezierCp2();
  const double vx = double(h.X) - b.X, vy = double(h.Y) - b.Y;
  const double len = std::hypot(vx, vy);
  // A handle lying on its end point has no direction, and dividing by its length would give values
  // that are not finite.
  if (len <= 1e-6) return P;
  const double ux = vx / len, uy = vy / len;
  // The signed distance along the axis, not clamped, so the handle can pass through its end point
  // to the other side. With b at (0, 0), h at (3, 4) and P at (10, 0), t is 6 and the result (3.6,
  // 4.8).
  const double t = (double(P.X) - b.X) * ux + (double(P.Y) - b.Y) * uy;
  return {static_cast<float>(b.X + ux * t), static_cast<float>(b.Y + uy * t)};
}

void getPaintedBezierControlPoints(const TEditor &editor, QPainter &painter, const TViewState &view, TPointF &Cp1,
                                   TPointF &Cp2, const TBezierDragState &drag, const TQN_Path &shape) {
  Cp1 = realToVirtual(view, shape.BezierCp1());
  Cp2 = realToVirtual(view, shape.BezierCp2());
  const TBezierEditingInfo &info = drag.EditInfo;
  // The shape is matched by address, so a copy of the edited shape gets its stored points.
  if (!(info.IsBezierEditing && drag.IsMouseDown && info.p == &shape)) return;

  // The drag position: kept on the handle's axis with Shift alone.
  TPointF pos = drag.LastMousePos;
  // The projection works in millimetres on the snapped pointer and is then converted back; with
  // other modifiers the pointer's pixel position is used as it is.
  if (drag.ShiftHeld && !drag.CtrlHeld)
    pos = realToVirtual(view, constrainHandleToAxis(info, snappedPointer(editor, drag)));
  if (info.IsCP1)
    Cp1 = pos;
  else
    Cp2 = pos;

  if (drag.ShiftHeld && drag.CtrlHeld) drawMirroredHandlePreview(editor, painter, view, drag);
}

}  // namespace quillon
