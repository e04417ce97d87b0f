#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "exchange/ui/print_preview_window.h"
#include "exchange/ui/repository_window.h"
#include "exchange/ui/svg_export_options_dialog.h"
#include "i18n/builtin_phrases.h"
#include "i18n/multi_lang.h"
#include "library/ui/catalog_item.h"
#include "library/ui/pdf_page_picker.h"
#include "maker/ui/box_joint_window.h"
#include "maker/ui/dice_cup_dialog.h"
#include "maker/ui/dye_simulator.h"
#include "maker/ui/jigsaw_dialog.h"
#include "maker/ui/letter_stamp_simulator.h"
#include "maker/ui/maker_launcher_window.h"
#include "maker/ui/watch_band_wizard.h"
#include "render/ui/color_picker.h"
#include "render/ui/edit_palette_dialog.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/ui/about_box.h"
#include "shell/ui/documents_window.h"
#include "shell/ui/font_list_dialog.h"
#include "shell/ui/language_ui.h"
#include "shell/ui/length_adjust_dialog.h"
#include "shell/ui/main_window.h"
#include "shell/ui/move_or_copy_dialog.h"
#include "shell/ui/options_dialog_window.h"
#include "shell/ui/shape_size_dialog.h"
#include "model/pricking_iron.h"
#include "stitching/ui/pricking_toolbox.h"
#include "stitching/ui/thread_picker.h"
#include "stl/ui/stl_export_dialog.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"

namespace quillon {

// Every dialog and tool window the program shows, made on the main window.
void openEveryDialog(TfrmQuil &window) {
  TEditor &editor = window.editor();
  const QList<QWidget *> dialogs = {
      new TfrmSVGExportOptions(&window), new TfrmPDFViewer(&window),         new TfrmBoxJoint(&window),
      new TfrmDiceCup(&window),          new TfrmDyeSimulator(&window),      new TfrmJigsaw(&window),
      new TfrmLetterStampSimulator(&window), new TfrmSecretFeatures(&window), new TfrmWatchWizard(&window),
      new TfrmColorPicker(&window),      new TfrmEditPallet(&window),        new TfrmAbout(&window),
      new TfrmDocuments(&window),        new TfrmFontList(&window),          new TfrmLengthAdjustDialog(&window),
      new TfrmMoveOrCopy(&window),       new TfrmOptions(&window),           new TfrmChangeShapeSize(&window),
      new TfrmChangeStitchingHoleType(editor, &window),
      new TThreadPickerForm(&window, editor.language().id(), false),
      new TfrmSTLExportOptions(&window), new TfrmPreview(editor, &window),   new TfrmCatalogItem(editor, &window),
  };
  for (QWidget *d : dialogs) {
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();  // translated as it is shown
  }
  if (auto *repository = window.findChild<TfrmRepository *>()) {
    repository->show();
    repository->hide();
  }
}

namespace {

const QStringList kAllCodes = {"ja", "en", "am", "de", "es", "fr", "it", "no",
                               "pl", "pb", "ro", "ru", "tr", "zh-cn", "uk"};

class LanguageTest : public test::MainWindowFixture {
 protected:
  QString phrase(const QString &code, const char *key) {
    return editor().language().dictionary()->getTranslation(code, QString::fromLatin1(key));
  }
  QList<QAction *> languageItems() {
    QList<QAction *> items;
    for (QAction *a : window->miLanguage->actions())
      if (a->property("languageCode").isValid()) items.append(a);
    return items;
  }
};

TEST_F(LanguageTest, LanguageMenuListsTheLanguagesByCodeThenTheFixedItems) {
  QStringList texts;
  for (QAction *a : window->miLanguage->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  const QStringList expected = {
      "Armenian", "Deutsch", "English", "Español", "Français", "Italiano", "日本語", "Norwegian",
      "Brazilian Portuguese", "Polski", "Romanian", "Русский", "Türkçe", "Українська мова",
      "简体中文(Simplified Chinese )", "-", "Would like to contribute to translate Quillon to your own language?",
      "Import Translation TSV File..."};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(window->miLanguage->title(), "言語(Language)");
}

// On a 1366 x 768 screen every shown button of the right-hand panel leaves at least an
// average character of room on either side of its caption, in French ("Guide du nombre
// d'or") and German as in English.
TEST_F(LanguageTest, RightPanelButtonsGiveTheirCaptionsRoom) {
  window->fitIntoScreen(QRect(0, 0, 1366, 768));
  auto *panel = window->findChild<QWidget *>(QStringLiteral("pnlRightButtons"));
  ASSERT_NE(panel, nullptr);
  for (const char *code : {"fr", "de", "en"}) {  // English last: the tests after expect it
    SCOPED_TRACE(code);
    window->applyLanguage(QString::fromLatin1(code));
    settle();
    int shown = 0;
    for (const QPushButton *b : panel->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
      if (b->isHidden()) continue;
      ++shown;
      const QFontMetrics metrics = b->fontMetrics();
      EXPECT_GE(b->width() - metrics.horizontalAdvance(b->text()), 2 * metrics.averageCharWidth())
          << b->text().toStdString() << " in a button " << b->width() << " px wide";
    }
    EXPECT_EQ(shown, 4);  // the guides, the boundary and the launcher
  }
}

TEST_F(LanguageTest, ApplyingALanguageTranslatesTheWindowChecksOneItemAndSavesTheChoice) {
  window->applyLanguage(QStringLiteral("de"));
  QStringList checked;
  for (QAction *a : languageItems())
    if (a->isChecked()) checked << a->text();
  EXPECT_EQ(checked, QStringList{"Deutsch"});
  EXPECT_EQ(editor().options().LangID, "de");
  EXPECT_EQ(editor().language().id(), "de");
  QFile ini(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("LangID=de"));

  // Menus, commands, tab pages and panel controls follow, and so does the way back.
  const auto texts = [this] {
    QStringList t;
    t << window->miFile->title() << window->findAction(QStringLiteral("actNewProject"))->text();
    t << window->tabConTop->tabText(window->tabConTop->indexOf(window->findChild<QWidget *>("tabTop_Line")));
    t << window->findChild<QLabel *>("lblMarkingPos2")->text();
    t << window->findChild<QComboBox *>("cmbCornerMode")->itemText(0);
    return t;
  };
  const QStringList german = texts();
  EXPECT_EQ(german, (QStringList{phrase("de", "miFile"), phrase("de", "actNewProject"), phrase("de", "tabTop_Line"),
                                 phrase("de", "lblMarkingPos2"), phrase("de", "cmbCornerMode_0")}));
  window->applyLanguage(QStringLiteral("en"));
  EXPECT_EQ(texts(), (QStringList{"&File", "New", "Line", "mm from the clicked Point", "SmartCorner"}));
  for (int i = 0; i < german.size(); ++i) EXPECT_NE(german[i], texts()[i]);
}

TEST_F(LanguageTest, InchModeSwapsTheMillimetreWordAndMillimetreModeBringsItBack) {
  auto *pos = window->findChild<QLabel *>("lblMarkingPos2");
  ASSERT_NE(pos, nullptr);
  auto *ruler = new QLabel(QStringLiteral("Ruler Length (mm):"), window.get());
  ruler->setObjectName(QStringLiteral("lblCI_RulerLength"));
  editor().changeOptions().SetUnitMode(umIN);
  translateForm(window.get(), window->translation());
  EXPECT_EQ(pos->text(), "in from the clicked Point");
  EXPECT_EQ(ruler->text(), "Ruler Length (mm):");
  // The SVG dot diameter shows in the unit of the window's lengths: its unit label and
  // the note on a blade of width zero name that unit.
  auto *svg = new TfrmSVGExportOptions(window.get());
  translateForm(svg, window->translation());
  EXPECT_EQ(svg->findChild<QLabel *>("Label5")->text(), "in");
  EXPECT_TRUE(svg->findChild<QLabel *>("lblSVG_BladeAsLine")->text().contains(QStringLiteral("0(zero)in")));
  delete svg;
  // A change of language in inch mode, then millimetres: the new language's text.
  window->applyLanguage(QStringLiteral("de"));
  editor().changeOptions().SetUnitMode(umMM);
  translateForm(window.get(), window->translation());
  EXPECT_EQ(pos->text(), phrase("de", "lblMarkingPos2"));
  window->applyLanguage(QStringLiteral("en"));
  EXPECT_EQ(pos->text(), "mm from the clicked Point");
}

TEST(LanguageUi, SwapsOnlyTheMillimetreWord) {
  const std::pair<const char *, const char *> cases[] = {
      {"mm from the clicked Point", "in from the clicked Point"},
      {"Gap mm", "Gap in"},
      {"a mm b mm", "a in b in"},
      {"Ruler Length (mm):", "Ruler Length (mm):"},
      {"5mm", "5mm"},
      {"mmm", "mmm"},
      {"mm", "in"},
      {"a strip of 1.8 mm round", "a strip of 1.8 mm round"},
      {"the 100 mm scale", "the 100 mm scale"},
      {"100mm", "100mm"},
      {"", ""},
  };
  for (const auto &[text, swapped] : cases) EXPECT_EQ(swapMillimetreWords(QString::fromUtf8(text)), swapped) << text;
}

// The label of a length box that follows the unit names the unit in any form.
TEST(LanguageUi, SwapsTheLengthUnitOfALengthBoxLabel) {
  const std::pair<const char *, const char *> cases[] = {
      {"Search distance (mm):", "Search distance (in):"},
      {"\xE6\x8E\xA2\xE7\xB4\xA2\xE8\xB7\x9D\xE9\x9B\xA2 (mm):", "\xE6\x8E\xA2\xE7\xB4\xA2\xE8\xB7\x9D\xE9\x9B\xA2 (in):"},
      {"set the width to 0(zero)mm in the toolbox", "set the width to 0(zero)in in the toolbox"},
      {"mm", "in"},
      {"1.00 mm", "1.00 in"},
      {"mmm", "mmm"},
      {"comma", "comma"},
      {"", ""},
  };
  for (const auto &[text, swapped] : cases) EXPECT_EQ(swapLengthUnit(QString::fromUtf8(text)), QString::fromUtf8(swapped)) << text;
}

TEST(LanguageUi, FitGrowsAFixedLabelUpToOnePointAboveItsTagAndNeverTouchesSmallFonts) {
  QWidget parent;
  auto *label = new QLabel(QStringLiteral("Hi"), &parent);
  QFont font = label->font();
  font.setPointSizeF(12);
  label->setFont(font);
  label->setFixedSize(600, 100);
  label->setProperty(kFitTagProperty, 16);
  fitTextToControl(label);
  EXPECT_GT(label->font().pointSizeF(), 12.0);
  EXPECT_LE(label->font().pointSizeF(), 17.0);

  auto *small = new QLabel(QStringLiteral("Hi"), &parent);
  font.setPointSizeF(9);
  small->setFont(font);
  small->setFixedSize(600, 100);
  fitTextToControl(small);
  EXPECT_EQ(small->font().pointSizeF(), 9.0);

  // A fixed-width button takes its text's width plus 25.
  auto *button = new QPushButton(QStringLiteral("A rather long caption"), &parent);
  button->setFixedWidth(40);
  fitTextToControl(button);
  const double w = QFontMetricsF(button->font()).size(Qt::TextShowMnemonic, button->text()).width();
  EXPECT_EQ(button->width(), int(std::nearbyint(w + 0.5)) + 25);
  // A group box keeps its size.
  auto *group = new QGroupBox(QStringLiteral("Group"), &parent);
  group->setFixedSize(30, 30);
  fitTextToControl(group);
  EXPECT_EQ(group->width(), 30);
}

TEST_F(LanguageTest, PrickingIronNamesFollowTheLanguageAndComeBack) {
  std::vector<std::string> before;
  for (const auto &g : editor().prickingIronFile().groups()) before.push_back(g->PrickingIron->Name);
  ASSERT_FALSE(before.empty());
  const auto diamond = std::find_if(before.begin(), before.end(), [](const std::string &n) { return n.rfind("Diamond ", 0) == 0; });
  ASSERT_NE(diamond, before.end());
  const std::size_t at = std::size_t(diamond - before.begin());

  window->applyLanguage(QStringLiteral("ja"));
  const std::string japanese = editor().prickingIronFile().groups()[at]->PrickingIron->Name;
  EXPECT_EQ(japanese, "菱目 " + diamond->substr(8));
  auto *tree = window->findChild<QTreeWidget *>("tvPrickingIrons");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->topLevelItem(int(at))->text(0).toStdString(), japanese);

  window->applyLanguage(QStringLiteral("en"));
  std::vector<std::string> after;
  for (const auto &g : editor().prickingIronFile().groups()) after.push_back(g->PrickingIron->Name);
  EXPECT_EQ(after, before);
}

// The iron toolbox's Kind box names the kinds as the built-in irons in the list beside it
// are named in the interface's language: Japanese words in Japanese, English words in every
// other language; each built-in iron's name begins with the kind its Kind box shows.
TEST_F(LanguageTest, TheToolboxKindsAreNamedAsTheBuiltInIronsInTheInterfacesLanguage) {
  const QStringList english = {"Diamond", "French", "Flat", "Round"};
  const QStringList japanese = {"菱目", "ヨーロッパ目", "平目", "丸目"};
  for (const QString code : {"en", "ja", "de", "ru", "zh-cn"}) {
    SCOPED_TRACE(code.toStdString());
    window->applyLanguage(code);
    TfrmChangeStitchingHoleType dialog(editor(), window.get());
    dialog.fillList();
    dialog.show();
    settle();
    QStringList kinds;
    for (int i = 0; i < dialog.cmbStitchingHoleType->count(); ++i) kinds << dialog.cmbStitchingHoleType->itemText(i);
    EXPECT_EQ(kinds, code == QLatin1String("ja") ? japanese : english) << kinds.join(QStringLiteral(", ")).toStdString();

    int builtIn = 0;
    for (int row = 0; row < dialog.lbPrickingIronGroups->count(); ++row) {
      dialog.lbPrickingIronGroups->setCurrentRow(row);
      settle();
      const TPrickingIronGroup *group = dialog.getSelectedGroup();
      ASSERT_NE(group, nullptr);
      if (!group->IsSystemGroup) continue;
      ++builtIn;
      const QString name = QString::fromStdString(group->PrickingIron->Name);
      EXPECT_TRUE(name.startsWith(dialog.cmbStitchingHoleType->currentText() + QLatin1Char(' ')))
          << name.toStdString() << " shows the kind " << dialog.cmbStitchingHoleType->currentText().toStdString();
    }
    EXPECT_EQ(builtIn, 20);
    dialog.hide();
  }
}

TEST_F(LanguageTest, ImportRebuildsTheMenuAndKeepsTheTextsOnCancelOrFailure) {
  window->applyLanguage(QStringLiteral("de"));
  const QString file = window->miFile->title();
  const int items = int(languageItems().size());

  whenModal([](QWidget *modal) {
    modal->close();
    return true;
  });
  window->actImportTranslationFileExecute();
  EXPECT_EQ(languageItems().size(), items);
  EXPECT_EQ(editor().language().dictionary()->getTranslation("de", "miFile"), file);

  const QString bad = QDir(test::testDataDir()).filePath(QStringLiteral("bad.tsv"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x\ttwo-letter-codes\ten\tde\nx\tmiFile\tFile\t\xff\n");
  f.close();
  bool errorShown = false;
  whenModal([&errorShown](QWidget *modal) {
    errorShown = qobject_cast<QMessageBox *>(modal) != nullptr;
    modal->close();
    return true;
  });
  window->importTranslationFile(bad);
  EXPECT_TRUE(errorShown);
  EXPECT_EQ(editor().language().dictionary()->getTranslation("de", "miFile"), file);
  EXPECT_EQ(languageItems().size(), items);

  // A file that reads: its languages make up the menu, nothing is checked and the texts
  // stay until a language is picked.
  const QString good = QDir(test::testDataDir()).filePath(QStringLiteral("good.tsv"));
  QFile g(good);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write("x\ttwo-letter-codes\ten\txx\nx\tLanguageName\tEnglish\tXx\nx\tmiFile\tFile\tXx-File\n");
  g.close();
  window->importTranslationFile(good);
  QStringList names;
  for (QAction *a : languageItems()) {
    names << a->text();
    EXPECT_FALSE(a->isChecked());
  }
  EXPECT_EQ(names, (QStringList{"English", "Xx"}));
  EXPECT_EQ(window->miFile->title(), file);
  languageItems().at(1)->trigger();
  EXPECT_EQ(window->miFile->title(), "Xx-File");
  EXPECT_TRUE(languageItems().at(1)->isChecked());
}

// A text that is a key rather than words: no blank, and one of the key shapes the
// program's component and message names take.
bool looksLikeKey(const QString &text, const std::set<QString> &keys) {
  static const QRegularExpression shape(
      QStringLiteral("^(act|mi|lbl|chk|rb|gb|btn|sb|frm|tab|cmb|ed|nb|jig_|mat_|edge_|stl_|lint|thread|LS_|BJ_|pm)"
                     "[A-Za-z0-9_]*[A-Z_][A-Za-z0-9_]*$"));
  return keys.count(text) > 0 || shape.match(text).hasMatch();
}

// Every text a user can read in the window and everything it owns, with where it is
// shown (the object's class and name, for the failure message).
struct TShownText {
  const QObject *Object;
  QString Text;
  QString Where;
};
QList<TShownText> visibleTexts(QWidget *window) {
  QList<TShownText> texts;
  const auto add = [&texts](const QObject *o, const QString &text) {
    if (text.isEmpty() || o->property("languageCode").isValid()) return;  // Language menu items name themselves
    const auto *w = qobject_cast<const QWidget *>(o);
    const QString window = w && w->window() ? QStringLiteral(" of ") + w->window()->objectName() : QString();
    texts.append({o, text, QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName() + window});
  };
  add(window, window->windowTitle());
  for (QObject *o : window->findChildren<QObject *>()) {
    if (auto *a = qobject_cast<QAction *>(o)) {
      add(a, a->text());
    } else if (auto *m = qobject_cast<QMenu *>(o)) {
      add(m, m->title());
    } else if (auto *t = qobject_cast<QTabWidget *>(o)) {
      for (int i = 0; i < t->count(); ++i) add(t->widget(i), t->tabText(i));
    } else if (auto *l = qobject_cast<QLabel *>(o)) {
      add(l, l->text());
    } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
      add(b, b->text());
      add(b, b->toolTip());
    } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
      add(g, g->title());
    } else if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow()) {
      add(w, w->windowTitle());
    }
  }
  return texts;
}

// The accept button of every dialog shows the phrase of its own key in every language,
// not that of another dialog's button of the same name (the thread picker's, the toolbox's
// and Edit Line Settings' "OK" read "Save STL..." when the STL export's key came through
// the name).
TEST_F(LanguageTest, EveryAcceptButtonShowsItsOwnPhrase) {
  TEditor &ed = editor();
  struct Case {
    std::function<QDialog *()> make;
    const char *button;
    const char *key;
  };
  const Case cases[] = {
      {[&] { return new TThreadPickerForm(window.get(), ed.language().id(), false); }, "btnOK", "commonOK"},
      {[&] { return new TfrmChangeStitchingHoleType(ed, window.get()); }, "Button1", "commonOK"},
      {[&] { return new TfrmCatalogItem(ed, window.get()); }, "Button1", "btnCatalogOK"},
      {[&] { return new TfrmSTLExportOptions(window.get()); }, "btnOK", "btnOK"},
      {[&] { return new TfrmJigsaw(window.get()); }, "btnJIGSAW_OK", "btnJIGSAW_OK"},
      {[&] { return new TfrmDiceCup(window.get()); }, "btnDC_OK", "btnDC_OK"},
      {[&] { return new TfrmEditPallet(window.get()); }, "btnOK", "commonOK"},
  };
  for (const QString code : {"en", "ja", "zh-cn", "ru"}) {
    window->applyLanguage(code);
    for (const Case &c : cases) {
      std::unique_ptr<QDialog> dialog(c.make());
      dialog->show();  // translated as it is shown
      settle();
      auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(c.button));
      ASSERT_TRUE(button) << dialog->objectName().toStdString() << " " << c.button;
      EXPECT_EQ(button->text(), phrase(code, c.key))
          << code.toStdString() << ": " << dialog->objectName().toStdString() << " " << c.button;
      dialog->hide();
    }
  }
}

// The first-run question and the print calibration notice name the settings command as
// the window's menu shows it in every language: the Edit menu's title, then its item.
TEST_F(LanguageTest, MessagesNameTheOptionsItemAsTheMenuShowsIt) {
  QAction *options = window->findAction(QStringLiteral("actOpenOptions"));
  ASSERT_TRUE(options);
  ASSERT_TRUE(window->miEdit->actions().contains(options));
  for (const QString &code : kAllCodes) {
    SCOPED_TRACE(code.toStdString());
    window->applyLanguage(code);
    QString edit = window->miEdit->title();
    edit.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&'));
    const QString item = QLatin1Char('[') + edit + QStringLiteral("]->[") + options->text() + QLatin1Char(']');
    for (const char *key : {"askAutoDownload", "MSPrint2PDF"}) {
      // A language without a phrase of its own shows the English one.
      const QString text = phrase(code, key);
      if (code != QLatin1String("en") && text == phrase(QStringLiteral("en"), key)) continue;
      EXPECT_TRUE(text.contains(item)) << key << " does not name " << item.toStdString() << ": "
                                                         << text.toStdString();
    }
  }
  EXPECT_TRUE(phrase(QStringLiteral("en"), "askAutoDownload").contains(QStringLiteral("[Edit]->[Options...]")));
}

TEST_F(LanguageTest, NoWindowShowsARawKeyInAnyLanguage) {
  std::set<QString> keys;
  for (const TBuiltInPhrase &row : builtInPhrases()) keys.insert(row.Key);
  for (const QString &code : kAllCodes) {
    SCOPED_TRACE(code.toStdString());
    window->applyLanguage(code);
    openEveryDialog(*window);
    settle();
    for (const TShownText &t : visibleTexts(window.get()))
      EXPECT_FALSE(looksLikeKey(t.Text, keys)) << t.Text.toStdString() << " in " << t.Where.toStdString();
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w != window.get() && w->isVisible() && w->windowType() != Qt::Popup) w->close();
    settle();
  }
}

// In German every control that has a German phrase of its own shows it: no English
// phrase of a key is left where the German one differs.
TEST_F(LanguageTest, NoEnglishPhraseIsLeftInGerman) {
  // English phrases that no key keeps in German.
  std::map<QString, QString> englishToKey;
  std::set<QString> keptSomewhere;
  const TMultiLang &dict = *editor().language().dictionary();
  for (const TBuiltInPhrase &row : builtInPhrases()) {
    if (row.LangID != QLatin1String("en")) continue;
    if (dict.getTranslation("de", row.Key) != row.Phrase)
      englishToKey[row.Phrase] = row.Key;
    else
      keptSomewhere.insert(row.Phrase);
  }
  for (const QString &phrase : keptSomewhere) englishToKey.erase(phrase);
  window->applyLanguage(QStringLiteral("de"));
  openEveryDialog(*window);
  settle();
  QStringList left;
  for (const TShownText &t : visibleTexts(window.get()))
    if (englishToKey.count(t.Text)) left << t.Text + QStringLiteral(" (") + englishToKey[t.Text] + QStringLiteral(") in ") + t.Where;
  left.removeDuplicates();
  EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral("\n")).toStdString();
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w != window.get() && w->isVisible()) w->close();
}

// Every text that reads the same in English and in German is one the table gives the same
// in both (names, units, "OK"): nothing is left in English because it has no key.
TEST_F(LanguageTest, EveryTextChangesWithTheLanguageUnlessTheTableKeepsIt) {
  std::set<QString> same;
  const TMultiLang &dict = *editor().language().dictionary();
  for (const TBuiltInPhrase &row : builtInPhrases())
    if (row.LangID == QLatin1String("en") && dict.getTranslation("de", row.Key) == row.Phrase) same.insert(row.Phrase);
  openEveryDialog(*window);
  settle();
  window->applyLanguage(QStringLiteral("en"));
  settle();
  std::map<const QObject *, QStringList> english;
  for (const TShownText &t : visibleTexts(window.get())) english[t.Object] << t.Text;
  window->applyLanguage(QStringLiteral("de"));
  settle();
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
  // Names, numbers, the status line's fixed format and the toolbox's rotation unit
  // ("degree", a unit label as "mm" is) read the same in every language; the Language
  // menu keeps its own texts.
  static const QRegularExpression kept(
      QStringLiteral("^(Quillon ver|Scale .*Pos: |DXF R1[24]$|HEX$|rgb\\(|DPI:?$|Active DPI$|degree$)"));
  QList<const QObject *> languageMenu{window->miLanguage, window->miLanguage->menuAction()};
  for (QAction *a : window->miLanguage->actions()) languageMenu << a;
  QStringList left;
  for (const TShownText &t : visibleTexts(window.get())) {
    QString text = t.Text;
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (english[t.Object].contains(t.Text) && !same.count(text) && word.match(text).hasMatch() &&
        !kept.match(text).hasMatch() && !languageMenu.contains(t.Object))
      left << t.Text + QStringLiteral(" in ") + t.Where;
  }
  left.removeDuplicates();
  EXPECT_TRUE(left.isEmpty()) << left.size() << " texts:\n" << left.join(QStringLiteral("\n")).toStdString();
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w != window.get() && w->isVisible()) w->close();
}

}  // namespace
}  // namespace quillon
