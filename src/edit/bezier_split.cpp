#include "edit/bezier_split.h"

#include <optional>

#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"

namespace quillon {

std::unique_ptr<TQN_Path> makePieceLike(TEditor &editor, const TQN_Path &source) {
  return std::make_unique<TQN_Path>(source.FPalletIndex, source.FColor, source.FThickness, source.FDash,
                                    editor.doc().PathList().getNextID());
}

namespace {

// The control points of the two halves of a cut: the first from P0 to N, the second from N
// to P3.
struct TBezierCut {
  TPointF P0, Q0, R0, N, R1, Q2, P3;
};

// Where the BEZIER is cut at the curve point N nearest `p`; nothing is written. Empty when
// splitBezierAtPoint cuts nothing.
std::optional<TBezierCut> bezierCutAt(const TQN_Path &bezier, TPointF p) {
  if (!bezier.isKind(TShapeKind::Bezier)) return std::nullopt;
  const TPointF P0 = bezier.StartPt(), P1 = bezier.BezierCp1(), P2 = bezier.BezierCp2(), P3 = bezier.EndPt();
  TPointF N;
  const double t = bezier.findNearestBezierT(p, N);
  if (calcDistance(p, N) > kBezierSplitReach) return std::nullopt;
  if (isSamePoint(N, P0, 0.0f) || isSamePoint(N, P3, 0.0f) || t <= 0.0 || t >= 1.0) return std::nullopt;

  // de Casteljau at t, with the sampled point N standing for the curve point at t so that
  // both halves meet exactly there.
  const double u = 1.0 - t;
  const auto mix = [](TPointF a, double wa, TPointF b, double wb) {
    return TPointF{float(a.X * wa + b.X * wb), float(a.Y * wa + b.Y * wb)};
  };
  const TPointF Q0 = mix(P0, u, P1, t);
  const TPointF R0{float(u * u * P0.X + 2.0 * u * t * P1.X + t * t * P2.X),
                   float(u * u * P0.Y + 2.0 * u * t * P1.Y + t * t * P2.Y)};
  const TPointF R1 = mix(N, 1.0 + u / t, R0, -u / t);
  const TPointF Q2 = mix(P3, t, P2, u);
  return TBezierCut{P0, Q0, R0, N, R1, Q2, P3};
}

// The shape keeps the first half; the second is returned as a new piece.
std::unique_ptr<TQN_Path> applyCut(TEditor &editor, TQN_Path &bezier, const TBezierCut &cut) {
  bezier.drawBezierPath(cut.P0, cut.Q0, cut.R0, cut.N);
  std::unique_ptr<TQN_Path> piece = makePieceLike(editor, bezier);
  piece->drawBezierPath(cut.N, cut.R1, cut.Q2, cut.P3);
  return piece;
}

}  // namespace

std::unique_ptr<TQN_Path> splitBezierAtPoint(TEditor &editor, TQN_Path &bezier, TPointF p) {
  const std::optional<TBezierCut> cut = bezierCutAt(bezier, p);
  return cut ? applyCut(editor, bezier, *cut) : nullptr;
}

TQN_Path *splitBezierAtPointInDocument(TEditor &editor, TQN_Path &bezier, TPointF p) {
  const std::optional<TBezierCut> cut = bezierCutAt(bezier, p);
  if (!cut) return nullptr;
  // The shape is named before it is cut.
  TDocument::Edit edit = editor.beginEdit();
  edit.changed(&bezier);
  std::unique_ptr<TQN_Path> piece = applyCut(editor, bezier, *cut);
  return edit.add(std::move(piece), bezier.FLayerID);
}

}  // namespace quillon
