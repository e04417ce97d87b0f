// "Hide drawing lines": hidden exactly while the box is ticked and the leather simulator
// is the tool; the canvas repaints only when the value changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/display_state.h"
#include "shell/project_file.h"
#include "tools/document_commands.h"
#include "shell/tool_state.h"
#include "stitching/stitch_simulation_commands.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

class HideStrokeLines : public test::EditorTest {};

TEST_F(HideStrokeLines, FollowsTheBoxOnlyUnderTheLeatherSimulator) {
  struct Case {
    TTool tool;
    bool ticked;
    bool hidden;
  };
  const Case cases[] = {
      {TTool::LeatherSimulator, true, true},
      {TTool::LeatherSimulator, false, false},
      {TTool::Select, true, false},
      {TTool::Line, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tool) * 10 + c.ticked);
    editor.display().HideStrokeLines = false;
    editor.tool().FTool = c.tool;
    const int before = ui.canvasRefreshes;
    EXPECT_EQ(updateHideStrokeLines(editor, c.ticked), c.hidden);
    EXPECT_EQ(editor.display().HideStrokeLines, c.hidden);
    EXPECT_EQ(ui.canvasRefreshes - before, c.hidden ? 1 : 0);
  }
}

TEST_F(HideStrokeLines, LeavingTheLeatherSimulatorShowsTheLinesAgain) {
  editor.tool().FTool = TTool::LeatherSimulator;
  ASSERT_TRUE(updateHideStrokeLines(editor, true));
  EXPECT_FALSE(updateHideStrokeLines(editor, true));  // unchanged: no second repaint
  editor.tool().FTool = TTool::Select;
  EXPECT_TRUE(updateHideStrokeLines(editor, true));
  EXPECT_FALSE(editor.display().HideStrokeLines);
}

// The window unticks the box when a new or opened document takes the old one's place.
TEST_F(HideStrokeLines, NewAndOpenedDocumentsTellTheWindow) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath(QStringLiteral("piece.qnd"));
  addLine({0, 0}, {40, 0});
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(projectFileBytes(editor));
  }
  newDocument(editor);
  EXPECT_EQ(ui.documentReplacements, 1);
  ASSERT_TRUE(openProjectQuietly(editor, file));
  EXPECT_EQ(ui.documentReplacements, 2);
}

}  // namespace
}  // namespace quillon
