/*
 * Checks TEditor from construction to destruction, with a scripted UI that supplies answers and
 * records captions and question keys. Configuration reaches an editor through its data folder, so
 * a test that needs particular settings writes qn_options.ini before constructing one. Settings
 * are checked on disk after the editor's scope has closed, which is why several editors sit in
 * their own braces. Other tests drive one living editor through language changes, captions, the
 * changed mark and intersection records.
 */
#include "shell/editor.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "i18n/multi_lang.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "shell/options.h"
#include "support/scripted_ui.h"
#include "support/test_env.h"

namespace quillon {
namespace {

using test::TScriptedUi;

const QStringList kNoDocument{QStringLiteral("--instance-id"), QStringLiteral("101010101")};

// Replaces the whole settings file, since WriteOnly truncates it. The file closes when f goes out
// of scope, so an editor built after the call sees the full text. ASSERT_TRUE needs a void
// function and leaves only this helper: the calling test runs on after a failed open.
void writeSettings(const QByteArray &text) {
  QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// A file that cannot be opened reads as empty, so a missing settings file fails the caller's
// contains() checks.
QByteArray readSettings() {
  QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(EditorStartUp, FirstRunCreatesTheDataFoldersAndAnEmptyDocument) {
  // The data folder itself does not exist yet on a first run.
  const QString data = QDir(test::testDataDir()).filePath(QStringLiteral("fresh/quillon"));
  // Must be set before the editor is built, because the constructor already creates the folders
  // under this path.
  qputenv("QUILLON_DATA_DIR", data.toUtf8());
  TScriptedUi ui;
  {
    TEditor editor(ui, kNoDocument);
    EXPECT_TRUE(QDir(data).exists());
    EXPECT_TRUE(QDir(data + "/repository").exists());
    EXPECT_TRUE(QDir(data + "/catalogs").exists());
    EXPECT_EQ(editor.appDataPath(), data);
    EXPECT_EQ(ui.caption, "Quillon ver3.7.9");
    EXPECT_EQ(editor.doc().PathList().Count(), 0);
    EXPECT_FALSE(editor.doc().PathList().IsChanged);
    EXPECT_EQ(editor.doc().PathList().PrintOffset().size(), 1u);
    EXPECT_EQ(editor.pen().FPalletList.size(), 40u);
    // The pen is that of line type #01.
    EXPECT_EQ(editor.pen().FCurrentColor, editor.pen().FPalletList[0]->Color());
    EXPECT_FLOAT_EQ(editor.pen().FCurrentThickness, editor.pen().FPalletList[0]->FThickness);
    EXPECT_FLOAT_EQ(editor.view().FScale, 10);
  }
  // The download question was asked once (declined by the script) and the answer kept.
  EXPECT_EQ(ui.boxKeys, QStringList{"askAutoDownload"});
  EXPECT_TRUE(QFile::exists(data + "/qn_options.ini"));
}

TEST(EditorStartUp, DownloadQuestionIsAskedOnlyUntilAnswered) {
  TScriptedUi ui;
  // The single scripted yes turns automatic downloads on and leaves notification off.
  ui.yesNoAnswers = {true};
  {
    TEditor editor(ui, kNoDocument);
    EXPECT_TRUE(editor.options().AutomaticallyDownloadLeatherSimImages);
    EXPECT_FALSE(editor.options().NotifyNewOrUpdatedSimImages);
    EXPECT_TRUE(editor.options().LeatherSimImageChoiseMade);
  }
  EXPECT_TRUE(readSettings().contains("ChoiseMade=1"));
  // The second editor finds ChoiseMade=1 in the file the first one left behind, so its own UI must
  // see no question.
  TScriptedUi again;
  { TEditor editor(again, kNoDocument); }
  EXPECT_TRUE(again.boxKeys.isEmpty());
}

TEST(EditorStartUp, LanguageFallsBackToEnglishAndPicksTheDefaultFont) {
  // ChoiseMade=1 keeps the download question out of this start-up.
  writeSettings("[General]\nLangID=xx\n[LeatherSim]\nChoiseMade=1\n");
  TScriptedUi ui;
  TEditor editor(ui, kNoDocument);
  // "xx" has no table; the system language of the test machine has none either except
  // English, which is the last resort.
  EXPECT_TRUE(editor.language().dictionary()->isSupported(editor.language().id()));
  // The language actually chosen replaces "xx" in the options.
  EXPECT_EQ(editor.options().LangID, editor.language().id());
  EXPECT_EQ(editor.doc().PathList().LayerCaption, editor.tr(QStringLiteral("lblLayerCaption")));
  // Installed fonts differ between machines, so the expected default depends on whether Helvetica
  // is listed.
  const bool hasHelvetica = editor.panel().FontNames.contains(QStringLiteral("Helvetica"));
  EXPECT_EQ(editor.options().DefaultFont, hasHelvetica ? "Helvetica" : "Arial");
}

TEST(EditorStartUp, SwitchingTheLanguageReachesTheSettingsAndTheDocument) {
  writeSettings("[General]\nLangID=en\n[LeatherSim]\nChoiseMade=1\n");
  TScriptedUi ui;
  TEditor editor(ui, kNoDocument);
  // Japanese comes first because the settings start in English: both rows are then real changes,
  // and the second shows the caption switching back.
  const struct {
    const char *code;
    QString layerCaption;
  } cases[] = {{"ja", QStringLiteral("レイヤー")}, {"en", QStringLiteral("Layer")}};
  for (const auto &c : cases) {
    editor.switchLanguage(QString::fromLatin1(c.code));
    EXPECT_EQ(editor.language().id(), c.code);
    EXPECT_EQ(editor.options().LangID, c.code);
    EXPECT_EQ(editor.doc().PathList().LayerCaption, c.layerCaption);
    // With an empty name the layer takes the current caption plus its id counted from one: in
    // English, id 1 becomes "Layer 2".
    const int layer = editor.doc().PathList().addLayer(-1, QString(), true);
    EXPECT_EQ(editor.doc().PathList().GetLayerName(layer), c.layerCaption + " " + QString::number(layer + 1));
  }
}

TEST(EditorStartUp, CaptionAndChangedMark) {
  TScriptedUi ui;
  TEditor editor(ui, kNoDocument);
  editor.updateCaption(QStringLiteral("/some/folder/pattern.qnd"));
  EXPECT_EQ(ui.caption, "pattern.qnd - Quillon ver3.7.9");
  editor.updateCaption(QString());
  EXPECT_EQ(ui.caption, "Quillon ver3.7.9");

  editor.setDocumentChanged(true);
  EXPECT_TRUE(editor.doc().PathList().IsChanged);
  EXPECT_GT(editor.doc().PathList().LastChangeTime, 40000.0);  // a date after 2009
  // Puts duplicates into the load report, so the zero below shows that clearing the changed mark
  // also resets the report.
  editor.loadReport().record(3, {}, {});
  editor.setDocumentChanged(false);
  EXPECT_FALSE(editor.doc().PathList().IsChanged);
  EXPECT_EQ(editor.loadReport().duplicatesRemoved(), 0);
}

TEST(EditorIntersections, NewShapesAndTheWholeDocument) {
  TScriptedUi ui;
  TEditor editor(ui, kNoDocument);
  // The line joins the document first, which takes ownership; its records are then computed
  // through the pointer that add returns.
  const auto addLine = [&](TPointF a, TPointF b) {
    auto line = std::make_unique<TQN_Path>(0, editor.pen().FCurrentColor, 1, TStrokeDash::Solid,
                                           editor.doc().PathList().getNextID());
    line->drawLinePath(a, b);
    TQN_Path *s = editor.doc().add(std::move(line), 0);
    editor.beginEdit().computeRecords(s);
    return s;
  };
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({5, -5}, {5, 5});
  ASSERT_EQ(editor.doc().intersections().Count(), 1);
  EXPECT_FLOAT_EQ(editor.doc().intersections()[0]->FPoint.X, 5);
  EXPECT_TRUE(editor.doc().intersections()[0]->FIsCrossing);

  editor.pointer().FIsShapeDragging = true;  // nothing is computed during a drag
  // This line meets a at (8, 0) and runs parallel to b, so it would add one record if the drag did
  // not suppress it.
  addLine({8, -5}, {8, 5});
  EXPECT_EQ(editor.doc().intersections().Count(), 1);
  editor.pointer().FIsShapeDragging = false;

  const std::size_t states = editor.FUndoStore.FUndoList.size();
  // Recalculating the whole document picks up the crossing skipped during the drag and stores
  // exactly one undo state.
  editor.btnRecalcIntersectionsClick();
  EXPECT_EQ(editor.doc().intersections().Count(), 2);
  EXPECT_TRUE(editor.display().FShow_intersections);
  EXPECT_EQ(editor.FUndoStore.FUndoList.size(), states + 1);
  // What remains is the crossing at (8, 0) between a and the third line.
  editor.beginEdit().dropRecords(b);
  EXPECT_EQ(editor.doc().intersections().Count(), 1);
  EXPECT_TRUE(editor.doc().intersections()[0]->FPath1 == a || editor.doc().intersections()[0]->FPath2 == a);
}

TEST(EditorShutDown, WritesTheSettingsFile) {
  writeSettings("[LeatherSim]\nChoiseMade=1\n");
  TScriptedUi ui;
  { TEditor editor(ui, kNoDocument); }
  // Neither section is in the text written above, so finding them shows that the editor wrote the
  // file on its way out.
  const QByteArray ini = readSettings();
  EXPECT_TRUE(ini.contains("[Version]\nAppVersion=3.7.9\n")) << ini.constData();
  EXPECT_TRUE(ini.contains("[LinePallet0]")) << ini.constData();
}

TEST(EditorStartUp, DataFolderThatCannotBeCreatedStopsStartUp) {
  // A file where the data folder should be.
  const QString blocker = QDir(test::testDataDir()).filePath(QStringLiteral("blocker"));
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // An ordinary file cannot hold a subfolder, so creating this path has to fail.
  qputenv("QUILLON_DATA_DIR", (blocker + "/quillon").toUtf8());
  TScriptedUi ui;
  EXPECT_THROW(TEditor(ui, kNoDocument), std::runtime_error);
}

}  // namespace
}  // namespace quillon
