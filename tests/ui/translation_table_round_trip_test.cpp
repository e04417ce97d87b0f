// The translation table a user saves from the Language menu ("Would like to contribute to
// translate Quillon...") imports back through "Import Translation TSV File..." with every
// phrase as the program holds it, line breaks included: the STL export's jig note shows
// its second line on a line of its own, not the characters "\n".
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "i18n/builtin_phrases.h"
#include "i18n/multi_lang.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/language.h"
#include "shell/ui/main_window.h"
#include "stl/ui/stl_export_dialog.h"
#include "support/dialog_answers.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"

namespace quillon {
namespace translation_table_round_trip_test {

class TranslationTableRoundTrip : public test::MainWindowFixture {
 protected:
  // The menu item of the Language menu with that text or object name.
  QAction *languageItem(const QString &textOrName) {
    for (QAction *a : window->miLanguage->actions())
      if (a->text() == textOrName || a->objectName() == textOrName) return a;
    return nullptr;
  }
  // The phrases the dictionary holds now, language by language.
  qsizetype heldPhrases() {
    const TMultiLang &dict = *editor().language().dictionary();
    qsizetype held = 0;
    for (const QString &code : dict.languageCodes()) held += dict.languageTable(code)->size();
    return held;
  }
};

TEST_F(TranslationTableRoundTrip, TheSavedTableImportsBackWithEveryPhraseAndLineBreak) {
  const QString file = QDir(test::testDataDir()).filePath(QStringLiteral("to_translate.tsv"));
  QFile::remove(file);
  test::TDialogAnswers answers(window.get());

  // Saved from the Language menu, then imported from it, each time a name typed into the
  // file dialog.
  QAction *save = languageItem(QStringLiteral("miBecomeATranslator"));
  ASSERT_NE(save, nullptr);
  answers.names = {file};
  save->trigger();
  settle();
  ASSERT_TRUE(QFile::exists(file));
  answers.names = {file};
  trigger("actImportTranslationFile");
  EXPECT_EQ(answers.fileDialogs, 2);
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(answers.boxes.empty());  // no error was reported

  // Every phrase of the program's table, and nothing else.
  const TMultiLang &dict = *editor().language().dictionary();
  qsizetype lineBreaks = 0;
  for (const TBuiltInPhrase &row : builtInPhrases()) {
    EXPECT_EQ(dict.getTranslation(row.LangID, row.Key), row.Phrase) << row.LangID.toStdString() << " " << row.Key.toStdString();
    lineBreaks += row.Phrase.count(u'\n');
  }
  EXPECT_GT(lineBreaks, 0);  // the table has phrases of more than one line
  EXPECT_EQ(heldPhrases(), qsizetype(builtInPhrases().size()));

  // English picked from the rebuilt menu; the STL export of a closed rectangle shows the
  // jig note with its line break.
  QAction *english = languageItem(QStringLiteral("English"));
  ASSERT_NE(english, nullptr);
  english->trigger();
  settle();
  const TPointF corners[] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
  for (int i = 0; i < 4; ++i) addLine(corners[i], corners[(i + 1) % 4])->SetSelected(true);
  commandFinished(editor());
  settle();
  QString note;
  answers.other = [&note](QWidget *modal) {
    auto *dialog = qobject_cast<TfrmSTLExportOptions *>(modal);
    if (!dialog) return false;
    QTest::mouseClick(dialog->rbModeJig, Qt::LeftButton);
    note = dialog->lblTplOuterWarn->text();
    dialog->reject();
    return true;
  };
  trigger("actExportAsSTL");
  settle();
  const QString expected = builtInEnglishPhrase(QStringLiteral("jig_outer_warn"));
  ASSERT_TRUE(expected.contains(u'\n'));
  EXPECT_EQ(note, expected);
  EXPECT_FALSE(note.contains(QStringLiteral("\\n")));
}

}  // namespace translation_table_round_trip_test
}  // namespace quillon
