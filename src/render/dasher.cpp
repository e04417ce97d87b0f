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
    if (e.isCurveTo()) return false;
    const QPointF p = toDevice.map(QPointF(e.x, e.y));
    if (!e.isMoveTo()) length += std::hypot(p.x() - last.x(), p.y() - last.y());
    last = p;
  }
  return maskCanDash(length, pattern);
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
