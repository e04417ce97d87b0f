// New and Open as the user reaches them: each leaves the drawing tool for the select tool,
// and an open ends with the drawing check of the document it opened; a failed open leaves
// the tool and the check as they were.
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "edit/drawing_check.h"
#include "shell/project_file.h"
#include "support/editor_fixture.h"
#include "support/near_points.h"
#include "tools/document_commands.h"
#include "tools/tool_change.h"

namespace quillon::test {
namespace {

struct TOpenEntry {
  const char *Name;
  std::function<bool(TEditor &, const QString &)> Open;
};

class DocumentCommandsTest : public EditorTest {
 protected:
  // The ways a user opens a document.
  std::vector<TOpenEntry> openRoutes() {
    return {
        {"openProject", [](TEditor &e, const QString &f) { return openProject(e, f); }},
        {"openProjectQuietly", [](TEditor &e, const QString &f) { return openProjectQuietly(e, f); }},
        {"actLoadProjectExecute",
         [this](TEditor &e, const QString &f) {
           ui.fileAnswers.push_back(f);
           actLoadProjectExecute(e);
           return e.fileName() == f;
         }},
    };
  }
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


TEST_F(DocumentCommandsTest, EveryOpenSwitchesToTheSelectToolAndChecksTheDrawing) {
  const std::vector<TOpenEntry> entries = openRoutes();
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

// A BEZIER whose stored ends no longer meet its outline (a file written so) is drawn again
// from its ends and handles by every open; a BEZIER whose outline meets its ends is kept
// point for point.
TEST_F(DocumentCommandsTest, EveryOpenRedrawsABezierWhoseOutlineLeftItsEnds) {
  ASSERT_TRUE(folder.isValid());
  const auto addBezier = [&](TPointF a, TPointF b, TPointF storedStart) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawBezierPath(a, {a.X + 5, a.Y - 10}, {b.X - 5, b.Y - 10}, b);
    s->setStartPt(storedStart);
    return editor.doc().add(std::move(s), 0)->ID();
  };
  const auto byId = [&](int id) -> const TQN_Path * {
    for (const TQN_Path *s : doc())
      if (s->ID() == id) return s;
    return nullptr;
  };
  const int moved = addBezier({0, 0}, {20, 0}, {0, 3});
  const int intact = addBezier({0, 40}, {20, 40}, {0, 40});
  const TPathData intactOutline = byId(intact)->Data();
  const QString file = QDir(folder.path()).filePath(QStringLiteral("beziers.qnd"));
  editor.setFileName(file);
  writeProjectFile(editor, 1.0);
  for (const TOpenEntry &entry : openRoutes()) {
    SCOPED_TRACE(entry.Name);
    newDocument(editor);
    ASSERT_TRUE(entry.Open(editor, file));
    const TQN_Path *b = byId(moved);
    ASSERT_NE(b, nullptr);
    const TPathData &d = b->Data();
    ASSERT_GE(d.Count(), 2);
    EXPECT_TRUE(pointNear(d[0].Point, {0, 3}, 1e-4));
    EXPECT_TRUE(pointNear(d[d.Count() - 1].Point, {20, 0}, 1e-4));
    const TQN_Path *kept = byId(intact);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Data().toText(), intactOutline.toText());
  }
}

}  // namespace
}  // namespace quillon::test
