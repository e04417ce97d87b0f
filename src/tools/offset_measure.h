#pragma once
// Measures of the pieces of an offset chain: points along a line, an arc or a Bezier by
// time, and the distance of a point from a piece.
#include <numbers>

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
// The time of the cubic's point nearest to p.
double nearestCubicTime(const TCubicBezier &c, TPointD p);
// The same for many points of one cubic: its points at the equal steps of time that the
// search starts from are worked out once.
class TNearestCubicTime {
 public:
  explicit TNearestCubicTime(const TCubicBezier &c);
  TNearestCubicTime(TPointD p0, TPointD p1, TPointD p2, TPointD p3);
  double operator()(TPointD p) const;

 private:
  static constexpr int kSteps = 24;
  TPointD p0_, p1_, p2_, p3_;
  TPointD steps_[kSteps + 1];
};
// How far p lies from the piece (a line, an arc of its Width as radius, or a Bezier).
double distanceToPiece(const TQN_Path &piece, TPointD p);

// How far an arc's ends, as its centre, radius and sweep give them (as distanceToPiece
// reads it), lie from its end points as stored: floats a few hundred millimetres from the
// origin part them by a few hundred-thousandths of a millimetre.
double arcEndsOff(const TQN_Path &arc);

// How far p lies from the segment a-b.
double distanceToSegment(TPointD p, TPointD a, TPointD b);

}  // namespace offset_measure
}  // namespace quillon
