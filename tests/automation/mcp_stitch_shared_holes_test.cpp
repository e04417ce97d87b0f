// The stitching routes of the automation server, called over HTTP on a loopback port, on a
// seam the stitching tool pricked before: a route along it takes its holes as the tool's
// own rows do and makes none beside them, so the document never holds a hole twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/mcp_test_util.h"
#include "model/point_helpers.h"
#include "platform/json_text.h"
#include "platform/number_text.h"
#include "shell/command_end.h"
#include "shell/options.h"
#include "shell/view_transform.h"
#include "stitching/stitch_state.h"
#include "support/near_points.h"
#include "support/shared_holes_check.h"
#include "support/stitch_tool_clicks.h"

namespace quillon::test {
namespace {

constexpr double kSharedInch = 25.4;

class McpStitchSharedHolesTest : public McpServerTest {
 protected:
  McpStitchSharedHolesTest() {
    usePrickingView(editor);
    editor.view().FScale = 10.0f;
  }

  TJson post(const std::string &path, const std::string &body) {
    const TMcpResponse r = call("POST", path, body);
    EXPECT_EQ(r.status, 200) << r.body;
    return TJson::parse(r.body);
  }
  std::vector<TPointF> centres(int layer = 0) const {
    std::vector<TPointF> c;
    for (const TQN_Path *h : holes())
      if (h->FLayerID == layer) c.push_back(h->Center());
    return c;
  }
};

std::string pointJson(TPointF p) {
  return "{\"x\":" + formatGeneral15(p.X) + ",\"y\":" + formatGeneral15(p.Y) + "}";
}

// A line from (10, 10) to (70, 10) (and one of 2 3/8 in), or the top side of a rectangle
// on it, pricked by the tool (a route along the line, a loop click on the rectangle) in
// each corner mode at the iron's pitch; then POST /stitch/along_path over the same line
// from either end at that pitch, in every corner mode (none given: Uniform). The seam
// carries every hole once: the request makes none between the line's ends (60 mm at 4 mm:
// 16 holes, each one taken, none between two), and no two holes lie within 0.05 mm of
// each other.
TEST_F(McpStitchSharedHolesTest, ARouteAlongASeamTheToolPrickedMakesNoHoleTwice) {
  struct Case {
    const char *name;
    float pitch;   // mm
    float length;  // of the line, mm
    bool inches;
  };
  const double in = kSharedInch;
  const Case cases[] = {{"60 mm at 4 mm", 4.0f, 60.0f, false},
                        {"2 3/8 in at 5/32 in", float(5.0 / 32.0 * in), float(19.0 / 8.0 * in), true}};
  const char *const modes[] = {"", ",\"cornerMode\":0", ",\"cornerMode\":1", ",\"cornerMode\":2"};
  int requests = 0;
  for (const Case &c : cases)
    for (const bool loop : {false, true})
      for (int toolMode = 0; toolMode < 3; ++toolMode)
        for (const char *mode : modes)
          for (const bool backwards : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (loop ? ", loop click" : ", route") << " in mode "
                                            << toolMode << ", request" << mode << (backwards ? ", backwards" : ""));
            editor.doc().clear();
            editor.changeOptions().SetUnitMode(c.inches ? umIN : umMM);
            chooseTestIron(c.pitch);
            const TPointF a(10.0f, 10.0f), b(10.0f + c.length, 10.0f);
            addLine(a, b);
            if (loop) {
              addLine(b, {b.X, 40.0f});
              addLine({b.X, 40.0f}, {a.X, 40.0f});
              addLine({a.X, 40.0f}, a);
            }
            commandFinished(editor);
            usePricking(editor, c.pitch, toolMode);
            if (loop) {
              toolClick(editor, {(a.X + b.X) / 2.0f + 1.0f, 10.0f});
            } else {
              toolClick(editor, a);
              toolClick(editor, b);
            }
            const std::vector<TPointF> pricked = centres();
            ASSERT_GE(pricked.size(), 16u);
            if (!loop && c.length == 60.0f) {
              EXPECT_EQ(pricked.size(), 16u);
            }

            const TPointF from = backwards ? b : a, to = backwards ? a : b;
            const TJson r = post("/stitch/along_path", "{\"startPoint\":" + pointJson(from) +
                                                           ",\"endPoint\":" + pointJson(to) + ",\"pitchMm\":" +
                                                           formatGeneral15(c.pitch) + mode + "}");
            ASSERT_TRUE(r.value("ok", false)) << r.dump();
            ++requests;
            const std::vector<TPointF> now = centres();
            ASSERT_EQ(now.size(), pricked.size() + r["createdIds"].size());
            ASSERT_TRUE(std::equal(pricked.begin(), pricked.end(), now.begin()));
            EXPECT_GE(closestPair(now), 0.05);
            // The route and the corner modes put a hole on each end of the line; the
            // Uniform walk round the rectangle may miss a corner by more than half a
            // pitch, and there, where the line carries no hole of the seam beyond its
            // end, the request makes the end's hole.
            if (!loop || toolMode < 2) {
              EXPECT_TRUE(r["createdIds"].empty()) << r.dump();
            }
            for (std::size_t i = pricked.size(); i < now.size(); ++i) {
              EXPECT_TRUE(pointNear(now[i], a, 1e-3) || pointNear(now[i], b, 1e-3)) << now[i].X << ", " << now[i].Y;
              EXPECT_GE(nearestOf(now[i], pricked), c.pitch / 2.0 - 1e-4);
            }
          }
  EXPECT_EQ(requests, 2 * 2 * 3 * 4 * 2);
}

// The Uniform placement of the route makes its holes on the layer the request names and
// shares the holes of that layer: a seam pricked on layer 1 is taken whole by a request
// for layer 1, while a request for layer 2 makes the seam's holes there.
TEST_F(McpStitchSharedHolesTest, TheUniformRouteSharesTheHolesOfItsOwnLayer) {
  chooseTestIron(4.0f);
  editor.doc().PathList().addLayer(1, QStringLiteral("one"), true);
  editor.doc().PathList().addLayer(2, QStringLiteral("two"), true);
  addLine({10, 10}, {70, 10});
  commandFinished(editor);
  const std::string body = R"({"startPoint":{"x":10,"y":10},"endPoint":{"x":70,"y":10},"pitchMm":4,"layerId":)";
  TJson r = post("/stitch/along_path", body + "1}");
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  ASSERT_EQ(centres(1).size(), 16u);
  EXPECT_EQ(r["createdIds"].size(), 16u);
  r = post("/stitch/along_path", body + "1}");
  EXPECT_TRUE(r["createdIds"].empty()) << r.dump();
  EXPECT_EQ(centres(1).size(), 16u);
  r = post("/stitch/along_path", body + "2}");
  EXPECT_EQ(r["createdIds"].size(), 16u) << r.dump();
  ASSERT_EQ(centres(2).size(), 16u);
  // Each a pitch apart along the line: 60 mm in 15 steps of 4.
  for (std::size_t i = 0; i < 16; ++i) EXPECT_TRUE(pointNear(centres(2)[i], {10.0f + 4.0f * float(i), 10.0f}, 1e-3)) << i;
}

}  // namespace
}  // namespace quillon::test
