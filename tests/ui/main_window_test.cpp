#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QMenu>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QTimer>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QClipboard>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "automation/mcp_routes.h"
#include "model/shape.h"
#include "model/tracing_image.h"
#include "platform/busy_work.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "render/ui/palette_bar.h"
#include "render/ui/ruler_widget.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/project_file.h"
#include "shell/tracing_image_list.h"
#include "tools/document_commands.h"
#include "shell/undo.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "library/update_check.h"
#include "support/event_deadline.h"
#include "support/silent_server.h"
#include "support/svg_import_dialogs.h"
#include "support/main_window_fixture.h"
#include "support/next_modal.h"
#include "support/sample_pictures.h"
#include "support/test_env.h"
#include "support/warning_log.h"
#include "tools/pointer.h"
#include "tools/tool_change.h"

namespace quillon {

// The first-run download question would open a modal box; answer it in the file.
void writeAnsweredSettings() {
  QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[LeatherSim]\nChoiseMade=1\n");
}

TEST(MainWindow, ShowsVersionCaptionAndShutsDownWritingSettings) {
  writeAnsweredSettings();
  auto *window = new TfrmQuil({QStringLiteral("--instance-id"), QStringLiteral("123456789")});
  window->setAttribute(Qt::WA_DeleteOnClose);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillon ver3.7.9"));
  window->show();
  EXPECT_TRUE(window->isVisible());

  bool destroyed = false;
  QObject::connect(window, &QObject::destroyed, [&] { destroyed = true; });
  QTimer::singleShot(0, window, &QWidget::close);
  for (int i = 0; i < 50 && !destroyed; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(destroyed);

  QFile ini(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("AppVersion=3.7.9"));
}

namespace {

class MainWindowTest : public test::MainWindowFixture {
 protected:
  QString currentRibbon() { return window->tabConTop->currentWidget()->objectName(); }
  void press(const QString &text) {
    QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(window->pbox, &down);  // unhandled by the box, it reaches the window
    settle();
  }

  void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    settle();
  }
  void drag(QPointF from, QPointF to) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The drag starts with a first small move, still over the shape.
    const QPointF d = to - from;
    mouse(QEvent::MouseMove, from + d / std::max(1.0, std::hypot(d.x(), d.y())), Qt::NoButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i) mouse(QEvent::MouseMove, from + d * i / 4.0, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settle();
  }
  // The text tool, a click at (200, 200): a new text waits for the text box.
  QLineEdit *startTextEntry() {
    window->toolButton(TTool::Text)->click();
    settle();
    pointerDown(editor(), TMouseButton::Left, 0, 200.0f, 200.0f);
    pointerUp(editor(), TMouseButton::Left, 0, 200.0f, 200.0f);
    settle();
    return child<QLineEdit>("edText");
  }
  // The window active and the keyboard in the text box, as a user typing there has it.
  void focusTextBox(QLineEdit *box) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    box->setFocus();
  }
  // The text of the next message box, which is closed with OK; empty when none opened.
  QString nextBoxText(const std::function<void()> &open) {
    const QString text = test::nextMessageBoxText(open);
    settle();
    return text;
  }
};

// A message that tells the user what to do stays readable: after File > Import SVG File
// of a grouped drawing (taken apart into shapes), the hint how to ungroup it is still on
// the status line 3 s later while the pointer keeps moving and the auto-save has written
// its safety copy meanwhile; the next command gives the line back to the pointer.
TEST_F(MainWindowTest, TheImportsUngroupHintStaysWhileThePointerMoves) {
  const QString file = QDir(test::testDocumentsDir()).filePath(QStringLiteral("grouped.svg"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="60mm" viewBox="0 0 100 60"><g>)"
            R"(<rect x="10" y="10" width="30" height="20" rx="4"/><rect x="50" y="10" width="30" height="20"/></g></svg>)");
  }
  // The file dialog, the question whether to take the drawing apart (Yes) and the width
  // (as offered) are answered as they open.
  const QStringList unexpected = test::answerSvgImportDialogs(
      window.get(), file, [](QInputDialog &input) { input.accept(); },
      [this] { window->findAction(QStringLiteral("actImportSVG"))->trigger(); });
  EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QStringLiteral(" | ")).toStdString();
  ASSERT_GT(editor().doc().PathList().Count(), 2);

  auto *status = child<QLabel>("lblStatus");
  const QString hint = QStringLiteral("The import is grouped: a click selects the whole group. Ctrl+U ungroups it.");
  const auto movePointer = [this](int step) {
    const QPointF at(100 + step % 300, 100 + step % 70);
    QMouseEvent move(QEvent::MouseMove, at, window->pbox->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->pbox, &move);
    QTest::qWait(20);
  };
  QElapsedTimer clock;
  clock.start();
  // The import was made long enough ago for the auto-save's next tick (within a second);
  // the pointer moves on until it has saved, and a while after.
  TShapeList &doc = editor().doc().PathList();
  const double savedBefore = doc.LastSavedTime;
  doc.LastOperatedTime -= 10.0 / 86400.0;
  int step = 0;
  while (doc.LastSavedTime <= savedBefore && clock.elapsed() < test::kEventDeadlineMs) movePointer(step++);
  for (const int last = step + 20; step < last; ++step) movePointer(step);
  EXPECT_GT(doc.LastSavedTime, savedBefore);
  EXPECT_EQ(status->text(), hint);

  window->findAction(QStringLiteral("actDeselectAll"))->trigger();
  movePointer(1);
  EXPECT_TRUE(status->text().startsWith(QStringLiteral("Scale "))) << status->text().toStdString();
}

TEST_F(MainWindowTest, HasTheNamedPartsOfTheLayout) {
  for (const char *name : {"vscrollLeft", "pnlLeft", "tabConTop", "pbRulerX", "pbRulerY", "pnlRight", "tabRight",
                           "pnlRight2", "pnlRightBase", "pnlRightButtons", "lblID", "lblRange", "lblLength",
                           "lblNumOfStitches", "lblTotalLength", "lblStatus"})
    EXPECT_NE(child<QWidget>(name), nullptr) << name;
  auto *box = child<TCanvasWidget>("pbox");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(qobject_cast<TPaletteBar *>(child<QWidget>("pnlPallet")), nullptr);
  EXPECT_TRUE(window->pnlRight2->isAncestorOf(child<QWidget>("pnlPallet")));
  EXPECT_EQ(window->pbRulerX->height(), 25);
  EXPECT_EQ(window->pbRulerY->width(), 25);
  // The rulers line up with the drawing box.
  EXPECT_EQ(window->pbRulerX->mapToGlobal(QPoint(0, 0)).x(), box->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_EQ(window->pbRulerY->mapToGlobal(QPoint(0, 0)).y(), box->mapToGlobal(QPoint(0, 0)).y());
  // The tool bar sits left of the box and the property panel right of it.
  EXPECT_LT(window->vscrollLeft->mapToGlobal(QPoint(0, 0)).x(), box->mapToGlobal(QPoint(0, 0)).x());
  EXPECT_GT(window->pnlRight2->mapToGlobal(QPoint(0, 0)).x(), box->mapToGlobal(QPoint(box->width(), 0)).x() - 1);
  EXPECT_FALSE(window->tabRight->isVisible());
  EXPECT_FALSE(child<QPushButton>("btnRecalcIntersections")->isVisible());
}

TEST_F(MainWindowTest, ToolButtonsChooseTheToolAndShowItsPanels) {
  for (int i = 0; i < kToolCount; ++i) {
    const auto tool = static_cast<TTool>(i);
    QToolButton *b = child<QToolButton>(TfrmQuil::toolButtonName(tool).toLatin1().constData());
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->toolTip(), toolButtonHint(tool));
  }
  EXPECT_TRUE(window->toolButton(TTool::Select)->isChecked());
  EXPECT_EQ(currentRibbon(), QStringLiteral("tabTop_Home"));

  window->toolButton(TTool::Line)->click();
  settle();
  EXPECT_EQ(editor().tool().FTool, TTool::Line);
  EXPECT_TRUE(window->toolButton(TTool::Line)->isChecked());
  EXPECT_FALSE(window->toolButton(TTool::Select)->isChecked());
  EXPECT_EQ(currentRibbon(), QStringLiteral("tabTop_Line"));

  window->toolButton(TTool::Stitch)->click();
  settle();
  EXPECT_EQ(editor().tool().FTool, TTool::Stitch);
  EXPECT_TRUE(window->tabRight->isVisible());
  EXPECT_EQ(window->tabRight->currentWidget()->objectName(), QStringLiteral("TabPrickingIrons"));

  // Back through the command: the tool bar follows the editor.
  window->findAction(QStringLiteral("actBackToSelectMode"))->trigger();
  settle();
  EXPECT_EQ(editor().tool().FTool, TTool::Select);
  EXPECT_TRUE(window->toolButton(TTool::Select)->isChecked());
  EXPECT_FALSE(window->tabRight->isVisible());
  EXPECT_EQ(editor().tool().FLastUsedTool, TTool::Stitch);
}

// The window names the core's tools and panels: every tool's button by its object name,
// and the ribbon page each tool brings forward.
TEST_F(MainWindowTest, EveryToolButtonShowsItsRibbonPage) {
  // Every tool's button by its name, and the ribbon page each brings forward.
  const std::pair<const char *, const char *> pages[kToolCount] = {
      {"sbSelect", "tabTop_Home"},         {"sbDot", "tabTop_Home"},
      {"sbLine", "tabTop_Line"},           {"sbBezier", "tabTop_Home"},
      {"sbCircle", "tabTop_Ellipse"},      {"sbRect", "tabTop_Rect"},
      {"sbStitch", "tabTop_Pricking"},     {"sbMentori", "tabTop_Mentori"},
      {"sbOffset", "tabTop_Offset"},       {"sbBackdrop", "tabTop_Backdrop"},
      {"sbCenterLine", "tabTop_CenterLine"}, {"sbDistMarkLine", "tabTop_DistMarking"},
      {"sbText", "tabTop_Text"},           {"sbArc", "tabTop_Arc"},
      {"sbTrimming", "tabTop_Trimming"},   {"sbDimensionLine", "tabTop_Dimension"},
      {"sbMandala", "tabTop_Home"},        {"sbLeatherSimulator", "tabTop_Home"},
  };
  for (int i = kToolCount - 1; i >= 0; --i) {
    QToolButton *b = child<QToolButton>(pages[i].first);
    ASSERT_NE(b, nullptr) << pages[i].first;
    b->click();
    settle();
    EXPECT_EQ(editor().tool().FTool, static_cast<TTool>(i)) << pages[i].first;
    EXPECT_EQ(currentRibbon(), QString::fromLatin1(pages[i].second)) << pages[i].first;
    if (static_cast<TTool>(i) == TTool::Mandala) {
      EXPECT_EQ(window->tabRight->currentWidget()->objectName(), QStringLiteral("tabTop_Mandara"));
      // The radial-repeat mode disables the tools that make no copies until its switch
      // goes off again.
      for (const char *name : {"sbStitch", "sbMentori", "sbCenterLine", "sbDistMarkLine", "sbText", "sbDimensionLine"})
        EXPECT_FALSE(child<QToolButton>(name)->isEnabled()) << name;
      EXPECT_TRUE(child<QToolButton>("sbLine")->isEnabled());
      child<QCheckBox>("swMandalaMode")->click();
      settle();
      EXPECT_TRUE(child<QToolButton>("sbDimensionLine")->isEnabled());
    }
  }

}

TEST_F(MainWindowTest, APaletteBoxClickChoosesThePenAndRestrokesTheSelection) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->SetSelected(true);
  QWidget *box = child<QWidget>("pbPallet04");  // line type #05
  ASSERT_NE(box, nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(box, &release);
  settle();
  EXPECT_EQ(editor().pen().FSelectedPalette, 4);
  EXPECT_EQ(editor().pen().FCurrentThickness, editor().pen().FPalletList[4]->FThickness);
  EXPECT_EQ(line->FPalletIndex, 4);
}

TEST_F(MainWindowTest, TheTextToolTypesATextIntoTheDocument) {
  QLineEdit *box = startTextEntry();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isEnabled());
  EXPECT_EQ(currentRibbon(), QStringLiteral("tabTop_Text"));
  QTest::keyClicks(box, QStringLiteral("Hi"));
  settle();
  ASSERT_EQ(editor().doc().PathList().Count(), 1);
  const TQN_Path *text = (editor().doc().PathList())[0];
  EXPECT_TRUE(text->isKind(TShapeKind::Text));
  EXPECT_EQ(text->FText, QStringLiteral("Hi"));
  EXPECT_GT(text->Data().Count(), 0);
}

TEST_F(MainWindowTest, HotKeysChooseToolsAndSwitchGridAndRuler) {
  press(QStringLiteral("e"));
  EXPECT_EQ(editor().tool().FTool, TTool::Circle);
  EXPECT_TRUE(window->toolButton(TTool::Circle)->isChecked());
  EXPECT_EQ(currentRibbon(), QStringLiteral("tabTop_Ellipse"));

  const bool grid = editor().display().FShowGrid;
  press(QStringLiteral("g"));
  EXPECT_EQ(editor().display().FShowGrid, !grid);
  EXPECT_EQ(window->findAction(QStringLiteral("actShowHideGrid"))->isChecked(), !grid);

  press(QStringLiteral("S"));
  EXPECT_TRUE(editor().display().FShowRuler);
  press(QStringLiteral("#"));
  EXPECT_EQ(editor().tool().FTool, TTool::DimensionLine);
  press(QStringLiteral("s"));  // the dimension tool's key now
  EXPECT_TRUE(editor().display().FShowRuler);
}

TEST_F(MainWindowTest, SelectionEnablesTheClipboardCommandsAndFillsTheLines) {
  QAction *copy = window->findAction(QStringLiteral("actCopyToClipboard"));
  QAction *cut = window->findAction(QStringLiteral("actCutToClipboard"));
  QAction *paste = window->findAction(QStringLiteral("actPasteFromClipboard"));
  QAction *group = window->findAction(QStringLiteral("actCreateGroup"));
  ASSERT_TRUE(copy && cut && paste && group);
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_FALSE(cut->isEnabled());
  // Nothing was ever copied: Paste is offered all the same (it says there is nothing).
  EXPECT_TRUE(paste->isEnabled());

  addLine({0.0f, 0.0f}, {30.0f, 0.0f});
  addLine({0.0f, 10.0f}, {40.0f, 10.0f});
  window->findAction(QStringLiteral("actSelectAll"))->trigger();
  settle();
  EXPECT_TRUE(copy->isEnabled());
  EXPECT_TRUE(cut->isEnabled());
  EXPECT_TRUE(group->isEnabled());
  EXPECT_EQ(window->lblTotalLength->text(), QStringLiteral("Total Length=70.00 mm  "));
  copy->trigger();
  settle();
  EXPECT_TRUE(paste->isEnabled());

  window->findAction(QStringLiteral("actDeselectAll"))->trigger();
  settle();
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_TRUE(paste->isEnabled());  // what was copied stays to be pasted
  EXPECT_EQ(window->lblTotalLength->text(), QString());
}

// The information lines describe the selection after every command: a click, a drag, a
// paste, a change of line type.
TEST_F(MainWindowTest, InformationLinesFollowEveryCommand) {
  editor().view().FScale = 10.0f;
  editor().view().FOffset = {0.0f, 0.0f};
  TQN_Path *line = addLine({10.0f, 10.0f}, {50.0f, 10.0f});  // pixels (100, 100) .. (500, 100)
  const QString id = QString::number(line->ID());
  click({300, 100});
  ASSERT_TRUE(line->FSelected);
  EXPECT_EQ(window->lblID->text(), "ID=" + id + "; ");  // one line: no "(Sel=2)"
  EXPECT_TRUE(window->lblRange->text().startsWith("Range=(10.00, 10.00)-(50.00, 10.00); "))
      << window->lblRange->text().toStdString();

  drag({300, 100}, {300, 200});
  ASSERT_NEAR(line->StartPt().Y, 20.0f, 1e-3f);
  EXPECT_TRUE(window->lblRange->text().startsWith("Range=(10.00, 20.00)-(50.00, 20.00); "))
      << window->lblRange->text().toStdString();

  // Another line type for the selected line (the automation interface keeps the
  // selection): its palette number and colour are shown.
  const TMcpReply reply =
      routeRequest(editor(), {"PUT", "/shapes/" + id.toStdString(), R"({"paletteIdx":5})"});
  ASSERT_EQ(reply.Status, 200) << reply.Body;
  settle();
  ASSERT_EQ(line->FPalletIndex, 4);
  ASSERT_TRUE(line->FSelected);
  const QString colour = QStringLiteral("%1").arg(line->FColor, 8, 16, QLatin1Char('0')).toUpper();
  EXPECT_TRUE(window->lblRange->text().endsWith("Palette=5; Color=" + colour + "; "))
      << window->lblRange->text().toStdString();

  // Copy and paste: the pasted copy is selected and described, not the original.
  window->findAction(QStringLiteral("actCopyToClipboard"))->trigger();
  settle();
  window->findAction(QStringLiteral("actPasteFromClipboard"))->trigger();
  settle();
  ASSERT_EQ(editor().doc().PathList().Count(), 2);
  const TQN_Path *pasted = editor().doc().PathList()[1];
  ASSERT_TRUE(pasted->FSelected);
  EXPECT_FALSE(line->FSelected);
  EXPECT_EQ(window->lblID->text(), "ID=" + QString::number(pasted->ID()) + "; ");
}

// Typing a text is one undo step, taken when the editing ends.
TEST_F(MainWindowTest, TypingATextIsOneUndoStep) {
  QLineEdit *box = startTextEntry();
  ASSERT_TRUE(box->isEnabled());
  focusTextBox(box);
  const std::size_t before = editor().FUndoStore.FUndoList.size();
  QTest::keyClicks(box, QStringLiteral("Quillon 123"));
  settle();
  // The shape follows the typing at once ...
  ASSERT_EQ(editor().doc().PathList().Count(), 1);
  EXPECT_EQ(editor().doc().PathList()[0]->FText, QStringLiteral("Quillon 123"));
  EXPECT_EQ(editor().FUndoStore.FUndoList.size(), before);
  // ... and Enter ends the editing with one step.
  QTest::keyClick(box, Qt::Key_Return);
  settle();
  EXPECT_EQ(editor().FUndoStore.FUndoList.size(), before + 1);
  EXPECT_EQ(editor().FUndoStore.FRequireSnapshotText, 0);

  // One undo takes the whole text away.
  window->findAction(QStringLiteral("actUndo"))->trigger();
  settle();
  EXPECT_EQ(editor().doc().PathList().Count(), 0);
}

// A text shape holds at most 10,000 characters however they come into the text box: a
// paste longer than that, the same paste again, a keystroke at the limit. Each time the
// status line says so, and still does once the window has caught up with the typing
// (whose waiting changes the pointer's status line counts). Entered, the text keeps its
// 10,000 characters.
TEST_F(MainWindowTest, TheTextBoxCutsEveryWayInAtTenThousandCharactersAndSaysSo) {
  constexpr qsizetype kLongest = 10'000;  // the number itself: raising the limit shows here
  QLineEdit *box = startTextEntry();
  focusTextBox(box);
  auto *status = child<QLabel>("lblStatus");
  const auto paste = [box] {
    QApplication::clipboard()->setText(QString(kLongest + 2345, QLatin1Char('p')));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  };
  const std::pair<const char *, std::function<void()>> ways[] = {
      {"a long paste", paste},
      {"the same paste again", paste},
      {"a keystroke at the limit", [box] { QTest::keyClick(box, Qt::Key_K); }},
  };
  for (const auto &[name, enter] : ways) {
    SCOPED_TRACE(name);
    status->clear();
    enter();
    settle();
    EXPECT_EQ(box->text().size(), kLongest);
    const TQN_Path *typed = editor().tool().FEditingText.get();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->FText.size(), kLongest);
    EXPECT_EQ(status->text(), editor().tr(QStringLiteral("shapeTextsCutToLimit")) + typed->describe());
  }
  QTest::keyClick(box, Qt::Key_Return);
  settle();
  ASSERT_EQ(editor().doc().PathList().Count(), 1);
  EXPECT_EQ(editor().doc().PathList()[0]->FText, QString(kLongest, QLatin1Char('p')));
}

// Leaving the box ends the editing of a text of the document the same way.
TEST_F(MainWindowTest, LeavingTheTextBoxEndsTheEditing) {
  QLineEdit *box = startTextEntry();
  focusTextBox(box);
  ASSERT_TRUE(box->hasFocus());
  QTest::keyClicks(box, QStringLiteral("Belt"));
  const std::size_t before = editor().FUndoStore.FUndoList.size();
  window->pbox->setFocus();
  settle();
  EXPECT_EQ(editor().FUndoStore.FUndoList.size(), before + 1);
  EXPECT_EQ(editor().doc().PathList()[0]->FText, QStringLiteral("Belt"));
}

// While the guide template box has the focus, pointer moves over the drawing read the
// guides from it again; a press on the drawing or the choice of a tool takes the focus.
TEST_F(MainWindowTest, TheGuideTemplateIsReadAgainWhileItHasTheFocus) {
  window->toolButton(TTool::Mandala)->click();
  settle();
  auto *box = child<QLineEdit>("edMandala_circle_template");
  ASSERT_NE(box, nullptr);
  const std::vector<float> fromBox{5, 10, 10, 15, 20, 30};
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  editor().display().Mandala.CircleGuides = {99.0f};
  mouse(QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(editor().display().Mandala.CircleGuides, fromBox);

  click({50, 50});
  EXPECT_FALSE(box->hasFocus());
  editor().display().Mandala.CircleGuides = {99.0f};
  mouse(QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(editor().display().Mandala.CircleGuides, std::vector<float>{99.0f});

  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  window->toolButton(TTool::Line)->click();
  settle();
  EXPECT_FALSE(box->hasFocus());
}

// A paste in the radial-repeat mode builds a repeat of the pasted line and goes to the
// select tool with the mode and its panel kept.
TEST_F(MainWindowTest, APasteInTheRadialRepeatModeKeepsTheModeAndItsPanel) {
  window->toolButton(TTool::Mandala)->click();
  settle();
  addLine({10, 2}, {20, 5});
  window->findAction(QStringLiteral("actSelectAll"))->trigger();
  settle();
  window->findAction(QStringLiteral("actCopyToClipboard"))->trigger();
  settle();
  window->findAction(QStringLiteral("actPasteFromClipboard"))->trigger();
  settle();
  EXPECT_EQ(editor().doc().PathList().Count(), 1 + 6);
  EXPECT_EQ(editor().tool().FTool, TTool::Select);
  EXPECT_TRUE(editor().display().IsRadialRepeatMode);
  EXPECT_TRUE(window->tabRight->isVisible());
  EXPECT_TRUE(child<QCheckBox>("swMandalaMode")->isChecked());
}

// The stitching tool's side panel closes back at the select tool; the radial-repeat panel
// stays while the mode is on, and Q ends the mode and closes it.
TEST_F(MainWindowTest, SidePanelsCloseBackAtTheSelectTool) {
  window->toolButton(TTool::Stitch)->click();
  settle();
  EXPECT_TRUE(window->tabRight->isVisible());
  window->toolButton(TTool::Select)->click();
  settle();
  EXPECT_FALSE(window->tabRight->isVisible());

  window->toolButton(TTool::Mandala)->click();
  settle();
  window->toolButton(TTool::Select)->click();
  settle();
  EXPECT_TRUE(editor().display().IsRadialRepeatMode);
  EXPECT_TRUE(window->tabRight->isVisible());
  window->toolButton(TTool::Line)->click();
  settle();
  EXPECT_TRUE(window->tabRight->isVisible());
  press(QStringLiteral("q"));
  EXPECT_FALSE(editor().display().IsRadialRepeatMode);
  EXPECT_EQ(editor().tool().FTool, TTool::Select);
  EXPECT_FALSE(window->tabRight->isVisible());
}

// Message boxes show the phrase of their key, never the key.
TEST_F(MainWindowTest, MessageBoxesShowPhrasesNotKeys) {
  const QString bad = QDir(test::testDocumentsDir()).filePath(QStringLiteral("bad.qnd"));
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a document");
  }
  EXPECT_EQ(nextBoxText([&] { openProject(editor(), bad); }),
            QStringLiteral("Not a Quillon file or the file is corrupted."));
  EXPECT_EQ(nextBoxText([&] { window->findAction(QStringLiteral("actExportAsSVG"))->trigger(); }),
            QStringLiteral("There is nothing to export."));
  editor().setDocumentChanged(true);
  EXPECT_EQ(nextBoxText([&] { confirmSaveChanges(editor()); }),
            QStringLiteral("Do you want to save the changes to the current project?"));
}

// The rulers' labels at the start view keep clear of each other.
TEST_F(MainWindowTest, RulerLabelsDoNotTouch) {
  QFont font;
  font.setPixelSize(15);
  const QFontMetricsF fm(font);
  for (QWidget *w : {window->pbRulerX, window->pbRulerY}) {
    auto *ruler = qobject_cast<TRulerWidget *>(w);
    ASSERT_NE(ruler, nullptr);
    ruler->grab();
    const std::vector<TRulerLabel> &labels = ruler->lastPaint().Labels;
    ASSERT_GE(labels.size(), 3u) << w->objectName().toStdString();
    for (std::size_t i = 1; i < labels.size(); ++i) {
      const double end = labels[i - 1].Position + fm.horizontalAdvance(labels[i - 1].Text) / 2.0;
      EXPECT_GT(labels[i].Position - fm.horizontalAdvance(labels[i].Text) / 2.0, end + 5.0)
          << labels[i - 1].Text.toStdString() << " then " << labels[i].Text.toStdString();
    }
  }
}

TEST_F(MainWindowTest, StatusLineShowsScaleAndPointer) {
  editor().view().FScale = 12.345f;
  editor().view().FOffset = {0.0f, 0.0f};
  editor().pointer().FLastMousePos = {123.45f, 0.0f};
  window->refreshRulers();
  settle();
  EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Scale 12.34, Pos: (10.00 mm, 0.00 mm)"));

  // A message stays until the pointer or the view changes.
  window->setStatusText(QStringLiteral("Saved x.qnd"));
  window->refreshRulers();
  settle();
  EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Saved x.qnd"));
  editor().pointer().FLastMousePos = {0.0f, 0.0f};
  window->refreshRulers();
  settle();
  EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Scale 12.34, Pos: (0.00 mm, 0.00 mm)"));
}

TEST_F(MainWindowTest, RightPanelsFollowTheWindowHeight) {
  window->layoutRightPanels(1080);
  EXPECT_NE(window->pnlRight2->parentWidget(), window->pnlRightBase);
  EXPECT_EQ(window->pnlRightBase->layout()->indexOf(window->pnlRightButtons), 0);  // at the top

  window->layoutRightPanels(1081);
  EXPECT_EQ(window->pnlRight2->parentWidget(), window->pnlRightBase);
  QLayout *base = window->pnlRightBase->layout();
  EXPECT_EQ(base->indexOf(window->pnlRight2), 0);
  EXPECT_EQ(base->indexOf(window->pnlRightButtons), base->count() - 1);  // at the bottom

  window->layoutRightPanels(700);
  EXPECT_NE(window->pnlRight2->parentWidget(), window->pnlRightBase);
}

TEST_F(MainWindowTest, LeftToolbarWidensForItsScrollBarOnlyWhenItDoesNotFit) {
  const int panelWidth = window->pnlLeft->width();
  window->resize(1000, 300);
  settle();
  window->fitLeftToolbar();
  ASSERT_GT(window->pnlLeft->height() - 1, window->vscrollLeft->height());
  EXPECT_EQ(window->vscrollLeft->width(), panelWidth + 16);

  window->resize(1000, 900);
  settle();
  window->fitLeftToolbar();
  ASSERT_LE(window->pnlLeft->height() - 1, window->vscrollLeft->height());
  EXPECT_EQ(window->vscrollLeft->width(), panelWidth);
}

TEST_F(MainWindowTest, ClosingAChangedDocumentAsksAndCancelKeepsTheWindow) {
  editor().setDocumentChanged(true);
  QString asked;
  auto answer = [&](QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [&, button] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        asked = box->text();
        box->button(button)->click();
      }
    });
  };
  answer(QMessageBox::Cancel);
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(asked.isEmpty());

  asked.clear();
  answer(QMessageBox::No);
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(asked.isEmpty());
}

// A save of a document holding a 24-megapixel photo runs for seconds on a worker while
// the window answers. A timer's edit meanwhile reaches the document, never what the worker
// writes: one complete file holds the document as it stood when the save began, and the
// document is as the edit left it, still marked changed. A close asked meanwhile asks
// "Save changes?" only once the save has ended (answered Cancel here).
TEST_F(MainWindowTest, AnEditAndACloseDuringALongSaveLeaveOneCompleteFile) {
  // A picture of noise, whose encoding takes a second or more (a pattern that repeats
  // compresses too fast for the save to last).
  const QImage photo = test::sampleNoise(6000, 4000, 12345);
  auto image = std::make_unique<TBackdrop>();
  image->setBitmap(photo);
  image->addCurrentStateToUndo();
  TBackdrop *placed = image.get();
  editor().tracingImages().FBackdrops.push_back(std::move(image));
  addLine({2, 3}, {12, 3});
  commandFinished(editor());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = QDir(folder.path()).filePath(QStringLiteral("photo.qnd"));
  editor().setFileName(file);

  bool editedWhileBusy = false, closedWhileBusy = false, askedWhileBusy = false;
  QString asked;
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      askedWhileBusy = busyWorkRunning();
      asked = box->text();
      answer.stop();
      box->button(QMessageBox::Cancel)->click();
    }
  });
  answer.start();
  // The edit and the close come once the worker runs (the events the save's start
  // handles before, a running auto-save waited for, are no part of this test).
  QTimer during;
  during.setInterval(5);
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (!busyWorkRunning()) return;
    during.stop();
    editedWhileBusy = true;
    addLine({2, 8}, {12, 8});
    placed->LeftTop = {5, 5};
    commandFinished(editor());
    closedWhileBusy = busyWorkRunning();
    window->close();
  });
  during.start();
  ASSERT_TRUE(saveProject(editor()));
  QElapsedTimer waited;
  waited.start();
  while (answer.isActive() && waited.elapsed() < test::kEventDeadlineMs) settle();
  EXPECT_TRUE(editedWhileBusy);
  EXPECT_TRUE(closedWhileBusy);
  EXPECT_EQ(asked, editor().tr(QStringLiteral("SaveProject?")));
  EXPECT_FALSE(askedWhileBusy);
  EXPECT_TRUE(window->isVisible());

  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("photo.qnd")});
  QString error;
  std::unique_ptr<TProjectContent> content = readProjectFile(editor(), file, &error);
  ASSERT_NE(content, nullptr) << error.toStdString();
  EXPECT_EQ(content->Document->PathList().Count(), 1);
  ASSERT_EQ(content->TracingImages.size(), 1u);
  EXPECT_EQ(content->TracingImages[0]->LeftTop, TPointF(0, 0));
  EXPECT_EQ(content->TracingImages[0]->Bitmap().size(), photo.size());

  EXPECT_EQ(editor().doc().PathList().Count(), 2);
  EXPECT_EQ(placed->LeftTop, TPointF(5, 5));
  EXPECT_TRUE(editor().doc().PathList().IsChanged);
  // The picture's text is kept for the next save.
  EXPECT_FALSE(placed->Base64ZippedBitmap().isEmpty());
}

TEST_F(MainWindowTest, AFailingHandlerIsLoggedAndShownAndTheWindowGoesOn) {
  addLine({2, 3}, {12, 3});
  test::TWarningLog log;
  // paintCanvas keeps what a std::exception breaks to its shape or frame; anything else a
  // painter throws ends the frame and reaches the drawing box's paint event.
  window->pbox->canvasState().OnPaintShape = [](const TQN_Path &) { throw 42; };
  window->pbox->grab();
  settle();
  EXPECT_EQ(window->lblStatus->text(), QStringLiteral("unknown exception"));
  EXPECT_TRUE(log.lines().contains(QStringLiteral("Quillon: error in pboxPaint: unknown exception")))
      << log.lines().join(QLatin1Char('\n')).toStdString();

  // The window goes on: the next frame paints the line, and the pointer draws another.
  int painted = 0;
  window->pbox->canvasState().OnPaintShape = [&](const TQN_Path &) { ++painted; };
  window->pbox->grab();
  EXPECT_EQ(painted, 1);
  window->toolButton(TTool::Line)->click();
  settle();
  QTest::mouseClick(window->pbox, Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
  QTest::mouseClick(window->pbox, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
  settle();
  EXPECT_EQ(editor().doc().PathList().Count(), 2);
}

TEST_F(MainWindowTest, PathObjectCommandsSitInTheSelectionMenuAndAnswerTheirKeys) {
  auto *selectionMenu = child<QMenu>("pmForSelectedItems");
  auto *repository = child<QMenu>("miRepository");
  ASSERT_TRUE(selectionMenu && repository);
  EXPECT_TRUE(selectionMenu->actions().contains(repository->menuAction()));
  EXPECT_TRUE(selectionMenu->actions().contains(window->findAction(QStringLiteral("actConvertArcToBezier"))));
  const std::pair<const char *, const char *> keys[] = {
      {"actConvertToPath", "F9"}, {"actConvertACopyToPath", "F10"}, {"actSeparateTemplateIntoShapes", "F8"}};
  for (const auto &[name, key] : keys) {
    QAction *a = window->findAction(QString::fromLatin1(name));
    ASSERT_TRUE(a) << name;
    EXPECT_TRUE(repository->actions().contains(a)) << name;
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(key))) << name;
  }

  // F9 joins the selected lines into one path object, F8 takes it apart again.
  addLine({0.0f, 0.0f}, {30.0f, 0.0f});
  addLine({30.0f, 0.0f}, {30.0f, 10.0f});
  window->findAction(QStringLiteral("actSelectAll"))->trigger();
  settle();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_F9);
  settle();
  ASSERT_EQ(editor().doc().PathList().Count(), 1);
  EXPECT_TRUE(editor().doc().PathList()[0]->isKind(TShapeKind::Other));
  QTest::keyClick(window.get(), Qt::Key_F8);
  settle();
  ASSERT_EQ(editor().doc().PathList().Count(), 2);
  EXPECT_TRUE(editor().doc().PathList()[1]->isKind(TShapeKind::Line));
}

}  // namespace

}  // namespace quillon

namespace quillon {
namespace {

TEST_F(MainWindowTest, DrawingCheckCommandsFollowTheCheck) {
  QAction *resolveAll = window->findAction(QStringLiteral("actResolveAll"));
  QAction *showDrawingCheck = window->findAction(QStringLiteral("FMiShowLintWarnings"));
  QAction *resolveOne = window->findAction(QStringLiteral("actResolveIssues"));
  ASSERT_TRUE(resolveAll && showDrawingCheck && resolveOne);
  EXPECT_EQ(resolveAll->text(), QStringLiteral("Fix alignment && connection issues (whole drawing)"));
  EXPECT_FALSE(resolveAll->isEnabled());
  EXPECT_TRUE(showDrawingCheck->isChecked());
  EXPECT_TRUE(window->pmForSelectedItems->actions().indexOf(resolveOne) == 0);
  EXPECT_TRUE(window->pmForSelectedItems->actions().indexOf(resolveAll) == 1);

  addLine({0.0f, 0.0f}, {100.0f, 0.5236f});  // 0.3 degree off the axis
  commandFinished(editor());
  settle();
  EXPECT_TRUE(resolveAll->isEnabled());
  EXPECT_EQ(editor().drawingCheck().FLintWarnings.size(), 1u);

  showDrawingCheck->trigger();  // off: no warnings, the whole-drawing fix offered anyway
  settle();
  EXPECT_FALSE(showDrawingCheck->isChecked());
  EXPECT_TRUE(editor().drawingCheck().FLintWarnings.empty());
  showDrawingCheck->trigger();
  settle();

  resolveAll->trigger();
  settle();
  EXPECT_TRUE(editor().drawingCheck().FLintWarnings.empty());
  EXPECT_FALSE(resolveAll->isEnabled());
  EXPECT_EQ(window->lblStatus->text(),
            QStringLiteral("Regularized the whole drawing (1 line edits in 2 iterations)."));
}


TEST_F(MainWindowTest, CatalogCommandsSitInTheFileMenuAndExportNeedsTheLeatherSimulator) {
  QAction *exportAction = window->findAction(QStringLiteral("actExportCatalog"));
  QAction *importAction = window->findAction(QStringLiteral("actImportCatalog"));
  ASSERT_NE(exportAction, nullptr);
  ASSERT_NE(importAction, nullptr);
  EXPECT_EQ(exportAction->text(), QStringLiteral("Export leather and tool catalog data"));
  EXPECT_EQ(importAction->text(), QStringLiteral("Import leather and tool catalog data"));
  ASSERT_NE(window->miFile, nullptr);
  EXPECT_TRUE(window->miFile->actions().contains(exportAction));
  EXPECT_TRUE(window->miFile->actions().contains(importAction));
  EXPECT_FALSE(exportAction->isEnabled());
  EXPECT_TRUE(importAction->isEnabled());

  window->toolButton(TTool::LeatherSimulator)->click();
  settle();
  EXPECT_TRUE(exportAction->isEnabled());
  window->toolButton(TTool::Line)->click();
  settle();
  EXPECT_FALSE(exportAction->isEnabled());
}

// A window whose update check waits on a server that never answers closes at once.
TEST(MainWindow, ClosesAtOnceWhileTheUpdateCheckWaitsOnASilentServer) {
  const test::TSilentServer silent;
  ASSERT_TRUE(silent.listening());
  {
    QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[LeatherSim]\nChoiseMade=1\nAutoDownload=1\n[Update]\nHost=http://127.0.0.1:%1\n")
                .arg(silent.port())
                .toLatin1());
  }
  auto window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("6")});
  window->show();
  auto *timer = window->findChild<QTimer *>(QStringLiteral("timerCheckUpdate"));
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());  // armed by the download option
  EXPECT_EQ(timer->interval(), 3000);
  // The request's time-outs far beyond the deadline below: a close that waited on the
  // network would wait for them.
  for (QObject *child : window->findChildren<QObject *>())
    if (auto *check = dynamic_cast<TUpdateCheck *>(child)) check->TransferTimeoutMs = check->RequestDeadlineMs = 600000;
  timer->start(0);
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_FALSE(timer->isActive());  // the check runs

  const QDeadlineTimer deadline(test::kEventDeadline);
  window->close();
  window.reset();
  EXPECT_FALSE(deadline.hasExpired()) << "the close waited on the network";
}

}  // namespace
}  // namespace quillon
