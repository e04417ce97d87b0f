#include "render/dasher.h"

#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// Dashes one path may have for the mask: beyond this the raster engine's own limits and
// the cost of many tiny pieces make the painter the better judge.
constexpr double kMaxPathDashes = 5000.0;

}  // namespace

double TDashPattern::period() const {
  double sum = 0.0;
  for (double length : Lengths) sum += length;
  return sum;
}

std::optional<TDashPattern> dashPatternOf(const QPen &pen, double deviceWidth) {
  TDashPattern pattern;
  if (pen.style() == Qt::SolidLine) return pattern;
  if (pen.style() == Qt::NoPen || !std::isfinite(deviceWidth) || deviceWidth <= 1.0) return std::nullopt;
  const QList<qreal> lengths = pen.dashPattern();
  if (lengths.isEmpty() || lengths.size() % 2 != 0) return std::nullopt;
  pattern.Lengths.reserve(std::size_t(lengths.size()));
  for (const qreal length : lengths) {
    const double pixels = double(length) * deviceWidth;
    if (!std::isfinite(pixels) || pixels < 0.0) return std::nullopt;
    pattern.Lengths.push_back(pixels);
  }
  const double period = pattern.period();
  pattern.Offset = double(pen.dashOffset()) * deviceWidth;
  if (!(period > 0.0) || !std::isfinite(period) || !std::isfinite(pattern.Offset)) return std::nullopt;
  pattern.Offset = std::fmod(pattern.Offset, period);
  if (pattern.Offset < 0.0) pattern.Offset += period;
  return pattern;
}

bool maskCanDash(double length, const TDashPattern &pattern) {
  if (pattern.solid()) return true;
  // Each period brings at most half its lengths as pieces.
  const double pieces = (length / pattern.period() + 1.0) * double(pattern.Lengths.size() / 2);
  return std::isfinite(pieces) && pieces <= kMaxPathDashes;
}

bool maskCanDash(const QPainterPath &path, const QTransform &toDevice, const TDashPattern &pattern) {
  if (pattern.solid()) return true;
  double length = 0.0;
  QPointF last;
  const int n = path.elementCount();
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p = toDevice.map(QPointF(e.x, e.y));
    // The control points of a curve are on the way like corners of a polyline.
    if (!e.isMoveTo()) length += std::hypot(p.x() - last.x(), p.y() - last.y());
    last = p;
  }
  return maskCanDash(length, pattern);
}

void TDasher::flattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double tolerance) {
  FCubics.clear();
  FCubics.push_back({p0, p1, p2, p3, kMaxHalvings});
  while (!FCubics.empty()) {
    const TCubic c = FCubics.back();
    FCubics.pop_back();
    // How far the control points stray from the chord, against the chord's length (both
    // taken along the axes); a chord shorter than a unit counts the control points' own
    // distances from the start against a unit.
    const QPointF chord = c.P3 - c.P0, d1 = c.P1 - c.P0, d2 = c.P2 - c.P0;
    double span = std::fabs(chord.x()) + std::fabs(chord.y());
    double stray;
    if (span > 1.0) {
      stray = std::fabs(chord.x() * d1.y() - chord.y() * d1.x()) + std::fabs(chord.x() * d2.y() - chord.y() * d2.x());
    } else {
      stray = std::fabs(d1.x()) + std::fabs(d1.y()) + std::fabs(d2.x()) + std::fabs(d2.y());
      span = 1.0;
    }
    if (stray < tolerance * span || c.Halvings == 0) {
      FFlat.push_back(c.P3);
      continue;
    }
    // Halved at its middle; the first half is taken next.
    const QPointF a = (c.P0 + c.P1) / 2, b = (c.P1 + c.P2) / 2, d = (c.P2 + c.P3) / 2;
    const QPointF ab = (a + b) / 2, bd = (b + d) / 2, middle = (ab + bd) / 2;
    FCubics.push_back({middle, bd, d, c.P3, c.Halvings - 1});
    FCubics.push_back({c.P0, a, ab, middle, c.Halvings - 1});
  }
}

void TDasher::flatten(const QPainterPath &path, const QTransform &toDevice) {
  FFlat.clear();
  FSubpaths.clear();
  // The curves are flattened in the path's own coordinates, to half a device pixel.
  const double scale = std::sqrt(std::fabs(toDevice.determinant()));
  const double tolerance = scale > 0.0 && std::isfinite(scale) ? 0.5 / scale : 0.5;
  int start = 0;
  auto endSubpath = [&] {
    const int count = static_cast<int>(FFlat.size()) - start;
    if (count > 0) FSubpaths.push_back({start, count, false});
    start = static_cast<int>(FFlat.size());
  };
  const int n = path.elementCount();
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        endSubpath();
        FFlat.emplace_back(e.x, e.y);
        break;
      case QPainterPath::LineToElement: FFlat.emplace_back(e.x, e.y); break;
      case QPainterPath::CurveToElement:
        if (i + 2 < n && static_cast<int>(FFlat.size()) > start) {
          const QPainterPath::Element c2 = path.elementAt(i + 1), e3 = path.elementAt(i + 2);
          flattenCubic(FFlat.back(), QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(e3.x, e3.y), tolerance);
        }
        i += 2;
        break;
      case QPainterPath::CurveToDataElement: break;
    }
  }
  endSubpath();
  for (QPointF &p : FFlat) p = toDevice.map(p);
  // A subpath that ends where it began is closed (closeSubpath adds that point).
  for (TLoop &l : FSubpaths) {
    if (l.Count >= 3 && FFlat[std::size_t(l.Start)] == FFlat[std::size_t(l.Start + l.Count - 1)]) {
      l.Closed = true;
      --l.Count;
    }
  }
}

void TDasher::endPiece() {
  // A piece of no length (a dash of none, or one that only touches a corner) draws nothing.
  if (!FStarts.empty() && static_cast<int>(FPoints.size()) - FStarts.back() < 2) {
    FPoints.resize(std::size_t(FStarts.back()));
    FStarts.pop_back();
  }
}

void TDasher::cut(const TDashPattern &pattern, const QPointF *points, int count, bool closed) {
  FPoints.clear();
  FStarts.clear();
  const int n = static_cast<int>(pattern.Lengths.size());
  const double period = pattern.period();
  if (count < 2 || n == 0 || !(period > 0.0) || !std::isfinite(period)) return;
  const int segments = closed ? count : count - 1;

  // Where the pattern stands at the first point: the length it is in (k), what is left of
  // it, and whether it draws.
  double position = std::fmod(pattern.Offset, period);
  if (position < 0.0) position += period;
  if (!std::isfinite(position)) position = 0.0;
  int k = 0;
  for (int steps = 0; steps < n && position >= pattern.Lengths[std::size_t(k)]; ++steps) {
    position -= pattern.Lengths[std::size_t(k)];
    k = (k + 1) % n;
  }
  double left = std::max(pattern.Lengths[std::size_t(k)] - position, 0.0);
  bool on = k % 2 == 0;

  auto push = [this](QPointF p) {
    if (static_cast<int>(FPoints.size()) == FStarts.back() || FPoints.back() != p) FPoints.push_back(p);
  };
  auto start = [this](QPointF p) {
    FStarts.push_back(static_cast<int>(FPoints.size()));
    FPoints.push_back(p);
  };
  if (on) start(points[0]);
  long long cuts = 0;
  const long long maxCuts = 4LL * kMaxPieces * n;
  for (int i = 0; i < segments; ++i) {
    const QPointF a = points[i], b = points[(i + 1) % count], d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 0.0) || !std::isfinite(length)) continue;
    double done = 0.0;
    while (length - done > left) {
      if (++cuts > maxCuts || pieces() >= kMaxPieces) {
        if (on) endPiece();
        return;
      }
      done += left;
      const QPointF p = a + d * (done / length);
      if (on) {
        push(p);
        endPiece();
      } else {
        start(p);
      }
      k = (k + 1) % n;
      left = pattern.Lengths[std::size_t(k)];
      on = !on;
    }
    left -= length - done;
    if (on) push(b);
  }
  if (on) endPiece();
}

}  // namespace quillon
