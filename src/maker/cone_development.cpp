/*
 * Works out the flat sector that rolls up into a truncated cone, and writes such a sector as path
 * text. The radii and angle from FrustumDevelopment are meant to feed AnnularSectorPath, which
 * checks its own input again.
 */
#include "maker/cone_development.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <numbers>
#include <stdexcept>

namespace quillon {

namespace {

// Six decimals with "." whatever the process locale.
std::string fixed6(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

}  // namespace

TFrustumDevelopment FrustumDevelopment(double topDiameter, double bottomDiameter, double height) {
  // The negated comparisons also refuse NaN.
  if (!(topDiameter > 0.0) || !(bottomDiameter > 0.0) || !(height > 0.0))
    throw std::invalid_argument("TopDiameter, BottomDiameter, Height は正の値を指定してください。");
  const double r1 = topDiameter / 2.0, r2 = bottomDiameter / 2.0;
  // Equal radii would make k zero and the divisions below meaningless.
  if (std::fabs(r1 - r2) <= 1e-12)
    throw std::invalid_argument("上径=下径（円筒）です。扇形ではなく長方形展開になります。");
  TFrustumDevelopment d;
  d.BigRadius = std::max(r1, r2);
  d.SmallRadius = std::min(r1, r2);
  d.Height = height;
  d.SlantHeight = std::sqrt(height * height + (d.BigRadius - d.SmallRadius) * (d.BigRadius - d.SmallRadius));
  // The sine of the cone's half angle. Diameters 60 and 50 with height 90 give 5 / 90.139 =
  // 0.0555, so radii of 540.83 and 450.69, one slant height apart, and an angle of 19.97 degrees.
  const double k = (d.BigRadius - d.SmallRadius) / d.SlantHeight;
  d.OuterR = d.BigRadius / k;
  d.InnerR = d.SmallRadius / k;
  d.AngleRad = 2.0 * std::numbers::pi * k;
  d.AngleDeg = d.AngleRad * 180.0 / std::numbers::pi;
  d.BigCircumference = 2.0 * std::numbers::pi * d.BigRadius;
  d.SmallCircumference = 2.0 * std::numbers::pi * d.SmallRadius;
  return d;
}

std::string AnnularSectorPath(double outerR, double innerR, double angleDeg, double margin) {
  if (!(outerR > 0.0) || innerR < 0.0 || std::isnan(innerR))
    throw std::invalid_argument("OuterR>0, InnerR>=0 を指定してください。");
  // At 360 degrees an arc's ends would coincide, and SVG leaves such an arc out.
  if (!(angleDeg > 0.0) || !(angleDeg < 360.0))
    throw std::invalid_argument("AngleDeg は (0, 360) の範囲で指定してください。");
  if (outerR <= innerR) throw std::invalid_argument("InnerR は OuterR より小さくしてください。");
  const double ro = outerR + margin;
  // A margin larger than innerR brings the inner rim to the apex, leaving a pie slice.
  const double ri = std::max(0.0, innerR - margin);
  const double theta = angleDeg * std::numbers::pi / 180.0;
  const int large = angleDeg > 180.0 ? 1 : 0;
  const std::string flag = large ? "1" : "0";
  // The outer arc sweeps toward positive angles and the inner one back, so their sweep flags
  // differ while the large-arc flag is shared; Z draws the side along the x axis.
  return "M " + fixed6(ro) + " " + fixed6(0.0) + " A " + fixed6(ro) + " " + fixed6(ro) + " 0 " + flag + " 1 " +
         fixed6(ro * std::cos(theta)) + " " + fixed6(ro * std::sin(theta)) + " L " + fixed6(ri * std::cos(theta)) +
         " " + fixed6(ri * std::sin(theta)) + " A " + fixed6(ri) + " " + fixed6(ri) + " 0 " + flag + " 0 " +
         fixed6(ri) + " " + fixed6(0.0) + " Z";
}

}  // namespace quillon
