// The small dialogs, the help windows, the project memo and the new-window launch.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/json_text.h"
#include "platform/text_limit.h"
#include "shell/editor.h"
#include "shell/launch_instance.h"
#include "shell/options.h"
#include "exchange/print_job.h"
#include "exchange/print_layout.h"
#include "exchange/ui/print_preview_window.h"
#include "shell/ui/about_box.h"
#include "shell/ui/documents_window.h"
#include "shell/ui/font_list_dialog.h"
#include "shell/ui/launch_hud.h"
#include "shell/ui/length_adjust_dialog.h"
#include "shell/ui/main_window.h"
#include "shell/ui/move_or_copy_dialog.h"
#include "shell/ui/number_box.h"
#include "shell/ui/project_memo.h"
#include "shell/ui/ribbon_pages.h"
#include "shell/ui/shape_size_dialog.h"
#include "support/event_deadline.h"
#include "support/next_modal.h"
#include "support/recording_starter.h"
#include "tools/document_commands.h"
#include "tools/draw_tools.h"
#include "tools/key_commands.h"
#include "support/settle.h"
#include "support/test_env.h"

namespace quillon {

void writeAnsweredSettings();  // main_window_test.cpp

namespace {

using test::settle;

void typeAndEnter(TNumberBox *box, const QString &text) {
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
  settle();
}

TEST(SmallDialogs, TheMoveDialogEvaluatesTypedArithmeticAndStaysOpen) {
  TfrmMoveOrCopy dialog;
  TQN_Options options;
  dialog.setUnitMode(options);
  dialog.show();
  typeAndEnter(dialog.nbDistanceX, QStringLiteral("25.4*2"));
  EXPECT_DOUBLE_EQ(dialog.nbDistanceX->Value(), 50.8);
  EXPECT_TRUE(dialog.isVisible());
  // Not arithmetic: an error box, and the value stays.
  const QString error = test::nextMessageBoxText([&] { typeAndEnter(dialog.nbDistanceX, QStringLiteral("2*-3")); });
  EXPECT_FALSE(error.isEmpty());
  EXPECT_DOUBLE_EQ(dialog.nbDistanceX->Value(), 50.8);
  // An emptied box shows 0; "Reset values" sets both to 0.
  dialog.nbDistanceY->selectAll();
  QTest::keyClick(dialog.nbDistanceY, Qt::Key_Backspace);
  EXPECT_EQ(dialog.nbDistanceY->cleanText(), QStringLiteral("0"));
  dialog.btnMOC_reset_values->click();
  EXPECT_DOUBLE_EQ(dialog.nbDistanceX->Value(), 0);
}

TEST(SmallDialogs, TheMoveDialogConvertsItsBoxesOnceForInches) {
  TfrmMoveOrCopy dialog;
  dialog.nbDistanceX->setExactValue(25.4);
  TQN_Options options;
  options.SetUnitMode(umIN);
  dialog.setUnitMode(options);
  EXPECT_DOUBLE_EQ(dialog.nbDistanceX->Value(), 1.0);
  EXPECT_NEAR(dialog.nbDistanceX->maximum(), 1000 / 25.4, 1e-6);
  dialog.setUnitMode(options);  // no change of unit: nothing converted again
  EXPECT_DOUBLE_EQ(dialog.nbDistanceX->Value(), 1.0);
  EXPECT_DOUBLE_EQ(dialog.boxMm(dialog.nbDistanceX), 25.4);
}

TEST(SmallDialogs, TheShapeSizeDialogEvaluatesAndClosesWithOkOnEnter) {
  TfrmChangeShapeSize dialog;
  TQN_Options options;
  dialog.setUnitMode(options);
  dialog.showTab(TfrmChangeShapeSize::TTab::Arc);
  EXPECT_EQ(dialog.TabControl1->currentWidget()->objectName(), QStringLiteral("arc"));
  dialog.show();
  typeAndEnter(dialog.nbArcRadius, QStringLiteral("25.4*2"));
  EXPECT_DOUBLE_EQ(dialog.nbArcRadius->Value(), 50.8);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  // A text that is not arithmetic is refused in an error box: the box keeps its value and
  // the dialog stays open.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  const QString error =
      test::nextMessageBoxText([&] { typeAndEnter(dialog.nbArcAngle, QStringLiteral("SQRT(2.5)")); });
  EXPECT_FALSE(error.isEmpty());
  EXPECT_DOUBLE_EQ(dialog.nbArcAngle->Value(), 45);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.isVisible());
}

TEST(SmallDialogs, TheStretchDialogEnablesTheBoxOfTheChosenCompensation) {
  TfrmLengthAdjustDialog dialog;
  EXPECT_TRUE(dialog.rbNoAdjustment->isChecked());
  EXPECT_FALSE(dialog.nbLength->isEnabled());
  EXPECT_FALSE(dialog.nbAdjustRate->isEnabled());
  dialog.rbUseLength->setChecked(true);
  EXPECT_TRUE(dialog.nbLength->isEnabled());
  dialog.rbUseRatio->setChecked(true);
  EXPECT_FALSE(dialog.nbLength->isEnabled());
  EXPECT_TRUE(dialog.nbAdjustRate->isEnabled());
  dialog.show();
  typeAndEnter(dialog.nbAdjustRate, QStringLiteral("-3/2"));
  EXPECT_DOUBLE_EQ(dialog.nbAdjustRate->Value(), -1.5);
  EXPECT_TRUE(dialog.isVisible());
}

TEST(SmallDialogs, TheFontListFollowsItsTrimmedLines) {
  TfrmFontList dialog;
  dialog.memoFontList->setPlainText(QStringLiteral("  DejaVu Sans\n\n Noto Sans CJK JP \nDejaVu Sans\n"));
  ASSERT_EQ(dialog.cmbFontList->count(), 3);
  EXPECT_EQ(dialog.cmbFontList->itemText(1), QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(dialog.cmbFontList->currentIndex(), 0);
  EXPECT_EQ(dialog.memoPreviewText->font().family(), QStringLiteral("DejaVu Sans"));
  dialog.memoFontList->setPlainText(QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(dialog.cmbFontList->count(), 1);
  dialog.Button1->click();  // every installed family
  EXPECT_GT(dialog.cmbFontList->count(), 1);
}

class WindowCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("7")});
    window->show();
    settle();
  }
  void TearDown() override {
    window->hide();
    window.reset();
  }
  TEditor &editor() { return window->editor(); }
  QAction *action(const char *name) { return window->findAction(QString::fromLatin1(name)); }

  std::unique_ptr<TfrmQuil> window;
};

TEST_F(WindowCommands, TheAboutBoxShowsTheVersionAndTheDocumentsFollowTheLanguage) {
  action("actShowAbout")->trigger();
  settle();
  ASSERT_NE(window->aboutBox(), nullptr);
  EXPECT_EQ(window->aboutBox()->lblVersion->text(), QStringLiteral("ver3.7.9"));
  EXPECT_FALSE(window->aboutBox()->imgLogo->pixmap().isNull());
  window->aboutBox()->btnOK->click();

  TfrmDocuments documents;
  documents.showReadMe(QStringLiteral("de"));
  EXPECT_EQ(documents.tabDocuments->currentWidget(), documents.tabReadMe_en);
  EXPECT_EQ(documents.btnRM_OK->text(), QStringLiteral("Close"));
  EXPECT_FALSE(documents.btnRM_Cancel->isEnabled());
  documents.showLicense(QStringLiteral("ja"));
  EXPECT_EQ(documents.tabDocuments->currentWidget(), documents.tabLicense_ja);
  EXPECT_EQ(documents.btnRM_OK->text(), QStringLiteral("閉じる"));
  EXPECT_FALSE(documents.tabLicense_ja->toPlainText().isEmpty());
}

TEST_F(WindowCommands, EditFontListReplacesTheTextToolsFonts) {
  QTimer::singleShot(0, [this] {
    TfrmFontList *dialog = window->fontListDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->memoPreviewText->toPlainText().startsWith(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
    dialog->memoFontList->setPlainText(QStringLiteral(" DejaVu Sans \n\nNoto Sans CJK JP\n"));
    dialog->accept();
  });
  window->ribbon()->btnEditFontList->click();
  settle();
  EXPECT_EQ(editor().panel().FontNames, (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")}));
  EXPECT_EQ(editor().panel().SelectedFontIndex, 0);
  EXPECT_EQ(window->ribbon()->cmbFontNames->count(), 2);
}

TEST_F(WindowCommands, MoveOrCopyCopiesTheSelectionBySetDistanceInOneStep) {
  auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
  s->drawLinePath({0, 0}, {10, 0});
  s->SetSelected(true);
  editor().doc().add(std::move(s), 0);
  const std::size_t steps = editor().FUndoStore.FUndoList.size();
  QTimer::singleShot(0, [this] {
    TfrmMoveOrCopy *dialog = window->moveOrCopyDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->nbDistanceX->setExactValue(5);
    dialog->nbDistanceY->setExactValue(-2.5);
    dialog->chkCopyInsteadOfMove->setChecked(true);
    dialog->accept();
  });
  EXPECT_EQ(action("actMoveOrCopyWithSetDistance")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
  action("actMoveOrCopyWithSetDistance")->trigger();
  settle();
  const TShapeList &doc = editor().doc().PathList();
  ASSERT_EQ(doc.Count(), 2);
  EXPECT_EQ(doc[0]->StartPt(), TPointF(0, 0));
  EXPECT_EQ(doc[1]->StartPt(), TPointF(5, -2.5f));
  EXPECT_EQ(editor().FUndoStore.FUndoList.size(), steps + 1);
}

TEST_F(WindowCommands, EveryCommandOfTheWindowHasTheShortcutOfTheTable) {
  for (const TActionShortcut &row : actionShortcuts()) {
    if (QAction *a = window->findAction(QString::fromLatin1(row.Action))) {
      EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(row.Keys), QKeySequence::PortableText)) << row.Action;
    }
  }
  // Every tool button shows an icon of its own.
  for (int i = 0; i < kToolCount; ++i) {
    const QImage icon = window->toolButton(static_cast<TTool>(i))->icon().pixmap(20, 20).toImage();
    ASSERT_FALSE(icon.isNull()) << i;
    int drawn = 0;
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) drawn += qAlpha(icon.pixel(x, y)) > 0;
    EXPECT_GT(drawn, 20) << i;
  }
}

TEST_F(WindowCommands, TheMemoMarksTheDocumentAndReachesItWhenLeft) {
  TProjectMemo *memo = window->projectMemo();
  memo->Expander1->click();
  settle();
  ASSERT_TRUE(memo->memoProject->isVisible());
  editor().setDocumentChanged(false);
  memo->memoProject->setFocus();
  QApplication::setActiveWindow(window.get());
  settle();
  QTest::keyClicks(memo->memoProject, QStringLiteral("Calf 1.2"));
  EXPECT_TRUE(editor().doc().PathList().IsChanged);
  EXPECT_TRUE(editor().doc().PathList().Memo.isEmpty());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(memo->memoProject, &leave);
  EXPECT_EQ(editor().doc().PathList().Memo, QStringLiteral("Calf 1.2"));
}

// The memo box and the text tool's text box take at most the longest text of theirs: a
// longer paste or keystroke is cut to it and the status line says so.
TEST_F(WindowCommands, TheMemoAndTheTextBoxTakeAtMostTheirLongestText) {
  TProjectMemo *memo = window->projectMemo();
  memo->Expander1->click();
  memo->memoProject->setFocus();
  QApplication::setActiveWindow(window.get());
  settle();
  const QString notice = editor().tr(QStringLiteral("textsCutToLimit")) + editor().tr(QStringLiteral("Expander1"));
  for (const qsizetype length : {kLongestMemo, kLongestMemo + 1}) {
    SCOPED_TRACE(length);
    memo->memoProject->clear();
    window->lblStatus->clear();
    // Lines of 100 characters, as a long memo would be written.
    QString text = QString(QStringLiteral("m").repeated(99) + QLatin1Char('\n')).repeated(length / 100);
    text += QString(length - text.size(), QLatin1Char('m'));
    memo->memoProject->insertPlainText(text);
    EXPECT_EQ(memo->memoProject->toPlainText().size(), kLongestMemo);
    EXPECT_EQ(window->lblStatus->text() == notice, length > kLongestMemo) << window->lblStatus->text().toStdString();
    memo->commit();
    EXPECT_EQ(editor().doc().PathList().Memo.size(), kLongestMemo);
  }
  // A paste longer than the room left comes in cut, before the box lays it out.
  memo->memoProject->setPlainText(QStringLiteral("Calf "));
  memo->memoProject->moveCursor(QTextCursor::End);
  window->lblStatus->clear();
  QApplication::clipboard()->setText(QString(kLongestMemo, QLatin1Char('p')));
  memo->memoProject->paste();
  EXPECT_EQ(memo->memoProject->toPlainText(), QStringLiteral("Calf ") + QString(kLongestMemo - 5, QLatin1Char('p')));
  EXPECT_EQ(window->lblStatus->text(), notice);
  memo->memoProject->clear();

  // Typed or pasted at the end of a text one short of the limit, the text tool running.
  beginTextEntry(editor());
  const QString textNotice = editor().tr(QStringLiteral("shapeTextsCutToLimit"));
  for (const qsizetype length : {kLongestShapeText, kLongestShapeText + 1}) {
    SCOPED_TRACE(length);
    window->lblStatus->clear();
    window->edText->setText(QString(kLongestShapeText - 1, QLatin1Char('t')));
    window->edText->end(false);
    window->edText->insert(QStringLiteral("uv").left(length - kLongestShapeText + 1));
    EXPECT_EQ(window->edText->text().size(), kLongestShapeText);
    EXPECT_TRUE(window->edText->text().endsWith(QStringLiteral("tu")));
    const TQN_Path *typed = editor().tool().FEditingText.get();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->FText, window->edText->text());
    EXPECT_EQ(window->lblStatus->text() == textNotice + typed->describe(), length > kLongestShapeText)
        << window->lblStatus->text().toStdString();
  }
  // A paste far longer is cut by the box before it takes it in.
  window->lblStatus->clear();
  window->edText->clear();
  window->edText->insert(QString(10 * kLongestShapeText, QLatin1Char('w')));
  EXPECT_EQ(window->edText->text(), QString(kLongestShapeText, QLatin1Char('w')));
  EXPECT_TRUE(window->lblStatus->text().startsWith(textNotice)) << window->lblStatus->text().toStdString();
}

// Wrapping at word ends measures a long run of characters without a space again for each
// line it breaks in it: while the memo holds a run longer than kLongestWrappedRun,
// typed or pasted, its lines break anywhere; once no such run is left they wrap at word
// ends again.
TEST_F(WindowCommands, TheMemoBreaksLinesAnywhereWhileItHoldsALongRun) {
  TProjectMemo *memo = window->projectMemo();
  QPlainTextEdit *box = memo->memoProject;
  memo->Expander1->click();
  box->setFocus();
  QApplication::setActiveWindow(window.get());
  settle();
  const auto anywhere = [box] { return box->wordWrapMode() == QTextOption::WrapAnywhere; };
  QTest::keyClicks(box, QStringLiteral("Calf 1.2 mm, "));
  EXPECT_FALSE(anywhere());
  box->insertPlainText(QString(kLongestWrappedRun + 1, QLatin1Char('m')));  // a paste
  EXPECT_TRUE(anywhere());
  QTest::keyClicks(box, QStringLiteral(" saddle"));
  EXPECT_TRUE(anywhere());
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Delete);
  EXPECT_FALSE(anywhere());
  // Typed one key at a time, in two pieces joined by the last key.
  QTest::keyClicks(box, QString(kLongestWrappedRun / 2, QLatin1Char('n')) + QStringLiteral(" "));
  QTest::keyClicks(box, QString(kLongestWrappedRun / 2, QLatin1Char('n')));
  EXPECT_FALSE(anywhere());
  QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < kLongestWrappedRun / 2; ++i) QTest::keyClick(box, Qt::Key_Right);
  QTest::keyClick(box, Qt::Key_Delete);  // the space: one run of kLongestWrappedRun
  EXPECT_FALSE(anywhere());
  QTest::keyClick(box, Qt::Key_N);
  EXPECT_TRUE(anywhere());
  box->clear();
}

// A memo longer than the box takes (saved by an earlier version) opens whole: the box
// shows its beginning and the status line says so. Leaving the box keeps the memo whole,
// and a save writes it back as it was; the box is read-only, so no key can cut it.
TEST_F(WindowCommands, AMemoLongerThanTheBoxStaysWhole) {
  const QString stored = QString(kLongestMemo, QLatin1Char('m')) + QStringLiteral(" tail");
  const QString path = QDir(test::testDocumentsDir()).filePath(QStringLiteral("long_memo.qnd"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"meta":{"file_type":"Quillon","memo":")" + stored.toUtf8() + R"("},"shapes":[]})");
  }
  ASSERT_TRUE(openProject(editor(), path));
  settle();
  TProjectMemo *memo = window->projectMemo();
  QPlainTextEdit *box = memo->memoProject;
  EXPECT_EQ(editor().doc().PathList().Memo, stored);
  EXPECT_EQ(box->toPlainText(), stored.left(kLongestMemo));
  EXPECT_EQ(window->lblStatus->text(), editor().tr(QStringLiteral("memoReadOnlyTooLong")));

  memo->Expander1->click();
  box->setFocus();
  QApplication::setActiveWindow(window.get());
  settle();
  box->clearFocus();  // the box loses the focus unedited
  settle();
  EXPECT_EQ(editor().doc().PathList().Memo, stored);
  EXPECT_FALSE(editor().doc().PathList().IsChanged);
  editor().setDocumentChanged(true);
  ASSERT_TRUE(saveProject(editor()));
  ASSERT_TRUE(openProject(editor(), path));
  settle();
  EXPECT_EQ(editor().doc().PathList().Memo, stored);

  EXPECT_TRUE(box->isReadOnly());
}

// Whether two texts, which can be long, are equal; otherwise their lengths and where
// they first differ.
template <class Text>
testing::AssertionResult sameText(const Text &actual, const Text &expected) {
  if (actual == expected) return testing::AssertionSuccess();
  qsizetype at = 0;
  while (at < qsizetype(actual.size()) && at < qsizetype(expected.size()) && actual[at] == expected[at]) ++at;
  const auto excerpt = [at](const Text &text) {
    if constexpr (std::is_same_v<Text, QString>) return text.mid(at, 20).toStdString();
    else return text.substr(std::min<size_t>(at, text.size()), 20);
  };
  return testing::AssertionFailure() << actual.size() << " characters, not " << expected.size() << "; from " << at
                                     << ": \"" << excerpt(actual) << "\", not \"" << excerpt(expected) << '"';
}

// Clipboard data whose owner answers one request for its data, as a program that serves
// the clipboard once (xclip -loops 1) does: every later request gets nothing.
class TDataAnsweredOnce final : public QMimeData {
 public:
  explicit TDataAnsweredOnce(QString text) : FText(std::move(text)) {}
  int requests() const { return FRequests; }
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString &mimeType) const override { return formats().contains(mimeType); }

 protected:
  QVariant retrieveData(const QString &mimeType, QMetaType) const override {
    ++FRequests;
    if (FRequests > 1 || !mimeType.startsWith(QStringLiteral("text/plain"))) return {};
    return FText;
  }

 private:
  QString FText;
  mutable int FRequests = 0;
};

// The notice of a memo text cut to kLongestMemo.
QString memoCutNotice(TEditor &editor) {
  return editor.tr(QStringLiteral("textsCutToLimit")) + editor.tr(QStringLiteral("Expander1"));
}

// Opens the memo expander and puts the keyboard focus into the memo box.
QPlainTextEdit *typeIntoMemo(TfrmQuil &window) {
  TProjectMemo *memo = window.projectMemo();
  if (!memo->Expander1->isChecked()) memo->Expander1->click();
  memo->memoProject->setFocus();
  QApplication::setActiveWindow(&window);
  settle();
  return memo->memoProject;
}

// A paste asks the clipboard's data for its text once and inserts what it got, cut to the
// room left: an owner that answers one request has nothing for a second one.
TEST_F(WindowCommands, TheMemoAsksAPasteForItsTextOnce) {
  QPlainTextEdit *box = typeIntoMemo(*window);
  // The box holds `kept` characters, the paste brings `pasted`.
  for (const auto &[kept, pasted] : {std::pair<qsizetype, qsizetype>{0, 5}, {5, 60}, {5, 300}, {kLongestMemo - 10, 60},
                                     {kLongestMemo, 5}}) {
    SCOPED_TRACE(testing::Message() << kept << " kept, " << pasted << " pasted");
    box->setPlainText(QString(kept, QLatin1Char('k')));
    box->moveCursor(QTextCursor::End);
    window->lblStatus->clear();
    auto *data = new TDataAnsweredOnce(QString(pasted, QLatin1Char('p')));
    QApplication::clipboard()->setMimeData(data);
    box->paste();
    EXPECT_EQ(data->requests(), 1);
    const qsizetype arrived = std::min(pasted, kLongestMemo - kept);
    EXPECT_TRUE(sameText(box->toPlainText(), QString(kept, QLatin1Char('k')) + QString(arrived, QLatin1Char('p'))));
    EXPECT_EQ(window->lblStatus->text() == memoCutNotice(editor()), arrived < pasted);
  }
  box->clear();
}

// The window tests run on the offscreen platform, whose clipboard lives in the program.
// This case needs the X server's clipboard: it runs when the program runs on the xcb
// platform (the case after it starts it so). Each paste into the memo comes from an
// owner that answers one request for the data and then ends (xclip -loops 1; its asking
// for the list of forms, TARGETS, is not counted): the text arrives every time, and
// the owner is asked once.
TEST_F(WindowCommands, TheMemoTakesPastesFromAnXOwnerThatAnswersOnce) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "runs on the xcb platform";
  const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
  ASSERT_FALSE(xclip.isEmpty()) << "xclip is not installed";
  // Whether the X clipboard's owner offers text (asked by a process of its own).
  const auto offered = [&xclip] {
    QProcess ask;
    ask.start(xclip, {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                      QStringLiteral("TARGETS")});
    ask.waitForFinished(test::kEventDeadlineMs);
    return ask.readAllStandardOutput().contains("UTF8_STRING");
  };
  QPlainTextEdit *box = typeIntoMemo(*window);
  for (int i = 0; i < 20; ++i) {
    // 5 to 290 characters; the last paste meets the limit with 10 characters of room.
    const QString text = QStringLiteral("Calf %1 ").arg(i, 2, 10, QLatin1Char('0')) + QString(i * 15, QLatin1Char('p'));
    const qsizetype kept = i == 19 ? kLongestMemo - 10 : 5;
    SCOPED_TRACE(testing::Message() << "paste " << i << ": " << text.size() << " characters after " << kept);
    box->setPlainText(QString(kept, QLatin1Char('k')));
    box->moveCursor(QTextCursor::End);
    window->lblStatus->clear();
    QProcess owner;
    owner.start(xclip, {QStringLiteral("-quiet"), QStringLiteral("-loops"), QStringLiteral("1"), QStringLiteral("-selection"),
                        QStringLiteral("clipboard")});
    ASSERT_TRUE(owner.waitForStarted());
    owner.write(text.toUtf8());
    owner.closeWriteChannel();
    QElapsedTimer waited;
    waited.start();
    while (!offered() && waited.elapsed() < test::kEventDeadlineMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    box->paste();
    const qsizetype arrived = std::min<qsizetype>(text.size(), kLongestMemo - kept);
    EXPECT_TRUE(sameText(box->toPlainText(), QString(kept, QLatin1Char('k')) + text.left(arrived)));
    EXPECT_EQ(window->lblStatus->text() == memoCutNotice(editor()), arrived < text.size());
    // The owner was asked for the text and has ended.
    EXPECT_TRUE(owner.waitForFinished(test::kEventDeadlineMs));
    if (owner.state() != QProcess::NotRunning) {
      owner.kill();
      owner.waitForFinished();
    }
  }
  box->clear();
}

// With DISPLAY naming an X server (the test ui_with_x_display), runs the case above in a
// window test program of its own on the xcb platform, where a crash ends only that program.
TEST(MemoOnX, PastesFromAnXOwnerThatAnswersOnce) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X server named in DISPLAY";
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
    GTEST_SKIP() << "xclip is not installed (scripts/install-deps installs it)";
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The child runs the one case whichever shard of the program this process is.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("-platform"), QStringLiteral("xcb"),
               QStringLiteral("--gtest_filter=WindowCommands.TheMemoTakesPastesFromAnXOwnerThatAnswersOnce")});
  ASSERT_TRUE(child.waitForFinished(300000));
  const std::string output = child.readAll().toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// A memo changes only when the user edits it in the box. Focus in and out leaves it as it
// was read, also where the box's text differs from it (the box drops the CR of CR LF line
// ends and shows a no-break space as a space) and where it is longer than the box: the
// document is not marked changed and a save writes it byte for byte. One key typed
// makes the box's text the memo and marks the document changed; a memo longer than the
// box is read-only there, and the key leaves it as it was.
TEST_F(WindowCommands, TheMemoChangesOnlyWhenEdited) {
  const QString crLfLine = QStringLiteral("Calf 1.2 mm, saddle stitch, 4 mm pitch\r\n");
  const QString lfLine = QString(99, QLatin1Char('m')) + QLatin1Char('\n');
  struct TCase {
    const char *name;
    QString memo;
    Qt::Key key;  // typed at the start of the box
  };
  const TCase cases[] = {
      {"CR LF lines", QStringLiteral("Wallet\r\nCalf 1.2 mm\r\n"), Qt::Key_X},
      {"CR LF lines beyond the box", crLfLine.repeated(kLongestMemo / crLfLine.size() + 100), Qt::Key_X},
      {"no-break spaces", QStringLiteral("1\u00A0mm\u00A0edge, 4\u00A0mm pitch"), Qt::Key_X},
      // The box is full: a letter would be refused, a Delete is an edit.
      {"a million characters in LF lines", lfLine.repeated(10'000), Qt::Key_Delete},
  };
  const QString path = QDir(test::testDocumentsDir()).filePath(QStringLiteral("memo.qnd"));
  const auto savedMemo = [&path] { return loadJsonFile(path)["meta"]["memo"].get<std::string>(); };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stored = c.memo.toStdString();
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      TJson document = {{"meta", {{"file_type", "Quillon"}, {"memo", stored}}}, {"shapes", TJson::array()}};
      file.write(QByteArray::fromStdString(writeJsonText(document)));
    }
    ASSERT_TRUE(openProject(editor(), path));
    settle();
    QPlainTextEdit *box = typeIntoMemo(*window);
    box->clearFocus();
    settle();
    EXPECT_FALSE(editor().doc().PathList().IsChanged);
    EXPECT_TRUE(sameText(editor().doc().PathList().Memo, c.memo));
    ASSERT_TRUE(saveProject(editor()));
    EXPECT_TRUE(sameText(savedMemo(), stored));

    box = typeIntoMemo(*window);
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, c.key);
    QString shown = c.memo.left(kLongestMemo);
    shown.remove(QLatin1Char('\r')).replace(QChar(0xA0), QLatin1Char(' '));
    const bool longer = c.memo.size() > kLongestMemo;
    const QString edited = longer ? shown : c.key == Qt::Key_X ? QLatin1Char('x') + shown : shown.mid(1);
    EXPECT_TRUE(sameText(box->toPlainText(), edited));
    box->clearFocus();
    settle();
    EXPECT_EQ(editor().doc().PathList().IsChanged, !longer);
    EXPECT_TRUE(sameText(editor().doc().PathList().Memo, longer ? c.memo : edited));
    editor().setDocumentChanged(true);
    ASSERT_TRUE(saveProject(editor()));
    EXPECT_TRUE(sameText(savedMemo(), longer ? stored : edited.toStdString()));
  }
}

// A paste cut to kLongestMemo says so on the status line each time, and so does a key
// that a full memo refuses: the box keeps its text.
TEST_F(WindowCommands, AFullMemoSaysSoForEachPasteItCutsAndEachKeyItRefuses) {
  QPlainTextEdit *box = typeIntoMemo(*window);
  const QString kept(kLongestMemo - 3, QLatin1Char('m'));
  box->setPlainText(kept);
  box->moveCursor(QTextCursor::End);
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  for (int paste = 0; paste < 2; ++paste) {
    SCOPED_TRACE(paste);
    window->lblStatus->clear();
    box->paste();
    EXPECT_TRUE(sameText(box->toPlainText(), kept + QStringLiteral("pas")));
    EXPECT_EQ(window->lblStatus->text(), memoCutNotice(editor()));
  }
  const QString full = box->toPlainText();
  const QString refused = editor().tr(QStringLiteral("memoFull"));
  for (const auto &[at, key] : {std::pair{QTextCursor::End, Qt::Key_X}, {QTextCursor::Start, Qt::Key_X},
                                {QTextCursor::End, Qt::Key_Return}, {QTextCursor::Start, Qt::Key_Space}}) {
    SCOPED_TRACE(testing::Message() << "at " << at << ", key " << key);
    box->moveCursor(at);
    window->lblStatus->clear();
    QTest::keyClick(box, key);
    EXPECT_TRUE(sameText(box->toPlainText(), full));
    EXPECT_EQ(window->lblStatus->text(), refused);
  }
  // A key typed in place of a selected character is taken.
  box->moveCursor(QTextCursor::Start);
  box->moveCursor(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  window->lblStatus->clear();
  QTest::keyClick(box, Qt::Key_X);
  EXPECT_TRUE(sameText(box->toPlainText(), QLatin1Char('x') + full.mid(1)));
  EXPECT_TRUE(window->lblStatus->text().isEmpty()) << window->lblStatus->text().toStdString();
  box->clear();
}

TEST_F(WindowCommands, ANewWindowStartsTheProgramWithAnInstanceIdBehindTheOverlay) {
  test::TRecordingStarter starter;
  QElapsedTimer shown;
  shown.start();
  action("actOpenNewWindow")->trigger();
  EXPECT_TRUE(TLaunchHUD::IsShown());
  ASSERT_NE(TLaunchHUD::cover(), nullptr);
  EXPECT_EQ(TLaunchHUD::cover()->parentWidget(), window.get());
  EXPECT_EQ(TLaunchHUD::cover()->geometry(), window->rect());
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  while (TLaunchHUD::IsShown() && shown.elapsed() < test::kEventDeadlineMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(TLaunchHUD::IsShown());
  EXPECT_GE(shown.elapsed(), 500);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(starter.Program, QCoreApplication::applicationFilePath());
  ASSERT_EQ(starter.Arguments.size(), 2);
  EXPECT_EQ(starter.Arguments[0], QStringLiteral("--instance-id"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{9}$")).match(starter.Arguments[1]).hasMatch())
      << starter.Arguments[1].toStdString();

  // A program that cannot be started: the overlay and the cursor go all the same.
  starter.Starts = false;
  action("actOpenNewWindow")->trigger();
  shown.restart();
  while (TLaunchHUD::IsShown() && shown.elapsed() < test::kEventDeadlineMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(TLaunchHUD::IsShown());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(LaunchHud, AMinimisedWindowIsBroughtBackToTheFront) {
  QWidget window;
  window.resize(200, 100);
  window.showMinimized();
  settle();
  ASSERT_TRUE(window.isMinimized());
  BringFormToFront(&window);
  settle();
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
}

// Ticking "Tile Print" shows the pages of its tiles at once (two columns: two pages over
// a drawing one page high), and a larger column count brings more.
TEST_F(WindowCommands, TilePrintShowsThePagesOfItsTilesAtOnce) {
  auto line = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
  line->drawLinePath({0, 0}, {100, 50});
  editor().doc().add(std::move(line), 0);
  TfrmPreview dialog(editor(), window.get());
  dialog.preview().Project = &editor().doc().PathList();
  dialog.preview().Boundary = printBoundary(editor());
  dialog.preview().applyPageSetup(TPageSetupValues{}, 800, 500);
  dialog.show();
  settle();
  ASSERT_EQ(dialog.preview().pageCount(), 1);
  auto *tile = dialog.findChild<QCheckBox *>(QStringLiteral("chkTilePrint"));
  auto *remove = dialog.findChild<QPushButton *>(QStringLiteral("btnRemovePage"));
  auto *columns = dialog.findChild<TNumberBox *>(QStringLiteral("nbPreview_TileX"));
  ASSERT_TRUE(tile && remove && columns);
  tile->click();
  settle();
  EXPECT_EQ(dialog.preview().pageCount(), 2);
  EXPECT_TRUE(remove->isEnabled());
  columns->setValue(3);
  settle();
  EXPECT_EQ(dialog.preview().pageCount(), 3);
  dialog.hide();
}

}  // namespace
}  // namespace quillon
