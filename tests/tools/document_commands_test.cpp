// New and Open as the user reaches them: each leaves the drawing tool for the select tool,
// and an open ends with the drawing check of the document it opened; a failed open leaves
// the tool and the check as they were.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "edit/drawing_check.h"
#include "exchange/repository_commands.h"
#include "model/intersection.h"
#include "shell/undo.h"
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

// What an open gives, as text: every shape (ID, kind, stored ends, outline), every record
// (its shapes' IDs, crossing flag, point) and whether the history's current state holds each
// shape as it stands.
QString openedDocumentText(const TEditor &e) {
  QString text;
  const TShapeList &shapes = e.doc().PathList();
  for (const TQN_Path *s : shapes)
    text += QStringLiteral("%1 %2 (%3 %4) (%5 %6) %7\n")
                .arg(s->ID())
                .arg(s->kindName())
                .arg(s->StartPt().X)
                .arg(s->StartPt().Y)
                .arg(s->EndPt().X)
                .arg(s->EndPt().Y)
                .arg(QString::fromStdString(s->Data().toText()));
  for (const TIntersection *r : e.doc().intersections())
    text += QStringLiteral("record %1 %2 %3 (%4 %5)\n")
                .arg(r->FPath1->ID())
                .arg(r->FPath2->ID())
                .arg(r->FIsCrossing)
                .arg(r->FPoint.X, 0, 'f', 3)
                .arg(r->FPoint.Y, 0, 'f', 3);
  const std::vector<TUndoState> &states = e.FUndoStore.FUndoList;
  bool stored = !states.empty() && states.back().Shapes.size() == std::size_t(shapes.Count());
  for (int i = 0; stored && i < shapes.Count(); ++i) stored = states.back().Shapes[std::size_t(i)]->sameContent(*shapes[i]);
  text += stored ? QStringLiteral("history holds the document\n") : QStringLiteral("history differs\n");
  return text;
}

// A BEZIER whose stored ends no longer meet its outline (a file written so) is drawn again
// from its ends and handles, before its records and the history's first state are made,
// whichever way the document comes in: File > Open, the parts repository's open, the quiet
// open, the demo, the command line of a new window, recovery from an auto-save file. A
// BEZIER whose outline meets its ends is kept point for point.
TEST_F(DocumentCommandsTest, EveryWayInRedrawsABezierWhoseOutlineLeftItsEnds) {
  ASSERT_TRUE(folder.isValid());
  const auto addBezier = [&](TPointF a, TPointF b, TPointF storedStart) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawBezierPath(a, {a.X + 5, a.Y - 10}, {b.X - 5, b.Y - 10}, b);
    s->setStartPt(storedStart);
    return editor.doc().add(std::move(s), 0)->ID();
  };
  // The drifted curve's outline starts at (0, 0), its stored start is (0, 3): only the
  // rebuilt curve crosses the line at y = 1.5.
  const int moved = addBezier({0, 0}, {20, 0}, {0, 3});
  const int intact = addBezier({0, 40}, {20, 40}, {0, 40});
  const int line = addLine({-2, 1.5f}, {2, 1.5f})->ID();
  const TPathData intactOutline = doc()[1]->Data();
  const QString file = QDir(folder.path()).filePath(QStringLiteral("beziers.qnd"));
  editor.setFileName(file);
  writeProjectFile(editor, 1.0);
  ASSERT_EQ(editor.doc().intersections().Count(), 0);

  // Windows started for the command-line and recovery routes, each with its own answers.
  struct TWindow {
    TScriptedUi Ui;
    std::unique_ptr<TEditor> Editor;
  };
  std::vector<std::unique_ptr<TWindow>> windows;
  const auto start = [&](const QStringList &args) -> TEditor & {
    windows.push_back(std::make_unique<TWindow>());
    windows.back()->Editor = std::make_unique<TEditor>(windows.back()->Ui, args);
    return *windows.back()->Editor;
  };
  const auto openHere = [&](const std::function<void()> &open) -> TEditor & {
    newDocument(editor);
    open();
    return editor;
  };
  struct TWayIn {
    const char *Name;
    std::function<TEditor &()> Open;
  };
  const std::vector<TWayIn> waysIn = {
      {"File > Open",
       [&]() -> TEditor & {
         return openHere([&] {
           ui.fileAnswers.push_back(file);
           actLoadProjectExecute(editor);
         });
       }},
      {"openProject", [&]() -> TEditor & { return openHere([&] { openProject(editor, file); }); }},
      {"openProjectQuietly", [&]() -> TEditor & { return openHere([&] { openProjectQuietly(editor, file); }); }},
      {"demo",
       [&]() -> TEditor & {
         const QString demo = demoProjectFileName(editor);
         QDir().mkpath(QFileInfo(demo).path());
         QFile::remove(demo);
         QFile::copy(file, demo);
         return openHere([&] { openDemoProject(editor); });
       }},
      {"command line", [&]() -> TEditor & { return start({file}); }},
      {"recovery",
       [&]() -> TEditor & {
         QFile::copy(file, QDir(editor.appDataPath()).filePath(QStringLiteral("autosave_7.tmp")));
         return start({});
       }},
  };
  QString first;
  for (const TWayIn &way : waysIn) {
    SCOPED_TRACE(way.Name);
    TEditor &opened = way.Open();
    const TShapeList &shapes = opened.doc().PathList();
    ASSERT_EQ(shapes.Count(), 3);
    const TPathData &d = shapes[0]->Data();
    ASSERT_EQ(shapes[0]->ID(), moved);
    ASSERT_GE(d.Count(), 2);
    EXPECT_TRUE(pointNear(d[0].Point, {0, 3}, 1e-4));
    EXPECT_TRUE(pointNear(d[d.Count() - 1].Point, {20, 0}, 1e-4));
    EXPECT_EQ(shapes[1]->ID(), intact);
    EXPECT_EQ(shapes[1]->Data().toText(), intactOutline.toText());
    ASSERT_EQ(opened.doc().intersections().Count(), 1);
    const TIntersection &record = *opened.doc().intersections()[0];
    EXPECT_EQ(std::minmax(record.FPath1->ID(), record.FPath2->ID()), std::minmax(moved, line));
    EXPECT_EQ(opened.FUndoStore.FUndoList.size(), 1u);
    const QString text = openedDocumentText(opened);
    EXPECT_TRUE(text.endsWith(QStringLiteral("history holds the document\n"))) << text.toStdString();
    if (first.isEmpty())
      first = text;
    else
      EXPECT_EQ(text.toStdString(), first.toStdString());
  }
}

}  // namespace
}  // namespace quillon::test
