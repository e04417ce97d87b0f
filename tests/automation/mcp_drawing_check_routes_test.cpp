// The drawing-check routes through the server: the warning list, the repair of one shape
// and the whole-drawing regularisation, with their refusals.
#include "automation/mcp_test_util.h"
#include "platform/json_text.h"
#include "shell/command_end.h"
#include "shell/undo.h"
#include "shell/options.h"

namespace quillon::test {
namespace {

class McpDrawingCheckTest : public McpServerTest {
 protected:
  // Ends a command on the still empty drawing, so each test counts its undo steps from a recorded
  // state.
  McpDrawingCheckTest() { commandFinished(editor); }
};

TEST_F(McpDrawingCheckTest, DrawingCheckListsTheWarningsEvenWithTheOptionOff) {
  addLine({0, 0}, {10, 0});
  // This leaves a gap of 0.2 mm, reported at its middle, x = 10.1. The reply shows
  // 10.1000003814697 because the single-precision value is written with 15 digits.
  addLine({10.2f, 0}, {10.2f, 10});
  editor.changeOptions().ShowLintWarnings = false;
  const std::string body = ok200("GET", "/lint");
  EXPECT_EQ(body, R"j({"ok":true,"count":1,"warnings":[{"kind":"gap","x":10.1000003814697,"y":0.0,)j"
                  R"j("info":"Gap 0.2000 mm  endpoints (10.00000, 0.00000)\/(10.20000, 0.00000)"}]})j");
  // The request also fills the editor's own warning list, although the option to show warnings is
  // off.
  EXPECT_EQ(editor.drawingCheck().FLintWarnings.size(), 1u);
  editor.doc().clear();
  // The list is worked out again for each request, so the warning disappears with its shapes.
  EXPECT_EQ(ok200("GET", "/lint"), R"({"ok":true,"count":0,"warnings":[]})");
}

TEST_F(McpDrawingCheckTest, ResolveShapeRepairsOneShapeOrRefuses) {
  addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({10.1f, 0}, {10.1f, 10});
  const std::size_t states = undoStates();
  const std::string id = std::to_string(b->ID());
  EXPECT_EQ(ok200("POST", "/resolve_shape", R"({"shapeId":)" + id + "}"), R"({"ok":true,"id":)" + id + "}");
  // The start of b is moved by 0.1 mm exactly onto the end of the first line.
  EXPECT_TRUE(b->StartPt().exactlyEquals({10, 0}));
  EXPECT_EQ(undoStates(), states + 1);
  // Nothing left to repair: still "ok", no undo step.
  EXPECT_EQ(ok200("POST", "/resolve_shape", R"({"shapeId":)" + id + "}"), R"({"ok":true,"id":)" + id + "}");
  EXPECT_EQ(undoStates(), states + 1);

  EXPECT_EQ(ok200("POST", "/resolve_shape", "[1]"), R"({"error":"invalid JSON body"})");
  EXPECT_EQ(ok200("POST", "/resolve_shape", "{}"), R"({"error":"shapeId is required"})");
  EXPECT_EQ(ok200("POST", "/resolve_shape", R"({"shapeId":999})"), R"({"error":"shape not found","id":999})");
  // An id sent as text fails with status 500, even if its digits would name a shape.
  EXPECT_EQ(call("POST", "/resolve_shape", R"({"shapeId":"7"})").status, 500);
  EXPECT_EQ(undoStates(), states + 1);
}

TEST_F(McpDrawingCheckTest, RegularizeReportsItsAdjustments) {
  EXPECT_EQ(ok200("POST", "/regularize", "ignored"), R"({"ok":true,"adjusted":0})");
  addLine({0, 0}, {10, 10});
  // Starts 0.005 mm beside the end of the first line, a small miss for the regularisation to
  // remove.
  addLine({10.005f, 10}, {30, 40});
  const std::size_t states = undoStates();
  // The 2 counts line edits, the same number the status text below gives, and both edits together
  // are one undo step.
  EXPECT_EQ(ok200("POST", "/regularize"), R"({"ok":true,"adjusted":2})");
  EXPECT_EQ(undoStates(), states + 1);
  EXPECT_EQ(ui.statusTexts.back(), QStringLiteral("Regularized the whole drawing (2 line edits in 2 iterations)."));
}

}  // namespace
}  // namespace quillon::test
