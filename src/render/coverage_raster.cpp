#include "render/coverage_raster.h"

#include "render/dasher.h"
#include "render/spare_buffers.h"

#include "platform/clip.h"
#include "platform/geometry.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <iterator>
#include <optional>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon {

namespace {

// Pixels a flattened curve may stray from the curve.
constexpr double kFlatness = 0.1;
// Segments of one cubic at most: a curve longer than any screen still ends in time.
constexpr int kMaxCurveSegments = 256;

double signedArea(const QPointF *p, int n) {
  return clip::Area(p, std::size_t(std::max(n, 0)), [](QPointF q) { return clip::PointD{q.x(), q.y()}; });
}

// Appends the cubic from `p0` (already in `out`) to `p3`, in straight pieces no farther
// than kFlatness from it.
void flattenCurve(std::vector<QPointF> &out, QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
  const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
  // Uniform steps in t stray at most 3/4 * dd / n^2 from the curve.
  auto stepsFor = [](double dd) {
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * dd / kFlatness))), 1, kMaxCurveSegments);
  };
  // The plain square root of the squared length is within an ulp or two of std::hypot, and
  // many times cheaper; where that could round the number of steps differently (the root
  // lies next to a whole number), the careful length decides.
  const double dd = std::sqrt(std::max(d1.x() * d1.x() + d1.y() * d1.y(), d2.x() * d2.x() + d2.y() * d2.y()));
  const double root = std::sqrt(0.75 * dd / kFlatness);
  const bool nearWhole = std::fabs(root - std::round(root)) < 1e-6 * std::max(root, 1.0);
  const int n = nearWhole ? stepsFor(std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y())))
                          : stepsFor(dd);
  const auto d = [](QPointF p) { return TPointD{p.x(), p.y()}; };
  flattenCubic(d(p0), d(p1), d(p2), d(p3), n, [&out](TPointD q) { out.emplace_back(q.X, q.Y); });
}

}  // namespace

namespace {

// The sized buffers of a mask that has gone, empty (every cell and tile zero, no row
// touched), for the next mask of its size.
struct TSpareMask {
  int Width = 0, Height = 0;
  std::vector<float> Cells;
  std::vector<std::uint8_t> Direct;
  std::vector<std::size_t> DirectRowAt, DirectColumnAt;
  std::vector<int> RowLeft, RowRight;
  QImage Image;
};

// A drawing box keeps two masks (strokes and holes); more spares would only hold memory.
// Made once and never freed, so that a mask that goes while the program ends still finds
// them.
TSpareBuffers<TSpareMask> &spareMasks() {
  static auto *spares = new TSpareBuffers<TSpareMask>(2);
  return *spares;
}

std::optional<TSpareMask> takeSpareMask(int width, int height) {
  return spareMasks().take([&](const TSpareMask &m) { return m.Width == width && m.Height == height; });
}

void keepSpareMask(TSpareMask spare) { spareMasks().keep(std::move(spare)); }

}  // namespace

TCoverageRaster::~TCoverageRaster() {
  if (FWidth <= 0 || FHeight <= 0) return;
  begin(FWidth, FHeight);  // clears what a mask left
  clearDirect(0, FWidth - 1);
  keepSpareMask({FWidth, FHeight, std::move(FCells), std::move(FDirect), std::move(FDirectRowAt),
                 std::move(FDirectColumnAt), std::move(FRowLeft), std::move(FRowRight), std::move(FImage)});
}

void TCoverageRaster::begin(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if ((width != FWidth || height != FHeight) && width > 0 && height > 0) {
    if (std::optional<TSpareMask> spare = takeSpareMask(width, height)) {
      FWidth = width;
      FHeight = height;
      FTilesAcross = (width + 7) / 8;
      FCells = std::move(spare->Cells);
      FDirect = std::move(spare->Direct);
      FDirectRowAt = std::move(spare->DirectRowAt);
      FDirectColumnAt = std::move(spare->DirectColumnAt);
      FRowLeft = std::move(spare->RowLeft);
      FRowRight = std::move(spare->RowRight);
      FImage = std::move(spare->Image);
      FDirectUsed = false;
      FTop = 0;
      FBottom = -1;
      FEdgesUsed = false;
      return;
    }
  }
  if (width != FWidth || height != FHeight) {
    FWidth = width;
    FHeight = height;
    FCells.assign(std::size_t(width + 2) * std::size_t(height), 0.0f);
    FTilesAcross = (width + 7) / 8;
    FDirect.assign(std::size_t(FTilesAcross) * std::size_t((height + 7) / 8) * 64, 0);
    FDirectRowAt.resize(std::size_t(height));
    for (int y = 0; y < height; ++y) FDirectRowAt[std::size_t(y)] = directIndex(0, y);
    FDirectColumnAt.resize(std::size_t(width));
    for (int x = 0; x < width; ++x) FDirectColumnAt[std::size_t(x)] = directIndex(x, 0);
    FRowLeft.assign(std::size_t(height), width + 2);
    FRowRight.assign(std::size_t(height), -1);
    FDirectUsed = false;
  } else if (!empty()) {
    // What a mask left unpainted is cleared now.
    clearDirect(0, FWidth - 1);
    for (int y = FTop; y <= FBottom; ++y) {
      const std::size_t row = std::size_t(y);
      if (FEdgesUsed && FRowLeft[row] <= FRowRight[row]) {
        const std::ptrdiff_t from = std::ptrdiff_t(row * std::size_t(FWidth + 2) + std::size_t(FRowLeft[row]));
        const std::ptrdiff_t to = std::ptrdiff_t(row * std::size_t(FWidth + 2) + std::size_t(FRowRight[row]) + 1);
        std::fill(FCells.begin() + from, FCells.begin() + to, 0.0f);
      }
      FRowLeft[row] = FWidth + 2;
      FRowRight[row] = -1;
    }
  }
  FTop = 0;
  FBottom = -1;
  FEdgesUsed = false;
}

void TCoverageRaster::beginOn(const QPainter &painter) {
  const QSize size = maskDeviceSize(painter);
  begin(size.width(), size.height());
}

// The signed area `d` (positive downwards) of a piece of an edge inside one row, from x
// = xa to x = xb: each cell gets the part of the piece's area to its right, the cell after
// it the rest, so that the running sum along the row is the covered area.
// Inlined into addEdge: an edge of a small shape crosses a row or two, and the call
// cost as much as the piece.
__attribute__((always_inline)) inline void TCoverageRaster::addRowPiece(int row, double xa, double xb, double d) {
  if (xa > xb) std::swap(xa, xb);
  const double w = FWidth;
  float *cells = FCells.data() + std::size_t(row) * std::size_t(FWidth + 2);
  int &left = FRowLeft[std::size_t(row)], &right = FRowRight[std::size_t(row)];
  // Left of the device a piece covers the whole row from x = 0 on; right of it, the cell
  // just past the last pixel takes its area so the row's sum stays whole.
  auto whole = [&](int cell, double area) {
    cells[cell] += float(area);
    left = std::min(left, cell);
    right = std::max(right, cell);
  };
  if (xb <= 0.0) return whole(0, d);
  if (xa >= w) return whole(FWidth, d);
  if (xa < 0.0) {
    const double part = d * (-xa) / (xb - xa);
    whole(0, part);
    d -= part;
    xa = 0.0;
  }
  if (xb > w) {
    const double part = d * (xb - w) / (xb - xa);
    whole(FWidth, part);
    d -= part;
    xb = w;
  }
  const int c0 = std::min(static_cast<int>(xa), FWidth), c1 = std::min(static_cast<int>(xb), FWidth);
  if (c0 == c1 || xb - xa < 1e-12) {
    const double m = (xa + xb) * 0.5 - c0;
    cells[c0] += float(d * (1.0 - m));
    cells[c0 + 1] += float(d * m);
  } else {
    const double perX = d / (xb - xa);
    double xs = xa;
    for (int c = c0; c <= c1; ++c) {
      const double xe = std::min(xb, double(c + 1));
      const double part = (xe - xs) * perX, m = (xs + xe) * 0.5 - c;
      cells[c] += float(part * (1.0 - m));
      cells[c + 1] += float(part * m);
      xs = xe;
    }
  }
  left = std::min(left, c0);
  right = std::max(right, c1 + 1);
}

// Inlined into addOriented: the edges of a small hole or dot cross a row or two each, and
// the call cost as much as the edge.
__attribute__((always_inline)) inline void TCoverageRaster::addEdge(double x0, double y0, double x1, double y1) {
  // A coordinate that is not a finite number (a damaged outline) adds nothing: its rows or
  // columns cannot be told. (v - v is zero for a finite v and not a number otherwise.)
  if (!(y0 != y1) || !((x0 - x0) + (x1 - x1) + (y0 - y0) + (y1 - y1) == 0.0)) return;
  double sign = 1.0;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    sign = -1.0;
  }
  const double h = FHeight;
  if (y1 <= 0.0 || y0 >= h) return;
  FEdgesUsed = true;
  const double dxdy = (x1 - x0) / (y1 - y0);
  const double top = std::max(y0, 0.0), bottom = std::min(y1, h);
  // The rows from the one holding `top` to the one holding the last of the edge; `bottom`
  // lies in (0, h], so its ceiling is its whole part, plus one where a fraction remains.
  const int whole = static_cast<int>(bottom);
  const int r0 = static_cast<int>(top), r1 = std::min(whole + (whole < bottom ? 1 : 0), FHeight) - 1;
  if (r0 == r1) {
    // Within one row, from `top` to `bottom`, as the walk below takes it.
    addRowPiece(r0, x0 + (top - y0) * dxdy, x0 + (bottom - y0) * dxdy, (bottom - top) * sign);
  } else {
    for (int r = r0; r <= r1; ++r) {
      const double ya = std::max(top, double(r)), yb = std::min(bottom, double(r + 1));
      if (yb <= ya) continue;
      addRowPiece(r, x0 + (ya - y0) * dxdy, x0 + (yb - y0) * dxdy, (yb - ya) * sign);
    }
  }
  if (FTop > FBottom) {
    FTop = r0;
    FBottom = r1;
  } else {
    FTop = std::min(FTop, r0);
    FBottom = std::max(FBottom, r1);
  }
}

void TCoverageRaster::addOriented(const QPointF *points, int count, double sign) {
  if (count < 3) return;
  if (sign > 0) {
    for (int i = 0, j = count - 1; i < count; j = i++) addEdge(points[j].x(), points[j].y(), points[i].x(), points[i].y());
  } else {
    for (int i = 0, j = count - 1; i < count; j = i++) addEdge(points[i].x(), points[i].y(), points[j].x(), points[j].y());
  }
}

void TCoverageRaster::addPolygon(const QPointF *points, int count) {
  if (count < 3) return;
  addOriented(points, count, signedArea(points, count) >= 0.0 ? 1.0 : -1.0);
}

void TCoverageRaster::flatten(const QPainterPath &path, const QTransform &toDevice) {
  std::vector<QPointF> &pts = FScratch;
  pts.clear();
  FLoops.clear();
  auto endLoop = [&](bool closed) {
    const int start = FLoops.empty() ? 0 : FLoops.back().Start + FLoops.back().Count;
    if (int(pts.size()) - start > 0) FLoops.push_back({start, int(pts.size()) - start, closed});
  };
  const int n = path.elementCount();
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p = toDevice.map(QPointF(e.x, e.y));
    switch (e.type) {
      case QPainterPath::MoveToElement:
        endLoop(false);
        pts.push_back(p);
        break;
      case QPainterPath::LineToElement: pts.push_back(p); break;
      case QPainterPath::CurveToElement:
        if (i + 2 < n && !pts.empty()) {
          const QPainterPath::Element c2 = path.elementAt(i + 1), e3 = path.elementAt(i + 2);
          flattenCurve(pts, pts.back(), p, toDevice.map(QPointF(c2.x, c2.y)), toDevice.map(QPointF(e3.x, e3.y)));
        }
        i += 2;
        break;
      case QPainterPath::CurveToDataElement: break;
    }
  }
  endLoop(false);
  // A subpath that ends where it began is closed (closeSubpath adds that point).
  for (TLoop &loop : FLoops) {
    if (loop.Count < 3) continue;
    if (pts[std::size_t(loop.Start)] == pts[std::size_t(loop.Start + loop.Count - 1)]) {
      loop.Closed = true;
      --loop.Count;
    }
  }
}

void TCoverageRaster::addPath(const QPainterPath &path, const QTransform &toDevice) {
  flatten(path, toDevice);
  double area = 0.0;
  for (const TLoop &l : FLoops) area += signedArea(FScratch.data() + l.Start, l.Count);
  for (const TLoop &l : FLoops) addOriented(FScratch.data() + l.Start, l.Count, area >= 0.0 ? 1.0 : -1.0);
}

void TCoverageRaster::addEllipse(const QRectF &rect, const QTransform &toDevice) {
  const QPointF origin = toDevice.map(rect.topLeft());
  if (rect.size() != FEllipseSize || toDevice.m11() != FEllipseScaleX || toDevice.m22() != FEllipseScaleY ||
      toDevice.type() > QTransform::TxScale || FEllipse.empty()) {
    QPainterPath path;
    path.addEllipse(rect);
    flatten(path, toDevice);
    FEllipse.clear();
    double area = 0.0;
    for (const TLoop &l : FLoops) area += signedArea(FScratch.data() + l.Start, l.Count);
    FEllipseSign = area >= 0.0 ? 1.0 : -1.0;
    // A rotated or sheared ellipse is not kept: it is added as it is.
    if (toDevice.type() > QTransform::TxScale || FLoops.size() != 1) {
      FEllipseSize = QSizeF();
      for (const TLoop &l : FLoops) addOriented(FScratch.data() + l.Start, l.Count, FEllipseSign);
      return;
    }
    FEllipseSize = rect.size();
    FEllipseScaleX = toDevice.m11();
    FEllipseScaleY = toDevice.m22();
    for (int i = 0; i < FLoops.front().Count; ++i) FEllipse.push_back(FScratch[std::size_t(i)] - origin);
  }
  FEllipsePlaced.resize(FEllipse.size());
  for (std::size_t i = 0; i < FEllipse.size(); ++i) FEllipsePlaced[i] = FEllipse[i] + origin;
  addOriented(FEllipsePlaced.data(), int(FEllipsePlaced.size()), FEllipseSign);
}

void TCoverageRaster::addPathStroke(const QPainterPath &path, const QTransform &toDevice, double width,
                                    double miterLimit) {
  flatten(path, toDevice);
  for (const TLoop &l : FLoops) addStroke(FScratch.data() + l.Start, l.Count, l.Closed, width, miterLimit);
}

void TCoverageRaster::addDashedPathStroke(const QPainterPath &path, const QTransform &toDevice, double width,
                                          double miterLimit, const TDashPattern &pattern, TDasher &dasher) {
  // The dasher flattens curves as the raster engine does for dashing, so that the dashes
  // fall where the engine's would.
  dasher.flatten(path, toDevice);
  for (int s = 0; s < dasher.subpaths(); ++s) {
    const TDasher::TSubpath sub = dasher.subpath(s);
    dasher.cut(pattern, sub.Points, sub.Count, sub.Closed);
    for (int i = 0; i < dasher.pieces(); ++i) {
      int count = 0;
      const QPointF *piece = dasher.piece(i, count);
      addStroke(piece, count, false, width, miterLimit);
    }
  }
}

void TCoverageRaster::addStroke(const QPointF *points, int count, bool closed, double width, double miterLimit) {
  const double half = width / 2.0;
  if (count < 2 || !(half > 0.0)) return;
  if (width <= 1.0) return addHairline(points, count, closed, width);
  // The pen covers a rectangle along each segment and, at each corner, the wedge on the
  // outer side filled with the miter, or cut flat (bevelled) where the miter would reach
  // farther than the limit. These pieces are added as one outline: forward along the
  // left sides of the rectangles, back along their right sides. The edges the pieces
  // share cancel in the signed area, so the outline adds exactly what the pieces would:
  // on the outer side of a corner the two sides meet at the miter (or its cut, or the
  // bevel), continuing the sides in line; on the inner side they pass through the
  // corner itself, where the two rectangles overlap.
  thread_local std::vector<QPointF> left, right;
  left.clear();
  right.clear();
  auto normalOf = [half](QPointF a, QPointF b, QPointF &n) {
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (!(len > 0.0)) return false;
    n = QPointF(-d.y(), d.x()) * (half / len);
    return true;
  };
  const int segments = closed ? count : count - 1;
  QPointF prevNormal;
  bool havePrev = false;
  QPointF firstNormal;
  bool haveFirst = false;
  // The miter may reach `limit` pixels from the corner; beyond that it is cut square to
  // the corner's bisector there (or bevelled when the limit is not above the pen's half).
  const double limit = miterLimit * width;
  // The points of both sides at the corner `v` from a segment of normal `na` to one of `nb`.
  auto join = [&](QPointF v, QPointF na, QPointF nb) {
    // Where nothing fills the corner each side passes through it from one rectangle's
    // end to the next one's start.
    auto unjoined = [&] {
      left.insert(left.end(), {v + na, v, v + nb});
      right.insert(right.end(), {v - na, v, v - nb});
    };
    const double cross = na.x() * nb.y() - na.y() * nb.x();
    if (std::fabs(cross) < 1e-12 * half * half) return unjoined();
    const double side = cross > 0 ? -1.0 : 1.0;  // the outer side of the turn
    const QPointF sum = na + nb;
    const double sum2 = sum.x() * sum.x() + sum.y() * sum.y();
    if (!(sum2 > 0.0)) return unjoined();  // the path turns back on itself
    std::vector<QPointF> &outer = side > 0 ? left : right, &inner = side > 0 ? right : left;
    inner.insert(inner.end(), {v - side * na, v, v - side * nb});
    const QPointF a = v + side * na, b = v + side * nb;
    // The miter point lies at half / cos(angle / 2) from the corner.
    const double reach = 2.0 * half * half / std::sqrt(sum2);
    const QPointF m = v + side * sum * (2.0 * half * half / sum2);
    if (reach <= limit) {
      outer.push_back(m);
      return;
    }
    const double base = std::sqrt(sum2) / 2.0;  // a's and b's distance along the bisector
    if (limit <= base) {
      outer.insert(outer.end(), {a, b});
      return;
    }
    const double t = (limit - base) / (reach - base);
    outer.insert(outer.end(), {a + (m - a) * t, b + (m - b) * t});
  };
  QPointF end;
  for (int i = 0; i < segments; ++i) {
    const QPointF a = points[i], b = points[(i + 1) % count];
    QPointF n;
    if (!normalOf(a, b, n)) continue;
    if (havePrev) {
      join(a, prevNormal, n);
    } else if (!closed) {
      left.push_back(a + n);
      right.push_back(a - n);
    }
    if (!haveFirst) {
      firstNormal = n;
      haveFirst = true;
    }
    prevNormal = n;
    havePrev = true;
    end = b;
  }
  if (!havePrev) return;
  // Every rectangle turns the way addPolygon adds it reversed (its signed area is
  // negative), and so do both outlines here.
  if (closed) {
    // The corner at the first point closes both sides into loops; the right one runs back.
    join(points[0], prevNormal, firstNormal);
    addOriented(left.data(), int(left.size()), -1.0);
    addOriented(right.data(), int(right.size()), 1.0);
    return;
  }
  left.push_back(end + prevNormal);
  right.push_back(end - prevNormal);
  left.insert(left.end(), right.rbegin(), right.rend());
  addOriented(left.data(), int(left.size()), -1.0);
}

// Zeroes the hairline tiles over the rows FTop..FBottom and the pixels left..right.
void TCoverageRaster::clearDirect(int left, int right) {
  if (!FDirectUsed) return;
  FDirectUsed = false;
  if (FTop > FBottom || left > right) return;
  const std::size_t across = std::size_t(FTilesAcross) * 64;
  for (int ty = FTop >> 3; ty <= FBottom >> 3; ++ty) {
    std::uint8_t *tiles = FDirect.data() + std::size_t(ty) * across;
    std::fill(tiles + std::size_t(left >> 3) * 64, tiles + std::size_t((right >> 3) + 1) * 64, 0);
  }
}

// Each step of one pixel along the segment's longer axis covers `width` of a pixel across
// it, split between the two pixels the step's middle lies between; a step the segment
// covers only in part counts that part. The coverage goes straight into FDirect.
//
// Curves come here flattened into segments of a few pixels each, so the work per segment
// counts as much as the work per step: the pixels a segment may touch are found without
// floor calls, and the steps of a segment whose band lies inside the mask with
// room to spare, are taken without tests; the tiles' offsets come from tables.
void TCoverageRaster::addHairline(const QPointF *points, int count, bool closed, double width) {
  const int segments = closed ? count : count - 1;
  FDirectUsed = true;
  std::uint8_t *const direct = FDirect.data();
  const std::size_t *const rowAt = FDirectRowAt.data(), *const columnAt = FDirectColumnAt.data();
  auto add = [](std::uint8_t &cell, int amount) { cell = std::uint8_t(std::min(255, cell + amount)); };
  for (int i = 0; i < segments; ++i) {
    const QPointF a = points[i], b = points[i + 1 < count ? i + 1 : 0];
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    if (!std::isfinite(dx) || !std::isfinite(dy) || (dx == 0.0 && dy == 0.0)) continue;
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    // u runs along the longer axis, v across it.
    double u0 = alongX ? a.x() : a.y(), u1 = alongX ? b.x() : b.y();
    double v0 = alongX ? a.y() : a.x(), v1 = alongX ? b.y() : b.x();
    if (u0 > u1) {
      std::swap(u0, u1);
      std::swap(v0, v1);
    }
    const double slope = (v1 - v0) / (u1 - u0);
    const int uSize = alongX ? FWidth : FHeight, vSize = alongX ? FHeight : FWidth;
    const double vMin = std::min(v0, v1), vMax = std::max(v0, v1);
    if (u1 < 0.0 || u0 >= uSize || vMax < -1.0 || vMin > vSize + 1.0) continue;
    // The steps within the mask (u0 < uSize and u1 >= 0 here, so the casts floor), and the
    // pixels across that the band of width one about the segment may reach, one to spare
    // on either side, within the mask (vMin <= vSize + 1 and vMax >= -1 here).
    const int first = u0 < 0.0 ? 0 : static_cast<int>(u0);
    const int last = u1 >= uSize ? uSize - 1 : static_cast<int>(u1);
    const double low = vMin - 0.5, high = vMax + 0.5;
    const int across0 = low < 1.0 ? 0 : static_cast<int>(low) - 1;
    const int across1 = high >= vSize ? vSize - 1 : std::min(vSize - 1, (high < 0.0 ? -1 : static_cast<int>(high)) + 1);
    const int top = alongX ? across0 : first, bottom = alongX ? across1 : last;
    const int left = alongX ? first : across0, right = alongX ? last : across1;
    for (int y = top; y <= bottom; ++y) {
      FRowLeft[std::size_t(y)] = std::min(FRowLeft[std::size_t(y)], left);
      FRowRight[std::size_t(y)] = std::max(FRowRight[std::size_t(y)], right);
    }
    if (FTop > FBottom) FTop = FBottom = top;
    FTop = std::min(FTop, top);
    FBottom = std::max(FBottom, bottom);

    // The offsets in FDirect of step u's pixel and of the pixel k across from the mask's
    // side: together, the pixel's place.
    const std::size_t *const alongAt = alongX ? columnAt : rowAt, *const acrossAt = alongX ? rowAt : columnAt;
    // Every step, from the first to the last; `inside` where the band's pixels cannot
    // leave the mask.
    // Inlined, as are the steps: a segment has three or four of them.
    auto walk = [&](auto inside) __attribute__((always_inline)) {
      auto step = [&](int u, double part, double middle) __attribute__((always_inline)) {
        const double v = v0 + (middle - u0) * slope - 0.5;  // top of the band
        if (!inside && (!(v >= -1.0) || v >= vSize)) return;
        const int k = static_cast<int>(v + 1.0) - 1;
        const int lower = static_cast<int>((v - k) * part * 255.0 + 0.5);
        const int upper = static_cast<int>(part * 255.0 + 0.5) - lower;
        std::uint8_t *const pixels = direct + alongAt[u];
        if (inside || k >= 0) add(pixels[acrossAt[k]], upper);
        if (inside || k + 1 < vSize) add(pixels[acrossAt[k + 1]], lower);
      };
      // The end steps are covered in part.
      auto endStep = [&](int u) __attribute__((always_inline)) {
        const double ua = std::max(u0, double(u)), ub = std::min(u1, double(u + 1));
        const double part = (ub - ua) * width;
        if (part > 0.0) step(u, part, (ua + ub) * 0.5);
      };
      endStep(first);
      for (int u = first + 1; u < last; ++u) step(u, width, u + 0.5);
      if (last > first) endStep(last);
    };
    // Every middle lies within [u0, u1], so the band's top v lies within [vMin, vMax] - 0.5
    // (up to rounding): from 1 to vSize - 1 both its pixels are inside.
    if (vMin >= 1.0 && vMax <= vSize - 1.0)
      walk(std::true_type());
    else
      walk(std::false_type());
  }
}

const QRgb *TCoverageRaster::levelsFor(QRgb color, double alpha) {
  for (const TLevels &l : FLevels)
    if (l.Color == color && l.Alpha == alpha) return l.Table.data();
  TLevels &l = FLevels[FNextLevels];
  FNextLevels = (FNextLevels + 1) % FLevels.size();
  l.Color = color;
  l.Alpha = alpha;
  for (int i = 0; i < 256; ++i) {
    const double a = alpha * i / 255.0;
    auto channel = [a](int c) { return static_cast<int>(std::lround(c * a)); };
    l.Table[std::size_t(i)] = qRgba(channel(qRed(color)), channel(qGreen(color)), channel(qBlue(color)),
                                    static_cast<int>(std::lround(255.0 * a)));
  }
  return l.Table.data();
}

bool TCoverageRaster::touchedColumns(int &left, int &right, long long &cells) const {
  left = FWidth;
  right = -1;
  cells = 0;
  for (int y = FTop; y <= FBottom; ++y) {
    const std::size_t row = std::size_t(y);
    left = std::min(left, FRowLeft[row]);
    right = std::max(right, FRowRight[row]);
    cells += std::max(0, FRowRight[row] - FRowLeft[row] + 1);
  }
  right = std::min(right, FWidth - 1);
  return left <= right;
}

void TCoverageRaster::finishPaint(int left, int right) {
  clearDirect(left, right);
  FTop = 0;
  FBottom = -1;
  FEdgesUsed = false;
}

void TCoverageRaster::paint(QPainter &painter, QRgb color, qreal opacity) { layOver(painter, color, opacity, true); }

void TCoverageRaster::paintAsImage(QPainter &painter, QRgb color, qreal opacity) {
  layOver(painter, color, opacity, false);
}

void TCoverageRaster::layOver(QPainter &painter, QRgb color, qreal opacity, bool mayBlendDirectly) {
  if (empty()) return;
  const QRgb *levels = levelsFor(color, qAlpha(color) / 255.0 * std::clamp(opacity, 0.0, 1.0));
  int left = 0, right = -1;
  long long cells = 0;
  if (!touchedColumns(left, right, cells)) return begin(FWidth, FHeight);
  // A mask over much of a large frame goes to the painter, whose blend of a large image
  // runs on several threads at once.
  const QImage *image = mayBlendDirectly && cells <= kMostCellsBlended ? directTarget(painter) : nullptr;
  if (image) {
    // The engine's own pointer to the pixels: bits() would detach a shared image from the
    // buffer the engine draws into.
    uchar *const bits = const_cast<uchar *>(image->constBits());
    const std::size_t stride = std::size_t(image->bytesPerLine());
    for (int y = FTop; y <= FBottom; ++y)
      blendRow(y, reinterpret_cast<QRgb *>(bits + std::size_t(y) * stride), levels, FClips.data(), int(FClips.size()));
    return finishPaint(left, right);
  }
  paintImage(painter, levels, left, right);
}

void TCoverageRaster::paintImage(QPainter &painter, const QRgb *levels, int left, int right) {
  if (FImage.width() != FWidth || FImage.height() != FHeight)
    FImage = QImage(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
  const std::size_t stride = std::size_t(FImage.bytesPerLine());
  uchar *const bits = FImage.bits();
  // Where no edge was added every cell is zero, and the coverage of a pixel is its
  // hairlines' byte alone: the colour of each byte, as the sum below gives it, is worked
  // out once.
  std::array<QRgb, 256> byByte;
  const QRgb *hairlineColors = nullptr;
  if (!FEdgesUsed && FDirectUsed) {
    for (int b = 0; b < 256; ++b)
      byByte[std::size_t(b)] = levels[static_cast<int>(std::min(0.0f + b * (1.0f / 255.0f), 1.0f) * 255.0f + 0.5f)];
    hairlineColors = byByte.data();
  }
  for (int y = FTop; y <= FBottom; ++y) {
    const std::size_t row = std::size_t(y);
    QRgb *out = reinterpret_cast<QRgb *>(bits + row * stride);
    float *cells = FCells.data() + row * std::size_t(FWidth + 2);
    const int from = FRowLeft[row], last = FRowRight[row];
    if (from > last) {
      std::fill(out + left, out + right + 1, 0u);
      continue;
    }
    const int to = std::min(last, right);
    std::fill(out + left, out + from, 0u);
    float sum = 0.0f;
    if (hairlineColors) {
      // Only hairlines: a pixel's colour follows from its byte; eight pixels of a tile's
      // row with nothing are passed at once.
      const std::uint8_t *direct = FDirect.data() + std::size_t(y >> 3) * std::size_t(FTilesAcross) * 64 + (y & 7) * 8;
      int x = from;
      for (; x <= to && (x & 7) != 0; ++x) out[x] = hairlineColors[direct[(x >> 3) * 64 + (x & 7)]];
      for (; x + 7 <= to; x += 8) {
        const std::uint8_t *eight = direct + (x >> 3) * 64;
        std::uint64_t any;
        std::memcpy(&any, eight, sizeof any);
        if (any == 0) {
          std::fill(out + x, out + x + 8, 0u);
          continue;
        }
        for (int k = 0; k < 8; ++k) out[x + k] = hairlineColors[eight[k]];
      }
      for (; x <= to; ++x) out[x] = hairlineColors[direct[(x >> 3) * 64 + (x & 7)]];
    } else if (FDirectUsed) {
      const std::uint8_t *direct = FDirect.data() + std::size_t(y >> 3) * std::size_t(FTilesAcross) * 64 + (y & 7) * 8;
      for (int x = from; x <= to; ++x) {
        sum += cells[x];
        const float c = std::min(std::fabs(sum) + direct[(x >> 3) * 64 + (x & 7)] * (1.0f / 255.0f), 1.0f);
        out[x] = levels[static_cast<int>(c * 255.0f + 0.5f)];
      }
    } else {
      for (int x = from; x <= to; ++x) {
        sum += cells[x];
        const float c = std::min(std::fabs(sum), 1.0f);
        out[x] = levels[static_cast<int>(c * 255.0f + 0.5f)];
      }
    }
    std::fill(out + to + 1, out + right + 1, 0u);
    if (FEdgesUsed) std::fill(cells + from, cells + last + 1, 0.0f);
    FRowLeft[row] = FWidth + 2;
    FRowRight[row] = -1;
  }
  const int top = FTop, bottom = FBottom;
  finishPaint(left, right);

  // The image goes onto the engine's pixels as they are (whatever the world, viewport and
  // redirection of the painter) at full opacity; only what that changes of the painter's
  // state is put back (a whole save and restore costs more than a small mask).
  bool invertible = false;
  const QTransform fromDevice = painter.deviceTransform().inverted(&invertible);
  if (!invertible) return;  // everything drawn collapses to nothing
  const QTransform world = painter.worldTransform(), pixels = fromDevice * world;
  const qreal painterOpacity = painter.opacity();
  if (world != pixels) painter.setWorldTransform(pixels);
  if (painterOpacity != 1.0) painter.setOpacity(1.0);
  painter.drawImage(QPointF(left, top), FImage, QRectF(left, top, right - left + 1, bottom - top + 1));
  if (world != pixels) painter.setWorldTransform(world);
  if (painterOpacity != 1.0) painter.setOpacity(painterOpacity);
}

namespace {

// Source-over of the premultiplied `s` on the premultiplied `d`, each channel of `d`
// scaled by the rest of `s`'s alpha with the raster engine's rounding of x * a / 255.
inline QRgb over(QRgb s, QRgb d) {
  const std::uint32_t rest = 255u - qAlpha(s);
  if (rest == 0) return s;
  std::uint32_t rb = (d & 0x00ff00ffu) * rest;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
  std::uint32_t ag = ((d >> 8) & 0x00ff00ffu) * rest;
  ag = (ag + ((ag >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
  return s + (rb | ag);
}

// `over` along a span: each pixel of `out` under the colour of the same place in `colors`.
// A colour of nothing leaves its pixel as it was under the same rounding, so the span needs
// no test per pixel.
void overSpan(QRgb *out, const QRgb *colors, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i lowBytes = _mm_set1_epi16(0x00ff), half = _mm_set1_epi16(0x0080), full = _mm_set1_epi32(255);
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(colors + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xffff) continue;  // nothing to lay
    __m128i rest = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
    rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));  // the rest of the alpha in both halves
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(out + i));
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, lowBytes), rest);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), rest);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
    ag = _mm_andnot_si128(lowBytes, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_add_epi32(s, _mm_or_si128(rb, ag)));
  }
#endif
  for (; i < n; ++i)
    if (colors[i] != 0) out[i] = over(colors[i], out[i]);
}

// The device rectangle of the painter's clip when it is an axis-aligned rectangle on
// whole pixels under a painter that only moves by whole pixels; nothing otherwise (a
// path, a region of several rectangles, a fractional edge the engine would antialias or
// round). The painter reports its clip rounded to whole logical units, which are device
// pixels only under such a painter.
std::optional<QRect> clipRectOnPixels(const QPainter &painter) {
  const QTransform &toDevice = painter.deviceTransform();
  auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
  if (toDevice.type() > QTransform::TxTranslate || !whole(toDevice.dx()) || !whole(toDevice.dy())) return std::nullopt;
  const QPainterPath clip = toDevice.map(painter.clipPath());
  const int n = clip.elementCount();
  if (n < 4 || n > 5) return std::nullopt;
  const QRectF box = clip.boundingRect();
  if (!whole(box.left()) || !whole(box.top()) || !whole(box.right()) || !whole(box.bottom())) return std::nullopt;
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element a = clip.elementAt(i), b = clip.elementAt((i + 1) % n);
    if ((i == 0) != a.isMoveTo() || (i > 0 && !a.isLineTo())) return std::nullopt;
    // Every corner on the box, every side along one axis.
    const bool onX = std::fabs(a.x - box.left()) < 1e-6 || std::fabs(a.x - box.right()) < 1e-6;
    const bool onY = std::fabs(a.y - box.top()) < 1e-6 || std::fabs(a.y - box.bottom()) < 1e-6;
    const bool alongAxis = std::fabs(a.x - b.x) < 1e-6 || std::fabs(a.y - b.y) < 1e-6;
    if (!onX || !onY || !alongAxis) return std::nullopt;
  }
  const int l = int(std::lround(box.left())), t = int(std::lround(box.top()));
  return QRect(l, t, int(std::lround(box.right())) - l, int(std::lround(box.bottom())) - t);
}

// The image `painter`'s engine draws on where a mask can be blended into it as the engine
// would: a raster engine on premultiplied or opaque 32-bit pixels, plain source-over, no
// clip of the painter's own but a rectangle on whole pixels.
const QImage *blendTarget(const QPainter &painter) {
  const QPaintEngine *engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return nullptr;
  const QPaintDevice *device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  const QImage *image = static_cast<const QImage *>(device);
  // Opaque 32-bit pixels take the same blend as premultiplied ones.
  if (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32) return nullptr;
  if (painter.hasClipping() && !clipRectOnPixels(painter)) return nullptr;
  return image;
}

}  // namespace

const QImage *TCoverageRaster::directTarget(const QPainter &painter) {
  const QImage *image = blendTarget(painter);
  if (!image || image->width() != FWidth || image->height() != FHeight) return nullptr;  // not the mask's device
  const QPaintEngine *engine = painter.paintEngine();

  // Where the engine may draw: its system clip (a widget's exposed region) or the whole
  // image, within the painter's clip rectangle.
  const QRect bounds(0, 0, FWidth, FHeight);
  const QRegion system = engine->systemClip();
  QRegion allowed = system.isEmpty() ? QRegion(bounds) : system.intersected(bounds);
  if (painter.hasClipping()) allowed = allowed.intersected(*clipRectOnPixels(painter));
  FClips.assign(allowed.begin(), allowed.end());
  std::sort(FClips.begin(), FClips.end(), [](const QRect &a, const QRect &b) {
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
  });
  return image;
}

bool TCoverageRaster::laysDirectly(const QPainter &painter) {
  int left = 0, right = -1;
  long long cells = 0;
  touchedColumns(left, right, cells);
  return cells <= kMostCellsBlended && directTarget(painter) != nullptr;
}

// The row's coverage from its first touched cell on, blended where a clip rectangle
// holds the row; the row's cells are emptied.
void TCoverageRaster::blendRow(int y, QRgb *out, const QRgb *levels, const QRect *clips, int clipCount) {
  const std::size_t row = std::size_t(y);
  const int from = FRowLeft[row], last = FRowRight[row];
  if (from > last) return;
  float *cells = FCells.data() + row * std::size_t(FWidth + 2);
  const int to = std::min(last, FWidth - 1);
  const std::uint8_t *direct =
      FDirectUsed ? FDirect.data() + std::size_t(y >> 3) * std::size_t(FTilesAcross) * 64 + (y & 7) * 8 : nullptr;
  // Eight pixels from a multiple of eight on, where the coverage so far shows nothing and
  // no shape adds to it, are passed at once: a frame of thin curves is mostly such pixels.
  auto nothingAt = [&](int x, float sum) {
    if ((x & 7) != 0 || std::fabs(sum) >= 0.5f / 255.0f) return false;
    std::uint32_t any = 0;
    for (int k = 0; k < 8; ++k) {
      std::uint32_t bits;
      std::memcpy(&bits, cells + x + k, sizeof bits);
      any |= bits & 0x7fffffffu;  // -0.0 adds nothing either
    }
    if (any != 0) return false;
    if (!direct) return true;
    std::uint64_t hairlines;
    std::memcpy(&hairlines, direct + (x >> 3) * 64, sizeof hairlines);
    return hairlines == 0;
  };
  float sum = 0.0f;
  int x = from;
  for (int i = 0; i < clipCount && x <= to; ++i) {
    const QRect &clip = clips[i];
    if (clip.top() > y) break;  // sorted by top: none further holds the row
    if (clip.bottom() < y || clip.right() < x) continue;
    const int a = std::max(clip.left(), x), b = std::min(clip.right(), to);
    if (a > b) continue;
    for (; x < a; ++x) sum += cells[x];
    // The colours of the span first, then laid over the pixels together.
    FSpan.resize(std::size_t(b - a + 1));
    QRgb *const colors = FSpan.data();
    while (x <= b) {
      if (x + 7 <= b && nothingAt(x, sum)) {
        std::fill(colors + (x - a), colors + (x - a) + 8, 0u);
        x += 8;
        continue;
      }
      sum += cells[x];
      const float hairline = direct ? direct[(x >> 3) * 64 + (x & 7)] * (1.0f / 255.0f) : 0.0f;
      colors[x - a] = levels[static_cast<int>(std::min(std::fabs(sum) + hairline, 1.0f) * 255.0f + 0.5f)];
      ++x;
    }
    overSpan(out + a, colors, b - a + 1);
  }
  if (FEdgesUsed) std::fill(cells + from, cells + last + 1, 0.0f);
  FRowLeft[row] = FWidth + 2;
  FRowRight[row] = -1;
}

bool coverageFits(const QPainter &painter) {
  const QPaintEngine *engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return false;
  if (!painter.testRenderHint(QPainter::Antialiasing)) return false;
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
  return painter.deviceTransform().type() <= QTransform::TxScale;
}

std::optional<double> maskPenWidth(const QPainter &painter) {
  const QPen &pen = painter.pen();
  const QTransform toDevice = painter.deviceTransform();
  if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.capStyle() != Qt::FlatCap ||
      (pen.joinStyle() != Qt::MiterJoin && pen.joinStyle() != Qt::SvgMiterJoin) || pen.isCosmetic() ||
      !(pen.widthF() > 0.0) || toDevice.m11() != toDevice.m22() || !(toDevice.m11() > 0.0))
    return std::nullopt;
  return pen.widthF() * toDevice.m11();
}

QSize maskDeviceSize(const QPainter &painter) {
  const QPaintEngine *engine = painter.paintEngine();
  if (const QPaintDevice *target = engine ? engine->paintDevice() : nullptr; target && target->devType() == QInternal::Image)
    return static_cast<const QImage *>(target)->size();
  const QPaintDevice *device = painter.device();
  if (!device) return {};
  const qreal dpr = device->devicePixelRatioF();
  return {static_cast<int>(std::ceil(device->width() * dpr)), static_cast<int>(std::ceil(device->height() * dpr))};
}

bool masksBlendDirectly(const QPainter &painter) { return blendTarget(painter) != nullptr; }

}  // namespace quillon
