#pragma once
// A decorative drawing as carving and tooling patterns have it, written as SVG: one motif
// of curved paths (cubic pieces with a straight piece here and there) kept in defs and
// drawn many times through use elements, each copy turned by quarter turns and every other
// one mirrored, the copies closer together than the motif is wide so that neighbours
// overlap and their pieces cross. Split into shapes, each copy makes about 255 pieces.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>

namespace quillon::test {

// `copies` copies of a motif of `paths` paths in a square of 100 units, 70 units apart;
// the same seed gives the same file.
inline std::string motifDrawingSvg(int copies, int paths = 34, unsigned seed = 143) {
  std::mt19937 random(seed);
  const auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  char number[96];
  const auto pair = [&number](double x, double y) {
    std::snprintf(number, sizeof number, "%.3f,%.3f", x, y);
    return std::string(number);
  };

  std::string motif = "<g id=\"motif\">\n";
  for (int p = 0; p < paths; ++p) {
    // A wandering stroke: each piece turns a little from the one before.
    double x = uniform(15, 85), y = uniform(15, 85), heading = uniform(0, 2 * std::numbers::pi);
    std::string d = "M" + pair(x, y);
    const int pieces = 7 + p % 2;
    for (int k = 0; k < pieces; ++k) {
      heading += uniform(-1.1, 1.1);
      const double step = uniform(8, 18);
      double nx = x + step * std::cos(heading), ny = y + step * std::sin(heading);
      // Kept within the motif's square: the stroke turns back at its edges.
      if (nx < 2 || nx > 98 || ny < 2 || ny > 98) {
        heading += std::numbers::pi;
        nx = std::clamp(x + step * std::cos(heading), 2.0, 98.0);
        ny = std::clamp(y + step * std::sin(heading), 2.0, 98.0);
      }
      if (k % 4 == 3) {
        d += " L" + pair(nx, ny);
      } else {
        // Control points a third of the way along, pushed to either side.
        const double bend = uniform(-0.5, 0.5) * step, nxp = -std::sin(heading), nyp = std::cos(heading);
        d += " C" + pair(x + (nx - x) / 3 + nxp * bend, y + (ny - y) / 3 + nyp * bend) + " " +
             pair(x + 2 * (nx - x) / 3 - nxp * bend * 0.6, y + 2 * (ny - y) / 3 - nyp * bend * 0.6) + " " + pair(nx, ny);
      }
      x = nx;
      y = ny;
    }
    motif += "<path fill=\"none\" stroke=\"black\" d=\"" + d + "\"/>\n";
  }
  motif += "</g>\n";

  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(copies))));
  std::string uses;
  for (int i = 0; i < copies; ++i) {
    const int column = i % columns, row = i / columns;
    std::snprintf(number, sizeof number, "translate(%d %d) rotate(%d 50 50)", column * 70, row * 70, 90 * (i % 4));
    std::string transform = number;
    if ((column + row) % 2 == 1) transform += " translate(100 0) scale(-1 1)";
    uses += "<use href=\"#motif\" transform=\"" + transform + "\"/>\n";
  }
  const int side = columns * 70 + 30;
  return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(side) +
         "mm\" height=\"" + std::to_string(side) + "mm\" viewBox=\"0 0 " + std::to_string(side) + " " +
         std::to_string(side) + "\">\n<defs>\n" + motif + "</defs>\n" + uses + "</svg>\n";
}

}  // namespace quillon::test
