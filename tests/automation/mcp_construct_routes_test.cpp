// The construction and smoothing routes, called through the route table: their refusals
// (which change nothing), their range checks and what they make.
#include <gtest/gtest.h>

#include <cmath>

#include "automation/mcp_routes.h"
#include "model/point_helpers.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"

namespace quillon::test {
namespace {

class McpConstructTest : public EditorTest {
 protected:
  // Calls the route table directly and leaves the status unchecked, which the tests of failing
  // requests need.
  TMcpReply post(const std::string &path, const std::string &body) {
    return routeRequest(editor, TMcpRequest{"POST", path, body});
  }
  // Status 200 does not mean success: refusals also answer 200 with an error text, so a caller has
  // to compare the body as well. A wrong status is recorded as a failure, but the body is still
  // returned.
  std::string ok(const std::string &path, const std::string &body) {
    const TMcpReply r = post(path, body);
    EXPECT_EQ(r.Status, 200) << r.Body;
    return r.Body;
  }
  // The value d is the full diameter, passed as both width and height. The document takes
  // ownership of the shape; the returned pointer only refers to it.
  TQN_Path *addCircle(TPointF c, float d) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawEllipsePath(c, d, d);
    return editor.doc().add(std::move(s), 0);
  }
  std::string id(const TQN_Path *s) { return std::to_string(s->ID()); }
};

TEST_F(McpConstructTest, RefusalsChangeNothing) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  TQN_Path *circle = addCircle({50, 50}, 10);
  struct Case {
    const char *Path;
    std::string Body, Reply;
  };
  // The cases follow the stages of a request: body, required members, lookup of the ids, then the
  // kind of shape. In the mirror case with the circle and 77, one unknown id refuses the whole
  // request although the other id exists, and the reply names the id that failed.
  const Case cases[] = {
      {"/mirror", "[1]", R"({"error":"invalid JSON body"})"},
      {"/mirror", "{}", R"({"error":"axisId is required"})"},
      {"/mirror", R"({"axisId":999})", R"({"error":"axis shape not found","id":999})"},
      {"/mirror", R"({"axisId":)" + id(circle) + "}", R"({"error":"axis must be a LINE"})"},
      {"/mirror", R"({"axisId":)" + id(line) + R"(,"shapeIds":[]})",
       R"({"error":"shapeIds is required and must be non-empty"})"},
      {"/mirror", R"({"axisId":)" + id(line) + R"(,"shapeIds":[)" + id(circle) + ",77]}",
       R"({"error":"shape not found","id":77})"},
      {"/center_line", R"({"x1":0,"y1":0,"x2":10})", R"({"error":"x1,y1,x2,y2,lengthMm are required"})"},
      {"/distance_marking", R"({"refShapeId":5,"x":1})", R"({"error":"refShapeId,x,y are required"})"},
      {"/shapes/chamfer", R"({"lineId1":1})", R"({"error":"lineId1 and lineId2 are required"})"},
      {"/shapes/chamfer", R"({"lineId1":)" + id(circle) + R"(,"lineId2":)" + id(line) + "}",
       R"({"ok":false,"error":"lineId1 is not a line"})"},
      {"/shapes/offset", R"({"directionPoint":{"x":0,"y":0}})", R"({"error":"distanceMm is required"})"},
      {"/shapes/offset", R"({"distanceMm":2})", R"({"error":"directionPoint is required"})"},
      {"/shapes/offset/smart", R"({"shapeIds":[)" + id(circle) + R"(],"directionPoint":{"x":0,"y":0},"distanceMm":2})",
       R"({"error":"shape type not supported for smart offset","id":)" + id(circle) + "}"},
      {"/shapes/smooth_chain", "{}", R"({"error":"shapeId or shapeIds is required"})"},
      {"/shapes/smooth_chain", R"({"shapeIds":[]})", R"({"ok":false,"error":"no shapes in chain"})"},
      {"/shapes/smooth_chain_g2", R"({"shapeId":)" + id(circle) + "}", R"({"ok":false,"error":"no shapes in chain"})"},
      // Copies on a layer the document does not list (the reader would add it).
      {"/shapes/offset", R"({"distanceMm":2,"directionPoint":{"x":0,"y":5},"layerId":6})",
       R"({"error":"layerId 6 names no layer of the document"})"},
      {"/shapes/offset/smart", R"({"shapeIds":[)" + id(line) + R"(],"directionPoint":{"x":0,"y":5},"distanceMm":2,"layerId":6})",
       R"({"error":"layerId 6 names no layer of the document"})"},
  };
  // Taken after the two fixture shapes exist, so a step left by any of the refused requests would
  // show as a difference.
  const std::size_t before = undoStates();
  for (const Case &c : cases) EXPECT_EQ(ok(c.Path, c.Body), c.Reply) << c.Path << " " << c.Body;
  EXPECT_EQ(doc().Count(), 2);
  EXPECT_EQ(undoStates(), before);
}

TEST_F(McpConstructTest, ValuesOutOfRangeAreRefusedOrFail) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  // The text stops right after "distanceMm": on purpose. Each request below appends its own value,
  // further members if needed, and the closing brace.
  const std::string offset = R"({"shapeIds":[)" + id(line) + R"(],"directionPoint":{"x":0,"y":5},"distanceMm":)";
  EXPECT_EQ(ok("/shapes/offset", offset + "-2}"), R"({"error":"distanceMm must be above 0"})");
  // Only a part of the message is compared here, so the rest of its wording may change. The next
  // request shows that a nested member is named with its full path.
  EXPECT_NE(ok("/shapes/offset", offset + "1e9}").find("distanceMm must be a finite number"), std::string::npos);
  EXPECT_NE(ok("/shapes/offset", R"({"distanceMm":2,"directionPoint":{"x":1e12,"y":0}})").find("directionPoint.x"),
            std::string::npos);
  EXPECT_EQ(ok("/center_line", R"({"x1":0,"y1":0,"x2":10,"y2":0,"lengthMm":4,"divisions":5000})"),
            R"({"error":"divisions must be at most 1000"})");
  // The document holds a single shape, so the ids 1 and 2 cannot both exist. That the reply is
  // about the radius shows that the range is checked before the lines are looked up.
  EXPECT_EQ(ok("/shapes/chamfer", R"({"lineId1":1,"lineId2":2,"radiusMm":0})"),
            R"({"error":"radiusMm must be above 0"})");
  // Wrong JSON types fail with status 500; nothing was made.
  EXPECT_EQ(post("/shapes/offset", R"({"distanceMm":2,"directionPoint":5})").Status, 500);
  // Here the type is right but 99 is beyond the palette. Unlike the range errors above, this fails
  // with status 500 instead of a refusal with 200.
  EXPECT_EQ(post("/shapes/offset", offset + R"(2,"paletteIdx":99})").Status, 500);
  // The request is complete except that drawEdges is a number where a boolean is expected; 1 is
  // not taken as true.
  EXPECT_EQ(post("/center_line", R"({"x1":0,"y1":0,"x2":10,"y2":0,"lengthMm":4,"drawEdges":1})").Status, 500);
  EXPECT_EQ(doc().Count(), 1);
}

TEST_F(McpConstructTest, OffsetOfSingleShapes) {
  TQN_Path *circle = addCircle({0, 0}, 20);
  TQN_Path *small = addCircle({100, 0}, 4);
  TQN_Path *hole = addHole({50, 50});
  const std::size_t before = undoStates();
  const std::string made = std::to_string(doc().LastID + 1);  // read before the request makes it
  // The point (30, 0) lies outside the circle of radius 10, so the copy grows. The hole cannot be
  // offset this way; it is reported in skippedIds and does not stop the circle from being copied.
  EXPECT_EQ(ok("/shapes/offset", R"({"distanceMm":2,"directionPoint":{"x":30,"y":0},"shapeIds":[)" + id(circle) +
                                     "," + id(hole) + "]}"),
            R"({"ok":true,"createdIds":[)" + made + R"(],"skippedIds":[)" + id(hole) + "]}");
  // New shapes are appended, so the last one is the copy. Its width is the diameter: 20 plus 2 mm
  // on either side gives 24.
  EXPECT_FLOAT_EQ(doc()[doc().Count() - 1]->Width(), 24.0f);
  EXPECT_EQ(undoStates(), before + 1);
  // Inward by more than half: skipped, nothing made, no step.
  EXPECT_EQ(ok("/shapes/offset", R"({"distanceMm":3,"directionPoint":{"x":100,"y":0},"shapeIds":[)" + id(small) + "]}"),
            R"({"ok":true,"createdIds":[],"skippedIds":[)" + id(small) + "]}");
  // Still one step above the start: only the first request, which made a shape, was recorded.
  EXPECT_EQ(undoStates(), before + 1);
}

TEST_F(McpConstructTest, SmartOffsetChamferMirrorAndCentreLine) {
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({10, 10}, {10, 0});  // listed out of order and reversed
  editor.beginEdit().computeRecords(a);
  editor.beginEdit().computeRecords(b);
  // Both lines end at the corner (10, 0), so joined in a chain one of them has to be followed
  // backwards. The point (20, -5) is on the outer side of that corner. The count of 4 below is the
  // two originals and two new shapes.
  const std::string smart = ok("/shapes/offset/smart", R"({"shapeIds":[)" + id(b) + "," + id(a) +
                                                           R"(],"directionPoint":{"x":20,"y":-5},"distanceMm":3})");
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // new ids after it are left open.
  EXPECT_EQ(smart.rfind(R"({"ok":true,"createdIds":[)", 0), 0u) << smart;
  EXPECT_EQ(doc().Count(), 4);

  const std::string chamfer =
      ok("/shapes/chamfer", R"({"lineId1":)" + id(a) + R"(,"lineId2":)" + id(b) + "}");  // radius 5 by default
  EXPECT_EQ(chamfer.rfind(R"({"ok":true,"arcId":)", 0), 0u) << chamfer;
  EXPECT_NEAR(calcDistance(a->StartPt(), a->EndPt()), 5.0f, 1e-3f);

  TQN_Path *axis = addLine({50, -100}, {50, 100});
  // Also the index at which the next new shape will stand, which the mirror check below uses to
  // read its id.
  const int count = doc().Count();
  // The axis is listed among the shapes to mirror as well. It is left out, so the reply holds one
  // new id, that of the copy of a.
  const std::string mirror = ok("/mirror", R"({"axisId":)" + id(axis) + R"(,"shapeIds":[)" + id(a) + "," + id(axis) + "]}");
  EXPECT_EQ(mirror, R"({"ok":true,"createdIds":[)" + std::to_string(doc()[count]->ID()) + "]}");

  const int before = doc().Count();
  ok("/center_line", R"({"x1":0,"y1":50,"x2":40,"y2":50,"lengthMm":4,"divisions":4})");
  // Four divisions of 40 mm put ticks at 0, 10, 20, 30 and 40, so the default includes both ends
  // and makes 5 shapes. Without the edges only 10, 20 and 30 remain, which brings the total to 8.
  EXPECT_EQ(doc().Count(), before + 5);
  ok("/center_line", R"({"x1":0,"y1":60,"x2":40,"y2":60,"lengthMm":4,"divisions":4,"drawEdges":false})");
  EXPECT_EQ(doc().Count(), before + 8);
}

// A chain with a coordinate that is no number (a damaged file, a script's slip), handed
// over in no order as a closed chain, is refused with the reason; nothing is made.
TEST_F(McpConstructTest, SmartOffsetRefusesAChainWithoutFiniteCoordinates) {
  TQN_Path *a = addLine({0, 0}, {40, 0});
  // The other three lines form three sides of a 40 x 30 rectangle; this one should close it at
  // (40, 30) but its end has no X.
  TQN_Path *b = addLine({0, 30}, {std::nanf(""), 30});
  TQN_Path *c = addLine({40, 0}, {40, 30});
  TQN_Path *d = addLine({0, 30}, {0, 0});
  const int before = doc().Count();
  // Sent with post because the test fixes the reason in the reply and the unchanged drawing, not
  // the status.
  const TMcpReply r = post("/shapes/offset/smart", R"({"shapeIds":[)" + id(c) + "," + id(a) + "," + id(d) + "," + id(b) +
                                                      R"(],"directionPoint":{"x":20,"y":15},"distanceMm":3,"closed":true})");
  EXPECT_NE(r.Body.find("not a finite number"), std::string::npos) << r.Body;
  EXPECT_EQ(r.Body.find(R"("ok":true)"), std::string::npos) << r.Body;
  EXPECT_EQ(doc().Count(), before);
}

// A smart offset's copies keep the line type of the piece each copies, although a strongly
// bent curve's copy is several shapes: a flap of a line, a curve and a line, each of its
// own line type, offset inward and outward.
TEST_F(McpConstructTest, SmartOffsetCopiesTakeTheLineTypeOfTheirOwnPiece) {
  for (const float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    // The second pass must not see the shapes of the first, or the new chain would lie on top of
    // the old one and its copies.
    clearDocumentShapes(editor);
    TQN_Path *edge = addLine({0, 0}, {40, 0}, 0, 2);
    auto curve = std::make_unique<TQN_Path>(4, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    curve->drawBezierPath({40, 0}, {70, 0}, {70, 40}, {40, 40});
    TQN_Path *flap = editor.doc().add(std::move(curve), 0);
    TQN_Path *back = addLine({40, 40}, {0, 40}, 0, 6);
    const int before = doc().Count();
    // The direction point has y = -10 in the first pass and y = 50 in the second, so it lies once
    // beyond the edge at y = 0 and once beyond the edge at y = 40.
    ok("/shapes/offset/smart", R"({"shapeIds":[)" + id(edge) + "," + id(flap) + "," + id(back) +
                                   R"(],"directionPoint":{"x":20,"y":)" + std::to_string(20 + side * 30) +
                                   R"(},"distanceMm":3})");
    int curveCopies = 0;
    // Copies are appended after the three originals, so everything from this index on was made by
    // the request.
    for (int i = before; i < doc().Count(); ++i) {
      const TQN_Path &made = *doc()[i];
      const TPointF mid = (made.StartPt() + made.EndPt()) * 0.5f;
      if (made.isKind(TShapeKind::Bezier)) {
        ++curveCopies;
        // Each piece has its own palette index (2, 4 and 6), so a copy that took the index of a
        // neighbour would be caught.
        EXPECT_EQ(made.FPalletIndex, 4);
      } else if (made.isKind(TShapeKind::Line) && mid.X < 35.0f) {
        // The copies of the two straight edges, 3 mm off y = 0 and y = 40.
        EXPECT_EQ(made.FPalletIndex, mid.Y < 20.0f ? 2 : 6) << mid.X << ", " << mid.Y;
      }
    }
    // With a single curve copy the test would pass without covering a curve that is split into
    // several shapes.
    EXPECT_GE(curveCopies, 2);
  }
}

// A centre line of many divisions is one undo step (one snapshot after the last tick),
// and one undo takes all its ticks away.
TEST_F(McpConstructTest, CentreLineIsOneUndoStep) {
  const std::size_t states = undoStates();
  const std::string reply = ok("/center_line", R"({"x1":0,"y1":0,"x2":60,"y2":40,"lengthMm":10,"divisions":200})");
  EXPECT_EQ(reply.rfind(R"({"ok":true,"createdIds":[)", 0), 0u) << reply;
  // 200 divisions have 201 division points, both ends included, and each gets a shape.
  EXPECT_EQ(doc().Count(), 201);
  EXPECT_EQ(undoStates(), states + 1);
  // Undo is called directly here, not through its route; one call has to remove all 201 shapes.
  actUndoExecute(editor);
  EXPECT_EQ(doc().Count(), 0);
}

TEST_F(McpConstructTest, SmoothChainRoutes) {
  auto bz = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  // The first handle, (3, 4) from the start, is 5 mm long, which gives the round number checked
  // below.
  bz->drawBezierPath({0, 0}, {3, 4}, {17, 4}, {20, 0});
  TQN_Path *b = editor.doc().add(std::move(bz), 0);
  TQN_Path *l1 = addLine({-10, 0}, {0, 0});
  TQN_Path *l2 = addLine({20, 0}, {20, 10});
  // The chain holds one curve but two joints with a line, and the reply counts 2 updates.
  EXPECT_EQ(ok("/shapes/smooth_chain", R"({"shapeIds":[)" + id(l1) + "," + id(b) + "," + id(l2) + "]}"),
            R"({"ok":true,"updatedCount":2,"closedLoop":false,"chainLength":3})");
  // Line l1 arrives along the x axis. The handle is turned into that direction and keeps its
  // length of 5, so it moves from (3, 4) to (5, 0).
  EXPECT_EQ(b->BezierCp1(), TPointF(5, 0));
  EXPECT_EQ(post("/shapes/smooth_chain", R"({"shapeIds":"x"})").Status, 500);
}

TEST_F(McpConstructTest, DistanceMarkAcrossALineAndG2SmoothingOfTwoCurves) {
  TQN_Path *ref = addLine({0, 0}, {40, 0});
  const std::size_t before = undoStates();
  const std::string mark = ok("/distance_marking", R"({"refShapeId":)" + id(ref) + R"(,"x":20,"y":0})");
  EXPECT_EQ(mark.rfind(R"({"ok":true,"id":)" + std::to_string(doc()[doc().Count() - 1]->ID()) + ",", 0), 0u) << mark;
  const TQN_Path *line = doc()[doc().Count() - 1];
  // Stops the test here if the mark is another kind of shape, since the ends read below are meant
  // as those of a line.
  ASSERT_TRUE(line->isKind(TShapeKind::Line));
  EXPECT_NEAR(line->StartPt().X, 20.0f, 1e-3f);  // across the reference at the point
  EXPECT_NEAR(line->EndPt().X, 20.0f, 1e-3f);
  EXPECT_EQ(undoStates(), before + 1);
  // An unknown id gets a refusal that repeats the id, with status 200 like the other refusals.
  EXPECT_EQ(ok("/distance_marking", R"({"refShapeId":4242,"x":20,"y":0})"),
            R"({"error":"reference shape not found","id":4242})");

  // Two curves meeting at (20, 0) with a kink: afterwards both handles at the joint lie on
  // one line through it, and no end moved.
  auto first = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  // In the coordinates used, the joint is at (20, 50), which keeps both curves well away from the
  // reference line at y = 0.
  first->drawBezierPath({0, 50}, {5, 40}, {15, 40}, {20, 50});
  TQN_Path *b1 = editor.doc().add(std::move(first), 0);
  auto second = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  second->drawBezierPath({20, 50}, {22, 44}, {35, 60}, {40, 50});
  TQN_Path *b2 = editor.doc().add(std::move(second), 0);
  const std::string g2 = ok("/shapes/smooth_chain_g2", R"({"shapeIds":[)" + id(b1) + "," + id(b2) + "]}");
  EXPECT_EQ(g2.rfind(R"({"ok":true,"updatedCount":)", 0), 0u) << g2;
  EXPECT_EQ(b1->EndPt(), TPointF(20, 50));
  EXPECT_EQ(b2->StartPt(), TPointF(20, 50));
  // The handles seen from the joint. Before smoothing they are (-5, -10) and (2, -6): cross
  // product 50 and dot product 50, so both checks below would fail on unchanged curves.
  const TPointF in = b1->BezierCp2() - b1->EndPt(), out = b2->BezierCp1() - b2->StartPt();
  // A cross product near 0 means the handles are parallel. That alone would also accept two
  // handles on the same side, which is why the sign of the dot product is checked too.
  EXPECT_NEAR(double(in.X) * out.Y - double(in.Y) * out.X, 0.0, 1e-2);
  EXPECT_LT(double(in.X) * out.X + double(in.Y) * out.Y, 0.0);  // on opposite sides
}

}  // namespace
}  // namespace quillon::test
