// The maker tools' menu and the windows of the box-joint and dice-cup generators: reached
// from Tools > Maker Tools, their inputs, the preview, OK and Cancel.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "maker/ui/box_joint_window.h"
#include "maker/ui/dice_cup_dialog.h"
#include "model/shape.h"
#include "model/shape_bounds.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "shell/ui/main_window.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/number_box.h"
#include "shell/view_transform.h"
#include "stitching/hole_queries.h"
#include "support/settle.h"

namespace quillon {

// Opens the generator windows from a real main window, works their inputs and checks the shapes
// that end up in its document. The commands open modal windows, so runWith() queues the test's
// steps before it triggers the command, and those steps have to end with the window closed or the
// command never returns. The generator windows are children of the main window and keep their
// values between openings, so a case can also fetch one with findChild and use it unopened. Cancel
// must leave the shape count as it was.
void writeAnsweredSettings();  // main_window_test.cpp

namespace {

using test::settle;

class MakerWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("11")});
    window->show();
    settle();
    // The cases count shapes from zero, so whatever the new window put in its document is removed.
    editor().doc().clear();
  }
  void TearDown() override {
    window->hide();
    window.reset();
  }
  TEditor &editor() { return window->editor(); }
  TShapeList &doc() { return editor().doc().PathList(); }
  QAction *action(const char *name) { return window->findAction(QString::fromLatin1(name)); }

  // Triggers the menu command; `inside` runs on the modal window it opens.
  template <class W>
  void runWith(const char *command, std::function<void(W &)> inside) {
    bool reached = false;
    // The lambda refers to locals of this function. That holds because trigger() does not return
    // while the modal window is open, and settle() below runs the timer if no window opened.
    QTimer::singleShot(0, [&] {
      auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
      // A failure here leaves only the lambda, so `reached` stays false and the check at the end
      // names the command.
      ASSERT_NE(w, nullptr);
      reached = true;
      inside(*w);
    });
    action(command)->trigger();
    settle();
    EXPECT_TRUE(reached) << command;
  }

  std::unique_ptr<TfrmQuil> window;
};

TEST_F(MakerWindows, TheToolsMenuHoldsTheGenerators) {
  auto *menu = window->findChild<QMenu *>(QStringLiteral("miMakerTools"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), QStringLiteral("Maker Tools"));
  QStringList texts;
  for (QAction *a : menu->actions()) texts << a->text();
  // The empty text is the separator. The whole list is compared, so a new, renamed or moved entry
  // has to be entered here too.
  EXPECT_EQ(texts, QStringList({"Open Bonus Features", "", "Box Joint Maker", "Dice Cup Designer", "Make Cap Pattern", "Dye Simulator..."}));
  auto *tools = window->findChild<QMenu *>(QStringLiteral("miTools"));
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(tools->actions().contains(menu->menuAction()));
}

TEST_F(MakerWindows, BoxJointOkPlacesThePatternAndCancelAddsNothing) {
  runWith<TfrmBoxJoint>("actSecret_BoxJoint", [](TfrmBoxJoint &w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Box Joint Maker"));
    EXPECT_EQ(w.pattern().PinsW, 3);
    EXPECT_EQ(w.pattern().PinsD, 4);
    EXPECT_EQ(w.pattern().PinsH, 3);
    w.btnBJ_MakePattern->click();
  });
  // Stops on an empty document, for which the bounds mean nothing and the selection loop would
  // pass without checking a shape.
  ASSERT_GT(doc().Count(), 0);
  const TRectF b = calcShapesBoundary(doc().Items());
  EXPECT_NEAR(b.Left, 5.0f, 1e-3);
  EXPECT_NEAR(b.Top, 0.0f, 1e-3);
  // The placed pattern arrives selected, ready to be moved as a whole.
  for (TQN_Path *s : doc()) EXPECT_TRUE(s->FSelected);

  const int count = doc().Count();
  runWith<TfrmBoxJoint>("actSecret_BoxJoint", [](TfrmBoxJoint &w) { w.btnBJ_Cancel->click(); });
  EXPECT_EQ(doc().Count(), count);
}

TEST_F(MakerWindows, BoxJointInputsRebuildThePattern) {
  auto *w = window->findChild<TfrmBoxJoint *>();
  ASSERT_NE(w, nullptr);
  // The window is used without its menu command here, so the test hands it the unit options
  // itself.
  w->setUnitMode(editor().options());
  // "Same thickness": thickness 1 carries the other five along.
  w->nbBJ_Thickness[1]->setExactValue(4.0);
  // The boxes are indexed from 1 to 6, and box 1 leads while "Same thickness" is on; the others
  // follow it and are locked.
  for (int i = 2; i <= 6; ++i) {
    EXPECT_DOUBLE_EQ(w->nbBJ_Thickness[i]->Value(), 4.0) << i;
    EXPECT_FALSE(w->nbBJ_Thickness[i]->isEnabled()) << i;
  }
  // The box is 45 wide outside; two walls of 4 leave 37 inside.
  EXPECT_FLOAT_EQ(w->pattern().InnerWidth, 45.0f - 8.0f);
  w->chkBJ_IsSameThickness->setChecked(false);
  EXPECT_TRUE(w->nbBJ_Thickness[2]->isEnabled());
  w->nbBJ_Thickness[1]->setExactValue(3.0);
  // Once released, box 2 keeps the 4.0 it was given and no longer follows box 1.
  EXPECT_DOUBLE_EQ(w->nbBJ_Thickness[2]->Value(), 4.0);
  EXPECT_FLOAT_EQ(w->readBoxInputs().Thickness[1], 3.0f);
  // Kerf.
  w->nbBJ_Kerf->setExactValue(0.1);
  EXPECT_FLOAT_EQ(w->readBoxInputs().Kerf, 0.1f);
  // The lid styles wait for "Open Box"; the groove boxes for the sliding lid.
  EXPECT_FALSE(w->rbBJ_WithLid->isEnabled());
  w->rbBJ_OpenBox->setChecked(true);
  EXPECT_TRUE(w->rbBJ_WithLid->isEnabled());
  EXPECT_FALSE(w->nbBJ_GrooveOffset->isEnabled());
  w->rbBJ_WithSlidingLid->setChecked(true);
  EXPECT_TRUE(w->nbBJ_GrooveOffset->isEnabled());
  // The engraving path belongs to the sliding lid: it is filled by that choice and must be empty
  // again when the box is closed, not left over.
  EXPECT_FALSE(w->pattern().EngravePath.IsEmpty());
  w->rbBJ_ClosedBox->setChecked(true);
  EXPECT_FALSE(w->rbBJ_WithLid->isEnabled());
  EXPECT_TRUE(w->pattern().EngravePath.IsEmpty());

  // The preview: the cut outline in white, the inner size in yellow.
  QImage image(600, 600, QImage::Format_ARGB32);
  image.fill(Qt::black);
  {
    // The inner block ends the painter before the image's pixels are read.
    QPainter p(&image);
    w->paintPreview(p, QSizeF(600, 600));
  }
  int white = 0, yellow = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      // Only pure white counts, so blended edge pixels are left out; the yellow test allows some
      // blending and looks only at the top 30 rows.
      if (c == qRgb(255, 255, 255)) ++white;
      if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60 && y < 30) ++yellow;
    }
  EXPECT_GT(white, 500);
  EXPECT_GT(yellow, 20);
}

TEST_F(MakerWindows, InchesAreShownAndReadBackAsMillimetres) {
  // Set before the windows open, as they take over the unit when they are shown.
  editor().changeOptions().SetUnitMode(umIN);
  runWith<TfrmBoxJoint>("actSecret_BoxJoint", [](TfrmBoxJoint &w) {
    // The switch snaps the inches to a fraction grid; the window reads them back in
    // millimetres.
    EXPECT_NEAR(w.nbBJ_BoxWidth->Value(), SnapMmToInch(45.0), 1e-9);
    // The expected value is the snapped inch figure turned back into millimetres, not 45 itself,
    // because snapping has already moved it a little.
    EXPECT_NEAR(w.readBoxInputs().BoxWidth, InchToMm(SnapMmToInch(45.0)), 1e-4);
    EXPECT_EQ(w.pattern().PinsW, 3);
    w.btnBJ_Cancel->click();
  });
  runWith<TfrmDiceCup>("actSecret_MakeDiceCup", [](TfrmDiceCup &d) {
    EXPECT_NEAR(d.nbDC_TopD->Value(), SnapMmToInch(60.0), 1e-9);
    EXPECT_DOUBLE_EQ(d.nbDC_CompensationFactor->Value(), 58.0);  // a percentage, not a length
    EXPECT_NEAR(d.params().TopDiameter, InchToMm(SnapMmToInch(60.0)), 1e-4);
    d.btnBJ_Cancel->click();
  });
  // Other cases here expect plain millimetre values such as 60.0, so the unit is put back.
  editor().changeOptions().SetUnitMode(umMM);
}

TEST_F(MakerWindows, DiceCupOkMakesTheCupAndKeepsTheValues) {
  runWith<TfrmDiceCup>("actSecret_MakeDiceCup", [](TfrmDiceCup &d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Dice Cup Designer"));
    EXPECT_DOUBLE_EQ(d.nbDC_TopD->Value(), 60.0);
    EXPECT_TRUE(d.chkStitchTopRim->isChecked());
    d.nbDC_CupHeight->setExactValue(80.0);
    d.btnDC_OK->click();
  });
  ASSERT_GT(doc().Count(), 0);
  int holes = 0;
  // isKind() gives true or false, which adds 1 or 0, so this counts the stitching holes.
  for (TQN_Path *s : doc()) holes += s->isKind(TShapeKind::Hole);
  EXPECT_GT(holes, 30);

  const int count = doc().Count();
  runWith<TfrmDiceCup>("actSecret_MakeDiceCup", [](TfrmDiceCup &d) {
    // The height set before OK is still there at the second opening, even though the window was
    // closed in between.
    EXPECT_DOUBLE_EQ(d.nbDC_CupHeight->Value(), 80.0);
    d.btnBJ_Cancel->click();
  });
  EXPECT_EQ(doc().Count(), count);
}

// The view fitted after the cup is placed beside a drawing of 380 shapes shows the whole
// drawing, its right end included.
TEST_F(MakerWindows, TheFitAfterACupShowsTheWholeDrawing) {
  // Lays out 20 columns by 19 rows, 14 and 11 apart. The last column starts at 19 x 14 = 266 and
  // its lines end at 276, so the drawing is wide before the cup is added.
  for (int i = 0; i < 380; ++i) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    const float x = float(i % 20) * 14.0f, y = float(i / 20) * 11.0f;
    if (i % 2)
      s->drawLinePath({x, y}, {x + 10.0f, y + 6.0f});
    else
      s->drawEllipsePath({x + 5.0f, y + 4.0f}, 8.0f, 6.0f);
    editor().doc().add(std::move(s), 0);
  }
  runWith<TfrmDiceCup>("actSecret_MakeDiceCup", [](TfrmDiceCup &d) { d.btnDC_OK->click(); });
  settle();
  // More than 380 shapes proves that the cup was added; without it the fit would be checked on the
  // old drawing alone.
  ASSERT_GT(doc().Count(), 380);
  const TRectF b = calcShapesBoundary(doc().Items());
  // Both corners of the bounds are converted to view coordinates and must lie between 0 and the
  // canvas size, which catches a wrong scale as well as a wrong offset.
  const TPointF topLeft = realToVirtual(editor().view(), {b.Left, b.Top});
  const TPointF bottomRight = realToVirtual(editor().view(), {b.Right, b.Bottom});
  EXPECT_GE(topLeft.X, 0.0f);
  EXPECT_GE(topLeft.Y, 0.0f);
  EXPECT_LE(bottomRight.X, float(window->pbox->width())) << "scale " << editor().view().FScale;
  EXPECT_LE(bottomRight.Y, float(window->pbox->height())) << "scale " << editor().view().FScale;
}

TEST_F(MakerWindows, DiceCupRefusesAStitchingCircleWithoutSize) {
  QString message;
  runWith<TfrmDiceCup>("actSecret_MakeDiceCup", [&](TfrmDiceCup &d) {
    d.nbDC_OffsetToStitchLine_sb->setExactValue(30.0);
    // The message box opens inside the OK click and blocks it, so a second timer is queued before
    // the click to read the text and close the box.
    QTimer::singleShot(0, [&] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        message = box->text();
        box->accept();
      }
    });
    // No step closes the cup window after this click, so runWith() returns only if a refused OK
    // closes it too.
    d.btnDC_OK->click();
  });
  settle();
  EXPECT_TRUE(message.contains(QStringLiteral("(sb)"))) << message.toStdString();
  // A refused cup leaves nothing behind, not even the parts that do not depend on the bad value.
  EXPECT_EQ(doc().Count(), 0);
  // The value stays for the next opening; put it back for the other cases.
  auto *d = window->findChild<TfrmDiceCup *>();
  ASSERT_NE(d, nullptr);
  d->nbDC_OffsetToStitchLine_sb->setExactValue(3.0);
}

TEST_F(MakerWindows, CapCommandAddsTwoOutlines) {
  // This command opens no modal window, so it is triggered directly; runWith() would fail for want
  // of one.
  action("actSecret_MakeCapPattern")->trigger();
  settle();
  ASSERT_EQ(doc().Count(), 2);
  for (TQN_Path *s : doc()) EXPECT_TRUE(s->isKind(TShapeKind::Other));
}

}  // namespace
}  // namespace quillon
