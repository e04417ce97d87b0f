// The thread picker: presetting from a thread and settings, relabelling by size, the cycle,
// leather and start controls per kind of colour, numbers that do not read, and previews;
// and in the window: the thread-colour command from its menus with OK and Cancel, and the
// thread-colour button over the drawing box.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/tool_state.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "stitching/sewing_order.h"
#include "stitching/thread_catalogue.h"
#include "stitching/ui/thread_picker.h"
#include "support/settle.h"

namespace quillon {

// Declared by hand because its definition sits in another test file. It has to stay outside the
// unnamed namespace below: declared in there, the name would have internal linkage and never reach
// that definition.
void writeAnsweredSettings();  // main_window_test.cpp

namespace {

using test::settle;

// Drives a parentless picker that is never shown, by setting its controls directly and reading
// back what it has selected.
class ThreadPicker : public ::testing::Test {
 protected:
  TThreadPickerForm form{nullptr, QStringLiteral("en"), false};
  int previews = 0;
  // Hooked up only after the form is built, so the count starts at zero whatever the constructor
  // does.
  void SetUp() override { form.OnPreview = [this] { ++previews; }; }
};

// The counts and labels come straight from the thread catalogue, so adding a series, site or
// colour there means changing these numbers too.
TEST_F(ThreadPicker, StartsOnTheFirstSeriesWithItsMiddleSize) {
  EXPECT_EQ(form.FSeriesCmb->count(), 11);
  EXPECT_EQ(form.FSeriesCmb->itemText(0), QLatin1String("MeiSi Super Fine Waxed Linen Thread"));
  EXPECT_EQ(form.FSizeCmb->currentText(), QLatin1String("M40 (0.45 mm)"));
  EXPECT_EQ(form.FSiteCmb->count(), 2);
  EXPECT_EQ(form.FColorList->count(), 97);
  EXPECT_TRUE(form.SelectedCode().isEmpty());
  EXPECT_EQ(form.FStartCmb->currentText(), QLatin1String("5 : 5"));
}

TEST_F(ThreadPicker, PresetsAndRelabelsBySize) {
  // The code goes in with a lower-case series and comes back as the catalogue spells it. The start
  // phase 0.2 selects the item "2 : 8".
  form.SetInitial(QStringLiteral("meisi_nm:01"), 0.80f, 1000.0f, 2.5f, 0.2f);
  EXPECT_EQ(previews, 1) << "one preview, once every control is set";
  EXPECT_EQ(form.SelectedCode(), QLatin1String("MEISI_NM:01"));
  EXPECT_FLOAT_EQ(form.SelectedDiameter(), 0.80f);
  EXPECT_TRUE(form.FColorList->item(0)->text().startsWith(QLatin1String("MSZ801   ")));
  EXPECT_EQ(form.FStartCmb->currentText(), QLatin1String("2 : 8"));
  EXPECT_FALSE(form.FCycleEd->isEnabled()) << "a solid colour";
  EXPECT_EQ(form.FCycleEd->text(), QLatin1String("0"));
  EXPECT_FALSE(form.FLeatherEd->isEnabled());
  EXPECT_FALSE(form.FStartCmb->isEnabled());
  EXPECT_EQ(form.FInfoLbl->text(), QLatin1String("A solid colour thread."));

  // Rows count from 0, so row 35 is colour "36". The box showed 0 for the solid colour, yet the
  // 1000 given to SetInitial was kept and returns as soon as a colour with an adjustable cycle is
  // chosen.
  form.FColorList->setCurrentRow(35);  // "36", a sequence
  EXPECT_EQ(previews, 2);
  EXPECT_TRUE(form.FCycleEd->isEnabled());
  EXPECT_EQ(form.FCycleEd->text(), QLatin1String("1000"));
  // A new size rewrites the label of every colour (MSZ801 becomes MSZ601) but must neither move
  // the selection nor raise more than one preview.
  form.FSizeCmb->setCurrentIndex(0);
  EXPECT_EQ(previews, 3);
  EXPECT_TRUE(form.FColorList->item(0)->text().startsWith(QLatin1String("MSZ601   ")));
  EXPECT_EQ(form.FColorList->currentRow(), 35) << "the chosen colour stays";
  EXPECT_EQ(form.SelectedCode(), QLatin1String("MEISI_NM:36"));

  // Another series: no colour chosen yet.
  form.FSeriesCmb->setCurrentIndex(8);
  // One preview again, although the change replaces the sizes and drops the colour; it is raised
  // even with no colour chosen.
  EXPECT_EQ(previews, 4);
  EXPECT_TRUE(form.SelectedCode().isEmpty());
  EXPECT_EQ(form.FSizeCmb->currentText(), QLatin1String("#8 (0.35 mm)"));
}

TEST_F(ThreadPicker, CycleAndLeatherBoxesReadNumbers) {
  form.SetInitial(QStringLiteral("MEISI_SF:MS037"), 0.45f, 1000.0f, 2.0f, 0.5f);
  EXPECT_EQ(form.FCycleEd->text(), QLatin1String("1380")) << "the thread's own cycle";
  EXPECT_FALSE(form.FCycleEd->isEnabled());
  // The box shows the thread's fixed 1380, while the getter still returns the 1000 passed in, so a
  // fixed cycle does not overwrite the user's own setting.
  EXPECT_EQ(form.SelectedCycleMm(), 1000.0f);
  EXPECT_TRUE(form.FLeatherEd->isEnabled());

  // The same colour number in another series has no fixed cycle, which opens the box for typing.
  form.SetInitial(QStringLiteral("MEISI_LN:MS037"), 0.45f, 1000.0f, 2.0f, 0.5f);
  ASSERT_TRUE(form.FCycleEd->isEnabled());
  struct Case {
    const char *text;
    float cycle, leather;
  };
  // Text that does not read as a number gives 1260 for the cycle and 2 for the leather. Running
  // "12.5.3" right after "800" shows that the fallback is neither the last good entry nor the 1000
  // passed to SetInitial.
  for (const Case &c : {Case{"800", 800.0f, 800.0f}, Case{"12.5.3", 1260.0f, 2.0f}, Case{"", 1260.0f, 2.0f},
                        Case{"2.5", 2.5f, 2.5f}}) {
    SCOPED_TRACE(c.text);
    form.FCycleEd->setText(QString::fromLatin1(c.text));
    form.FLeatherEd->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(form.SelectedCycleMm(), c.cycle);
    EXPECT_EQ(form.SelectedLeatherMm(), c.leather);
  }
}

TEST_F(ThreadPicker, EveryStartPhaseSelectsItsOwnItemAgain) {
  for (int i = 0; i < 6; ++i) {
    form.FStartCmb->setCurrentIndex(i);
    const float phase = form.SelectedStartPhase();
    // Moves to a different item first; otherwise a SetInitial that ignored the phase would still
    // pass.
    form.FStartCmb->setCurrentIndex(i == 0 ? 5 : 0);
    form.SetInitial(QStringLiteral("MEISI_SF:MS001"), 0.0f, 1260.0f, 2.0f, phase);
    EXPECT_EQ(form.FStartCmb->currentIndex(), i) << phase;
  }
  // Needs a new form: the loop leaves MS001 chosen on the shared one, which could hide what an
  // unknown code does.
  TThreadPickerForm fresh(nullptr, QStringLiteral("en"), false);
  fresh.SetInitial(QStringLiteral("NOPE:1"), 0.0f, 1260.0f, 2.0f, 0.7f);
  EXPECT_EQ(fresh.FStartCmb->currentIndex(), 0);
  EXPECT_TRUE(fresh.SelectedCode().isEmpty()) << "a code not in the catalogue selects no colour";
}

TEST(ThreadSwatch, BandsOfTheCycleOrOneColour) {
  TThreadColorInfo solid;
  solid.Color = 0xFF336699u;
  const QImage one = TThreadPickerForm::MakeSwatch(solid);
  EXPECT_EQ(one.size(), QSize(72, 20));
  EXPECT_EQ(one.pixel(0, 0), 0xFF336699u);
  EXPECT_EQ(one.pixel(71, 19), 0xFF336699u);
  TThreadColorInfo bands;
  bands.Kind = tkSequence;
  bands.Cycle = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u};
  // Three colours share the 72 pixels, 24 each: columns 0 to 23, 24 to 47 and 48 to 71. The pixels
  // read below lie on both sides of the first edge and at the start of the third band.
  const QImage three = TThreadPickerForm::MakeSwatch(bands);
  EXPECT_EQ(three.pixel(23, 10), 0xFF000000u);
  EXPECT_EQ(three.pixel(24, 10), 0xFFFF0000u);
  EXPECT_EQ(three.pixel(48, 0), 0xFF00FF00u);
}

class ThreadWindow : public ::testing::Test {
 protected:
  // The settings are written before the window is constructed, so they are already in place when
  // it starts up.
  void SetUp() override {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("9")});
    window->show();
    settle();
  }
  void TearDown() override {
    window->hide();
    window.reset();
  }
  TEditor &editor() { return window->editor(); }
  // The document takes ownership of the shape; the returned pointer is only borrowed and is good
  // for as long as the document keeps the hole.
  TQN_Path *addHole(TPointF c) {
    TShapeList &doc = editor().doc().PathList();
    auto s = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                        doc.getNextID());
    s->drawDotPath(c, 0.5f);
    s->FShapeType = TShapeKind::Hole;
    s->setStartPt(c);
    s->setCenter(c);
    return editor().doc().add(std::move(s), 0);
  }
  // Runs the command from its action while `answer` works the picker.
  void runPicker(const std::function<void(TThreadPickerForm &)> &answer) {
    // Guards against a picker that never appears: the expectations inside `answer` would then be
    // skipped without a failure.
    bool opened = false;
    // Queued before the trigger because the modal picker blocks there; the timer fires inside the
    // picker's own event loop. `answer` therefore has to close the form, or the trigger does not
    // return.
    QTimer::singleShot(0, [&] {
      if (auto *form = qobject_cast<TThreadPickerForm *>(QApplication::activeModalWidget())) {
        opened = true;
        answer(*form);
      }
    });
    window->findAction(QStringLiteral("actChangeThreadColor"))->trigger();
    // If no picker opened, the timer can still fire here, while the locals it refers to exist.
    settle();
    EXPECT_TRUE(opened);
  }
  std::unique_ptr<TfrmQuil> window;
};

// Both menus must hold the very same action object, not two with equal text.
TEST_F(ThreadWindow, TheCommandSitsInTheToolsAndStitchMenus) {
  QAction *action = window->findAction(QStringLiteral("actChangeThreadColor"));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QLatin1String("Change thread color for stitching simulator"));
  EXPECT_TRUE(window->miTools->actions().contains(action));
  auto *stitchMenu = window->pmForSelectedItems->findChild<QMenu *>(QStringLiteral("miStitchPattern"));
  ASSERT_NE(stitchMenu, nullptr);
  EXPECT_TRUE(stitchMenu->actions().contains(action));
}

// The two holes start with different threads, so a restore that gave both the same code would be
// noticed. The picker opens on the first hole's thread.
TEST_F(ThreadWindow, CancelRestoresAndOkAppliesThroughThePicker) {
  TQN_Path *a = addHole({0, 0});
  TQN_Path *b = addHole({4, 0});
  a->FThreadCode = QStringLiteral("MEISI_SF:MS002");
  b->FThreadCode = QStringLiteral("VINIMO:White");
  runPicker([&](TThreadPickerForm &form) {
    EXPECT_EQ(form.SelectedCode(), QLatin1String("MEISI_SF:MS002"));
    form.FColorList->setCurrentRow(10);
    // Checked on the second hole, whose thread came from another series, to show that the preview
    // reaches more than the hole the picker opened on.
    EXPECT_EQ(b->FThreadCode, QLatin1String("MEISI_SF:MS011")) << "previewed at once";
    EXPECT_TRUE(editor().display().ThreadDialogOpen);
    form.FCancelBtn->click();
  });
  EXPECT_EQ(a->FThreadCode, QLatin1String("MEISI_SF:MS002"));
  EXPECT_EQ(b->FThreadCode, QLatin1String("VINIMO:White"));
  EXPECT_FALSE(editor().display().ThreadDialogOpen);

  runPicker([&](TThreadPickerForm &form) {
    // Index 10 is the last of the 11 series. The series has to be set before the colour, since
    // changing it clears the colour choice.
    form.FSeriesCmb->setCurrentIndex(10);
    form.FColorList->setCurrentRow(2);
    form.FOkBtn->click();
  });
  EXPECT_EQ(a->FThreadCode, QLatin1String("JK_RITZA25:JK85"));
  EXPECT_EQ(b->FThreadCode, QLatin1String("JK_RITZA25:JK85"));
  // OK also stores the thread in the options. The diameter is the size the series selected by
  // itself, as no size was picked here.
  EXPECT_EQ(editor().options().LastThreadCode, QLatin1String("JK_RITZA25:JK85"));
  EXPECT_FLOAT_EQ(editor().options().ThreadDiameterMm, 0.80f);
}

TEST_F(ThreadWindow, TheButtonShowsInTheDrawingBoxCornerWithTheSimulation) {
  QPushButton *button = window->threadButton();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(button->text(), QLatin1String("Change Thread"));
  EXPECT_EQ(button->size(), QSize(168, 30));
  // Setting the flag is followed by a canvas refresh, after which the button's visibility is
  // checked.
  setStitchSimulationShown(editor(), true);
  window->refreshCanvas();
  settle();
  ASSERT_TRUE(button->isVisible());
  // A function rather than a stored point, because the drawing box changes size below. The button
  // is 168 x 30 and keeps 12 pixels from the right and bottom edges.
  const auto expected = [&] {
    return QPoint(window->pbox->width() - 168 - 12, window->pbox->height() - 30 - 12);
  };
  EXPECT_EQ(button->pos(), expected());
  window->resize(window->width() - 100, window->height() - 60);
  settle();
  EXPECT_EQ(button->pos(), expected()) << "it follows the window's size";
  // Qt reports -1 here for a font sized in pixels, so the lower bound also requires a size given
  // in points.
  EXPECT_GE(button->font().pointSizeF(), 11.0);
  EXPECT_LE(button->font().pointSizeF(), 17.0);

  setStitchSimulationShown(editor(), false);
  window->refreshCanvas();
  settle();
  EXPECT_FALSE(button->isVisible());
}

}  // namespace
}  // namespace quillon
