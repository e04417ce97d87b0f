// The stitching routes, called as the route table calls them on the UI thread: one hole,
// holes around a loop (the pricking tab's values set for the call and put back), holes
// along a route; and the requests they refuse, which change nothing.
#include <gtest/gtest.h>

#include <string>

#include "automation/mcp_routes.h"
#include "model/model_test_util.h"
#include "model/point_helpers.h"
#include "platform/json_text.h"
#include "shell/options.h"
#include "model/pricking_iron.h"
#include "stitching/stitch_state.h"
#include "support/editor_fixture.h"

namespace quillon::test {
namespace {

// Calls the stitching routes directly through routeRequest, without a server in between, and
// checks the reply, the holes in the document and the panel values that a call may change only for
// its own duration. Every test starts with the same view scale and test iron, draws its outline
// from lines and circles, and then posts JSON bodies. post returns the raw reply for requests that
// may fail, while okJson expects status 200 and parses the body. Status 200 alone does not mean
// that holes were made, so the tests also look at ok or error.
class McpStitchTest : public EditorTest {
 protected:
  McpStitchTest() {
    editor.view().FScale = 10.0f;
    chooseTestIron(4.0f);
  }

  TMcpReply post(const std::string &path, const std::string &body) {
    return routeRequest(editor, {"POST", path, body});
  }
  TJson okJson(const std::string &path, const std::string &body) {
    const TMcpReply r = post(path, body);
    EXPECT_EQ(r.Status, 200) << r.Body;
    return TJson::parse(r.Body);
  }
  // d is the diameter, used for both width and height. The document owns the circle; the returned
  // pointer only refers to it. The layer is not checked here, so a test that uses another one
  // lists it itself.
  TQN_Path *addCircle(TPointF c, float d, int layer = 0) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawEllipsePath(c, d, d);
    return editor.doc().add(std::move(s), layer);
  }
};

TEST_F(McpStitchTest, ALoopOnACircleIsTheCircleAndThePanelIsPutBack) {
  addCircle({0, 0}, 40.0f);
  // These four values differ from what the requests below use, so a value that was not put back
  // would show.
  editor.panel().PitchMode = TPitchMode::Fixed;
  editor.panel().FixedPitchLen = 3.0f;
  editor.panel().CornerModeIndex = 1;
  editor.panel().NumOfStitchingHoles = 12;
  const std::size_t states = undoStates();
  const qsizetype boxes = ui.boxKeys.size();

  TJson r = okJson("/stitch/loop", R"({"pointOnLoop":{"x":20,"y":0},"cornerMode":2})");
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  // The body names neither a mode nor a pitch, and the iron's 4 mm counts, not the panel's 3. The
  // circumference is 40 times pi, 125.66 mm; divided by 4 that is 31.4, so 31 holes fit, and
  // 125.66 / 31 gives the actual pitch of 4.054.
  EXPECT_EQ(r["holeCount"].get<int>(), 31);
  EXPECT_NEAR(r["actualPitchMm"].get<double>(), 4.054, 0.002);
  // The reply must list one id for each hole, in the order in which the document holds them.
  ASSERT_EQ(r["createdIds"].size(), holes().size());
  EXPECT_EQ(r["createdIds"][0].get<int>(), holes().front()->ID());
  EXPECT_EQ(undoStates(), states + 1);
  // Everything the request set is back; no box waited for a person.
  EXPECT_EQ(editor.panel().PitchMode, TPitchMode::Fixed);
  EXPECT_EQ(editor.panel().FixedPitchLen, 3.0f);
  EXPECT_EQ(editor.panel().CornerModeIndex, 1);
  EXPECT_EQ(prickingIron(editor)->BladeType, "D");
  EXPECT_EQ(ui.boxKeys.size(), boxes);

  // Mode "count" keeps the hole count it wrote; the rest goes back.
  editor.doc().clear();
  addCircle({0, 0}, 40.0f);
  // French selects blade F for this call only: the hole keeps F while the iron is back at D
  // afterwards.
  r = okJson("/stitch/loop", R"({"pointOnLoop":{"x":20,"y":0},"mode":"count","holeCount":24,"stitchType":"French"})");
  EXPECT_EQ(r["holeCount"].get<int>(), 24);
  EXPECT_EQ(holes().front()->FStitchType, QStringLiteral("F"));
  // The panel held 12 before, so 24 shows that the count outlives the call while the pitch mode
  // does not.
  EXPECT_EQ(editor.panel().NumOfStitchingHoles, 24);
  EXPECT_EQ(editor.panel().PitchMode, TPitchMode::Fixed);
  EXPECT_EQ(prickingIron(editor)->BladeType, "D");
}

TEST_F(McpStitchTest, ThePitchIsTakenInMillimetresWhateverTheDisplayUnit) {
  for (const TUnitMode unit : {umMM, umIN}) {
    SCOPED_TRACE(int(unit));
    editor.changeOptions().SetUnitMode(unit);
    editor.doc().clear();
    addCircle({0, 0}, 40.0f);
    // If the 4 were read in the display unit, inches would make it 101.6 mm, and far fewer than 30
    // holes would fit.
    const TJson r = okJson("/stitch/loop", R"({"pointOnLoop":{"x":20,"y":0},"pitchMm":4,"mode":"fixed"})");
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    // Guards the two index accesses below.
    ASSERT_GE(holes().size(), 30u);
    EXPECT_NEAR(calcDistance(holes()[0]->Center(), holes()[1]->Center()), 4.0f, 1e-3);
  }
}

TEST_F(McpStitchTest, LoopRefusalsChangeNothing) {
  // Two lines that meet at (30, 0) and are open at (0, 0) and (30, 20), so there is an outline
  // near the point but no closed loop.
  addLine({0, 0}, {30, 0});
  addLine({30, 0}, {30, 20});
  addCircle({100, 0}, 20.0f, 2);
  // Lists the circle's layer, so that the request naming it is refused for finding no shape and
  // not for an unknown layer.
  editor.doc().PathList().addLayer(2, QStringLiteral("two"), true);
  editor.panel().FixedPitchLen = 3.0f;
  struct Case {
    const char *body;
    int status;
    const char *reply;  // null: only the status is checked
  };
  // The open end that is reported depends on the line picked: a point on the first names (0, 0),
  // one on the second (30, 20). Members of the wrong type fail with 500, while values outside
  // their range are refused with 200. 1e300 and 1e9 check that huge numbers are turned down as
  // well.
  const Case cases[] = {
      {"[1]", 200, R"({"error":"invalid JSON body"})"},
      {"{}", 200, R"({"error":"pointOnLoop is required"})"},
      {R"({"pointOnLoop":5})", 500, nullptr},
      {R"({"pointOnLoop":{"x":15,"y":0},"mode":7})", 500, nullptr},
      {R"({"pointOnLoop":{"x":15,"y":50}})", 200, R"({"ok":false,"error":"no shape found near pointOnLoop"})"},
      // On another layer than the active one, even when layerId names it.
      {R"({"pointOnLoop":{"x":110,"y":0},"layerId":2})", 200,
       R"({"ok":false,"error":"no shape found near pointOnLoop"})"},
      {R"({"pointOnLoop":{"x":15,"y":0}})", 200,
       R"x({"ok":false,"error":"shape at pointOnLoop is not part of a closed loop: the outline is open at (0, 0)"})x"},
      {R"({"pointOnLoop":{"x":30,"y":10}})", 200,
       R"x({"ok":false,"error":"shape at pointOnLoop is not part of a closed loop: the outline is open at (30, 20)"})x"},
      {R"({"pointOnLoop":{"x":15,"y":0},"pitchMm":0})", 200, R"({"error":"pitchMm must be a number from 0.5 to 1000"})"},
      {R"({"pointOnLoop":{"x":15,"y":0},"pitchMm":1e300})", 200, nullptr},
      {R"({"pointOnLoop":{"x":15,"y":0},"mode":"count","holeCount":2})", 200,
       R"({"error":"holeCount must be an integer from 3 to 1000"})"},
      {R"({"pointOnLoop":{"x":15,"y":0},"cornerMode":3})", 200, R"({"error":"cornerMode must be 0, 1 or 2"})"},
      {R"({"pointOnLoop":{"x":1e9,"y":0}})", 200, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body);
    const TMcpReply r = post("/stitch/loop", c.body);
    EXPECT_EQ(r.Status, c.status) << r.Body;
    if (c.reply) {
      EXPECT_EQ(r.Body, c.reply);
    }
    // Checked after each case and not once at the end, so the trace names the request that left a
    // hole or a pitch behind.
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(editor.panel().FixedPitchLen, 3.0f);
  }
}

TEST_F(McpStitchTest, AlongPathAnswersAsItsModesSay) {
  // The first two lines form a route of 21 + 13 = 34 mm with a corner at (21, 0). The third
  // touches neither, so no route leads to it.
  addLine({0, 0}, {21, 0});
  addLine({21, 0}, {21, 13});
  addLine({50, 50}, {60, 50});
  editor.doc().PathList().addLayer(3, QStringLiteral("three"), true);
  struct Case {
    const char *body;
    const char *error;  // null: success
    int layer;          // of the new holes
    bool cornerReply;
  };
  // cornerMode 0 answers differently from the others: its reply contains cornerMode, and its holes
  // land on layer 0 although layerId says 3. With cornerMode 2 the same layerId is followed. A
  // count of 1 leaves no gap between holes from which a pitch could be worked out.
  const Case cases[] = {
      {R"({"startPoint":{"x":0,"y":0}})", "startPoint and endPoint are required", 0, false},
      {R"({"startPoint":{"x":0,"y":0},"endPoint":{"x":55,"y":50}})", "no route found between startPoint and endPoint",
       0, false},
      {R"({"startPoint":{"x":0,"y":0},"endPoint":{"x":21,"y":13},"mode":"count","holeCount":1})",
       "cannot compute pitch: no route or holeCount <= 1", 0, false},
      {R"({"startPoint":{"x":0,"y":0},"endPoint":{"x":21,"y":13},"cornerMode":0,"layerId":3})", nullptr, 0, true},
      {R"({"startPoint":{"x":0,"y":0},"endPoint":{"x":21,"y":13},"cornerMode":2,"layerId":3})", nullptr, 3, false},
      {R"({"startPoint":{"x":0,"y":0},"endPoint":{"x":21,"y":13},"mode":"count","holeCount":9})", nullptr, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.body);
    // Removes the holes of the case before but keeps the lines, so the counts below belong to this
    // request alone.
    for (TQN_Path *h : holes()) editor.doc().remove(h);
    const TJson r = okJson("/stitch/along_path", c.body);
    if (c.error) {
      EXPECT_EQ(r["error"].get<std::string>(), c.error);
      EXPECT_TRUE(holes().empty());
      continue;
    }
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_EQ(r.contains("cornerMode"), c.cornerReply);
    ASSERT_EQ(r["createdIds"].size(), holes().size());
    ASSERT_FALSE(holes().empty());
    for (const TQN_Path *h : holes()) EXPECT_EQ(h->FLayerID, c.layer);
    if (!c.cornerReply) {
      EXPECT_EQ(r["holeCount"].get<std::size_t>(), holes().size());
    }
  }
}

// Two stitch lines on one layer that share two corners and the edge between them: each is
// a loop of its own, pricked at a point of its top side.
TEST_F(McpStitchTest, LoopsThatShareCornersAreEachALoop) {
  // Both calls end at y 67, so the bottom edge and its corners exist twice, and the sides overlap
  // from the lower top down to there.
  const auto rectangle = [&](float top) {
    addLine({3, top}, {97, top});
    addLine({97, top}, {97, 67});
    addLine({97, 67}, {3, 67});
    addLine({3, 67}, {3, top});
  };
  rectangle(3.0f);
  rectangle(28.0f);
  for (const char *body : {R"({"pointOnLoop":{"x":50,"y":28}})", R"({"pointOnLoop":{"x":50,"y":3}})"}) {
    SCOPED_TRACE(body);
    // The holes of the first loop stay while the second is pricked, so the checks count from here.
    const std::size_t before = holes().size();
    const TJson r = okJson("/stitch/loop", body);
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_GT(holes().size(), before + 10);
    EXPECT_EQ(r["createdIds"].size(), holes().size() - before);
  }
}

// Holes on a layer the document does not list would make the reader add the layer: each
// stitching route refuses such a layerId before it makes anything.
TEST_F(McpStitchTest, ALayerIdThatNamesNoLayerIsRefused) {
  // Gives the route and the loop requests an outline they could use, which leaves the layer as the
  // only reason to refuse them.
  addLine({0, 0}, {21, 0});
  addLine({21, 0}, {21, 13});
  addCircle({100, 0}, 20.0f);
  const std::vector<int> layers = editor.doc().PathList().Layers();
  // Compared at the end, because a route that switched to the requested layer for the call must
  // not leave it active.
  const int active = editor.activeLayer();
  struct Case {
    const char *path;
    const char *body;
  };
  const Case cases[] = {
      {"/shapes/stitch_hole", R"({"cx":5,"cy":6,"layerId":4})"},
      {"/stitch/loop", R"({"pointOnLoop":{"x":110,"y":0},"layerId":4})"},
      {"/stitch/along_path", R"({"startPoint":{"x":0,"y":0},"endPoint":{"x":21,"y":13},"layerId":4})"},
  };
  const std::size_t states = undoStates();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    const TMcpReply r = post(c.path, c.body);
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, R"({"error":"layerId 4 names no layer of the document"})");
  }
  EXPECT_TRUE(holes().empty());
  EXPECT_EQ(undoStates(), states);
  EXPECT_EQ(editor.doc().PathList().Layers(), layers);
  EXPECT_EQ(editor.activeLayer(), active);
}

TEST_F(McpStitchTest, OneHoleTakesTheBladeOfItsType) {
  struct Case {
    const char *type;
    const char *letter;
  };
  // The mixed spelling shows that the case of the letters does not matter: FLAT and oval are both
  // recognised.
  const Case cases[] = {{"FLAT", "L"}, {"oval", "D"}, {"round", "R"}, {"French", "F"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    const TJson r = okJson("/shapes/stitch_hole",
                           std::string(R"({"cx":5,"cy":6,"angle":30,"stitchType":")") + c.type + "\"}");
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    // The newest hole is the last one, and its id must be the one in the reply.
    const TQN_Path *h = holes().back();
    EXPECT_EQ(h->ID(), r["id"].get<int>());
    EXPECT_EQ(h->FStitchType, QString::fromLatin1(c.letter));
    EXPECT_TRUE(pointNear(h->Center(), {5, 6}));
    // A hole gets this palette entry without any paletteIdx in the request.
    EXPECT_EQ(h->FPalletIndex, 36);
  }
  EXPECT_EQ(post("/shapes/stitch_hole", R"({"cx":1,"cy":1,"stitchType":3})").Status, 500);
  EXPECT_EQ(post("/shapes/stitch_hole", R"({"cy":1})").Status, 500);
  // One hole for each of the four types; the two failed requests must not have added any.
  EXPECT_EQ(holes().size(), 4u);
}

}  // namespace
}  // namespace quillon::test
