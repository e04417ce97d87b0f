/*
 * Supplies the point, angle, JSON and colour conversions that shape code builds on, as free
 * functions that keep no state of their own. Coordinates are floats, but most arithmetic runs in
 * double and is narrowed at the end. The angle functions build on one another: unit vectors feed a
 * cosine, the cosine an unsigned angle, and the direction is recovered by rotating both ways and
 * seeing which result lands nearer. Angles are in degrees, except that calcVectorAngle returns
 * radians. Zero-length vectors get fixed results, while unusable JSON or colour text throws.
 */
#include "model/point_helpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "model/color_names.h"
#include "platform/json_text.h"
#include "platform/json_values.h"
#include "platform/number_text.h"
#include "platform/path_data.h"

namespace quillon {

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

double dot(TPointF u, TPointF v) { return double(u.X) * v.X + double(u.Y) * v.Y; }
double norm(TPointF v) { return std::hypot(double(v.X), double(v.Y)); }
// Rounding can push a cosine slightly past 1 or -1, where acos would return NaN.
double clampUnit(double c) { return std::clamp(c, -1.0, 1.0); }
}  // namespace

float calcDistance(TPointF a, TPointF b) {
  return static_cast<float>(std::hypot(double(a.X) - b.X, double(a.Y) - b.Y));
}

TPointF roundPoint4(TPointF p) {
  return {static_cast<float>(roundHalfAwayFromZero(p.X, 4)),
          static_cast<float>(roundHalfAwayFromZero(p.Y, 4))};
}

// A non-zero tolerance is a strict limit on distance. Zero instead compares each coordinate
// rounded by round2, so 0.004 and 0.006 differ although they are close.
bool isSamePoint(TPointF a, TPointF b, float tolerance) {
  if (tolerance != 0.0f) return calcDistance(a, b) < tolerance;
  return round2(a.X) == round2(b.X) && round2(a.Y) == round2(b.Y);
}

bool withinDistanceMeasured(TPointF a, TPointF b, double distance) { return double(calcDistance(a, b)) <= distance; }
bool isAlmostNearPoint(TPointF a, TPointF b) {
  const double d = calcDistance(a, b);
  return d > 0.05 && d <= 0.2;
}

float foldAngleToAxis(float degrees) {
  float v = std::fabs(degrees);
  // fmod of an infinity would give NaN, so non-finite input leaves early.
  if (!std::isfinite(v)) return v;
  v = std::fmod(v, 90.0f);  // the same as subtracting 90 while it is 90 or more
  // The result is the distance to the nearest axis, from 0 to 45: 170 becomes 80, then 10.
  if (v > 45.0f) v = 90.0f - v;
  return v;
}

bool isSlightlyOffAxis(float degrees) {
  const float f = foldAngleToAxis(degrees);
  // An angle exactly on an axis gives false; 90.3 folds to about 0.3 and gives true.
  return f > 0.0f && f <= 0.5f;
}

TPointF calcUnitVector(TPointF a, TPointF b) {
  const double d = calcDistance(a, b);
  if (d == 0.0) return {0.0f, 0.0f};
  return {static_cast<float>((double(b.X) - a.X) / d), static_cast<float>((double(b.Y) - a.Y) / d)};
}

TPointF calcPerpendicular(TPointF v, bool side) {
  return side ? TPointF{v.Y, -v.X} : TPointF{-v.Y, v.X};
}

double calcVectorAngle(TPointF v) {
  const double n = norm(v);
  if (n == 0.0) return 0.0;
  double a = std::acos(clampUnit(v.X / n));
  // acos only covers 0 to pi, so a negative Y takes the other half: (0, -1) gives 3pi/2, not pi/2.
  if (v.Y < 0) a = 2.0 * std::numbers::pi - a;
  return a;
}

// The result has length 1 whatever the length of v, so callers scale it themselves. A zero vector
// counts as pointing along angle 0.
TPointF rotateVector(TPointF v, float degrees) {
  const double phi = calcVectorAngle(v) + double(degrees) * kDegToRad;
  return {static_cast<float>(std::cos(phi)), static_cast<float>(std::sin(phi))};
}

float calcCosBetween(TPointF u, TPointF v) {
  const TPointF zero;
  // With a zero vector there is no angle; -1 makes calcAngleBetween report 180 degrees.
  if (u == zero || v == zero) return -1.0f;
  return static_cast<float>(dot(u, v) / (norm(u) * norm(v)));
}

float calcAngleBetween(TPointF u, TPointF v) {
  return static_cast<float>(std::acos(clampUnit(calcCosBetween(u, v))) * kRadToDeg);
}

TPointF rotatePoint(TPointF p, TPointF center, float degrees) {
  const double t = double(degrees) * kDegToRad;
  const double dx = double(p.X) - center.X, dy = double(p.Y) - center.Y;
  const double c = std::cos(t), s = std::sin(t);
  return {static_cast<float>(center.X + dx * c - dy * s), static_cast<float>(center.Y + dx * s + dy * c)};
}

TPointF rotatePointWithMatrix(TPointF p, float degrees, TPointF center) {
  TPathData path;
  // The rotated point is the path's second entry, hence path[1] below. The centre is moved to the
  // origin first and back last, because the matrix turns about the origin.
  path.MoveTo({0.0f, 0.0f});
  path.LineTo(p);
  path.Translate(-center.X, -center.Y);
  path.ApplyMatrix(TMatrix::rotation(double(degrees) * kDegToRad));
  path.Translate(center.X, center.Y);
  return path[1].Point;
}

// The angle between the two directions carries no sign, so p is turned both ways and the result
// nearer to q decides. A tie gives 1.
int calcRotationSense(TPointF p, TPointF q, TPointF center) {
  const float a = calcAngleBetween(calcUnitVector(center, p), calcUnitVector(center, q));
  const TPointF rPlus = rotatePoint(p, center, a);
  const TPointF rMinus = rotatePoint(p, center, -a);
  return calcDistance(q, rPlus) > calcDistance(q, rMinus) ? -1 : 1;
}

float calcAngleAtVertex(TPointF vertex, TPointF p1, TPointF p2, bool reflex, int signHint) {
  const TPointF u = calcUnitVector(vertex, p1);
  const TPointF w = calcUnitVector(vertex, p2);
  const double alpha = std::acos(clampUnit(calcCosBetween(u, w))) * kRadToDeg;
  const auto result = [](double v) { return static_cast<float>(v); };

  // A hint fixes the sign outright and skips the search below. For a 90 degree corner with reflex
  // set, a positive hint gives 270 and a negative one -270.
  if (signHint != 0) {
    const double a = reflex ? 360.0 - alpha : alpha;
    return result(signHint < 0 ? -a : a);
  }
  // The rotated unit vectors are stretched to p2's distance from the vertex, so both candidates
  // can be compared with p2 directly.
  const float g = calcDistance(vertex, p2);
  const TPointF cPlus = vertex + rotateVector(u, static_cast<float>(alpha)) * g;
  const TPointF cMinus = vertex + rotateVector(u, static_cast<float>(-alpha)) * g;
  // The reflex angle runs the other way round, so its sign flips: vertex (0, 0), p1 (1, 0) and p2
  // (0, 1) give 90, or -270 with reflex.
  const auto asPlus = [&] { return result(reflex ? -(360.0 - alpha) : alpha); };
  const auto asMinus = [&] { return result(reflex ? 360.0 - alpha : -alpha); };
  if (isSamePoint(p2, cPlus, 0.0f)) return asPlus();
  if (isSamePoint(p2, cMinus, 0.0f)) return asMinus();
  return calcDistance(p2, cMinus) <= calcDistance(p2, cPlus) ? asMinus() : asPlus();
}

float calcArcPointAngle(TPointF center, TPointF p, TPointF radius) {
  double c = roundHalfEven((double(p.X) - center.X) / double(radius.X), 5);
  if (std::isnan(c)) c = 1.0;  // a zero radius with the point on the centre
  c = clampUnit(c);
  const double e = std::acos(c) * kRadToDeg;
  // Y decides only the sign; the size comes from X alone. With centre (0, 0) and radius 10, the
  // point (0, -10) gives -90.
  return static_cast<float>(center.Y > p.Y ? -e : e);
}

// Heron's formula gives the area, and the height stands on side c: sides 3, 4, 5 give s = 6, q =
// 36 and 2 * 6 / 5 = 2.4. Lengths that make q negative give 0.
float calcTriangleHeight(float a, float b, float c) {
  const double s = (double(a) + b + c) / 2.0;
  const double q = s * (s - a) * (s - b) * (s - c);
  if (q < 0.0) return 0.0f;
  return static_cast<float>(2.0 * std::sqrt(q) / c);
}

bool isPointOnSegment(TPointF a, TPointF b, TPointF p, float &cross, float tolerance) {
  const double abx = double(b.X) - a.X, aby = double(b.Y) - a.Y;
  const double apx = double(p.X) - a.X, apy = double(p.Y) - a.Y;
  const double c = apy * abx - apx * aby;
  // Set before any refusal, so the caller has it even when the result is false. It is the distance
  // from the line times the segment length, signed by side.
  cross = static_cast<float>(c);
  const double len2 = abx * abx + aby * aby;
  if (!(len2 > 0.0)) return false;
  if (std::fabs(c) / std::sqrt(len2) > tolerance) return false;
  const double t = apx * abx + apy * aby;
  // The tolerance applies across the line only; along it p must project between the ends, which
  // count as inside. For a (0, 0), b (10, 0) and p (4, 0.5), t is 40 out of 100.
  return t >= 0.0 && t <= len2;
}

TJson pointToJson(TPointF p) {
  return TJson::array({static_cast<double>(p.X), static_cast<double>(p.Y)});
}

namespace {
// A JSON value in a message; invalid UTF-8 in a string must not throw here.
std::string shownValue(const TJson &v) {
  return v.dump(-1, ' ', false, TJson::error_handler_t::replace);
}
}  // namespace

TPointF jsonToPoint(const TJson &value) {
  if (const TJsonRead<TPointF> point = readJsonPoint(value)) return point.Value;
  throw std::runtime_error("a point needs an array of two finite numbers: " + shownValue(value));
}

std::string colorToHexARGB(TAlphaColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(c));
  return buf;
}

std::string colorToText(TAlphaColor c) {
  if (auto name = colorName(c)) return std::string(*name);
  return "#" + colorToHexARGB(c);
}

std::string colorToSvgText(TAlphaColor c) {
  std::string text = colorToText(c);
  // Full alpha is dropped, so "#FF102030" becomes "#102030"; other alphas keep all eight digits.
  if (text.rfind("#FF", 0) == 0) text = "#" + text.substr(3);
  return text;
}

namespace {
// At most eight digits are taken, so the shifts never push a digit out of the 32 bits.
std::optional<std::uint32_t> parseHex32(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t v = 0;
  for (char ch : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    const int d = std::isdigit(static_cast<unsigned char>(ch))
                      ? ch - '0'
                      : std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  return v;
}
}  // namespace

// The order matters: empty text gives 0, a leading '#' or 'x' must be followed by hex, and names
// are tried before '$' hex and decimal numbers. Whatever matches none of these reaches the final
// throw.
TAlphaColor textToColor(const std::string &text) {
  if (text.empty()) return 0;
  if (text[0] == '#' || text[0] == 'x') {
    if (auto v = parseHex32(std::string_view(text).substr(1))) return *v;
    throw std::runtime_error("'" + text + "' is not a valid colour");
  }
  if (auto c = colorByName(text)) return *c;
  if (text[0] == '$') {
    if (auto v = parseHex32(std::string_view(text).substr(1))) return *v;
  } else {
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
      negative = body[0] == '-';
      body.remove_prefix(1);
    }
    // Ten digits always fit a long long, so stoll cannot overflow; the range test below then
    // limits the value to 32 bits. "-1" becomes 0xFFFFFFFF.
    if (!body.empty() && body.size() <= 10 &&
        std::all_of(body.begin(), body.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); })) {
      const long long v = std::stoll(std::string(body));
      if (v <= 0xFFFFFFFFLL && (!negative || v <= 0x80000000LL))
        return static_cast<TAlphaColor>(negative ? -v : v);
    }
  }
  throw std::runtime_error("'" + text + "' is not a valid colour");
}

TAlphaColor jsonToColor(const TJson &value) {
  if (!value.is_string()) throw std::runtime_error("a colour must be a text: " + shownValue(value));
  return textToColor(value.get<std::string>());
}

}  // namespace quillon
