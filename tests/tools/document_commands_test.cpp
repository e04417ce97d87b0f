// New and Open as the user reaches them: each leaves the drawing tool for the select tool,
// and an open ends with the drawing check of the document it opened; a failed open leaves
// the tool and the check as they were.
#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include "edit/drawing_check.h"
#include "shell/project_file.h"
#include "support/editor_fixture.h"
#include "tools/document_commands.h"
#include "tools/tool_change.h"

namespace quillon::test {
namespace {

class DocumentCommandsTest : public EditorTest {
 protected:
  QTemporaryDir folder;
  QString gapFile() const { return QDir(folder.path()).filePath(QStringLiteral("gap.qnd")); }

  // Saves two lines with a 0.1 mm gap (one finding of the check), then starts afresh with
  // the line tool down and no findings.
  void saveGapDocumentAndLeaveIt() {
    addLine({0, 0}, {10, 0});
    addLine({10.1f, 0}, {10.1f, 10});
    editor.setFileName(gapFile());
    writeProjectFile(editor, 1.0);
    newDocument(editor);
    sbToolsClick(editor, TTool::Line);
    ASSERT_TRUE(editor.drawingCheck().FLintWarnings.empty());
  }
};

struct TOpenEntry {
  const char *Name;
  std::function<bool(TEditor &, const QString &)> Open;
};

TEST_F(DocumentCommandsTest, EveryOpenSwitchesToTheSelectToolAndChecksTheDrawing) {
  const TOpenEntry entries[] = {
      {"openProject", [](TEditor &e, const QString &f) { return openProject(e, f); }},
      {"openProjectQuietly", [](TEditor &e, const QString &f) { return openProjectQuietly(e, f); }},
      {"actLoadProjectExecute",
       [this](TEditor &e, const QString &f) {
         ui.fileAnswers.push_back(f);
         actLoadProjectExecute(e);
         return e.fileName() == f;
       }},
  };
  ASSERT_TRUE(folder.isValid());
  saveGapDocumentAndLeaveIt();
  for (const TOpenEntry &entry : entries) {
    SCOPED_TRACE(entry.Name);
    newDocument(editor);
    sbToolsClick(editor, TTool::Line);
    // A missing file changes nothing.
    EXPECT_FALSE(entry.Open(editor, QDir(folder.path()).filePath(QStringLiteral("missing.qnd"))));
    EXPECT_EQ(editor.tool().FTool, TTool::Line);
    ASSERT_TRUE(entry.Open(editor, gapFile()));
    EXPECT_EQ(editor.tool().FTool, TTool::Select);
    EXPECT_EQ(doc().Count(), 2);
    ASSERT_EQ(editor.drawingCheck().FLintWarnings.size(), 1u);
    EXPECT_EQ(editor.drawingCheck().FLintWarnings[0].Kind, TLintKind::lkGap);
  }
}

TEST_F(DocumentCommandsTest, NewSwitchesToTheSelectToolAndClearsTheFindings) {
  ASSERT_TRUE(folder.isValid());
  saveGapDocumentAndLeaveIt();
  ASSERT_TRUE(openProject(editor, gapFile()));
  sbToolsClick(editor, TTool::Offset);
  actNewProjectExecute(editor);  // the document is unchanged since it was opened: no question
  EXPECT_EQ(editor.tool().FTool, TTool::Select);
  EXPECT_FALSE(editor.tool().FIsOffsetMode);
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_TRUE(editor.drawingCheck().FLintWarnings.empty());
}

}  // namespace
}  // namespace quillon::test
