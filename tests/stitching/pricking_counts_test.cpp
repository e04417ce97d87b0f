// What a pricking reports and how its holes lie: the count is the number of holes made
// and the pitch their mean spacing, by the window and by the automation routes alike;
// holes where a chain starts on or runs into a curve follow the curve's tangent; and the
// searched pitch of a route that turns a corner leaves a last gap like the others.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "automation/mcp_routes.h"
#include "model/point_helpers.h"
#include "platform/json_text.h"
#include "shell/view_transform.h"
#include "stitching/chain_distribution.h"
#include "stitching/corner_distribution.h"
#include "stitching/hole_placement.h"
#include "stitching/stitch_state.h"
#include "stitching/stitch_tool.h"
#include "support/editor_fixture.h"
#include "support/near_points.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

class PrickingCountsTest : public test::EditorTest {
 protected:
  PrickingCountsTest() {
    editor.view().FScale = 10.0f;
    editor.view().FOffset = {100.0f, 100.0f};
    chooseTestIron(4.0f);
  }

  std::vector<TQN_Path *> outline() const {
    std::vector<TQN_Path *> o;
    for (TQN_Path *s : editor.doc().PathList())
      if (!s->isKind(TShapeKind::Hole)) o.push_back(s);
    return o;
  }
  TQN_Path *addBezier(TPointF p0, TPointF c1, TPointF c2, TPointF p1) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawBezierPath(p0, c1, c2, p1);
    return editor.doc().add(std::move(s), 0);
  }
  void addRectangle(float w, float h) {
    addLine({0, 0}, {w, 0});
    addLine({w, 0}, {w, h});
    addLine({w, h}, {0, h});
    addLine({0, h}, {0, 0});
  }
  void addRoundedRectangle(float w, float h, float r) {
    addLine({r, 0}, {w - r, 0});
    addArc({w - r, r}, r, -90, 90);
    addLine({w, r}, {w, h - r});
    addArc({w - r, h - r}, r, 0, 90);
    addLine({w - r, h}, {r, h});
    addArc({r, h - r}, r, 90, 90);
    addLine({0, h - r}, {0, r});
    addArc({r, r}, r, 180, 90);
  }
  void click(TPointF real) {
    const TPointF p = realToVirtual(editor.view(), real);
    placeStitchingHoles(editor, p.X, p.Y);
  }
  TJson post(const std::string &path, const std::string &body) {
    const TMcpReply r = routeRequest(editor, {"POST", path, body});
    EXPECT_EQ(r.Status, 200) << r.Body;
    return TJson::parse(r.Body);
  }
  static std::string point(TPointF p) {
    return R"({"x":)" + std::to_string(p.X) + R"(,"y":)" + std::to_string(p.Y) + "}";
  }
  // The number in a line under the drawing such as "Auto pitch: 4.138 mm  ".
  static double numberIn(const QString &text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return text.mid(colon + 1).trimmed().split(QLatin1Char(' ')).front().toDouble();
  }
};

// Every case below once reported more holes than it made: a junction position within half
// the pitch of a hole just made (the rounded corners, the short step) makes no hole of its
// own, and the uniform walk around a loop ends on its first hole again.
TEST_F(PrickingCountsTest, TheCountIsTheHolesMadeAndThePitchTheirMeanSpacing) {
  struct Case {
    const char *name;
    std::function<void()> draw;
    bool loop;          // a closed loop (clicked at `from`), else a route from `from` to `to`
    TPointF from, to;
    int cornerMode;     // 1 AllJunctions, 2 Uniform
    std::size_t made;
  };
  const Case cases[] = {
      {"rounded rectangle 40 x 24 r 2, AllJunctions", [&] { addRoundedRectangle(40, 24, 2); }, true, {20, 0}, {},
       1, 33},
      {"steps of 10 / 1.2 / 10, AllJunctions",
       [&] {
         addLine({0, 0}, {10, 0});
         addLine({10, 0}, {10, 1.2f});
         addLine({10, 1.2f}, {20, 1.2f});
       },
       false, {0, 0}, {20, 1.2f}, 1, 5},
      {"rectangle 42 x 18, uniform", [&] { addRectangle(42, 18); }, true, {21, 0}, {}, 2, 29},
      {"rectangle 37 x 23, uniform", [&] { addRectangle(37, 23); }, true, {18.5f, 0}, {}, 2, 30},
  };
  for (const Case &c : cases) {
    for (const bool http : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (http ? " by HTTP" : " in the window"));
      editor.doc().clear();
      c.draw();
      const float length = calcChainLength(outline());
      editor.panel().PitchMode = TPitchMode::Auto;
      editor.panel().FixedPitchLen = 4.0f;
      editor.panel().CornerModeIndex = c.cornerMode;
      std::size_t count = 0;
      double pitch = 0.0;
      if (http) {
        const std::string mode = R"(,"pitchMm":4,"cornerMode":)" + std::to_string(c.cornerMode) + "}";
        const TJson r = c.loop ? post("/stitch/loop", R"({"pointOnLoop":)" + point(c.from) + mode)
                               : post("/stitch/along_path", R"({"startPoint":)" + point(c.from) +
                                                                R"(,"endPoint":)" + point(c.to) + mode);
        ASSERT_TRUE(r.value("ok", false)) << r.dump();
        count = r["holeCount"].get<std::size_t>();
        EXPECT_EQ(r["createdIds"].size(), count);
        pitch = r["actualPitchMm"].get<double>();
      } else {
        sbToolsClick(editor, TTool::Stitch);
        if (c.loop)
          click(c.from);
        else
          stitchBetweenPoints(editor, c.from, c.to);
        ASSERT_TRUE(editor.statusInfo().texts().NumOfStitches.startsWith(QStringLiteral("# of Pricked Holes:")));
        count = std::size_t(numberIn(editor.statusInfo().texts().NumOfStitches));
        EXPECT_TRUE(editor.statusInfo().texts().Length.startsWith(QStringLiteral("Auto pitch: "))) << editor.statusInfo().texts().Length.toStdString();
        pitch = numberIn(editor.statusInfo().texts().Length);
      }
      const std::size_t made = holes().size();
      EXPECT_EQ(made, c.made);
      EXPECT_EQ(count, made);
      // A loop has as many gaps as holes, a route one fewer. The reply gives three
      // decimals, the line under the drawing two.
      EXPECT_NEAR(pitch, length / double(c.loop ? made : made - 1), http ? 6e-4 : 6e-3);
    }
  }
}

// The slit of a hole lies along the seam: where a chain starts on an arc or a Bezier, or
// runs from a line into a Bezier that continues it smoothly, the hole follows the curve's
// tangent, not the zero-length piece its flattened outline begins with.
TEST_F(PrickingCountsTest, HolesOnCurvesFollowTheTangent) {
  struct Case {
    const char *name;
    std::function<std::vector<TQN_Path *>()> draw;
    TPointF at;       // the hole to look at
    TPointF tangent;  // the seam's direction there
    bool smartCorner;
  };
  const TPointF down(0, 1), diagonal(0.70710678f, 0.70710678f);
  const auto arc = [&] { return std::vector<TQN_Path *>{addArc({0, 0}, 10, 0, 90)}; };  // leaves (10, 0) downwards
  const auto bezier = [&] { return std::vector<TQN_Path *>{addBezier({0, 0}, {10, 10}, {20, 10}, {30, 0})}; };
  const auto lineIntoBezier = [&] {
    return std::vector<TQN_Path *>{addLine({0, -12}, {0, 0}), addBezier({0, 0}, {0, 6}, {10, 12}, {20, 12})};
  };
  const Case cases[] = {
      {"arc start, AllJunctions", arc, {10, 0}, down, false},
      {"arc start, SmartCorner", arc, {10, 0}, down, true},
      {"Bezier start, AllJunctions", bezier, {0, 0}, diagonal, false},
      {"Bezier start, SmartCorner", bezier, {0, 0}, diagonal, true},
      {"line into Bezier, AllJunctions", lineIntoBezier, {0, 0}, down, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    const std::vector<TQN_Path *> chain = c.draw();
    THolePlacer placer(editor);
    THoleTally tally;
    if (c.smartCorner)
      distributeHolesSmartCorner(placer, chain, false, 4.0f, 160.0f, tally);
    else
      distributeHolesPerSegment(placer, chain, false, 4.0f, tally);
    const TQN_Path *hole = nullptr;
    for (const TQN_Path *h : holes())
      if (calcDistance(h->Center(), c.at) < 1e-3f) hole = h;
    ASSERT_NE(hole, nullptr);
    // A hole's rotation is its direction's angle less 90 degrees; a slit turned half a
    // turn lies along the same seam.
    const double expected = std::atan2(double(c.tangent.Y), double(c.tangent.X)) * 180.0 / std::numbers::pi - 90.0;
    const double off = std::remainder(double(hole->Rotation()) - expected, 180.0);
    EXPECT_NEAR(off, 0.0, 0.5) << hole->Rotation();
  }
}

// An L of 20 and 17.3 mm: a walk at about 4 mm cuts the corner by an amount that changes
// with the pitch, so the searched pitch lies well away from the first estimate. The last
// gap comes within 5 % of the others, by the window's route pricking and by HTTP.
TEST_F(PrickingCountsTest, TheSearchedPitchOfARouteWithACornerEndsEvenly) {
  for (const bool http : {false, true}) {
    SCOPED_TRACE(http ? "by HTTP" : "in the window");
    editor.doc().clear();
    addLine({0, 0}, {20, 0});
    addLine({20, 0}, {20, 17.3f});
    editor.panel().PitchMode = TPitchMode::Auto;
    editor.panel().CornerModeIndex = 2;
    editor.panel().FixedPitchLen = 4.0f;
    if (http) {
      const TJson r = post("/stitch/along_path",
                           R"({"startPoint":{"x":0,"y":0},"endPoint":{"x":20,"y":17.3},"pitchMm":4,"cornerMode":2})");
      ASSERT_TRUE(r.value("ok", false)) << r.dump();
    } else {
      sbToolsClick(editor, TTool::Stitch);
      stitchBetweenPoints(editor, {0, 0}, {20, 17.3f});
    }
    const std::vector<TQN_Path *> h = holes();
    ASSERT_GE(h.size(), 9u);
    // The window moves the last hole onto the end; the route lays it where the walk ended.
    EXPECT_TRUE(test::pointNear(h.front()->Center(), {0, 0}));
    EXPECT_LT(calcDistance(h.back()->Center(), {20, 17.3f}), http ? 0.1f : 1e-4f);
    const float gap = calcDistance(h[0]->Center(), h[1]->Center());
    for (std::size_t i = 1; i + 2 < h.size(); ++i)
      EXPECT_NEAR(calcDistance(h[i]->Center(), h[i + 1]->Center()), gap, 1e-3f) << i;
    const float last = calcDistance(h[h.size() - 2]->Center(), h.back()->Center());
    EXPECT_NEAR(last, gap, 0.05f * gap) << "gaps of " << gap << ", the last " << last;
  }
}

}  // namespace
}  // namespace quillon
