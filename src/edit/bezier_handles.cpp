/*
 * Turns and stretches the control handles of Beziers so that shapes meeting at a joint share a
 * direction. One command takes the handle being edited and derives the handle across its joint
 * from it. Chain smoothing instead goes joint by joint: it finds the shared end, reads each
 * shape's direction there along the walk, forms one tangent and places the handles on it. Its
 * optional second pass evens out the handle lengths and needs the directions the first pass has
 * set. A separate command flips a per-shape switch and leaves the geometry alone.
 */
#include "edit/bezier_handles.h"

#include <cmath>
#include <string>

#include "edit/curve_chains.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "tools/dragging.h"
#include "tools/status_info.h"

namespace quillon {

namespace {

// Two chain ends meet when they differ by at most 0.5 mm on each axis.
bool meets(TPointF a, TPointF b) { return std::fabs(a.X - b.X) <= 0.5f && std::fabs(a.Y - b.Y) <= 0.5f; }

// v divided by its length, or (1, 0) when it has (almost) none.
TPointF unitOr10(TPointF v) {
  const float len = float(std::hypot(double(v.X), double(v.Y)));
  return len > 1e-9f ? TPointF(v.X / len, v.Y / len) : TPointF(1.0f, 0.0f);
}

bool isFixed(const TQN_Path &s) { return s.isKind(TShapeKind::Line) || s.isKind(TShapeKind::Arc); }

// The direction of travel (start to end) of a shape at its start or end.
TPointF travelDirection(const TQN_Path &s, bool atStart) {
  // A Bezier's end direction comes from its handle, so moving one handle changes the direction at
  // that end only.
  switch (s.FShapeType) {
    case TShapeKind::Bezier: return atStart ? unitOr10(s.BezierCp1() - s.StartPt()) : unitOr10(s.EndPt() - s.BezierCp2());
    case TShapeKind::Line: return unitOr10(s.EndPt() - s.StartPt());
    case TShapeKind::Arc: {
      TPointF r = (atStart ? s.StartPt() : s.EndPt()) - s.Center();
      const float len = float(std::hypot(double(r.X), double(r.Y)));
      if (len > 1e-9f) r = {r.X / len, r.Y / len};
      const float sign = s.SweepAngle() >= 0.0f ? 1.0f : -1.0f;
      // The tangent is the radius turned by a quarter: for r = (1, 0) a positive sweep gives (0,
      // 1), a negative one (0, -1).
      return {-r.Y * sign, r.X * sign};
    }
    default: return {1.0f, 0.0f};
  }
}

// The start is tested first, so it wins when both ends of a short shape lie within reach of J.
bool jointAtStart(const TQN_Path &s, TPointF J) { return meets(J, s.StartPt()); }
// The direction in which a walk along s comes into J. A shape that starts at J is drawn against
// the walk, hence the minus sign; `leaving` is the counterpart for walking away from J.
TPointF arriving(const TQN_Path &s, TPointF J) {
  return jointAtStart(s, J) ? -travelDirection(s, true) : travelDirection(s, false);
}
TPointF leaving(const TQN_Path &s, TPointF J) {
  return jointAtStart(s, J) ? travelDirection(s, true) : -travelDirection(s, false);
}

// The joint of A and B, or none when their ends do not meet.
bool findJoint(const TQN_Path &A, const TQN_Path &B, TPointF &J) {
  // J takes A's own coordinates, and A's end is tried before its start. B's end may therefore lie
  // up to 0.5 mm per axis away from J.
  if (meets(A.EndPt(), B.StartPt()) || meets(A.EndPt(), B.EndPt())) {
    J = A.EndPt();
    return true;
  }
  if (meets(A.StartPt(), B.StartPt()) || meets(A.StartPt(), B.EndPt())) {
    J = A.StartPt();
    return true;
  }
  return false;
}

// Sets the Bezier's handle at the joint and rebuilds it with fresh intersections.
void setHandle(TEditor &editor, TQN_Path &s, TPointF J, TPointF handle, int &count) {
  editor.modify(&s, [&](TQN_Path &b) {
    // Both end points and the other handle are passed back as they are, so only the handle at J
    // moves.
    if (jointAtStart(b, J))
      b.drawBezierPath(b.StartPt(), handle, b.BezierCp2(), b.EndPt());
    else
      b.drawBezierPath(b.StartPt(), b.BezierCp1(), handle, b.EndPt());
  });
  // Counts handles, not shapes: a Bezier turned at both of its ends adds 2.
  ++count;
}

TPointF handleAt(const TQN_Path &s, TPointF J) { return jointAtStart(s, J) ? s.BezierCp1() : s.BezierCp2(); }

}  // namespace

void adjustOpponentHandle(TEditor &editor, TOpponentHandle how) {
  const TBezierEditingInfo edited = editor.pointer().FBezierEditInfo;
  if (!edited.IsBezierEditing || !edited.p) return;
  const TQN_Path &E = *edited.p;
  const TPointF J = edited.IsCP1 ? E.StartPt() : E.EndPt();
  const TPointF C = edited.IsCP1 ? E.BezierCp1() : E.BezierCp2();
  // Points from the handle through the joint to the far side. With J = (10, 0) and C = (7, 0), u
  // is (1, 0) and L is 3, so the mirror image J + u * L is (13, 0).
  const TPointF u = calcUnitVector(C, J);
  const float L = calcDistance(J, C);
  const TBezierEditingInfo O = getOpponentBezierInfo(editor, edited, how == TOpponentHandle::Symmetric);
  if (!O.p) return;

  if (O.p->isKind(TShapeKind::Line)) {
    TQN_Path &line = *O.p;
    // The line is redrawn to start at J whichever way it ran before, and its far end moves.
    editor.modify(&line, [&](TQN_Path &l) { l.drawLinePath(J, J + u * L); });
    editor.pointer().FBezierEditInfo.IsBezierEditing = false;
    editor.ui().refreshCanvas();
    commandFinished(editor);
    return;
  }
  // The new handle is measured from the neighbour's own end rather than from J.
  const TPointF J2 = O.IsCP1 ? O.p->StartPt() : O.p->EndPt();
  const TPointF C2 = O.IsCP1 ? O.p->BezierCp1() : O.p->BezierCp2();
  TPointF P;
  switch (how) {
    case TOpponentHandle::Flat:
      P = J2 + u * calcDistance(C2, J2);
      break;
    case TOpponentHandle::SameLength:
      P = J2 + calcUnitVector(J2, C2) * L;
      break;
    case TOpponentHandle::Symmetric:
      P = J2 + u * L;
      break;
  }
  applyBezierControlPoint(editor, O, P);
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

TSmoothResult smoothChain(TEditor &editor, const std::vector<TQN_Path *> &chain, bool g2) {
  TSmoothResult r;
  const std::size_t n = chain.size();
  r.ChainLength = int(n);
  if (n >= 2) {
    const TQN_Path &first = *chain.front(), &last = *chain.back();
    r.ClosedLoop = meets(last.EndPt(), first.StartPt()) || meets(last.EndPt(), first.EndPt()) ||
                   meets(last.StartPt(), first.StartPt()) || meets(last.StartPt(), first.EndPt());
  }
  // A closed loop has one joint more, the one from the last shape back to the first: four shapes
  // have 4 joints when closed, 3 when open.
  const std::size_t joints = n < 2 ? 0 : (r.ClosedLoop ? n : n - 1);

  for (std::size_t i = 0; i < joints; ++i) {
    TQN_Path &A = *chain[i], &B = *chain[(i + 1) % n];
    TPointF J;
    // Neighbours in the list need not touch, since several selected Beziers come in document
    // order.
    if (!findJoint(A, B, J)) continue;
    const TPointF inA = arriving(A, J), outB = leaving(B, J);
    if (isFixed(A) && isFixed(B)) continue;
    // T points along the walk. A fixed neighbour dictates it; otherwise inA = (1, 0) and outB =
    // (0, 1) give about (0.71, 0.71).
    const TPointF T = isFixed(A) ? inA : isFixed(B) ? outB : unitOr10(inA + outB);
    if (std::fabs(T.X) + std::fabs(T.Y) < 1e-6f) continue;
    if (A.isKind(TShapeKind::Bezier)) {
      const float L = calcDistance(J, handleAt(A, J));
      // A's handle lies behind the joint and B's ahead of it, hence the opposite signs. A handle
      // sitting on the joint has no length to keep and is left alone.
      if (L > 1e-6f) setHandle(editor, A, J, J - T * L, r.UpdatedCount);
    }
    if (B.isKind(TShapeKind::Bezier)) {
      const float L = calcDistance(J, handleAt(B, J));
      if (L > 1e-6f) setHandle(editor, B, J, J + T * L, r.UpdatedCount);
    }
  }

  if (g2) {
    for (std::size_t i = 0; i < joints; ++i) {
      TQN_Path &A = *chain[i], &B = *chain[(i + 1) % n];
      if (!A.isKind(TShapeKind::Bezier) || !B.isKind(TShapeKind::Bezier)) continue;
      TPointF J;
      if (!findJoint(A, B, J)) continue;
      const TPointF hA = handleAt(A, J), hB = handleAt(B, J);
      const double LA = std::hypot(double(J.X) - hA.X, double(J.Y) - hA.Y);
      const double LB = std::hypot(double(J.X) - hB.X, double(J.Y) - hB.Y);
      if (LA < 1e-6 && LB < 1e-6) continue;
      // Lengths 2 and 4 both become 3. A handle already within 1e-4 of the mean is neither rebuilt
      // nor counted.
      const double Lm = (LA + LB) * 0.5;
      const TPointF u = unitOr10(J - hA);
      if (std::fabs(LA - Lm) > 1e-4) setHandle(editor, A, J, J - u * float(Lm), r.UpdatedCount);
      if (std::fabs(LB - Lm) > 1e-4) setHandle(editor, B, J, J + u * float(Lm), r.UpdatedCount);
    }
  }
  commandFinished(editor);
  editor.ui().refreshCanvas();
  return r;
}

std::string smoothReplyText(const TSmoothResult &result) {
  return "{\"ok\":true,\"updatedCount\":" + std::to_string(result.UpdatedCount) +
         ",\"closedLoop\":" + (result.ClosedLoop ? "true" : "false") +
         ",\"chainLength\":" + std::to_string(result.ChainLength) + "}";
}

void actBezierSmoothingExecute(TEditor &editor, bool g2) {
  std::vector<TQN_Path *> beziers;
  for (TQN_Path *s : getSelectedPaths(editor, true, true))
    if (s->isKind(TShapeKind::Bezier)) beziers.push_back(s);
  if (beziers.empty()) return;
  // The chain through a single Bezier can also hold lines and arcs, which then dictate the tangent
  // at their joints.
  const std::vector<TQN_Path *> chain = beziers.size() == 1 ? collectShapeChain(editor, beziers.front()) : beziers;
  const std::string reply = chain.empty() ? std::string(R"({"ok":false,"error":"no shapes in chain"})")
                                          : smoothReplyText(smoothChain(editor, chain, g2));
  showCommandReply(editor, QString::fromStdString(reply));
}

void actShowHideBezierOffsetSupportExecute(TEditor &editor) {
  int count = 0;
  for (TQN_Path *s : getSelectedPaths(editor, true, true)) {
    if (!s->isKind(TShapeKind::Bezier)) continue;
    // Each shape is inverted on its own, so a mixed selection stays mixed.
    s->FShowBezierOffsetSupport = !s->FShowBezierOffsetSupport;
    ++count;
  }
  if (count == 0) return;
  commandFinished(editor);
  editor.ui().refreshCanvas();
}

}  // namespace quillon
