// The shape editing routes through the server: creating, changing and deleting shapes,
// each change one undo step; and the requests they refuse or fail, which change nothing.
#include <cmath>

#include "automation/mcp_test_util.h"
#include "model/intersection.h"
#include "platform/json_text.h"
#include "shell/clipboard.h"
#include "shell/command_end.h"
#include "tools/paste.h"
#include "shell/deletion.h"
#include "shell/project_file.h"
#include "shell/undo.h"

namespace quillon::test {
namespace {

// Drives the shape routes with literal request bodies and compares each reply as text, then looks
// at the document itself, its intersection records and the undo history. The tests draw what they
// need directly in the editor, take the undo state count and often the last id before a request,
// and compare them afterwards. A request that changes something must add one undo state however
// many shapes it touches, while a refusal (200) or a failure (500) adds none. Where layers or hole
// line types matter, the document is also written out and read back.
constexpr const char *kTooLarge =
    R"({"error":"the shape is too large: its outline would need more than 200000 points"})";

// Request paths are built from ids and not kept from earlier, so a test that deletes a shape has
// to read the id before the request frees it.
class McpShapeTest : public McpServerTest {
 protected:
  // A new shape goes to the end of the document, so after a successful creation this is the shape
  // just made. The document must hold at least one shape, as a count of 0 would give the index -1.
  TQN_Path *lastShape() { return doc()[doc().Count() - 1]; }
  // Replies are compared as text, so member order and the lack of spaces count: id 7 gives
  // {"ok":true,"id":7}.
  std::string okId(int id) { return "{\"ok\":true,\"id\":" + std::to_string(id) + "}"; }
  std::string path(const TQN_Path *shape) { return "/shapes/" + std::to_string(shape->ID()); }

  // Whether the document writes, reads back into another editor and writes the same text.
  bool readsBackTheSame() {
    // Owns the bytes that the string_view below points into, so it has to stay alive and unchanged
    // while the content is read.
    const QByteArray written = projectFileBytes(editor);
    const std::unique_ptr<TProjectContent> content =
        readProjectContent(editor, std::string_view(written.constData(), std::size_t(written.size())));
    TScriptedUi readerUi;
    // A second editor with its own scripted UI and instance id takes the document, so the
    // fixture's editor keeps the one under test. It is declared after readerUi and is therefore
    // destroyed before it.
    TEditor reader{readerUi, {QStringLiteral("--instance-id"), QStringLiteral("2")}};
    reader.doc().adopt(*content->Document);
    // Compares byte for byte, so anything the reader adds or alters, such as a layer that was not
    // listed, makes this false.
    return projectFileBytes(reader) == written;
  }
};

// The request body holds only coordinates. Line type, layer and id must therefore come from the
// editor's state, which the test sets or reads beforehand.
TEST_F(McpShapeTest, LineTakesTheCurrentPenAndLayerAndIsOneUndoStep) {
  // A vertical line at x 5 from y -5 to 5, so the requested line along y 0 must meet it at (5, 0).
  TQN_Path *crossing = addLine({5, -5}, {5, 5});
  // Layer 3 and not 0, so that a route which ignored the active layer would show.
  editor.setActiveLayer(3);
  // Read after the crossing line is in place, since that line has an id of its own.
  const int expectedId = doc().LastID + 1;
  const std::size_t states = undoStates();

  EXPECT_EQ(ok200("POST", "/shapes/line", R"({"x1":0,"y1":0,"x2":10,"y2":0})"), okId(expectedId));
  TQN_Path *line = lastShape();
  EXPECT_EQ(line->ID(), expectedId);
  EXPECT_TRUE(line->isKind(TShapeKind::Line));
  EXPECT_TRUE(line->StartPt().exactlyEquals({0, 0}));
  EXPECT_TRUE(line->EndPt().exactlyEquals({10, 0}));
  EXPECT_EQ(line->FLayerID, 3);
  // Without paletteIdx the shape gets the current entry, here index 0, and carries that entry's
  // colour and thickness itself.
  EXPECT_EQ(line->FPalletIndex, 0);
  EXPECT_EQ(line->FColor, editor.pen().FPalletList[0]->Color());
  EXPECT_EQ(line->FThickness, editor.pen().FPalletList[0]->FThickness);
  EXPECT_EQ(undoStates(), states + 1);
  // Only some refresh is asked for; how many repaints one command causes is left open.
  EXPECT_GT(ui.canvasRefreshes, 0);
  // Its crossing with the other line is recorded.
  ASSERT_EQ(editor.doc().intersections().Count(), 1);
  const TIntersection *ict = editor.doc().intersections()[0];
  // Which of the two lines comes first in a record is not part of the contract, so both orders
  // pass.
  EXPECT_TRUE((ict->FPath1 == line && ict->FPath2 == crossing) || (ict->FPath1 == crossing && ict->FPath2 == line));
  EXPECT_NEAR(ict->FPoint.X, 5.0f, 1e-4f);
  EXPECT_NEAR(ict->FPoint.Y, 0.0f, 1e-4f);
}

TEST_F(McpShapeTest, PaletteIdxIsOneBasedAndOutOfRangeMeansCurrent) {
  struct Case {
    const char *extra;
    int paletteIndex;
  };
  // The request counts from 1 and the shape from 0: 3 is stored as 2, and 40 as 39, the highest
  // entry. 41 and 0 lie just outside. The text "3" and a number too big for a 32-bit int also fall
  // back to the current entry 0 and do not fail the request.
  const Case cases[] = {{R"("paletteIdx":3)", 2}, {R"("paletteIdx":40)", 39}, {R"("paletteIdx":41)", 0},
                        {R"("paletteIdx":0)", 0}, {R"("paletteIdx":"3")", 0}, {R"("paletteIdx":99999999999)", 0}};
  for (const Case &c : cases) {
    ok200("POST", "/shapes/line", std::string(R"({"x1":0,"y1":0,"x2":1,"y2":1,)") + c.extra + "}");
    EXPECT_EQ(lastShape()->FPalletIndex, c.paletteIndex) << c.extra;
    EXPECT_EQ(lastShape()->FColor, editor.pen().FPalletList[std::size_t(c.paletteIndex)]->Color()) << c.extra;
  }
  // The layer has to be listed before the request names it, or the request would be refused.
  doc().addLayer(7, QStringLiteral("seven"), true);
  ok200("POST", "/shapes/line", R"({"x1":0,"y1":0,"x2":1,"y2":1,"layerId":7})");
  EXPECT_EQ(lastShape()->FLayerID, 7);
}

// A shape on a layer the document does not list would make the reader add that layer, so
// the document would not read back the same: every creation route refuses such a layerId.
TEST_F(McpShapeTest, ALayerIdThatNamesNoLayerIsRefused) {
  // With layer 2 listed, the ids tried below are still free: 1 just under it, 3 just over it, and
  // the negative -1.
  doc().addLayer(2, QStringLiteral("two"), true);
  // A copy of the list, so it can show a layer that a refused request slipped in.
  const std::vector<int> layers = doc().Layers();
  struct Case {
    const char *path;
    const char *geometry;
  };
  // The geometry is valid for its route, which leaves layerId as the only ground for refusal. The
  // outer braces are missing because layerId is appended before the body is closed.
  const Case cases[] = {
      {"/shapes/line", R"("x1":1,"y1":2,"x2":11,"y2":2)"},
      {"/shapes/circle", R"("cx":1,"cy":2,"r":3)"},
      {"/shapes/arc", R"("cx":1,"cy":2,"r":3,"startAngle":0,"endAngle":1)"},
      {"/shapes/bezier", R"("points":[{"x":0,"y":0},{"x":1,"y":1},{"x":2,"y":1},{"x":3,"y":0}])"},
  };
  const std::size_t states = undoStates();
  for (const Case &c : cases) {
    for (const int layer : {1, -1, 3}) {
      const TMcpResponse r =
          call("POST", c.path, "{" + std::string(c.geometry) + ",\"layerId\":" + std::to_string(layer) + "}");
      EXPECT_EQ(r.status, 200) << c.path << " " << layer;
      EXPECT_EQ(r.body, R"({"error":"layerId )" + std::to_string(layer) + R"( names no layer of the document"})")
          << c.path << " " << layer;
    }
  }
  // Twelve requests, four routes with three ids, have run by now; one shape made by mistake among
  // them would show here.
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_EQ(undoStates(), states);
  EXPECT_EQ(doc().Layers(), layers);

  // A listed layer is taken, and the document reads back the same.
  for (const Case &c : cases) {
    ok200("POST", c.path, "{" + std::string(c.geometry) + R"(,"layerId":2})");
    EXPECT_EQ(lastShape()->FLayerID, 2) << c.path;
  }
  // The document now holds a line, a circle, an arc and a Bezier on layer 2, so all four kinds go
  // through the writer and the reader.
  EXPECT_TRUE(readsBackTheSame());
}

TEST_F(McpShapeTest, CircleArcAndBezierGeometry) {
  ok200("POST", "/shapes/circle", R"({"cx":10,"cy":20,"r":5})");
  TQN_Path *circle = lastShape();
  EXPECT_TRUE(circle->isKind(TShapeKind::Ellipse));
  EXPECT_TRUE(circle->Center().exactlyEquals({10, 20}));
  // Width and Height of an ellipse are full diameters, so r 5 gives 10.
  EXPECT_EQ(circle->Width(), 10.0f);
  EXPECT_EQ(circle->Height(), 10.0f);

  // A quarter turn from +x toward +y: clockwise on the screen.
  ok200("POST", "/shapes/arc", R"({"cx":10,"cy":20,"r":5,"startAngle":0,"endAngle":1.5707963})");
  TQN_Path *arc = lastShape();
  EXPECT_TRUE(arc->isKind(TShapeKind::Arc));
  // Angle 0 lies at centre plus radius, (10 + 5, 20), and comes out exactly. The end point goes
  // through a rounded quarter turn, so it is compared with a tolerance.
  EXPECT_TRUE(arc->StartPt().exactlyEquals({15, 20}));
  EXPECT_NEAR(arc->EndPt().X, 10.0f, 1e-5f);
  EXPECT_NEAR(arc->EndPt().Y, 25.0f, 1e-5f);
  // The request gives radians and the shape answers in degrees: 1.5707963 becomes 90.
  EXPECT_NEAR(arc->SweepAngle(), 90.0f, 1e-4f);
  // For an arc Width is the radius, unlike the diameter an ellipse reports: r 5 stays 5.
  EXPECT_EQ(arc->Width(), 5.0f);

  ok200("POST", "/shapes/bezier", R"({"points":[{"x":0,"y":0},{"x":1,"y":2},{"x":3,"y":2},{"x":4,"y":0}]})");
  TQN_Path *curve = lastShape();
  EXPECT_TRUE(curve->isKind(TShapeKind::Bezier));
  // The points arrive as start, two control points, end, so the second and third are stored as the
  // control points unchanged.
  EXPECT_TRUE(curve->BezierCp1().exactlyEquals({1, 2}));
  EXPECT_TRUE(curve->BezierCp2().exactlyEquals({3, 2}));
  EXPECT_TRUE(curve->EndPt().exactlyEquals({4, 0}));
}

// Requests that are refused (status 200) or fail (status 500) create nothing and use up
// no id.
TEST_F(McpShapeTest, BadCreationRequestsChangeNothing) {
  const std::string invalid = R"({"error":"invalid JSON body"})";
  struct Case {
    const char *path;
    std::string body;
    // The status tells two kinds of rejection apart. A body that is no JSON object, or a value of
    // the right type that is out of range, is answered with 200; a missing member or one of the
    // wrong type gives 500.
    int status;
    std::string reply;
  };
  // Some cases sit on an edge. [1,2] and "text" are valid JSON but no object. 3.0 and 1e3 have
  // whole values, yet are not written as integers and fail. A missing points array is refused like
  // one of wrong length, while points of another type fail. The radius 1e-50 is above zero in
  // double precision but becomes 0 in single. The ends 3 and 3.00001 differ by less than 0.0001 mm
  // and both round to 3.0000.
  const Case cases[] = {
      {"/shapes/line", "", 200, invalid},
      {"/shapes/line", "not json", 200, invalid},
      {"/shapes/line", "[1,2]", 200, invalid},
      {"/shapes/line", R"({"x1":1)", 200, invalid},
      {"/shapes/line", "\"text\"", 200, invalid},
      // Bytes that are not UTF-8 are read as U+FFFD.
      {"/shapes/line", "\xFF\xFE", 200, invalid},
      {"/shapes/circle", "{\"cx\":\"\xFF\",\"cy\":1,\"r\":1}", 500, R"({"error":"cx must be a number"})"},
      {"/shapes/line", R"({"x1":1,"y1":2,"x2":3})", 500, R"({"error":"missing member y2"})"},
      {"/shapes/line", R"({"x1":"1","y1":2,"x2":3,"y2":4})", 500, R"({"error":"x1 must be a number"})"},
      {"/shapes/line", R"({"x1":1,"y1":2,"x2":3,"y2":null})", 500, R"({"error":"y2 must be a number"})"},
      {"/shapes/line", R"({"x1":1,"y1":2,"x2":3,"y2":4,"paletteIdx":3.0})", 500,
       R"({"error":"paletteIdx must be an integer"})"},
      {"/shapes/line", R"({"x1":1,"y1":2,"x2":3,"y2":4,"layerId":1e3})", 500,
       R"({"error":"layerId must be an integer"})"},
      {"/shapes/circle", R"({"cx":1,"cy":2})", 500, R"({"error":"missing member r"})"},
      {"/shapes/bezier", R"({"points":[{"x":0,"y":0},{"x":1,"y":1},{"x":2,"y":2}]})", 200,
       R"({"error":"points must have exactly 4 elements [P0,C1,C2,P1]"})"},
      {"/shapes/bezier", R"({"paletteIdx":2})", 200,
       R"({"error":"points must have exactly 4 elements [P0,C1,C2,P1]"})"},
      {"/shapes/bezier", R"({"points":{"x":0}})", 500, R"({"error":"points must be an array"})"},
      {"/shapes/bezier", R"({"points":[{"x":0,"y":0},[1,1],{"x":2,"y":2},{"x":3,"y":3}]})", 500,
       R"({"error":"points[1] must be an object with x and y"})"},
      // Values out of range are refused.
      {"/shapes/line", R"({"x1":1e6,"y1":2,"x2":3,"y2":4})", 200,
       R"({"error":"x1 must be a finite number from -100000 to 100000"})"},
      {"/shapes/line", R"({"x1":1,"y1":2,"x2":3,"y2":-3e38})", 200,
       R"({"error":"y2 must be a finite number from -100000 to 100000"})"},
      {"/shapes/line", R"({"x1":1,"y1":2,"x2":3,"y2":4,"layerId":3000000000})", 200,
       R"({"error":"layerId is out of range"})"},
      {"/shapes/circle", R"({"cx":1,"cy":2,"r":1e30})", 200,
       R"({"error":"r must be a finite number from -100000 to 100000"})"},
      {"/shapes/arc", R"({"cx":1,"cy":2,"r":3,"startAngle":5000,"endAngle":1})", 200,
       R"({"error":"startAngle must be a finite number from -1000 to 1000"})"},
      {"/shapes/bezier", R"({"points":[{"x":0,"y":0},{"x":1,"y":1e7},{"x":2,"y":2},{"x":3,"y":3}]})", 200,
       R"({"error":"points.y must be a finite number from -100000 to 100000"})"},
      // Values in range whose outline would be millions of points (one request of these
      // used to take most of a gigabyte, and every GET /paths more).
      {"/shapes/arc", R"({"cx":0,"cy":0,"r":100000,"startAngle":-1000,"endAngle":1000})", 200, kTooLarge},
      {"/shapes/circle", R"({"cx":0,"cy":0,"r":100000})", 200, kTooLarge},
      {"/shapes/bezier",
       R"({"points":[{"x":-1e5,"y":-1e5},{"x":1e5,"y":-1e5},{"x":-1e5,"y":1e5},{"x":1e5,"y":1e5}]})", 200,
       kTooLarge},
      // Geometry no shape can have: no radius, or a line whose ends are one point (also
      // once rounded to 0.0001 mm as the document keeps lines).
      {"/shapes/circle", R"({"cx":1,"cy":2,"r":0})", 200, R"({"error":"r must be greater than 0"})"},
      {"/shapes/circle", R"({"cx":1,"cy":2,"r":-5})", 200, R"({"error":"r must be greater than 0"})"},
      {"/shapes/circle", R"({"cx":1,"cy":2,"r":1e-50})", 200, R"({"error":"r must be greater than 0"})"},
      {"/shapes/arc", R"({"cx":1,"cy":2,"r":-3,"startAngle":0,"endAngle":1})", 200,
       R"({"error":"r must be greater than 0"})"},
      {"/shapes/arc", R"({"cx":1,"cy":2,"r":0,"startAngle":0,"endAngle":1})", 200,
       R"({"error":"r must be greater than 0"})"},
      {"/shapes/line", R"({"x1":3,"y1":4,"x2":3,"y2":4})", 200,
       R"({"error":"a line needs two different end points"})"},
      {"/shapes/line", R"({"x1":3,"y1":4,"x2":3.00001,"y2":4})", 200,
       R"({"error":"a line needs two different end points"})"},
  };
  // Catches a route that draws an id first and rejects the request afterwards: the count of shapes
  // would still be 0, but this number would have moved.
  const int lastId = doc().LastID;
  const std::size_t states = undoStates();
  // The cases share one empty document, so the checks after the loop cover them together, and the
  // text after each comparison names the case that failed.
  for (const Case &c : cases) {
    const TMcpResponse r = call("POST", c.path, c.body);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body;
    EXPECT_EQ(r.body, c.reply) << c.path << " " << c.body;
  }
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_EQ(doc().LastID, lastId);
  EXPECT_EQ(undoStates(), states);
}

// An arc's sweep is folded into one turn before its outline is built: whole turns beyond
// the first are dropped, so the outline ends at the end angle.
TEST_F(McpShapeTest, ArcSweepsAreFoldedIntoOneTurn) {
  struct Case {
    double start, end;  // radians
    float sweep;        // degrees, worked out by hand
  };
  // Folding keeps the direction of the sweep: -372.423 degrees loses one turn and becomes -12.423,
  // not 347.577. The last case is shorter than a turn and must pass through unchanged.
  const Case cases[] = {
      {-1000.0, 1000.0, 111.559f},  // 114591.559 degrees, 318 whole turns
      {0.0, 7.0, 41.070f},          // 401.070
      {0.0, -6.5, -12.423f},        // -372.423
      {0.0, 1.5707963, 90.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.end);
    // std::to_string writes six decimals, so 1.5707963 is sent as 1.570796. That shifts the sweep
    // by about 0.00002 degrees, far inside the tolerance of 0.002.
    ok200("POST", "/shapes/arc",
          R"({"cx":0,"cy":0,"r":10,"startAngle":)" + std::to_string(c.start) + R"(,"endAngle":)" +
              std::to_string(c.end) + "}");
    const TQN_Path *arc = lastShape();
    EXPECT_NEAR(arc->SweepAngle(), c.sweep, 2e-3f);
    // Checks the outline as well as the stored sweep. With the centre at the origin and radius 10,
    // the last point must be 10 times the cosine and sine of the requested end angle, which whole
    // turns do not move.
    const TPointF last = arc->Data()[arc->Data().Count() - 1].Point;
    EXPECT_NEAR(last.X, 10.0 * std::cos(c.end), 0.01);
    EXPECT_NEAR(last.Y, 10.0 * std::sin(c.end), 0.01);
  }
  // Whole turns make one, also when single precision leaves a hair over (4 pi arrives as
  // 720.00002 degrees).
  for (const char *turns : {"12.566370614359172", "-12.566370614359172", "6.283185307179586"}) {
    // Two turns forward, two turns back and one turn, passed as text to keep all their digits.
    // Each must stay a full circle and not fold to a sweep of 0; the sign is not checked.
    ok200("POST", "/shapes/arc", R"({"cx":0,"cy":0,"r":10,"startAngle":0,"endAngle":)" + std::string(turns) + "}");
    EXPECT_NEAR(std::fabs(lastShape()->SweepAngle()), 360.0f, 1e-3f) << turns;
  }

  // A change to an outline beyond the bound leaves the arc as it was.
  TQN_Path *arc = lastShape();
  const std::size_t states = undoStates();
  // Each value is within its own limits here. It is the outline built from them together that is
  // refused, so the update has to measure it before it touches the arc.
  EXPECT_EQ(ok200("PUT", path(arc), R"({"cx":0,"cy":0,"r":100000,"startAngle":0,"endAngle":6})"), kTooLarge);
  EXPECT_EQ(arc->Width(), 10.0f);
  EXPECT_EQ(undoStates(), states);
}

TEST_F(McpShapeTest, UpdateReshapesByKindAndRenewsIntersections) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  addLine({5, -5}, {5, 5});
  // Sets up the one crossing at (5, 0), which the update has to drop when it moves the line away.
  editor.beginEdit().computeRecords(line);
  ASSERT_EQ(editor.doc().intersections().Count(), 1);
  const std::size_t states = undoStates();

  // Moves the line to x 20 to 30, clear of the other line at x 5, and changes its line type. Both
  // changes together must cost one undo state.
  EXPECT_EQ(ok200("PUT", path(line), R"({"paletteIdx":4,"x1":20,"y1":0,"x2":30,"y2":0})"), okId(line->ID()));
  EXPECT_TRUE(line->StartPt().exactlyEquals({20, 0}));
  EXPECT_TRUE(line->EndPt().exactlyEquals({30, 0}));
  EXPECT_EQ(line->FPalletIndex, 3);
  EXPECT_EQ(line->FColor, editor.pen().FPalletList[3]->Color());
  EXPECT_EQ(editor.doc().intersections().Count(), 0);
  EXPECT_EQ(undoStates(), states + 1);

  // Back across x 5, now at y 1, so the crossing has to be found again.
  ok200("PUT", path(line), R"({"x1":0,"y1":1,"x2":10,"y2":1})");
  EXPECT_EQ(editor.doc().intersections().Count(), 1);

  // Built by hand with an id from the document's counter. The document takes ownership in add, and
  // the raw pointer it returns is the one to use from then on.
  auto oval = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  oval->drawEllipsePath({0, 0}, 2, 2);
  TQN_Path *ellipse = editor.doc().add(std::move(oval), 0);
  // Different radii turn the circle into an ellipse of those semi-axes, with its records
  // renewed: it now reaches the line at y 1.
  EXPECT_EQ(ok200("PUT", path(ellipse), R"({"cx":1,"cy":2,"rx":3,"ry":4})"), okId(ellipse->ID()));
  EXPECT_TRUE(ellipse->isKind(TShapeKind::Ellipse));
  EXPECT_TRUE(ellipse->Center().exactlyEquals({1, 2}));
  // rx and ry are semi-axes, so 3 and 4 give a width of 6 and a height of 8.
  EXPECT_EQ(ellipse->Width(), 6.0f);
  EXPECT_EQ(ellipse->Height(), 8.0f);
  // One record is the crossing of the two lines. The other is the ellipse on the line at y 1: it
  // meets that height at x -1.9 and 3.9, and only 3.9 lies on the line, which starts at x 0. The
  // ellipse ends at x 4, short of the line at x 5.
  EXPECT_EQ(editor.doc().intersections().Count(), 2);
  // rx counts only together with ry. As ry is absent, r 1.5 sets both axes, and width and height
  // become 3.
  ok200("PUT", path(ellipse), R"({"cx":1,"cy":2,"rx":3,"r":1.5})");
  EXPECT_EQ(ellipse->Width(), 3.0f);
  EXPECT_EQ(ellipse->Height(), 3.0f);

  ok200("POST", "/shapes/arc", R"({"cx":0,"cy":0,"r":1,"startAngle":0,"endAngle":1})");
  TQN_Path *arc = lastShape();
  // Centre, radius and both angles are replaced at once: the start moves to (10 + 5, 20), and pi
  // radians become 180 degrees.
  ok200("PUT", path(arc), R"({"cx":10,"cy":20,"r":5,"startAngle":0,"endAngle":3.14159265})");
  EXPECT_TRUE(arc->StartPt().exactlyEquals({15, 20}));
  EXPECT_NEAR(arc->SweepAngle(), 180.0f, 1e-4f);

  // Geometry members of another kind are ignored; the line type still changes.
  TQN_Path *dot = addLine({0, 0}, {0, 0});
  // The line of no length only supplies a shape, which is turned into a dot at (3, 3) here.
  editor.modify(dot, [](TQN_Path &s) { s.drawDotPath({3, 3}, 1); });
  ok200("PUT", path(dot), R"({"x1":9,"y1":9,"x2":9,"y2":9,"cx":9,"paletteIdx":2})");
  EXPECT_TRUE(dot->Center().exactlyEquals({3, 3}));
  EXPECT_EQ(dot->FPalletIndex, 1);
}

// Everything is checked before anything changes: a rejected update leaves line type,
// geometry, intersections and history as they were.
TEST_F(McpShapeTest, RejectedUpdatesChangeNothing) {
  // One shape for each kind of geometry an update can carry is set up, so that every kind's checks
  // are run against a shape with known values.
  TQN_Path *line = addLine({0, 0}, {10, 0});
  addLine({5, -5}, {5, 5});
  editor.beginEdit().computeRecords(line);
  auto bezier = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  bezier->drawBezierPath({0, 0}, {1, 2}, {3, 2}, {4, 0});
  TQN_Path *curve = editor.doc().add(std::move(bezier), 0);
  auto oval = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  oval->drawEllipsePath({0, 0}, 2, 2);
  TQN_Path *ellipse = editor.doc().add(std::move(oval), 0);
  auto bow = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  // A quarter circle of radius 5 from (5, 0) to (0, 5); its Width must still be 5 at the end.
  bow->drawArcPath({0, 0}, {5, 5}, {5, 0}, {0, 5}, 90);
  TQN_Path *arc = editor.doc().add(std::move(bow), 0);
  const std::size_t states = undoStates();

  struct Case {
    TQN_Path *shape;
    std::string body;
    int status;
    std::string reply;
  };
  // Nearly all bodies pair a valid paletteIdx 5 with a fault elsewhere. A route that applied the
  // line type before checking the geometry would leave index 4 on the shape. Points that are no
  // array are refused with 200 here, whereas creation fails them with 500. An ellipse given rx
  // without ry falls back to r and reports that as missing.
  const Case cases[] = {
      {line, R"({"paletteIdx":5,"x1":0,"y1":0,"x2":0})", 500, R"({"error":"missing member y2"})"},
      {line, R"({"paletteIdx":5,"x1":0,"y1":0,"x2":0,"y2":2e6})", 200,
       R"({"error":"y2 must be a finite number from -100000 to 100000"})"},
      {curve, R"({"paletteIdx":5,"points":[{"x":0,"y":0}]})", 200,
       R"({"error":"bezier requires points:[P0,C1,C2,P1]"})"},
      {curve, R"({"paletteIdx":5,"points":7})", 200, R"({"error":"bezier requires points:[P0,C1,C2,P1]"})"},
      {curve, R"({"paletteIdx":5,"points":[{"x":0,"y":0},{"x":1},{"x":2,"y":2},{"x":3,"y":3}]})", 500,
       R"({"error":"missing member y"})"},
      {ellipse, R"({"paletteIdx":5,"cx":1,"cy":2,"rx":3})", 500, R"({"error":"missing member r"})"},
      {ellipse, R"({"paletteIdx":5.5,"cx":1,"cy":2,"r":3})", 500, R"({"error":"paletteIdx must be an integer"})"},
      {ellipse, R"({"paletteIdx":5,"cx":1,"cy":2,"r":-1})", 200, R"({"error":"r must be greater than 0"})"},
      {ellipse, R"({"paletteIdx":5,"cx":1,"cy":2,"rx":3,"ry":0})", 200, R"({"error":"ry must be greater than 0"})"},
      {line, R"({"paletteIdx":5,"x1":7,"y1":7,"x2":7,"y2":7})", 200,
       R"({"error":"a line needs two different end points"})"},
      {arc, R"({"paletteIdx":5,"cx":1,"cy":2,"r":-2,"startAngle":0,"endAngle":1})", 200,
       R"({"error":"r must be greater than 0"})"},
      {line, "{bad", 200, R"({"error":"invalid JSON body"})"},
  };
  for (const Case &c : cases) {
    const TMcpResponse r = call("PUT", path(c.shape), c.body);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.body, c.reply) << c.body;
  }
  // paletteIdx 5 would have been stored as 4, so 0 shows that no line type got through.
  for (const TQN_Path *s : {line, curve, ellipse, arc}) EXPECT_EQ(s->FPalletIndex, 0);
  EXPECT_EQ(arc->Width(), 5.0f);
  EXPECT_TRUE(line->EndPt().exactlyEquals({10, 0}));
  EXPECT_TRUE(curve->BezierCp1().exactlyEquals({1, 2}));
  EXPECT_EQ(ellipse->Width(), 2.0f);
  EXPECT_EQ(editor.doc().intersections().Count(), 1);
  EXPECT_EQ(undoStates(), states);

  // An unknown id is answered with status 200, ok false and the id repeated. An empty or
  // non-numeric id is turned down without any lookup result.
  EXPECT_EQ(ok200("PUT", "/shapes/424242", "{}"), R"({"ok":false,"error":"shape not found","id":424242})");
  EXPECT_EQ(ok200("PUT", "/shapes/", "{}"), R"({"error":"invalid id in path"})");
  EXPECT_EQ(ok200("PUT", "/shapes/x", "{}"), R"({"error":"invalid id in path"})");
}

// The reader gives every stitching hole its own line type: an update that changed it
// would not read back the same, so the member is left out.
TEST_F(McpShapeTest, AHoleKeepsItsLineType) {
  TQN_Path *hole = addHole({20, 20});
  // Colour and thickness are kept as values, because the hole itself is the object the request
  // might change.
  const auto holeColor = hole->FColor;
  const float holeThickness = hole->FThickness;

  // The request still succeeds. The note tells the caller that paletteIdx was left out, and it
  // appears only when that member was sent.
  EXPECT_EQ(ok200("PUT", path(hole), R"({"paletteIdx":3})"),
            "{\"ok\":true,\"id\":" + std::to_string(hole->ID()) +
                R"(,"note":"a stitching hole keeps its line type"})");
  EXPECT_EQ(hole->FPalletIndex, kStitchingHolePaletteIndex);
  EXPECT_EQ(hole->FColor, holeColor);
  EXPECT_EQ(hole->FThickness, holeThickness);
  // Without paletteIdx the reply is the plain one.
  EXPECT_EQ(ok200("PUT", path(hole), "{}"), okId(hole->ID()));

  EXPECT_TRUE(readsBackTheSame());
}

TEST_F(McpShapeTest, DeleteOneShapeWithItsRecords) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  TQN_Path *other = addLine({5, -5}, {5, 5});
  editor.beginEdit().computeRecords(line);
  // Makes the pointer tool refer to the shape about to go; the deletion has to clear this, or it
  // would dangle.
  editor.pointer().FFirstSelection = line;
  // Read now, because line must not be used once the request has deleted it.
  const int id = line->ID();
  const std::size_t states = undoStates();

  EXPECT_EQ(ok200("DELETE", "/shapes/" + std::to_string(id)), "{\"ok\":true,\"deletedId\":" + std::to_string(id) + "}");
  EXPECT_EQ(doc().Count(), 1);
  EXPECT_EQ(doc()[0], other);
  EXPECT_EQ(editor.doc().intersections().Count(), 0);
  EXPECT_EQ(editor.pointer().FFirstSelection, nullptr);
  EXPECT_EQ(undoStates(), states + 1);

  // The same id a second time finds nothing and must not add an undo state.
  EXPECT_EQ(ok200("DELETE", "/shapes/" + std::to_string(id)),
            "{\"ok\":false,\"error\":\"shape not found\",\"id\":" + std::to_string(id) + "}");
  EXPECT_EQ(ok200("DELETE", "/shapes/abc"), R"({"error":"invalid id"})");
  EXPECT_EQ(undoStates(), states + 1);
}

TEST_F(McpShapeTest, DeleteByIdList) {
  TQN_Path *a = addLine({0, 0}, {1, 0});
  TQN_Path *twin = addLine({0, 1}, {1, 1});
  // Gives two shapes one id, so the request shows that a listed id removes every shape that bears
  // it.
  twin->updateId(a->ID());
  TQN_Path *kept = addLine({0, 2}, {1, 2});
  const std::size_t states = undoStates();
  const std::string ids = std::to_string(a->ID());

  // deletedCount counts shapes and not list entries: the id listed twice removes the shape and its
  // twin, which makes 2. Ids without a shape are reported once each in the order they first
  // appear, so 99, 98, 99 becomes [99,98].
  EXPECT_EQ(ok200("DELETE", "/shapes", "{\"ids\":[" + ids + ",99," + ids + ",98,99]}"),
            R"({"ok":true,"deletedCount":2,"notFoundIds":[99,98]})");
  ASSERT_EQ(doc().Count(), 1);
  EXPECT_EQ(doc()[0], kept);
  EXPECT_EQ(undoStates(), states + 1);

  // An empty list deletes nothing and adds no undo state, whereas a request without any body
  // deletes the whole drawing.
  EXPECT_EQ(ok200("DELETE", "/shapes", R"({"ids":[]})"), R"({"ok":true,"deletedCount":0,"notFoundIds":[]})");
  EXPECT_EQ(undoStates(), states + 1);

  struct Case {
    std::string body;
    int status;
    std::string reply;
  };
  // Since a missing body means delete everything, a body that is present but unusable must be
  // refused and not taken as missing; this covers {} and a single space. 4294967296 is 2 to the
  // power of 32 and does not fit a 32-bit id.
  const Case cases[] = {
      {"{}", 200, R"({"error":"invalid JSON body"})"},
      {"[1]", 200, R"({"error":"invalid JSON body"})"},
      {" ", 200, R"({"error":"invalid JSON body"})"},
      {R"({"ids":"1"})", 500, R"({"error":"ids must be an array"})"},
      {R"({"ids":[1.5]})", 500, R"({"error":"ids element must be an integer"})"},
      {R"({"ids":[4294967296]})", 200, R"({"error":"ids holds an id out of range"})"},
  };
  for (const Case &c : cases) {
    const TMcpResponse r = call("DELETE", "/shapes", c.body);
    EXPECT_EQ(r.status, c.status) << c.body;
    EXPECT_EQ(r.body, c.reply) << c.body;
  }
  EXPECT_EQ(doc().Count(), 1);
}

TEST_F(McpShapeTest, DeleteEverythingKeepsLayersAndCounterAndCanBeUndone) {
  doc().addLayer(1, QStringLiteral("second"), true);
  TQN_Path *line = addLine({0, 0}, {10, 0});
  addLine({5, -5}, {5, 5}, 1);
  editor.beginEdit().computeRecords(line);
  // Closes the setup as a command, so that the undo further down has a state with both shapes to
  // return to.
  commandFinished(editor);
  const int lastId = doc().LastID;

  EXPECT_EQ(ok200("DELETE", "/shapes"), R"({"ok":true,"deletedCount":2,"notFoundIds":[]})");
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_EQ(editor.doc().intersections().Count(), 0);
  EXPECT_EQ(doc().Layers().size(), 2u);
  // The counter does not start over, so ids of the deleted shapes are not handed out again.
  EXPECT_EQ(doc().LastID, lastId);

  const TJson undone = parseJsonText(ok200("POST", "/undo"));
  EXPECT_EQ(undone["undone"], true);
  EXPECT_EQ(undone["shapeCount"], 2);
}

// Every way a shape leaves the document, one after another on the same drawing: Delete,
// undo and redo, cut and paste, and the automation deletes, with a Bezier handle, the
// right-click item and an edge drag pointing at the shapes that go. Nothing may be left
// pointing at a freed shape (AddressSanitizer and LeakSanitizer watch the run).
TEST_F(McpShapeTest, EveryRemovalLetsGoOfTheShapeEverywhere) {
  TQN_Path *a = addLine({0, 0}, {10, 10});
  TQN_Path *b = addLine({0, 10}, {10, 0});
  editor.beginEdit().computeRecords(a);
  editor.beginEdit().computeRecords(b);
  commandFinished(editor);
  // Sets each editor member that can refer to a shape, as if a selection, a right click, a Bezier
  // edit, an edge drag and a stitch were all under way on it.
  const auto pointAtEverything = [&](TQN_Path *shape) {
    editor.pointer().FFirstSelection = shape;
    editor.pointer().FLastRightClickMousePosItem = shape;
    editor.pointer().FBezierEditInfo = {true, shape, true};
    auto edge = std::make_unique<TEdgeDraggingInfo>();
    edge->QNPath = shape;
    // Takes the first intersection record, or null when there is none, as happens once a single
    // shape is left.
    edge->FIntersection = editor.doc().intersections().Count() ? editor.doc().intersections()[0] : nullptr;
    editor.pointer().FDraggingEdges.push_back(std::move(edge));
    editor.tool().FLastStitch = shape;
  };
  const auto nothingPoints = [&] {
    EXPECT_EQ(editor.pointer().FFirstSelection, nullptr);
    EXPECT_EQ(editor.pointer().FLastRightClickMousePosItem, nullptr);
    EXPECT_EQ(editor.pointer().FBezierEditInfo.p, nullptr);
    EXPECT_TRUE(editor.pointer().FDraggingEdges.empty());
    EXPECT_EQ(editor.tool().FLastStitch, nullptr);
  };

  a->SetSelected(true);
  pointAtEverything(a);
  deleteSelectedShapes(editor);
  nothingPoints();
  EXPECT_EQ(editor.doc().intersections().Count(), 0);

  // From here on shapes are fetched through doc() and not through a and b, because a was deleted
  // and undo does not promise the same objects.
  actUndoExecute(editor);
  ASSERT_EQ(doc().Count(), 2);
  pointAtEverything(doc()[1]);
  actRedoExecute(editor);
  nothingPoints();

  TCopyBuffer buffer;
  doc()[0]->SetSelected(true);
  pointAtEverything(doc()[0]);
  actCutToClipboardExecute(editor, buffer);
  nothingPoints();
  ASSERT_EQ(doc().Count(), 0);
  editor.display().FUseMousePasteMode = false;
  // The document is empty at this point, so the shape that returns can only come from the buffer,
  // which must not depend on the one that was cut.
  pasteShapes(editor, buffer, {1, 1}, true, {});
  ASSERT_EQ(doc().Count(), 1);

  pointAtEverything(doc()[0]);
  const std::string pasted = std::to_string(doc()[0]->ID());  // read before the request deletes it
  EXPECT_EQ(ok200("DELETE", path(doc()[0])), "{\"ok\":true,\"deletedId\":" + pasted + "}");
  nothingPoints();
  // Brings the pasted shape back, so that deleting everything has a shape to remove as well.
  actUndoExecute(editor);
  ASSERT_EQ(doc().Count(), 1);
  pointAtEverything(doc()[0]);
  ok200("DELETE", "/shapes");
  nothingPoints();
  EXPECT_EQ(doc().Count(), 0);
}

}  // namespace
}  // namespace quillon::test
