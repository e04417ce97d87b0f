#include "tools/offset_selection.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/shape.h"
#include "platform/geometry.h"
#include "tools/offset_measure.h"

namespace quillon {

namespace {

using offset_measure::distanceToPiece;
using offset_measure::piecePointAt;
using offset_measure::wide;

// mm: ends this near meet, as the chain searches of the editing commands hold.
constexpr double kMeet = 0.1;
// mm: a stretch of chain shorter than this is part of one joint, both between joints that
// meet and where pieces share a stretch.
constexpr double kShortStretch = 1.0;
// mm: a point this near a piece lies on it.
constexpr double kOn = 0.01;

double distance(TPointD a, TPointD b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

bool isLine(const TQN_Path &s) { return s.isKind(TShapeKind::Line); }
bool isArc(const TQN_Path &s) { return s.isKind(TShapeKind::Arc); }

// The piece's length: a Bezier's along 16 equal steps of its time.
double pieceLength(const TQN_Path &s) {
  if (isArc(s)) return double(s.Width()) * std::fabs(double(s.SweepAngle())) / offset_measure::kRadToDeg;
  if (!s.isKind(TShapeKind::Bezier)) return distance(wide(s.StartPt()), wide(s.EndPt()));
  double length = 0.0;
  TPointD last = wide(s.StartPt());
  for (int i = 1; i <= 16; ++i) {
    const TPointD p = piecePointAt(s, i / 16.0);
    length += distance(last, p);
    last = p;
  }
  return length;
}

struct TBox {
  double Left, Top, Right, Bottom;
};

// Whether `found`(i, j) (i < j) holds for a pair of the boxes that meet; the pairs come
// from a sweep along x, so that a long chain is not compared piece by piece.
template <class Found>
bool anyMeetingPair(const std::vector<TBox> &boxes, Found found) {
  std::vector<std::size_t> order(boxes.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return boxes[a].Left < boxes[b].Left; });
  for (std::size_t a = 0; a < order.size(); ++a)
    for (std::size_t b = a + 1; b < order.size() && boxes[order[b]].Left <= boxes[order[a]].Right; ++b) {
      const TBox &p = boxes[order[a]], &q = boxes[order[b]];
      if (p.Top <= q.Bottom && q.Top <= p.Bottom &&
          found(std::min(order[a], order[b]), std::max(order[a], order[b])))
        return true;
    }
  return false;
}

// Whether the chain comes back to a point it has passed: two joints (an open chain's
// ends counting as joints) that meet, with 1 mm or more of the chain between them both
// ways round. Closer along the chain they are one joint drawn in short pieces.
bool passesAPointTwice(const std::vector<TQN_Path *> &chain, bool closed) {
  std::vector<TPointD> joints;  // joint k: where piece k starts; an open chain's end last
  std::vector<double> at;       // the chain's length from its start to each joint
  double length = 0.0;
  for (const TQN_Path *s : chain) {
    joints.push_back(wide(s->StartPt()));
    at.push_back(length);
    length += pieceLength(*s);
  }
  if (!closed) {
    joints.push_back(wide(chain.back()->EndPt()));
    at.push_back(length);
  }
  std::vector<TBox> boxes;
  for (TPointD p : joints) boxes.push_back({p.X - kMeet / 2, p.Y - kMeet / 2, p.X + kMeet / 2, p.Y + kMeet / 2});
  return anyMeetingPair(boxes, [&](std::size_t i, std::size_t j) {
    const double between = at[j] - at[i];
    return distance(joints[i], joints[j]) <= kMeet &&
           std::min(between, closed ? length - between : between) >= kShortStretch;
  });
}

// A box that holds every point of the piece: a line's ends, an arc's whole circle, a
// Bezier's control points; grown by kOn.
TBox boxOf(const TQN_Path &s) {
  std::vector<TPointF> points{s.StartPt(), s.EndPt()};
  if (isArc(s)) {
    const TPointF c = s.Center(), r(s.Width(), s.Width());
    points = {c - r, c + r};
  } else if (s.isKind(TShapeKind::Bezier)) {
    points.push_back(s.BezierCp1());
    points.push_back(s.BezierCp2());
  }
  TBox box{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (TPointF p : points) {
    box.Left = std::min(box.Left, double(p.X));
    box.Top = std::min(box.Top, double(p.Y));
    box.Right = std::max(box.Right, double(p.X));
    box.Bottom = std::max(box.Bottom, double(p.Y));
  }
  return {box.Left - kOn, box.Top - kOn, box.Right + kOn, box.Bottom + kOn};
}

// How far p lies from the infinite line through a and b (a and b apart).
double distanceToLineThrough(TPointD p, TPointD a, TPointD b) {
  return std::fabs((b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X)) / distance(a, b);
}

// The length two lines share: none unless all four ends lie on the longer one's line.
double sharedLineLength(const TQN_Path &a, const TQN_Path &b) {
  const TQN_Path &longer = pieceLength(a) >= pieceLength(b) ? a : b;
  const TPointD p = wide(longer.StartPt()), q = wide(longer.EndPt());
  const double length = distance(p, q);
  if (length <= kOn) return 0.0;
  const TPointD u{(q.X - p.X) / length, (q.Y - p.Y) / length};
  double along[4];
  int k = 0;
  for (TPointF e : {a.StartPt(), a.EndPt(), b.StartPt(), b.EndPt()}) {
    if (distanceToLineThrough(wide(e), p, q) > kOn) return 0.0;
    along[k++] = (e.X - p.X) * u.X + (e.Y - p.Y) * u.Y;
  }
  return std::min(std::max(along[0], along[1]), std::max(along[2], along[3])) -
         std::max(std::min(along[0], along[1]), std::min(along[2], along[3]));
}

// The length two arcs share: none unless they have one centre and one radius.
double sharedArcLength(const TQN_Path &a, const TQN_Path &b) {
  if (distance(wide(a.Center()), wide(b.Center())) > kOn || std::fabs(double(a.Width()) - b.Width()) > kOn) return 0.0;
  // Each arc as the angles from `from` through `span` (degrees, growing).
  const auto range = [](const TQN_Path &s, double &from, double &span) {
    const TPointF c = s.Center(), e = s.SweepAngle() >= 0.0f ? s.StartPt() : s.EndPt();
    from = std::atan2(double(e.Y) - c.Y, double(e.X) - c.X) * offset_measure::kRadToDeg;
    span = std::min(360.0, std::fabs(double(s.SweepAngle())));
  };
  double fromA, spanA, fromB, spanB;
  range(a, fromA, spanA);
  range(b, fromB, spanB);
  const double shift = std::fmod(fromB - fromA + 720.0, 360.0);  // where b begins, seen from a's start
  const double shared = std::max(0.0, std::min(spanA, shift + spanB) - shift) +
                        std::max(0.0, std::min(spanA, shift + spanB - 360.0));
  return shared / offset_measure::kRadToDeg * a.Width();
}

// The points of `s` at a quarter, half and three quarters of its time all lie on `other`
// away from its ends.
bool runsAlong(const TQN_Path &s, const TQN_Path &other) {
  // A point beyond the box that holds `other` grown by kOn (and a hair for rounding) lies
  // off it without its distance worked out (most pairs looked at are neighbours that touch
  // at one end).
  const TBox box = boxOf(other);
  constexpr double kHair = 1e-9;
  TPointD points[3];
  int k = 0;
  for (double u : {0.5, 0.25, 0.75}) {
    const TPointD p = points[k++] = piecePointAt(s, u);
    if (p.X < box.Left - kHair || p.X > box.Right + kHair || p.Y < box.Top - kHair || p.Y > box.Bottom + kHair)
      return false;
  }
  if (pieceLength(s) < kShortStretch) return false;
  for (const TPointD p : points)
    if (distance(p, wide(other.StartPt())) <= kOn || distance(p, wide(other.EndPt())) <= kOn ||
        distanceToPiece(other, p) > kOn)
      return false;
  return true;
}

// Pieces lie along one another when they share 1 mm or more: two lines on one line, two
// arcs on one circle, or a curve whose middle half lies on the other piece (or that
// piece's on the curve). Less is part of a joint, and a line and an arc share at most two
// points.
bool lieAlongOneAnother(const TQN_Path &a, const TQN_Path &b) {
  if (isLine(a) && isLine(b)) return sharedLineLength(a, b) >= kShortStretch;
  if (isArc(a) && isArc(b)) return sharedArcLength(a, b) >= kShortStretch;
  if (a.isKind(TShapeKind::Bezier) || b.isKind(TShapeKind::Bezier)) return runsAlong(a, b) || runsAlong(b, a);
  return false;
}

}  // namespace

bool isSimpleChain(const std::vector<TQN_Path *> &chain, bool closed) {
  if (chain.empty()) return true;
  if (passesAPointTwice(chain, closed)) return false;
  std::vector<TBox> boxes;
  boxes.reserve(chain.size());
  for (const TQN_Path *s : chain) boxes.push_back(boxOf(*s));
  return !anyMeetingPair(boxes, [&](std::size_t i, std::size_t j) { return lieAlongOneAnother(*chain[i], *chain[j]); });
}

}  // namespace quillon
