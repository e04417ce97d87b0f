/*
 * Generates a picture of bare leather in code and recolours leather pictures towards a given dye
 * colour. Generation collects a lightness factor per pixel in a buffer, first from layered noise
 * and then by subtracting pores, and rounds to RGB only at the end, so the layers add up without
 * loss. Recolouring takes two steps: LeatherTextureAverage measures a picture, and
 * TintLeatherTexture divides the wanted colour by that average to get one factor per channel.
 */
#include "maker/dye_leather_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillon {

namespace {

constexpr int kTextureWidth = 279;
constexpr int kTextureHeight = 114;

// A small fixed-seed generator, so the picture is the same on every run and platform.
struct TSplitMix {
  std::uint64_t State;
  std::uint64_t next() {
    std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The shift leaves 53 bits, as many as a double holds exactly, so the result stays below 1 and a
  // pixel position scaled from it stays inside the picture.
  double unit() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
};

// Smooth value noise: a lattice of random values with cell size `cell`, interpolated with
// a smoothstep, wrapping so the lattice needs no border.
class TValueNoise {
 public:
  TValueNoise(int cell, std::uint64_t seed) : FCell(cell) {
    // The extra columns cover the right-hand neighbour of the last pixel: with cell 40, x = 278
    // lies in column 6 and reads column 7, and FCols is 8.
    FCols = kTextureWidth / cell + 2;
    FRows = kTextureHeight / cell + 2;
    TSplitMix rng{seed};
    FValues.resize(static_cast<std::size_t>(FCols) * FRows);
    for (double &v : FValues) v = rng.unit() * 2.0 - 1.0;
  }
  double at(int x, int y) const {
    const double fx = double(x) / FCell, fy = double(y) / FCell;
    const int ix = int(fx), iy = int(fy);
    const double tx = smooth(fx - ix), ty = smooth(fy - iy);
    const double a = value(ix, iy), b = value(ix + 1, iy), c = value(ix, iy + 1), d = value(ix + 1, iy + 1);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
  }

 private:
  static double smooth(double t) { return t * t * (3.0 - 2.0 * t); }
  // The modulo serves samples taken beyond the picture width. Indices must not be negative,
  // because % would keep the sign.
  double value(int i, int j) const { return FValues[static_cast<std::size_t>(j % FRows) * FCols + i % FCols]; }
  int FCell, FCols = 0, FRows = 0;
  std::vector<double> FValues;
};

}  // namespace

QImage MakeNaturalLeatherTexture() {
  QImage image(kTextureWidth, kTextureHeight, QImage::Format_ARGB32);
  const TValueNoise broad(40, 11), mid(12, 23), fine(4, 37), fibres(3, 53);
  // Per-pixel lightness factor: broad mottling, the grain and a few faint growth lines.
  std::vector<double> shade(static_cast<std::size_t>(kTextureWidth) * kTextureHeight);
  for (int y = 0; y < kTextureHeight; ++y)
    for (int x = 0; x < kTextureWidth; ++x) {
      // The broad noise bends the lines, and the twelfth power below keeps only their crests: 0.5
      // gives about 0.0002, while 1 darkens by the full 0.03.
      const double lines = 0.5 + 0.5 * std::sin(0.045 * x + 0.11 * y + 2.5 * broad.at(x, y));
      // With cell size 3, x * 3 lands exactly on a lattice column, so neighbouring pixels get
      // separate values while rows still blend, which gives short vertical streaks.
      double s = 1.0 + 0.07 * broad.at(x, y) + 0.04 * mid.at(x, y) + 0.025 * fine.at(x, y) +
                 0.012 * fibres.at(x * 3, y) - 0.03 * std::pow(lines, 12.0);
      shade[static_cast<std::size_t>(y) * kTextureWidth + x] = s;
    }
  // Pores: small dark dots scattered over the grain.
  TSplitMix rng{97};
  for (int i = 0; i < 900; ++i) {
    const int px = int(rng.unit() * kTextureWidth), py = int(rng.unit() * kTextureHeight);
    const double depth = 0.05 + 0.08 * rng.unit();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = px + dx, y = py + dy;
        if (x < 0 || y < 0 || x >= kTextureWidth || y >= kTextureHeight) continue;
        const double weight = (dx == 0 && dy == 0) ? 1.0 : 0.3;
        shade[static_cast<std::size_t>(y) * kTextureWidth + x] -= depth * weight;
      }
  }
  // The tan of undyed vegetable-tanned leather, a little warmer in the darker parts.
  const double base[3] = {206.0, 160.0, 128.0};
  for (int y = 0; y < kTextureHeight; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < kTextureWidth; ++x) {
      const double s = shade[static_cast<std::size_t>(y) * kTextureWidth + x];
      // Darker pixels lose extra blue: s = 0.9 gives warm = 1.04, so blue becomes 111 instead of
      // 115.
      const double warm = 1.0 + 0.4 * (1.0 - s);
      const int r = std::clamp(int(std::lround(base[0] * s)), 0, 255);
      const int g = std::clamp(int(std::lround(base[1] * s)), 0, 255);
      const int b = std::clamp(int(std::lround(base[2] * s / warm)), 0, 255);
      line[x] = qRgb(r, g, b);
    }
  }
  return image;
}

std::array<double, 3> LeatherTextureAverage(const QImage &image) {
  // Without this return an empty picture would leave count at 0 and the averages would be NaN.
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {187.0, 142.0, 123.0};
  const QImage img = image.convertToFormat(QImage::Format_ARGB32);
  const int sy = std::max(1, img.height() / 64), sx = std::max(1, img.width() / 64);
  double r = 0, g = 0, b = 0;
  long count = 0;
  for (int y = 0; y < img.height(); y += sy) {
    const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
    for (int x = 0; x < img.width(); x += sx) {
      r += qRed(line[x]);
      g += qGreen(line[x]);
      b += qBlue(line[x]);
      ++count;
    }
  }
  return {r / count, g / count, b / count};
}

QImage TintLeatherTexture(const QImage &scaled, const std::array<double, 3> &average, const TDyeRGB &colour) {
  QImage out = scaled.convertToFormat(QImage::Format_ARGB32);
  double f[3];
  // The floor of 1 prevents a division by zero for a black channel. An average of 187 and a wanted
  // 39 give about 0.209, which maps byte 200 to 42.
  for (int c = 0; c < 3; ++c) f[c] = colour[c] / std::max(1.0, average[c]);
  // One table per channel: the scaled value of each byte.
  std::array<std::array<unsigned char, 256>, 3> table{};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) table[c][v] = static_cast<unsigned char>(std::nearbyint(std::min(255.0, v * f[c])));
  for (int y = 0; y < out.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      line[x] = qRgb(table[0][qRed(line[x])], table[1][qGreen(line[x])], table[2][qBlue(line[x])]);
  }
  return out;
}

}  // namespace quillon
