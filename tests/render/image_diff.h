#pragma once
// How far two frames of one size differ, over the pixels either of them painted.
#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cstdlib>

namespace quillon::test {

struct TImageDiff {
  int Worst = 0;      // largest difference of a colour channel
  double Mean = 0.0;  // mean of each pixel's largest difference
  int Painted = 0;    // pixels where either image is not the background
};

inline TImageDiff compareImages(const QImage &a, const QImage &b, QRgb background) {
  TImageDiff d;
  long long total = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (p == background && q == background) continue;
      ++d.Painted;
      const int diff = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q))});
      d.Worst = std::max(d.Worst, diff);
      total += diff;
    }
  d.Mean = d.Painted ? double(total) / d.Painted : 0.0;
  return d;
}

}  // namespace quillon::test
