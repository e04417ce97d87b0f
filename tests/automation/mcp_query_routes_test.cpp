// The query routes through the server: shapes with their outlines, one shape by id, the
// document totals, the intersection list, the ruler's route search and the host shape of
// every stitching hole. Numbers are
// written as the program writes JSON: 15 significant digits, ".0" on whole numbers.
#include "automation/mcp_request.h"
#include "automation/mcp_routes.h"
#include "automation/mcp_test_util.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/route_network.h"
#include "model/spatial_index.h"
#include "platform/file_io.h"
#include "platform/json_text.h"
#include "platform/number_text.h"
#include "support/test_env.h"

#include <QFile>

#include <algorithm>
#include <unordered_map>

namespace quillon::test {
namespace {

using McpQueryTest = McpServerTest;

TEST_F(McpQueryTest, PathsListEveryShapeWithItsOutline) {
  EXPECT_EQ(ok200("GET", "/paths"), R"({"paths":[],"count":0})");

  const std::string id = std::to_string(doc().LastID + 1);
  EXPECT_EQ(ok200("POST", "/shapes/line", R"({"x1":0.1,"y1":2,"x2":11,"y2":2,"paletteIdx":3})"),
            R"({"ok":true,"id":)" + id + "}");
  EXPECT_EQ(ok200("GET", "/paths"),
            R"({"paths":[{"id":)" + id +
                R"(,"shapeType":"LINE","paletteIdx":3,"layerId":0,"startPt":{"x":0.100000001490116,"y":2.0},)"
                R"("endPt":{"x":11.0,"y":2.0},"center":{"x":5.55000019073486,"y":2.0},"width":0.0,"height":0.0,)"
                R"("rotation":0.0,"isFreeAngle":false,"data":[{"kind":"M","x":0.100000001490116,"y":2.0},)"
                R"({"kind":"L","x":11.0,"y":2.0}]}],"count":1})");
}

TEST_F(McpQueryTest, HolesCarryTheirSewingLinksAndThreadCodeInPaths) {
  TQN_Path *plain = addHole({5, 5});
  TQN_Path *threaded = addHole({7, 5});
  plain->FNextStitchID = threaded->ID();
  threaded->FPrevStitchID = plain->ID();
  threaded->FThreadCode = QStringLiteral("A/1");
  const TJson paths = parseJsonText(ok200("GET", "/paths"))["paths"];
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0]["prevStitchID"], -1);
  EXPECT_EQ(paths[0]["nextStitchID"], threaded->ID());
  EXPECT_FALSE(paths[0].contains("threadCode"));
  EXPECT_EQ(paths[1]["prevStitchID"], plain->ID());
  EXPECT_EQ(paths[1]["threadCode"], "A/1");
  // A line has no sewing links in its path object.
  addLine({0, 0}, {1, 0});
  EXPECT_FALSE(parseJsonText(ok200("GET", "/paths"))["paths"][2].contains("prevStitchID"));
  // "/" in a text is written "\/".
  EXPECT_NE(ok200("GET", "/paths").find(R"("threadCode":"A\/1")"), std::string::npos);
}

TEST_F(McpQueryTest, ShapeByIdAndItsRefusals) {
  TQN_Path *line = addLine({1, 2}, {11, 2});
  const std::string id = std::to_string(line->ID());
  EXPECT_EQ(ok200("GET", "/shapes/" + id),
            R"({"id":)" + id +
                R"(,"shapeType":"LINE","paletteIdx":1,"layerId":0,"selected":false,"startPt":{"x":1.0,"y":2.0},)"
                R"("endPt":{"x":11.0,"y":2.0},"center":{"x":6.0,"y":2.0},)"
                R"("bbox":{"x":1.0,"y":2.0,"width":10.0,"height":0.0},"rotation":0.0,"isFreeAngle":false,)"
                R"("length":10.0,"prevStitchID":-1,"nextStitchID":-1,"bezierCp1":null,"bezierCp2":null,)"
                R"("data":[{"kind":"M","x":1.0,"y":2.0},{"kind":"L","x":11.0,"y":2.0}]})");

  EXPECT_EQ(ok200("GET", "/shapes/99"), R"({"error":"shape not found","id":99})");
  for (const char *path : {"/shapes/abc", "/shapes/-3", "/shapes/99999999999", "/shapes/1.5"})
    EXPECT_EQ(ok200("GET", path), R"({"error":"invalid id"})") << path;
}

TEST_F(McpQueryTest, ShapeByIdGivesBezierHandlesAndTheFirstOfTwoEqualIds) {
  auto bezier = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  bezier->drawBezierPath({0, 0}, {1, 2}, {3, 2}, {4, 0});
  TQN_Path *curve = editor.doc().add(std::move(bezier), 0);
  const TJson shape = parseJsonText(ok200("GET", "/shapes/" + std::to_string(curve->ID())));
  EXPECT_EQ(shape["bezierCp1"], parseJsonText(R"({"x":1.0,"y":2.0})"));
  EXPECT_EQ(shape["bezierCp2"], parseJsonText(R"({"x":3.0,"y":2.0})"));
  EXPECT_EQ(shape["data"][0]["kind"], "M");

  TQN_Path *first = addLine({0, 0}, {1, 0}, 0);
  TQN_Path *second = addLine({0, 0}, {1, 0}, 5);
  second->updateId(first->ID());
  EXPECT_EQ(parseJsonText(ok200("GET", "/shapes/" + std::to_string(first->ID())))["layerId"], 0);
}

TEST_F(McpQueryTest, DocumentTotalsAndBoundingBox) {
  EXPECT_EQ(ok200("GET", "/doc"),
            R"({"shapeCount":0,"layerCount":1,"paletteCount":40,"activePaletteIdx":1,"activeLayerId":0,"bbox":null})");
  addLine({1, 2}, {11, 2});
  addLine({-3, 5}, {-3, 9}, 1);
  doc().addLayer(1, QStringLiteral("second"), true);
  editor.setActiveLayer(1);
  // A shape without extent (a point-like line) does not count toward the box.
  addLine({50, 50}, {50, 50});
  EXPECT_EQ(ok200("GET", "/doc"),
            R"({"shapeCount":3,"layerCount":2,"paletteCount":40,"activePaletteIdx":1,"activeLayerId":1,)"
            R"("bbox":{"xMin":-3.0,"yMin":2.0,"xMax":11.0,"yMax":9.0}})");
}

TEST_F(McpQueryTest, IntersectionsNameBothShapesOrNull) {
  EXPECT_EQ(ok200("GET", "/intersections"), R"({"intersections":[],"count":0})");
  TQN_Path *a = addLine({0, 0}, {10, 0});
  editor.doc().addIntersection(new TIntersection({4, 0}, a, nullptr));
  EXPECT_EQ(ok200("GET", "/intersections"),
            R"({"intersections":[{"point":{"x":4.0,"y":0.0},"path1Id":)" + std::to_string(a->ID()) +
                R"(,"path2Id":null}],"count":1})");
}

TEST_F(McpQueryTest, RulerReportsTheRouteAlongTheShapes) {
  // An L of two lines: from one free end to the other is 10 + 5 mm.
  addLine({0, 0}, {10, 0});
  addLine({10, 0}, {10, 5});
  const TJson ruler = parseJsonText(ok200("POST", "/ruler", R"({"x1":0,"y1":0,"x2":10,"y2":5})"));
  EXPECT_EQ(ruler["rp1"], parseJsonText(R"({"x":0.0,"y":0.0})"));
  EXPECT_EQ(ruler["connected"], true);
  EXPECT_DOUBLE_EQ(ruler["totalDistance"].get<double>(), 15.0);
  // The chain runs from the end vertex back to the start vertex through the corner.
  const TJson &chain = ruler["routeChain"];
  ASSERT_EQ(chain.size(), 3u);
  const TJson &vertices = ruler["vertices"];
  EXPECT_EQ(vertices[chain[0].get<int>()]["isEnd"], true);
  EXPECT_EQ(vertices[chain[1].get<int>()]["point"], parseJsonText(R"({"x":10.0,"y":0.0})"));
  EXPECT_EQ(vertices[chain[2].get<int>()]["isStart"], true);
  EXPECT_EQ(vertices[chain[0].get<int>()]["minDistFromVertexIdx"], chain[1]);
  for (const TJson &joint : ruler["joints"]) {
    EXPECT_FALSE(joint["pt0"].is_null());
    EXPECT_FALSE(joint["pt1"].is_null());
  }
}

TEST_F(McpQueryTest, RulerBetweenEqualPointsAndItsErrors) {
  addLine({0, 0}, {10, 0});
  EXPECT_EQ(ok200("POST", "/ruler", R"({"x1":1,"y1":1,"x2":1,"y2":1})"),
            R"({"rp1":{"x":1.0,"y":1.0},"rp2":{"x":1.0,"y":1.0},"connected":false,"totalDistance":null,)"
            R"("vertices":[],"joints":[],"routeChain":[]})");
  EXPECT_EQ(ok200("POST", "/ruler", "[1,2]"), R"({"error":"invalid JSON body"})");
  const TMcpResponse missing = call("POST", "/ruler", R"({"x1":1,"y1":1,"x2":1})");
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.body, R"({"error":"missing member y2"})");
}

// The ruler's reply built as a JSON value and written by the value writer, as the route
// wrote it before it wrote its text straight: the reference for the text the route gives.
std::string rulerReplyAsValue(TEditor &editor, TPointF rp1, TPointF rp2) {
  TVertexNetwork network(editor.doc().PathList(), editor.doc().intersections());
  const bool connected = network.dpConnect(rp1, rp2);
  std::unordered_map<const TRouteVertex *, int> vertexIndex;
  for (int i = 0; i < network.Count(); ++i) vertexIndex.emplace(network[i], i);
  std::unordered_map<const TJointInfo *, int> jointIndex;
  const auto &joints = network.Joints();
  for (std::size_t i = 0; i < joints.size(); ++i) jointIndex.emplace(joints[i].get(), static_cast<int>(i));
  const auto indexOrNull = [](const auto &map, const auto *key) {
    const auto it = map.find(key);
    return key && it != map.end() ? TJson(it->second) : TJson(nullptr);
  };
  const auto number = [](float v) { return TJson(static_cast<double>(v)); };

  TJson root = TJson::object();
  root["rp1"] = mcpPointJson(rp1);
  root["rp2"] = mcpPointJson(rp2);
  root["connected"] = connected;
  root["totalDistance"] = network.EndVertex() ? number(network.EndVertex()->FMinDist) : TJson(nullptr);
  TJson vertices = TJson::array();
  for (int i = 0; i < network.Count(); ++i) {
    const TRouteVertex *v = network[i];
    TJson o = TJson::object();
    o["idx"] = i;
    o["point"] = mcpPointJson(v->FPoint);
    o["minDist"] = number(v->FMinDist);
    o["minDistJointIdx"] = indexOrNull(jointIndex, v->FMinDistJoint);
    o["minDistFromVertexIdx"] = indexOrNull(vertexIndex, v->FMinDistFromVertex);
    o["isStart"] = v == network.StartVertex();
    o["isEnd"] = v == network.EndVertex();
    vertices.push_back(std::move(o));
  }
  root["vertices"] = std::move(vertices);
  TJson jointList = TJson::array();
  for (std::size_t j = 0; j < joints.size(); ++j) {
    const TJointInfo &joint = *joints[j];
    // The first vertex (in creation order) that is an end of the joint on its shape, then
    // the next one at another point.
    const TRouteVertex *first = nullptr;
    const TRouteVertex *second = nullptr;
    for (int k = 0; k < network.Count() && !second; ++k) {
      const TRouteVertex *v = network[k];
      if (!joint.hasPoint(joint.FPath, v->FPoint)) continue;
      if (!first)
        first = v;
      else if (v->FPoint.X != first->FPoint.X || v->FPoint.Y != first->FPoint.Y)
        second = v;
    }
    TJson o = TJson::object();
    o["idx"] = static_cast<int>(j);
    o["pathId"] = joint.FPath ? TJson(joint.FPath->ID()) : TJson(nullptr);
    o["fLength"] = number(joint.FLength);
    o["pt0"] = first ? mcpPointJson(first->FPoint) : TJson(nullptr);
    o["pt1"] = second ? mcpPointJson(second->FPoint) : TJson(nullptr);
    jointList.push_back(std::move(o));
  }
  root["joints"] = std::move(jointList);
  TJson chain = TJson::array();
  const TRouteVertex *v = network.EndVertex();
  while (v && chain.size() < 1000) {
    chain.push_back(indexOrNull(vertexIndex, v));
    if (v == network.StartVertex()) break;
    v = v->FMinDistFromVertex;
  }
  root["routeChain"] = std::move(chain);
  return writeJsonText(root);
}

TEST_F(McpQueryTest, RulerReplyTextIsTheTextOfTheReplyValue) {
  // Crossing lines (some drawn right to left, one slanted with crossings off the 0.01
  // grid), lines that meet end to end and one drawn twice, an arc, a Bezier and a closed
  // ellipse across them, and shapes no route uses: holes and a text with characters the
  // writer escapes.
  const auto withRecords = [this](TQN_Path *shape) {
    editor.beginEdit().computeRecords(shape);
    return shape;
  };
  for (int i = 0; i < 6; ++i) {
    const float at = 2.0f + 3.0f * static_cast<float>(i);
    withRecords(i % 2 ? addLine({20.0f, at}, {0.0f, at}) : addLine({0.0f, at}, {20.0f, at}));
    withRecords(addLine({at + 0.5f, 0.0f}, {at + 0.5f, 20.0f}));
  }
  withRecords(addLine({0.3f, 0.7f}, {19.1f, 18.3f}));
  withRecords(addLine({20.0f, 2.0f}, {25.0f, 2.0f}));
  withRecords(addLine({25.0f, 2.0f}, {25.0f, 9.0f}));
  withRecords(addLine({25.0f, 2.0f}, {25.0f, 9.0f}));
  const auto curve = [&](auto draw) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    draw(*s);
    return withRecords(editor.doc().add(std::move(s), 0));
  };
  curve([](TQN_Path &s) { s.drawArcPath({10, 10}, {6, 6}, {16, 10}, {10, 16}, 90); });
  curve([](TQN_Path &s) { s.drawBezierPath({1, 19}, {6, 10}, {12, 25}, {19, 12}); });
  curve([](TQN_Path &s) { s.drawEllipsePath({12, 8}, 9, 5); });
  addHole({5.5f, 5.0f});
  addHole({14.5f, 11.0f});
  TQN_Path *text = addLine({3, 21}, {9, 21});
  text->FShapeType = TShapeKind::Text;
  text->FText = QString::fromUtf8("a \"quoted\" / back\\slash \xC3\xA9\n");
  ASSERT_GT(editor.doc().intersections().Count(), 50);

  struct TCase {
    const char *name;
    float x1, y1, x2, y2;
  };
  const TCase cases[] = {
      {"along crossings", 0, 2, 20, 17},
      {"from a line's middle", 10, 2, 3.5f, 20},
      {"onto the arc and ellipse", 0, 5, 16, 10},
      {"round the doubled corner", 25, 9, 0, 2},
      {"from a slanted crossing", 0.3f, 0.7f, 19.1f, 18.3f},
      {"to no vertex", 0, 2, 30, 30},
      {"from nowhere", 40, 40, 0, 2},
      {"equal points", 0, 2, 0, 2},
      {"points equal after rounding", 0, 2, 0.001f, 2.002f},
  };
  int connectedRoutes = 0, withoutEnd = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = "{\"x1\":" + formatGeneral15(c.x1) + ",\"y1\":" + formatGeneral15(c.y1) +
                             ",\"x2\":" + formatGeneral15(c.x2) + ",\"y2\":" + formatGeneral15(c.y2) + "}";
    const TMcpReply reply = routeRequest(editor, {"POST", "/ruler", body});
    ASSERT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.Body, rulerReplyAsValue(editor, {c.x1, c.y1}, {c.x2, c.y2}));
    const TJson parsed = parseJsonText(reply.Body);
    connectedRoutes += parsed["connected"] == true && parsed["vertices"].size() > 20;
    withoutEnd += parsed["totalDistance"].is_null() && !parsed["vertices"].empty();
  }
  // The fixture reaches what it is meant to: long routes, and networks with no end vertex.
  EXPECT_GE(connectedRoutes, 3);
  EXPECT_GE(withoutEnd, 1);
}

// The ruler's work runs on the thread that serves the request, over copies taken on the UI
// thread when it was prepared: shapes removed (and freed) before it runs are still listed,
// records and all, as they were.
TEST_F(McpQueryTest, RulerWorkListsTheDrawingAsItWasWhenPrepared) {
  const auto withRecords = [this](TQN_Path *shape) { editor.beginEdit().computeRecords(shape); };
  withRecords(addLine({0, 0}, {10, 0}));
  withRecords(addLine({10, 0}, {10, 5}));
  withRecords(addLine({2, -3}, {2, 8}));
  withRecords(addLine({-1, 4}, {12, 4}));
  ASSERT_GE(editor.doc().intersections().Count(), 4);
  const std::string body = R"({"x1":2,"y1":8,"x2":10,"y2":5})";
  const std::string before = rulerReplyAsValue(editor, {2, 8}, {10, 5});
  ASSERT_EQ(parseJsonText(before)["connected"], true);

  const TMcpWork work = mcpPrepareRuler(editor, {"POST", "/ruler", body});
  ok200("DELETE", "/shapes", "");
  ASSERT_EQ(editor.doc().PathList().Count(), 0);
  ASSERT_EQ(editor.doc().intersections().Count(), 0);
  EXPECT_EQ(work().joined(), before);
  EXPECT_EQ(parseJsonText(ok200("POST", "/ruler", body))["connected"], false);

  // A refused request prepares a work that gives the refusal.
  EXPECT_EQ(mcpPrepareRuler(editor, {"POST", "/ruler", "[1]"})().joined(), R"({"error":"invalid JSON body"})");
}

// A joint's ends in the reply are the vertices closer than 0.05 to its points, which the
// route finds by small cells: lines whose ends miss each other by a few hundredths across
// the cells' edges (at whole and tenth millimetres, on both sides of zero) and lines
// crossing there must name the same vertices as a scan of all of them.
TEST_F(McpQueryTest, RulerReplyNamesJointEndsNearCellEdges) {
  const auto withRecords = [this](TQN_Path *shape) { editor.beginEdit().computeRecords(shape); };
  withRecords(addLine({-2.0f, 3.0f}, {0.98f, 3.0f}));
  withRecords(addLine({1.01f, 3.02f}, {3.999f, 3.0f}));
  withRecords(addLine({4.03f, 2.97f}, {4.0f, -0.01f}));
  withRecords(addLine({3.96f, 0.02f}, {-0.02f, -0.03f}));
  withRecords(addLine({0.01f, 0.019f}, {-0.03f, -2.0f}));
  withRecords(addLine({-0.049f, -1.951f}, {-2.0f, 3.04f}));
  withRecords(addLine({0.499f, 4.0f}, {0.501f, -1.0f}));
  withRecords(addLine({-1.0f, 1.099f}, {5.0f, 1.101f}));
  withRecords(addLine({2.0f, 2.999f}, {2.0f, 3.0f + 0.049f}));
  ASSERT_GT(editor.doc().intersections().Count(), 4);
  for (const TPointF from : {TPointF{-2.0f, 3.0f}, TPointF{0.499f, 4.0f}, TPointF{-1.0f, 1.099f}}) {
    const TPointF to{4.0f, -0.01f};
    const std::string body = "{\"x1\":" + formatGeneral15(from.X) + ",\"y1\":" + formatGeneral15(from.Y) +
                             ",\"x2\":" + formatGeneral15(to.X) + ",\"y2\":" + formatGeneral15(to.Y) + "}";
    SCOPED_TRACE(body);
    const TMcpReply reply = routeRequest(editor, {"POST", "/ruler", body});
    ASSERT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.Body, rulerReplyAsValue(editor, from, to));
    EXPECT_GT(parseJsonText(reply.Body)["joints"].size(), 8u);
  }
}

// The reply recorded for a ruler request in tests/fixtures/ruler/<name>.json.
std::string recordedRulerReply(const std::string &name) {
  const QByteArray bytes = readWholeFile(fixturePath(QString::fromStdString("ruler/" + name + ".json")));
  std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// A reply equals the recorded one byte for byte. Where it does not, the members and the
// vertices and joints that differ are named (the first few of each list), then the first
// character that differs.
void expectRecordedRulerReply(const std::string &got, const std::string &want) {
  EXPECT_EQ(got.size(), want.size());
  if (got == want) return;
  const TJson g = parseJsonText(got), w = parseJsonText(want);
  for (const char *member : {"rp1", "rp2", "connected", "totalDistance", "routeChain"})
    EXPECT_EQ(writeJsonText(g[member]), writeJsonText(w[member])) << member;
  for (const char *list : {"vertices", "joints"}) {
    EXPECT_EQ(g[list].size(), w[list].size()) << list;
    int shown = 0;
    for (std::size_t i = 0; i < std::min(g[list].size(), w[list].size()) && shown < 5; ++i)
      if (g[list][i] != w[list][i]) {
        ADD_FAILURE() << list << "[" << i << "]\n   got " << writeJsonText(g[list][i]) << "\n  want "
                      << writeJsonText(w[list][i]);
        ++shown;
      }
  }
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const std::size_t from = at > 60 ? at - 60 : 0;
  ADD_FAILURE() << "the reply differs from character " << at << " on:\n   got ..." << got.substr(from, 160)
                << "\n  want ..." << want.substr(from, 160);
}

// A ruler request and the name of its recorded reply.
struct TRecordedRuler {
  const char *body;
  const char *reply;
};

template <std::size_t N>
void expectRecordedRulers(TEditor &editor, const TRecordedRuler (&cases)[N]) {
  for (const TRecordedRuler &c : cases) {
    SCOPED_TRACE(c.body);
    const TMcpReply reply = routeRequest(editor, {"POST", "/ruler", c.body});
    ASSERT_EQ(reply.Status, 200);
    expectRecordedRulerReply(reply.Body, recordedRulerReply(c.reply));
  }
}

// Six lines across and six down with their crossing records (the records of lines drawn
// together, added at once), a slanted line and an ellipse across them; a short line from
// (3, 3) leads into the grid. Routes along the grid, from the short line, from a line's
// end and to a point on no shape.
TEST_F(McpQueryTest, RulerOverAGridOfCrossingsGivesTheRecordedReplies) {
  constexpr int kLines = 6;
  std::vector<TQN_Path *> across, down;
  for (int i = 0; i < kLines; ++i) {
    const float at = static_cast<float>(i) + 0.5f;
    across.push_back(i % 2 ? addLine({kLines, at}, {0, at}) : addLine({0, at}, {kLines, at}));
    down.push_back(addLine({at, 0}, {at, kLines}));
  }
  std::vector<TIntersection *> records;
  for (TQN_Path *a : across)
    for (TQN_Path *d : down)
      for (TIntersection *r : IntersectShapes(a, d)) records.push_back(r);
  editor.doc().addIntersections(records);
  editor.beginEdit().computeRecords(addLine({0.2f, 1.3f}, {5.7f, 5.9f}));
  editor.beginEdit().computeRecords(addLine({3, 3}, {3.8f, 3.7f}));
  auto ellipse = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  ellipse->drawEllipsePath({3, 3}, 2.2f, 1.4f);
  editor.beginEdit().computeRecords(editor.doc().add(std::move(ellipse), 0));
  ASSERT_GT(editor.doc().intersections().Count(), 50);

  const TRecordedRuler cases[] = {
      {R"({"x1":3,"y1":3,"x2":3.8,"y2":3.7})", "grid_short_line"},
      {R"({"x1":3,"y1":3,"x2":5.5,"y2":4.5})", "grid_from_short_line"},
      {R"({"x1":0,"y1":0.5,"x2":6,"y2":5.5})", "grid_from_an_end"},
      {R"({"x1":3.5,"y1":1.6,"x2":10,"y2":10})", "grid_to_no_shape"},
  };
  expectRecordedRulers(editor, cases);
}

// A grid of eight lines each way on both sides of zero where points crowd: a line beside a
// column and one beside a row cross the grid a few hundredths from its crossings, a
// diagonal crosses it at its crossings, short lines end a few hundredths from crossings,
// and slanted lines start a few hundredths beside a crossing or from each other's ends. A
// joint there may end at a vertex other than the one at its point.
TEST_F(McpQueryTest, RulerOverACrowdedGridGivesTheRecordedReplies) {
  constexpr int kLines = 8;
  constexpr float kFrom = -kLines / 2, kTo = kLines / 2;
  for (int i = 0; i < 2 * kLines; ++i) {
    const float at = kFrom + static_cast<float>(i % kLines) + 0.5f;
    editor.beginEdit().computeRecords(i < kLines ? addLine({kFrom, at}, {kTo, at}) : addLine({at, kFrom}, {at, kTo}));
  }
  editor.beginEdit().computeRecords(addLine({1.52f, kFrom}, {1.52f, kTo}));
  editor.beginEdit().computeRecords(addLine({kFrom, -2.47f}, {kTo, -2.47f}));
  editor.beginEdit().computeRecords(addLine({-3.5f, -3.5f}, {3.5f, 3.5f}));
  for (int k = -3; k <= 3; k += 3) {
    const float x = static_cast<float>(k) + 0.5f;
    editor.beginEdit().computeRecords(addLine({x + 0.03f, 1.52f}, {x + 0.03f, 3.7f}));
    editor.beginEdit().computeRecords(addLine({x - 0.02f, -0.47f}, {x - 1.3f, -0.47f}));
  }
  for (int k = -3; k <= 1; k += 4) {
    const float x = static_cast<float>(k) + 0.5f;
    editor.beginEdit().computeRecords(addLine({x + 0.03f, 2.52f}, {x + 1.23f, 3.7f}));
    editor.beginEdit().computeRecords(addLine({x + 0.2f, -3.2f}, {x + 1.7f, -1.1f}));
    editor.beginEdit().computeRecords(addLine({x + 0.23f, -3.21f}, {x - 0.4f, -3.9f}));
  }
  ASSERT_GT(editor.doc().intersections().Count(), 80);

  const TRecordedRuler cases[] = {
      {R"({"x1":1.5,"y1":1.5,"x2":-2.5,"y2":2.5})", "crowded_across"},
      {R"({"x1":-2.47,"y1":1.52,"x2":1.52,"y2":-2.47})", "crowded_beside_crossings"},
      {R"({"x1":-2.52,"y1":-0.47,"x2":-3.5,"y2":-3.5})", "crowded_to_the_diagonal"},
      {R"({"x1":0.5,"y1":2.5,"x2":1.5,"y2":-2.5})", "crowded_from_a_crossing"},
      {R"({"x1":-2.27,"y1":-3.21,"x2":-2.5,"y2":2.5})", "crowded_from_apart_ends"},
  };
  expectRecordedRulers(editor, cases);
}

TEST_F(McpQueryTest, StitchHostsNameEachHolesHostAndItsPositionOnIt) {
  const std::string none = R"({"ok":true,"holes":[]})";
  EXPECT_EQ(ok200("GET", "/stitch_hosts"), none);
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({10, 0}, {10, 10});
  auto arcShape = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  arcShape->drawArcPath({30, 0}, {5, 5}, {35, 0}, {30, 5}, 90);
  TQN_Path *arc = editor.doc().add(std::move(arcShape), 0);
  EXPECT_EQ(ok200("GET", "/stitch_hosts"), none);  // shapes, but no holes

  // The hole on the corner is as near to a as to b: alone it would go to a (met first),
  // but three holes lie on b and two on a, so it goes with b.
  const TQN_Path *corner = addHole({10, 0});
  const TQN_Path *onA = addHole({2.5f, 0.2f});
  const TQN_Path *onB1 = addHole({10.1f, 4});
  const TQN_Path *onB2 = addHole({9.9f, 8});
  const TQN_Path *onB3 = addHole({10, 6});
  const TQN_Path *onArc = addHole({30 + 3.5355339f, 3.5355339f});  // half way round a quarter
  const TQN_Path *loose = addHole({50, 50});
  const std::size_t states = undoStates();
  const int shapes = doc().Count();
  const auto entry = [](const TQN_Path *hole, const TQN_Path *host, const char *param) {
    return R"({"id":)" + std::to_string(hole->ID()) + R"(,"host":)" + std::to_string(host->ID()) +
           R"(,"param":)" + param + "}";
  };
  EXPECT_EQ(ok200("GET", "/stitch_hosts"),
            R"({"ok":true,"holes":[)" + entry(corner, b, "0.0000") + "," + entry(onA, a, "2.5000") + "," +
                entry(onB1, b, "4.0000") + "," + entry(onB2, b, "8.0000") + "," + entry(onB3, b, "6.0000") + "," +
                entry(onArc, arc, "0.7854") + R"(,{"id":)" + std::to_string(loose->ID()) + R"(,"host":-1}]})");
  // A query: the drawing and the undo history stay as they were.
  EXPECT_EQ(undoStates(), states);
  EXPECT_EQ(doc().Count(), shapes);
}

}  // namespace
}  // namespace quillon::test
