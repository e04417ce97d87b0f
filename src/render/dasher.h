#pragma once
// Dashed and dotted pens for the coverage mask: a polyline in device pixels is cut into
// the pieces the pen's pattern leaves on, and each piece is stroked as a solid pen would
// stroke it.
//
// How the raster engine dashes a pen wider than a device pixel, which this follows:
// - Pattern lengths are in pen widths, measured along the path.
// - The pattern starts afresh on every subpath and runs on through its corners; a closed
//   subpath's last dash is not joined to its first. A dash has the pen's joins within it
//   and flat ends (a dash of no length draws nothing).
// - The dash offset moves the start of every subpath along the pattern, in pattern units
//   (a negative one or one past the period wraps round).
// - A curve is measured along straight pieces got by halving it until each piece's
//   control points lie within half a device pixel of its chord (TDasher::flatten does the
//   same): over a long curve any other flattening moves the dashes by a pixel or more.
// What the mask leaves to the painter: pens of a pixel or less. The engine steps them
// pixel by pixel along each segment's longer axis, one pattern unit a step, and where a
// path turns its count of steps does not follow from the path's lengths alone.
#include <QPointF>

#include <optional>
#include <vector>

class QPainterPath;
class QPen;
class QTransform;

namespace quillon {

struct TDashPattern {
  std::vector<double> Lengths;  // device pixels, on and off in turn; empty: a solid pen
  double Offset = 0.0;          // device pixels into the pattern where each subpath starts

  bool solid() const { return Lengths.empty(); }
  double period() const;
  bool operator==(const TDashPattern &) const = default;
};

// The pattern `pen` is dashed with when it strokes `deviceWidth` pixels wide (its width
// under the painter's scale), in device pixels; an empty pattern for a solid pen. Nothing
// where the mask cannot follow the raster engine: a pen of a pixel or less, an odd or
// negative pattern, or one of no length.
std::optional<TDashPattern> dashPatternOf(const QPen &pen, double deviceWidth);

// Whether the mask dashes `path` (mapped by `toDevice`) as the raster engine does: not so
// many dashes that a pattern far finer than the path is better left to the painter (a
// curve counts the length of its control polygon, which is never shorter). A solid
// pattern takes any path.
bool maskCanDash(const QPainterPath &path, const QTransform &toDevice, const TDashPattern &pattern);
// The same for a straight line `length` device pixels long.
bool maskCanDash(double length, const TDashPattern &pattern);

// Cuts polylines into their dashes. Kept between calls for its buffers.
class TDasher {
 public:
  // At most this many pieces come out of one polyline; what lies beyond is left off.
  static constexpr int kMaxPieces = 1 << 16;
  // Times a curve is halved at most while flattening it: 512 pieces.
  static constexpr int kMaxHalvings = 9;

  // Flattens every subpath of `path` into device pixels (`toDevice`, a transform the mask
  // strokes under: scale, translation and turns by right angles), the curves as the
  // raster engine flattens them for dashing: halved in the path's own coordinates until
  // flat within half a device pixel. A subpath that ends where it began is closed (its
  // last point dropped). The subpaths are subpath(i) for i < subpaths().
  void flatten(const QPainterPath &path, const QTransform &toDevice);
  struct TSubpath {
    const QPointF *Points;
    int Count;
    bool Closed;
  };
  int subpaths() const { return static_cast<int>(FSubpaths.size()); }
  TSubpath subpath(int i) const {
    const TLoop &l = FSubpaths[std::size_t(i)];
    return {FFlat.data() + l.Start, l.Count, l.Closed};
  }

  // Cuts the polyline (closed: the last point joins the first) with `pattern`, starting
  // the pattern at its first point, into open polylines: piece(i) for i < pieces().
  void cut(const TDashPattern &pattern, const QPointF *points, int count, bool closed);
  int pieces() const { return static_cast<int>(FStarts.size()); }
  const QPointF *piece(int i, int &count) const {
    const int from = FStarts[std::size_t(i)];
    const int to = i + 1 < pieces() ? FStarts[std::size_t(i) + 1] : static_cast<int>(FPoints.size());
    count = to - from;
    return FPoints.data() + from;
  }

 private:
  void endPiece();
  void flattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double tolerance);
  std::vector<QPointF> FPoints;
  std::vector<int> FStarts;
  struct TLoop {
    int Start = 0, Count = 0;
    bool Closed = false;
  };
  std::vector<QPointF> FFlat;  // the flattened subpaths, in the path's coordinates until mapped
  std::vector<TLoop> FSubpaths;
  struct TCubic {
    QPointF P0, P1, P2, P3;
    int Halvings;
  };
  std::vector<TCubic> FCubics;  // the pieces of a curve still to flatten
};

}  // namespace quillon
