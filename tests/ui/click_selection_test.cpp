// Selection by click in the select tool, worked with the pointer at three zooms: a plain
// click takes the nearest shape within the loose tolerance (with the shapes ending at the
// snapped point), a Shift+click adds every shape the strict tolerance finds there and
// nothing beyond it. The drawing is a 95 x 65 rectangle with 5 mm rounded corners, its
// 3 mm inside offset (corner arcs of 2 mm about the same centres), two lines crossing
// away from their ends and two lines meeting at an end. Which shapes lie within a
// tolerance is worked out here from the exact lines and arcs.
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace click_selection_test {

// The pixel tolerances of a click without and with Shift.
constexpr double kLoosePx = 11.89;
constexpr double kStrictPx = 7.52;

// A line or an arc as drawn, for the distance of a point to it.
struct TFigure {
  std::string Name;
  bool IsArc = false;
  TPointF A, B;          // a line's ends
  TPointF Centre;        // an arc's centre, radius, start angle and sweep (degrees,
  double Radius = 0.0;   // clockwise on screen)
  double Start = 0.0, Sweep = 0.0;

  double distanceTo(TPointF p) const {
    if (!IsArc) {
      const double dx = B.X - A.X, dy = B.Y - A.Y;
      const double t = std::clamp(((p.X - A.X) * dx + (p.Y - A.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      return std::hypot(p.X - (A.X + t * dx), p.Y - (A.Y + t * dy));
    }
    // On the arc's sweep: the distance to its circle; otherwise to the nearer end.
    double a = std::atan2(p.Y - Centre.Y, p.X - Centre.X) * 180.0 / std::numbers::pi - Start;
    while (a < 0.0) a += 360.0;
    while (a >= 360.0) a -= 360.0;
    if (a <= Sweep) return std::fabs(std::hypot(p.X - Centre.X, p.Y - Centre.Y) - Radius);
    return std::min(std::hypot(p.X - end(0).X, p.Y - end(0).Y), std::hypot(p.X - end(1).X, p.Y - end(1).Y));
  }
  TPointF end(int which) const {
    if (!IsArc) return which == 0 ? A : B;
    const double a = (Start + (which == 0 ? 0.0 : Sweep)) * std::numbers::pi / 180.0;
    return {float(Centre.X + Radius * std::cos(a)), float(Centre.Y + Radius * std::sin(a))};
  }
};

TFigure line(const char *name, TPointF a, TPointF b) { return {name, false, a, b, {}, 0.0, 0.0, 0.0}; }
TFigure arc(const char *name, TPointF centre, double radius, double start) {
  return {name, true, {}, {}, centre, radius, start, 90.0};
}

// The rectangle from (0, 0) to (95, 65) with corners of radius r, its sides and corner
// arcs named with `prefix`; an inside offset by d is the same with r - d and the sides
// moved in by d.
std::vector<TFigure> roundedRectangle(const std::string &prefix, float d, double r) {
  const float l = d, t = d, rt = 95.0f - d, b = 65.0f - d, c = 5.0f;
  const float dr = float(r);
  return {
      line((prefix + " top").c_str(), {c, t}, {95.0f - c, t}),
      line((prefix + " right").c_str(), {rt, c}, {rt, 65.0f - c}),
      line((prefix + " bottom").c_str(), {95.0f - c, b}, {c, b}),
      line((prefix + " left").c_str(), {l, 65.0f - c}, {l, c}),
      arc((prefix + " top-right arc").c_str(), {95.0f - c, c}, dr, 270.0),
      arc((prefix + " bottom-right arc").c_str(), {95.0f - c, 65.0f - c}, dr, 0.0),
      arc((prefix + " bottom-left arc").c_str(), {c, 65.0f - c}, dr, 90.0),
      arc((prefix + " top-left arc").c_str(), {c, c}, dr, 180.0),
  };
}

std::vector<TFigure> drawing() {
  std::vector<TFigure> figures = roundedRectangle("outer", 0.0f, 5.0);
  for (TFigure &f : roundedRectangle("inner", 3.0f, 2.0)) figures.push_back(f);
  figures.push_back(line("cross down", {100, 20}, {120, 40}));
  figures.push_back(line("cross up", {100, 40}, {120, 20}));
  figures.push_back(line("corner across", {100, 50}, {115, 50}));
  figures.push_back(line("corner down", {115, 50}, {115, 60}));
  return figures;
}

// Where the two crossing lines cross, a snap target like every end and arc centre.
constexpr TPointF kCrossing{110.0f, 30.0f};

// A point of an arc of the drawing at an angle (degrees) from its start.
TPointF onArc(const TFigure &f, double degrees) {
  const double a = (f.Start + degrees) * std::numbers::pi / 180.0;
  return {float(f.Centre.X + f.Radius * std::cos(a)), float(f.Centre.Y + f.Radius * std::sin(a))};
}

struct TClick {
  TPointF At;
  bool Shift;
};

struct TCase {
  const char *What;
  std::vector<TClick> Clicks;
  std::set<std::string> Selected;
};

class ClickSelectionTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    for (const TFigure &f : drawing()) {
      auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                          editor().doc().PathList().getNextID());
      if (f.IsArc)
        s->drawArcPath(f.Centre, {float(f.Radius), float(f.Radius)}, f.end(0), f.end(1), float(f.Sweep));
      else
        s->drawLinePath(f.A, f.B);
      FNames[editor().addShape(std::move(s), 0)] = f.Name;
    }
  }
  std::set<std::string> selected() const {
    std::set<std::string> names;
    for (const auto &[shape, name] : FNames)
      if (shape->FSelected) names.insert(name);
    return names;
  }
  std::map<const TQN_Path *, std::string> FNames;
};

// The point a click at p snaps to: the nearest control point (the ends and quarter points
// of lines and arcs, arc centres) within 5 pixels or intersection (the crossing, the
// joints of ends) within 10; an intersection within 5 pixels wins outright. Else p.
TPointF snapped(const std::vector<TFigure> &figures, TPointF p, double scale) {
  std::vector<TPointF> points, intersections{kCrossing};
  for (const TFigure &f : figures) {
    for (int q = 0; q <= 4; ++q) {
      if (f.IsArc) {
        const double a = (f.Start + f.Sweep * q / 4.0) * std::numbers::pi / 180.0;
        points.push_back({float(f.Centre.X + f.Radius * std::cos(a)), float(f.Centre.Y + f.Radius * std::sin(a))});
      } else {
        points.push_back({f.A.X + (f.B.X - f.A.X) * float(q) / 4.0f, f.A.Y + (f.B.Y - f.A.Y) * float(q) / 4.0f});
      }
    }
    if (f.IsArc) points.push_back(f.Centre);
    for (const TFigure &o : figures)
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
          if (&o != &f && std::hypot(f.end(i).X - o.end(j).X, f.end(i).Y - o.end(j).Y) < 0.01)
            intersections.push_back(f.end(i));
  }
  const double t = 5.0 / scale;
  const auto distance = [p](TPointF q) { return std::hypot(q.X - p.X, q.Y - p.Y); };
  TPointF best = p;
  double bestDistance = -1.0;
  const auto compete = [&](TPointF q, double limit) {
    if (distance(q) <= limit && (bestDistance < 0.0 || distance(q) < bestDistance)) {
      best = q;
      bestDistance = distance(q);
    }
  };
  for (TPointF q : points) compete(q, t);
  for (TPointF q : intersections) compete(q, 2.0 * t);
  for (TPointF q : intersections)
    if (distance(q) <= t) return q;
  return best;
}

// The shapes a click at p selects by the rule, from the exact figures: with Shift every
// figure within the strict tolerance; without, the nearest within the loose one and those
// with an end at the snapped point.
std::set<std::string> expectedHits(const std::vector<TFigure> &figures, TPointF p, bool shift, double scale) {
  const double tolerance = (shift ? kStrictPx : kLoosePx) / scale;
  std::set<std::string> hits;
  const TFigure *nearest = nullptr;
  double best = 0.0;
  for (const TFigure &f : figures) {
    const double d = f.distanceTo(p);
    if (!(d < tolerance)) continue;
    if (shift) hits.insert(f.Name);
    if (!nearest || d < best) {
      nearest = &f;
      best = d;
    }
  }
  if (shift || !nearest) return hits;
  hits.insert(nearest->Name);
  const TPointF s = snapped(figures, p, scale);
  const auto at = [s](TPointF q) { return std::hypot(q.X - s.X, q.Y - s.Y) < 0.01; };
  for (const TFigure &f : figures)
    if (f.distanceTo(p) < tolerance && (at(f.end(0)) || at(f.end(1)))) hits.insert(f.Name);
  return hits;
}

TEST_F(ClickSelectionTest, AShiftClickAddsExactlyTheShapesWithinTheStrictTolerance) {
  const std::vector<TFigure> figures = drawing();
  const auto figure = [&](const char *name) {
    return *std::find_if(figures.begin(), figures.end(), [&](const TFigure &f) { return f.Name == name; });
  };
  const TFigure innerArc = figure("inner top-right arc"), outerArc = figure("outer top-right arc");
  const TPointF onInnerTop{80.0f, 3.0f};
  // 5 degrees into the 2 mm arc: 3 mm from the 5 mm arc about the same centre and
  // 2.7 mm from the inner right side, beyond the strict tolerance at 3.12 px/mm (2.41 mm).
  const TPointF onInnerArc = onArc(innerArc, 5.0);
  const TPointF nearCrossing{110.3f, 30.1f};
  const TCase cases[] = {
      {"the inner top line, then Shift and the 2 mm arc",
       {{onInnerTop, false}, {onInnerArc, true}},
       {"inner top", "inner top-right arc"}},
      {"the outer 5 mm arc, then Shift and the 2 mm arc",
       {{onArc(outerArc, 45.0), false}, {onInnerArc, true}},
       {"outer top-right arc", "inner top", "inner top-right arc"}},
      {"the 2 mm arc, then Shift and the inner top line",
       {{onArc(innerArc, 30.0), false}, {onInnerTop, true}},
       {"inner top-right arc", "inner top"}},
      {"a plain click where two lines cross takes the nearer", {{nearCrossing, false}}, {"cross down"}},
      {"a Shift+click where two lines cross adds both",
       {{onInnerTop, false}, {nearCrossing, true}},
       {"inner top", "cross down", "cross up"}},
      {"a plain click at a shared end takes both", {{{115.0f, 50.0f}, false}}, {"corner across", "corner down"}},
      {"a plain click replaces the selection",
       {{onInnerTop, false}, {{107.0f, 50.0f}, false}},
       {"corner across"}},
  };
  test::TCanvasInput pointer(*window);
  const QRectF box(QPointF(0, 0), window->pbox->size());
  // Seven wheel steps out from a new drawing's 10 px/mm (3.12 px/mm), 5 and 10 px/mm.
  for (const float scale : {3.12f, 5.0f, 10.0f}) {
    // The clicked part of the drawing (80 to 120 mm across, 0 to 55 down) in the middle.
    test::plainView(editor(), scale, {float(box.width() / 2) - 100.0f * scale, float(box.height() / 2) - 27.0f * scale});
    window->refreshCanvas();
    settle();
    for (const TCase &c : cases) {
      SCOPED_TRACE(std::string(c.What) + " at " + std::to_string(int(scale)) + " px/mm");
      // An empty start: a click on nothing.
      pointer.click(pointer.at({102.0f, 45.0f}));
      ASSERT_TRUE(selected().empty());

      std::set<std::string> expected;
      for (const TClick &click : c.Clicks) {
        const QPointF at = pointer.at(click.At);
        ASSERT_TRUE(box.contains(at));
        pointer.click(at, Qt::LeftButton, click.Shift ? Qt::ShiftModifier : Qt::NoModifier);
        const std::set<std::string> hits = expectedHits(figures, click.At, click.Shift, scale);
        if (!click.Shift) expected.clear();
        expected.insert(hits.begin(), hits.end());
        EXPECT_EQ(selected(), expected);
      }
      // The table says what the rule gives, and so does the computation from the figures.
      EXPECT_EQ(expected, c.Selected);
    }
  }
}

}  // namespace click_selection_test
}  // namespace quillon
