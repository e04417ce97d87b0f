// The document and history routes through the server: a new empty document, and undo and
// redo with the depths of both stores.
#include <QDir>

#include "automation/mcp_test_util.h"
#include "shell/undo.h"
#include "support/test_env.h"

namespace quillon::test {
namespace {

using McpDocumentTest = McpServerTest;

constexpr const char *kLine = R"({"x1":0,"y1":0,"x2":10,"y2":0})";

TEST_F(McpDocumentTest, NewDocumentStartsAFreshHistoryAndKeepsTheIdCounter) {
  // The setup moves each thing checked later away from its starting value: layers, memo, active
  // layer, file name, palette, shapes and view. Otherwise a reset that did nothing could pass.
  doc().addLayer(1, QStringLiteral("second"), true);
  addLine({0, 0}, {10, 0}, 1);
  doc().Memo = QStringLiteral("notes");
  editor.setActiveLayer(1);
  editor.setFileName(QDir(testDocumentsDir()).filePath(QStringLiteral("old.qnd")));
  editor.pen().FPalletList[5]->FIsVisible = false;
  // Selection is a flag on every entry, so all are cleared first to make 7 the only selected one.
  for (auto &palette : editor.pen().FPalletList) palette->FIsSelected = false;
  editor.pen().FPalletList[7]->FIsSelected = true;
  ok200("POST", "/shapes/line", kLine);
  editor.view().FScale = 3.5f;
  editor.view().FOffset = {40, -12};
  // Read after the last shape is made, because the new document must go on counting from here.
  const int lastId = doc().LastID;

  EXPECT_EQ(ok200("POST", "/doc/new", "ignored body"), R"({"ok":true})");
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_EQ(doc().Layers().size(), 1u);
  EXPECT_EQ(doc().Memo, QString());
  EXPECT_EQ(editor.activeLayer(), 0);
  EXPECT_TRUE(editor.fileName().isEmpty());
  EXPECT_EQ(ui.caption, QStringLiteral("Quillon ver3.7.9"));
  EXPECT_TRUE(editor.pen().FPalletList[5]->FIsVisible);
  EXPECT_TRUE(editor.pen().FPalletList[0]->FIsSelected);
  EXPECT_FALSE(editor.pen().FPalletList[7]->FIsSelected);
  // The drawing colour has to follow the selection back to entry 0; resetting the flags alone
  // would leave the pen with another colour.
  EXPECT_EQ(editor.pen().FCurrentColor, editor.pen().FPalletList[0]->Color());
  EXPECT_FALSE(doc().IsChanged);
  // The one state is the empty drawing itself, which is why the undo below reports a depth of 1
  // and undoes nothing.
  EXPECT_EQ(undoStates(), 1u);
  EXPECT_TRUE(editor.FUndoStore.FRedoList.empty());
  // View All of an empty drawing.
  EXPECT_EQ(editor.view().FScale, 10.0f);
  EXPECT_TRUE(editor.view().FOffset.exactlyEquals({0, 0}));

  // Undo has nothing to step back to; the next shape continues the old numbering.
  EXPECT_EQ(ok200("POST", "/undo"), R"({"ok":true,"undone":false,"undoDepth":1,"redoDepth":0,"shapeCount":0})");
  EXPECT_EQ(ok200("POST", "/shapes/line", kLine), "{\"ok\":true,\"id\":" + std::to_string(lastId + 1) + "}");
}

// The undo depth includes the current state: 1 after a new document and 3 after two lines. Each
// step moves one state between the stores, so the two depths add up to 3 from then on.
TEST_F(McpDocumentTest, UndoAndRedoReportBothDepths) {
  ok200("POST", "/doc/new");
  EXPECT_EQ(ok200("POST", "/redo"), R"({"ok":true,"redone":false,"undoDepth":1,"redoDepth":0,"shapeCount":0})");
  ok200("POST", "/shapes/line", kLine);
  ok200("POST", "/shapes/line", kLine);
  EXPECT_EQ(ok200("POST", "/undo"), R"({"ok":true,"undone":true,"undoDepth":2,"redoDepth":1,"shapeCount":1})");
  EXPECT_EQ(ok200("POST", "/undo"), R"({"ok":true,"undone":true,"undoDepth":1,"redoDepth":2,"shapeCount":0})");
  // At depth 1 the request is still "ok" but changes nothing, and the two states waiting for redo
  // are kept.
  EXPECT_EQ(ok200("POST", "/undo"), R"({"ok":true,"undone":false,"undoDepth":1,"redoDepth":2,"shapeCount":0})");
  EXPECT_EQ(ok200("POST", "/redo"), R"({"ok":true,"redone":true,"undoDepth":2,"redoDepth":1,"shapeCount":1})");
  // The path is written in capitals to show that routes are matched without regard to case.
  EXPECT_EQ(ok200("POST", "/REDO"), R"({"ok":true,"redone":true,"undoDepth":3,"redoDepth":0,"shapeCount":2})");
  EXPECT_EQ(ok200("POST", "/redo"), R"({"ok":true,"redone":false,"undoDepth":3,"redoDepth":0,"shapeCount":2})");
}

}  // namespace
}  // namespace quillon::test
