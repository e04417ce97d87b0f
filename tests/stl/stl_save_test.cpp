// The STL export dialog's save without the dialog: no mesh, a cancelled question, the
// pattern's and the jig's saves with their suggested names, the one filter of the run,
// and the settings kept by the pattern's save only.
#include "stl/stl_save.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/folders.h"
#include "stl/stl_export.h"
#include "stl/stl_dialog_recorder.h"
#include "support/editor_fixture.h"

namespace quillon::test {

// Records the save's questions and messages; answers with `Answer`.
struct TRecordedSaveCalls {
  QString Answer;
  QStringList Asked;      // "filter|suggested name" per question
  QStringList Messages;   // "key|text" per message
  int SettingsSaved = 0;

  TSTLSaveCalls calls() {
    return {[this](const QString &key, const QString &text) { Messages << key + QLatin1Char('|') + text; },
            [this](const QString &filter, const QString &suggested) {
              Asked << filter + QLatin1Char('|') + suggested;
              return Answer;
            },
            [](const char *key) { return QStringLiteral("text of ") + QString::fromLatin1(key); },
            [this] { ++SettingsSaved; }};
  }
};

class STLSaveFlow : public EditorTest {
 protected:
  // A 40 x 20 rectangle of four lines, selected; `closed` false selects only one line.
  void handOver(bool closed) {
    bool first = true;
    for (auto [a, b] : {std::pair<TPointF, TPointF>{{0, 0}, {40, 0}}, {{40, 0}, {40, 20}}, {{40, 20}, {0, 20}},
                        {{0, 20}, {0, 0}}}) {
      addLine(a, b)->SetSelected(closed || first);
      first = false;
    }
    TRecordingSTLDialog dialog;
    actExportAsSTLExecute(editor, dialog);
    ASSERT_EQ(dialog.Shown, 1);
    exporter.SetupForExport(dialog.Input);
    exporter.BeginOpening();
    TSTLExportSettings s;
    s.EdgeTopMode = s.EdgeBottomMode = 0;
    exporter.RebuildPatternPreview(s);
    exporter.RebuildJigPreview(s);
  }
  QString documentsPath() const { return QDir(documentsDir()).absolutePath(); }

  TSTLExport exporter{[](const char *key) { return QString::fromLatin1(key); }};
  TSTLSaveFlow flow;
  TRecordedSaveCalls recorded;
  QTemporaryDir dir;
};

TEST_F(STLSaveFlow, WithoutAMeshOnlyTheMessageOfThatCase) {
  handOver(false);
  for (const bool jig : {false, true}) {
    recorded.Messages.clear();
    const bool saved = jig ? flow.SaveJigSTL(exporter, false, recorded.calls())
                           : flow.SavePatternSTL(exporter, false, recorded.calls());
    EXPECT_FALSE(saved);
    const QString key = exporter.NoMeshKey(jig);
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(recorded.Messages, QStringList{key + QStringLiteral("|text of ") + key});
  }
  EXPECT_TRUE(recorded.Asked.isEmpty());
  EXPECT_EQ(recorded.SettingsSaved, 0);
  EXPECT_TRUE(flow.SaveFilter().isEmpty());
}

TEST_F(STLSaveFlow, PatternThenJigShareTheFirstFilterAndStartInDocuments) {
  handOver(true);
  // Cancelled: nothing written, nothing kept, but the filter is fixed for the run.
  EXPECT_FALSE(flow.SavePatternSTL(exporter, false, recorded.calls()));
  EXPECT_EQ(recorded.SettingsSaved, 0);
  ASSERT_EQ(recorded.Asked.size(), 1);
  EXPECT_EQ(recorded.Asked[0].section(QLatin1Char('|'), 0, 0), QStringLiteral("STL files (*.stl)"));
  EXPECT_EQ(QDir(recorded.Asked[0].section(QLatin1Char('|'), 1)).absolutePath(), documentsPath());

  recorded.Answer = dir.filePath(QStringLiteral("piece.stl"));
  EXPECT_TRUE(flow.SavePatternSTL(exporter, false, recorded.calls()));
  EXPECT_GT(QFileInfo(recorded.Answer).size(), 84);
  EXPECT_EQ(recorded.SettingsSaved, 1);
  EXPECT_TRUE(recorded.Messages.isEmpty());

  recorded.Answer = dir.filePath(QStringLiteral("jig.stl"));
  EXPECT_TRUE(flow.SaveJigSTL(exporter, false, recorded.calls()));
  EXPECT_GT(QFileInfo(recorded.Answer).size(), 84);
  EXPECT_EQ(recorded.SettingsSaved, 1);  // the jig's save keeps no settings
  ASSERT_EQ(recorded.Asked.size(), 3);
  EXPECT_EQ(recorded.Asked[2].section(QLatin1Char('|'), 0, 0), QStringLiteral("STL files (*.stl)"));
  const QFileInfo suggested(recorded.Asked[2].section(QLatin1Char('|'), 1));
  EXPECT_EQ(suggested.fileName(), QStringLiteral("template"));
  EXPECT_EQ(QDir(suggested.absolutePath()).absolutePath(), documentsPath());
}

TEST_F(STLSaveFlow, AJigSavedFirstGivesTheShortFilter) {
  handOver(true);
  recorded.Answer = dir.filePath(QStringLiteral("jig.stl"));
  EXPECT_TRUE(flow.SaveJigSTL(exporter, false, recorded.calls()));
  EXPECT_EQ(flow.SaveFilter(), QStringLiteral("STL (*.stl)"));
  recorded.Answer = dir.filePath(QStringLiteral("piece.stl"));
  EXPECT_TRUE(flow.SavePatternSTL(exporter, false, recorded.calls()));
  EXPECT_EQ(recorded.Asked[1].section(QLatin1Char('|'), 0, 0), QStringLiteral("STL (*.stl)"));
}

}  // namespace quillon::test
