#pragma once
// The development of a truncated cone (frustum) into a flat annular sector: its radii and
// angle, and the sector as SVG path text with elliptical-arc commands. The apex of the
// sector lies at the origin; the outer arc runs from angle 0 toward +y.
#include <string>

namespace quillon {

struct TFrustumDevelopment {
  double BigRadius = 0.0;    // the larger rim radius
  double SmallRadius = 0.0;  // the smaller rim radius
  double Height = 0.0;
  double SlantHeight = 0.0;
  double OuterR = 0.0;  // apex to the large rim along the slant
  double InnerR = 0.0;  // apex to the small rim
  double AngleRad = 0.0;
  double AngleDeg = 0.0;
  double BigCircumference = 0.0;
  double SmallCircumference = 0.0;
};

// Throws std::invalid_argument when a value is not positive or the two diameters are
// equal (a cylinder develops into a rectangle, not a sector).
TFrustumDevelopment FrustumDevelopment(double topDiameter, double bottomDiameter, double height);

// "M Ro 0 A Ro Ro 0 L 1 x y L x y A Ri Ri 0 L 0 Ri 0 Z" with Ro = outerR + margin and
// Ri = max(0, innerR - margin), six decimals; L (the large-arc flag) is 1 above 180
// degrees. Throws std::invalid_argument for radii or an angle out of range.
std::string AnnularSectorPath(double outerR, double innerR, double angleDeg, double margin);

}  // namespace quillon
