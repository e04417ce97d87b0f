#pragma once
// Measures of the pieces of an offset chain and of their copies: points along a line, an
// arc or a Bezier by time, the distance of a point from a piece and from the whole chain,
// and where two pieces cross.
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "model/bezier.h"
#include "platform/geometry.h"

namespace quillon {

class TQN_Path;

namespace offset_measure {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;

inline double cross2(TPointF a, TPointF b) { return double(a.X) * b.Y - double(a.Y) * b.X; }
inline TPointD wide(TPointF p) { return {p.X, p.Y}; }
inline TPointF narrow(TPointD p) { return {float(p.X), float(p.Y)}; }

// The unit vector along v; (1, 0) for one without length.
TPointF unitOr10(TPointF v);
// The unit direction of travel at the piece's start or end.
TPointF startTangent(const TQN_Path &s);
TPointF endTangent(const TQN_Path &s);

// A Bezier piece's control polygon.
TCubicBezier cubicOf(const TQN_Path &s);

// The point at time u (0 to 1) along the piece: a line and a Bezier by their parameter,
// an arc by equal steps of its sweep from its start.
TPointD piecePointAt(const TQN_Path &s, double u);
// n + 1 points at equal times along the piece.
std::vector<TPointF> samplePiece(const TQN_Path &s, int n);
// The time of the cubic's point nearest to p.
double nearestCubicTime(const TCubicBezier &c, TPointD p);
// How far p lies from the piece (a line, an arc of its Width as radius, or a Bezier).
double distanceToPiece(const TQN_Path &piece, TPointD p);

// How near a point comes to the chain: each piece with its bounding box, so that only
// the pieces whose box lies nearer than what was found so far are measured.
class TChainNearness {
 public:
  explicit TChainNearness(const std::vector<const TQN_Path *> &pieces);

  // How far p lies from the nearest piece; `within` where no piece comes nearer than that.
  double distance(TPointD p, double within) const { return distance(p, within, 0.0); }
  // Whether p lies at least `atLeast` from every piece: the measure stops at the first
  // piece that comes nearer (with a large distance nearly every piece's box is in reach).
  bool keeps(TPointD p, double atLeast) const { return distance(p, atLeast, atLeast) >= atLeast; }
  // The pieces whose bounding box lies nearer to p than `reach`.
  std::vector<const TQN_Path *> piecesInReach(TPointD p, double reach) const;

 private:
  double distance(TPointD p, double within, double enough) const;

  struct TBox {
    const TQN_Path *Piece;
    double MinX, MinY, MaxX, MaxY;
  };
  std::vector<TBox> boxes_;
};

// How far p lies from the segment a-b.
double distanceToSegment(TPointD p, TPointD a, TPointD b);
// Where the segments a1-a2 and b1-b2 cross, as the fractions of each from its start.
std::optional<std::pair<double, double>> segmentCrossing(TPointF a1, TPointF a2, TPointF b1, TPointF b2);
// Newton's steps from the times u on P and v on N to where the pieces themselves cross;
// the times stay as they were where the steps leave the pieces or do not settle.
void settleCrossing(const TQN_Path &P, const TQN_Path &N, double &u, double &v);

}  // namespace offset_measure
}  // namespace quillon
