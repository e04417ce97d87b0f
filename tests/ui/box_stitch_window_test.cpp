// The box-stitch sub-menu of the selection's pop-up menu and the stretch dialog of the
// gusset strip: the measured total shown in the display unit, the typed length taken in
// it, and Cancel leaving the drawing alone.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/ui/length_adjust_dialog.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "shell/view_transform.h"
#include "stitching/box_stitch.h"
#include "support/settle.h"

namespace quillon {

// Opens a fresh main window for each test, draws shapes straight into the document, triggers the
// box-stitch actions and checks the resulting shapes and the undo list. The stretch command asks
// through a dialog, so a test first queues a zero-delay timer whose lambda sets the dialog's
// controls and closes it while the action is still running. The lambda hands its findings back
// through variables captured by reference, which are read after the action and settle().
void writeAnsweredSettings();  // main_window_test.cpp

namespace {

using test::settle;

class BoxStitchWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("8")});
    window->show();
    settle();
  }
  void TearDown() override {
    window->hide();
    window.reset();
  }
  TEditor &editor() { return window->editor(); }
  TShapeList &doc() { return editor().doc().PathList(); }
  QAction *action(const char *name) { return window->findAction(QString::fromLatin1(name)); }

  // The document takes over the shape; the pointer returned does not own it.
  TQN_Path *addLine(TPointF a, TPointF b) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawLinePath(a, b);
    return editor().doc().add(std::move(s), 0);
  }
  void addHole(TPointF c) {
    auto s = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                        doc().getNextID());
    s->drawDotPath(c, 0.5f);
    // The kind, start point and centre are set after the path is drawn, so these values stand
    // whatever the drawing step left there.
    s->FShapeType = TShapeKind::Hole;
    s->setStartPt(c);
    s->setCenter(c);
    editor().doc().add(std::move(s), 0);
  }
  // A closed square of 4 x 25 mm with three holes on each side, one side selected, the
  // pointer near its first corner.
  void drawLoop() {
    const TPointF corners[] = {{0, 0}, {25, 0}, {25, 25}, {0, 25}};
    for (int i = 0; i < 4; ++i) {
      // The modulo closes the loop: side 3 runs from (0, 25) back to corner 0.
      const TPointF a = corners[i], b = corners[(i + 1) % 4];
      TQN_Path *side = addLine(a, b);
      // Only the first side is selected, yet the stretch test expects all 100 mm and twelve holes,
      // so the command has to follow the joined sides by itself.
      if (i == 0) side->SetSelected(true);
      // On a 25 mm side the holes lie 6.25, 12.5 and 18.75 mm from its start.
      for (const float t : {0.25f, 0.5f, 0.75f}) addHole(a + (b - a) * t);
    }
    // The pointer position is kept in view coordinates, hence the conversion from (-1, -1) mm.
    editor().pointer().FLastMousePos = realToVirtual(editor().view(), {-1, -1});
  }

  std::unique_ptr<TfrmQuil> window;
};

TEST_F(BoxStitchWindow, TheSubMenuHoldsBothCommands) {
  QMenu *sub = window->pmForSelectedItems->findChild<QMenu *>(QStringLiteral("miBoxStitch"));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->title(), QStringLiteral("Box Stitch Helper"));
  EXPECT_TRUE(window->pmForSelectedItems->actions().contains(sub->menuAction()));
  ASSERT_EQ(sub->actions().size(), 2);
  EXPECT_EQ(sub->actions()[0], action("actBoxStitch"));
  EXPECT_EQ(sub->actions()[0]->text(), QStringLiteral("Project stitching holes on the selected line(s)"));
  EXPECT_EQ(sub->actions()[1], action("actExtractAsBoxStitchLine"));
  EXPECT_EQ(sub->actions()[1]->text(), QStringLiteral("Stretch selected curves to linear shape"));

  // Box stitch from the menu: the hole of the lower line gets its partner on the upper one.
  TQN_Path *source = addLine({0, 20}, {30, 20});
  TQN_Path *target = addLine({0, 0}, {30, 0});
  source->SetSelected(true);
  target->SetSelected(true);
  addHole({15, 20});
  // Counted after the lines and the hole are drawn, so the partner hole is the shape at index
  // count.
  const int count = doc().Count();
  action("actBoxStitch")->trigger();
  settle();
  ASSERT_EQ(doc().Count(), count + 1);
  EXPECT_NEAR(doc()[count]->Center().X, 15, 1e-3);
  EXPECT_NEAR(doc()[count]->Center().Y, 0, 1e-3);
}

TEST_F(BoxStitchWindow, TheStretchDialogShowsTheTotalAndTakesTheLengthInInches) {
  editor().changeOptions().SetUnitMode(umIN);
  struct Case {
    const char *name;
    double typedInches;  // 0: the box as shown
    double stripMm;
  };
  // In inches the boxes hold about 3.937 for 100 mm and 4.016 for 102 mm.
  for (const Case &c : {Case{"the measured total as shown", 0.0, 100.0},
                        Case{"2 % longer, typed in inches", 100.0 * 1.02 / 25.4, 102.0}}) {
    SCOPED_TRACE(c.name);
    // The previous case leaves its line and strip selected; they would be mixed into this case's
    // selection and hole count.
    editor().doc().clear();
    drawLoop();
    double shown = 0;
    QString title;
    // Queued before the trigger, because code placed after it would come too late to answer the
    // dialog.
    QTimer::singleShot(0, [&] {
      TfrmLengthAdjustDialog *dialog = window->lengthAdjustDialog();
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      // Read before any typing, so both cases see the measured total.
      shown = dialog->nbLength->Value();
      dialog->rbUseLength->setChecked(true);
      if (c.typedInches > 0) dialog->nbLength->setExactValue(c.typedInches);
      dialog->accept();
    });
    // Counted after the drawing, so the one extra step expected below is the whole command's.
    const std::size_t steps = editor().FUndoStore.FUndoList.size();
    action("actExtractAsBoxStitchLine")->trigger();
    settle();
    EXPECT_EQ(title, QStringLiteral("Stretch Compensation"));
    EXPECT_NEAR(shown, 100.0 / 25.4, 1e-6);
    TQN_Path *line = nullptr;
    std::vector<TQN_Path *> strip;
    // The results are recognised by being selected. The side selected at first is 25 mm long, so
    // it cannot pass for the stretched line. Holes are gathered in document order, and the spacing
    // check relies on the first two being neighbours.
    for (TQN_Path *s : doc()) {
      if (s->FSelected && s->isKind(TShapeKind::Line)) line = s;
      if (s->FSelected && s->isKind(TShapeKind::Hole)) strip.push_back(s);
    }
    ASSERT_NE(line, nullptr);
    // The difference is signed: the line must run towards positive X.
    EXPECT_NEAR(line->EndPt().X - line->StartPt().X, c.stripMm, 1e-3);
    ASSERT_EQ(strip.size(), 12u);
    // Holes every 6.25 mm along the loop, the corners between them: the spacing scales.
    EXPECT_NEAR(strip[1]->Center().X - strip[0]->Center().X, 6.25 * c.stripMm / 100.0, 1e-3);
    EXPECT_EQ(editor().FUndoStore.FUndoList.size(), steps + 1);
  }
}

TEST_F(BoxStitchWindow, CancelLeavesTheDrawingAsItWasAndTheDialogKeepsItsChoice) {
  drawLoop();
  const int count = doc().Count();
  const std::size_t steps = editor().FUndoStore.FUndoList.size();
  TfrmLengthAdjustDialog *first = nullptr;
  QTimer::singleShot(0, [&] {
    first = window->lengthAdjustDialog();
    ASSERT_NE(first, nullptr);
    first->rbUseRatio->setChecked(true);
    first->reject();
  });
  action("actExtractAsBoxStitchLine")->trigger();
  settle();
  EXPECT_EQ(doc().Count(), count);
  EXPECT_EQ(editor().FUndoStore.FUndoList.size(), steps);
  // White is the colour the shapes were drawn with, so a cancelled command may not leave them
  // recoloured.
  for (TQN_Path *s : doc()) EXPECT_EQ(s->FColor, 0xFFFFFFFFu);

  // Starts false, so the test also fails if the second dialog is never reached.
  bool keptChoice = false;
  QTimer::singleShot(0, [&] {
    TfrmLengthAdjustDialog *dialog = window->lengthAdjustDialog();
    // Both must hold: the window hands out the same dialog object again, and the ratio choice made
    // before the cancel is still set.
    keptChoice = dialog == first && dialog->rbUseRatio->isChecked();
    dialog->reject();
  });
  action("actExtractAsBoxStitchLine")->trigger();
  settle();
  EXPECT_TRUE(keptChoice);
  EXPECT_EQ(doc().Count(), count);
}

}  // namespace
}  // namespace quillon
