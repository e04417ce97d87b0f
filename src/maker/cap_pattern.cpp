/*
 * Turns cap measurements into a crown panel and a brim, and adds both to the drawing. The command
 * fills the parameters, GenerateCapPattern limits the two shape factors, and each path function
 * works out ten points that become three joined cubics. The text is then parsed back into path
 * data, so the shapes carry coordinates rounded to three decimals.
 */
#include "maker/cap_pattern.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <memory>

#include "model/draw_palette.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/new_shapes.h"
#include "shell/undo.h"

namespace quillon {

namespace {

struct TCapPoint {
  double X;
  double Y;
};

// "M p0 C a b c C d e f C g h i Z" of the start point and three cubic segments.
std::string cubicLoopText(const TCapPoint (&p)[10]) {
  std::string text = "M " + FormatCapPoint(p[0].X, p[0].Y);
  // Segment seg starts where the last one ended, so the tenth point must repeat the first or Z
  // would add a straight side.
  for (int seg = 0; seg < 3; ++seg) {
    text += " C";
    for (int i = 1; i <= 3; ++i) text += " " + FormatCapPoint(p[seg * 3 + i].X, p[seg * 3 + i].Y);
  }
  return text + " Z";
}

}  // namespace

std::string FormatCapNumber(double value) {
  // Rounded to three decimals first, so that a value just below a whole thousandth
  // does not print a long tail; "-0" is written as "0".
  double rounded = std::round(value * 1000.0) / 1000.0;
  // A value such as -0.0004 rounds to negative zero, which equals 0.0 and is replaced by the
  // positive one.
  if (rounded == 0.0) rounded = 0.0;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, 3);
  std::string s(buf, r.ptr);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The loop stops at the point at the latest, so 180.000 becomes "180." and then "180" with its
  // own zero kept.
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string FormatCapPoint(double x, double y) { return FormatCapNumber(x) + "," + FormatCapNumber(y); }

TCapParams DefaultCapParams() { return TCapParams{}; }

// The side handles mirror each other about x = m, because round + 0.55 and 1.45 - round add up to
// 2. A base curve of 0.08 on g = 96.667 puts the base handles at y = 7.733, and the curve itself
// sags three quarters of that, 5.8.
std::string CapPanelPath(double circumference, double height, double seamAllowance, double round, double baseCurve) {
  const double g = circumference / 6.0 + 2.0 * seamAllowance;
  const double m = g / 2.0;
  const double B = height + seamAllowance;
  const TCapPoint p[10] = {{0, 0},
                           {0, -0.55 * B},
                           {m * (round + 0.55), -0.92 * B},
                           {m, -B},
                           {m * (1.45 - round), -0.92 * B},
                           {g, -0.55 * B},
                           {g, 0},
                           {0.66 * g, g * baseCurve},
                           {0.33 * g, g * baseCurve},
                           {0, 0}};
  return cubicLoopText(p);
}

std::string CapBrimPath(double width, double depth, double innerRise) {
  const double a = width / 2.0;
  // Insets the inner edge's handles from the ends: 23.75 for a width of 190, and 25 from a width
  // of 200 up.
  const double e = std::min(0.25 * a, 25.0);
  const double D = depth, v = innerRise;
  const TCapPoint p[10] = {{-a, 0},           {-a, 0.35 * D}, {-0.45 * a, 0.95 * D}, {0, D},
                           {0.45 * a, 0.95 * D}, {a, 0.35 * D}, {a, 0},                {a - e, -v},
                           {e - a, -v},       {-a, 0}};
  return cubicLoopText(p);
}

std::map<std::string, std::string> GenerateCapPattern(double circumference, double height, const TCapParams &params) {
  const double round = std::clamp(params.CrownRound, 0.0, 0.7);
  const double curve = std::clamp(params.BaseCurve, 0.0, 0.25);
  std::map<std::string, std::string> list;
  list["Panel"] = CapPanelPath(circumference, height, params.SeamAllowance, round, curve);
  list["Brim"] = CapBrimPath(params.BrimWidth, params.BrimDepth, params.BrimInnerRise);
  return list;
}

void actSecret_MakeCapPatternExecute(TEditor &editor) {
  TCapParams params = DefaultCapParams();
  params.SeamAllowance = 0.0;
  const std::map<std::string, std::string> list = GenerateCapPattern(580.0, 180.0, params);
  // This list puts the panel first, where the map's own order would give the brim; at() throws for
  // a name that is not a key.
  for (const char *name : {"Panel", "Brim"}) {
    std::unique_ptr<TQN_Path> shape(newShapeWithCurrentPen(editor));
    shape->FShapeType = TShapeKind::Other;
    shape->setData(TPathData::fromText(list.at(name)));
    editor.addShape(std::move(shape), editor.activeLayer());
  }
  commandFinished(editor);
  editor.ui().refreshCanvas();
}

}  // namespace quillon
