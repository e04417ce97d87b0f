#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "model/pricking_iron.h"
#include "support/test_env.h"
#include "tools/tool_change.h"

namespace quillon {

void writeAnsweredSettings();  // main_window_test.cpp

namespace {

class PrickingPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("7")});
    window->show();
    window->toolButton(TTool::Stitch)->click();
    settle();
    tree = child<QTreeWidget>("tvPrickingIrons");
    ASSERT_NE(tree, nullptr);
  }
  void TearDown() override { window.reset(); }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  template <class T>
  T *child(const char *name) {
    return window->findChild<T *>(QString::fromLatin1(name));
  }
  TEditor &editor() { return window->editor(); }
  QTreeWidgetItem *topItem(const QString &text) {
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  }
  void click(QTreeWidgetItem *item) {
    emit tree->itemClicked(item, 0);
    settle();
  }

  std::unique_ptr<TfrmQuil> window;
  QTreeWidget *tree = nullptr;
};

TEST_F(PrickingPanelsTest, TheIronTreeShowsTheGroupsAndChoosesTheIron) {
  EXPECT_TRUE(window->tabRight->findChild<QWidget *>(QStringLiteral("TabPrickingIrons"))->isAncestorOf(tree));
  EXPECT_TRUE(tree->isVisible());
  ASSERT_EQ(tree->topLevelItemCount(), 20);
  // At start-up the Diamond 4mm iron with one prong is chosen and its item selected.
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Diamond 4mm(1)"));
  EXPECT_TRUE(topItem(QStringLiteral("Diamond 4mm"))->isExpanded());

  // A collapsed group item: the others collapse, it opens and its first prong is chosen.
  QTreeWidgetItem *french = topItem(QStringLiteral("French 4mm"));
  ASSERT_NE(french, nullptr);
  click(french);
  EXPECT_TRUE(french->isExpanded());
  EXPECT_FALSE(topItem(QStringLiteral("Diamond 4mm"))->isExpanded());
  EXPECT_EQ(tree->currentItem(), french->child(0));
  EXPECT_EQ(editor().tool().FSelectedPrickingIron->Name, "French 4mm");
  EXPECT_EQ(editor().tool().FSelectedNumOfBlades, 1);
  EXPECT_DOUBLE_EQ(child<TNumberBox>("nbFixedPitchLen1")->value(), 4.0);

  // A prong item chooses that prong count; an open group item does nothing.
  click(french->child(2));  // French 4mm(5)
  EXPECT_EQ(french->child(2)->text(0), QStringLiteral("French 4mm(5)"));
  EXPECT_EQ(editor().tool().FSelectedNumOfBlades, 5);
  click(french);
  EXPECT_EQ(editor().tool().FSelectedNumOfBlades, 5);

  // Keys typed in the tree are the window's hot keys.
  const bool grid = editor().display().FShowGrid;
  QKeyEvent key(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
  QApplication::sendEvent(tree, &key);
  settle();
  EXPECT_NE(editor().display().FShowGrid, grid);
}

TEST_F(PrickingPanelsTest, TheRibbonControlsSetTheStitchingState) {
  EXPECT_EQ(window->tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Pricking"));
  auto *reverse = child<QCheckBox>("chkInverted");
  auto *fixed = child<QRadioButton>("rbFixedPitch");
  auto *autoPitch = child<QRadioButton>("rbAutoPitchAdjust");
  auto *pitch = child<TNumberBox>("nbFixedPitchLen1");
  auto *holes = child<TNumberBox>("nbNumOfStitchingHoles");
  auto *mode = child<QComboBox>("cmbCornerMode");
  auto *angle = child<TNumberBox>("nbCornerAngle");
  auto *reduce = child<QCheckBox>("chkReduceOneBlade");
  for (QWidget *w : std::initializer_list<QWidget *>{reverse, fixed, autoPitch, pitch, holes, mode, angle, reduce})
    ASSERT_NE(w, nullptr);
  EXPECT_EQ(reverse->text(), QStringLiteral("Reverse"));
  EXPECT_EQ(mode->itemText(0), QStringLiteral("SmartCorner"));

  reverse->click();
  EXPECT_TRUE(editor().tool().FIsInvertedStitchMode);

  fixed->click();
  settle();
  EXPECT_EQ(editor().panel().PitchMode, TPitchMode::Fixed);
  EXPECT_TRUE(pitch->isEnabled());
  EXPECT_FALSE(holes->isEnabled());
  pitch->setValue(3.5);
  EXPECT_EQ(editor().panel().FixedPitchLen, 3.5f);
  autoPitch->click();
  settle();
  EXPECT_FALSE(pitch->isEnabled());

  holes->setValue(24);
  settle();
  EXPECT_EQ(editor().panel().NumOfStitchingHoles, 24);
  EXPECT_TRUE(child<QRadioButton>("rbSetNumOfHoles")->isChecked());
  EXPECT_TRUE(holes->isEnabled());

  EXPECT_TRUE(angle->isEnabled());
  mode->setCurrentIndex(1);
  settle();
  EXPECT_EQ(editor().panel().CornerModeIndex, 1);
  EXPECT_EQ(editor().options().AutoPrickMode, 1);
  EXPECT_FALSE(angle->isEnabled());
  mode->setCurrentIndex(0);
  angle->setValue(150);
  EXPECT_EQ(editor().panel().CornerAngle, 150.0f);

  editor().tool().FSelectedNumOfBlades = 4;
  reduce->click();
  EXPECT_TRUE(editor().panel().ReduceOneBlade);
  EXPECT_EQ(editor().tool().FNextHoleCnt, 3);
}

// A key pressed while the iron tree has the focus is the window's, as it was pressed: the
// arrow keys pan the view, Ctrl with them moves the selection (Alt: by 0.01 mm), letters
// are hot keys. The tree keeps the focus.
TEST_F(PrickingPanelsTest, KeysPressedInTheIronTreeReachTheWindowAsPressed) {
  auto line = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
  line->drawLinePath({10.0f, 10.0f}, {30.0f, 10.0f});
  line->SetSelected(true);
  const TQN_Path *shape = editor().doc().add(std::move(line), 0);
  settle();
  QTreeWidgetItem *item = tree->currentItem();
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
  settle();
  ASSERT_EQ(QApplication::focusWidget(), tree);

  // The pan step of the arrow keys in pixels: 50, against the key with the setting
  // that reverses them (on by default).
  const float pan = editor().options().ReverseCursorKeyGridAreaMove ? -50.0f : 50.0f;
  const struct {
    const char *Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    TPointF Pan;   // of the view offset, in pixels
    TPointF Move;  // of the selected line, in mm
  } cases[] = {
      {"Right", Qt::Key_Right, Qt::NoModifier, {pan, 0.0f}, {0.0f, 0.0f}},
      {"Up", Qt::Key_Up, Qt::NoModifier, {0.0f, -pan}, {0.0f, 0.0f}},
      {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, {0.0f, 0.0f}, {-1.0f, 0.0f}},
      {"Ctrl+Alt+Down", Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, {0.0f, 0.0f}, {0.0f, 0.01f}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const TPointF offset = editor().view().FOffset;
    const TPointF start = shape->StartPt();
    QTest::keyClick(QApplication::focusWidget(), c.Key, c.Modifiers);
    settle();
    EXPECT_FLOAT_EQ(editor().view().FOffset.X - offset.X, c.Pan.X);
    EXPECT_FLOAT_EQ(editor().view().FOffset.Y - offset.Y, c.Pan.Y);
    EXPECT_NEAR(shape->StartPt().X - start.X, c.Move.X, 1e-4);
    EXPECT_NEAR(shape->StartPt().Y - start.Y, c.Move.Y, 1e-4);
    EXPECT_EQ(QApplication::focusWidget(), tree);
  }
  const bool grid = editor().display().FShowGrid;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_G);
  settle();
  EXPECT_NE(editor().display().FShowGrid, grid);
}

// The stitch tool's button reads "Stitching" in English; the other languages keep their
// own words.
TEST_F(PrickingPanelsTest, TheStitchToolsButtonReadsStitchingInEnglish) {
  const std::pair<const char *, const char *> captions[] = {
      {"en", "Stitching"}, {"de", "Stechen"}, {"fr", "Piquage"}, {"ja", "菱目打ち"}, {"en", "Stitching"}};
  for (const auto &[code, caption] : captions) {
    window->applyLanguage(QString::fromLatin1(code));
    settle();
    EXPECT_EQ(window->toolButton(TTool::Stitch)->text(), QString::fromUtf8(caption)) << code;
  }
}

// A click of the stitching tool on a circle pricks it; the lines under the drawing then
// report the count and the pitch, though the pricking leaves nothing selected, until a
// selection takes them over.
TEST_F(PrickingPanelsTest, TheInformationLinesReportALoopPricking) {
  ASSERT_NE(editor().tool().FSelectedPrickingIron, nullptr);
  editor().view().FScale = 10.0f;
  editor().view().FOffset = {0.0f, 0.0f};
  child<TNumberBox>("nbFixedPitchLen1")->setValue(4.0);
  child<QRadioButton>("rbAutoPitchAdjust")->click();
  auto circle = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                           editor().doc().PathList().getNextID());
  circle->drawEllipsePath({30.0f, 30.0f}, 40.0f, 40.0f);
  editor().doc().add(std::move(circle), 0);
  settle();

  const auto clickAt = [&](QPointF at) {
    QMouseEvent down(QEvent::MouseButtonPress, at, window->pbox->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window->pbox, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, window->pbox->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(window->pbox, &up);
    settle();
  };
  clickAt({500.0, 300.0});  // the circle's right side
  int made = 0;
  for (const TQN_Path *s : editor().doc().PathList()) made += s->isKind(TShapeKind::Hole) ? 1 : 0;
  ASSERT_GT(made, 20);
  auto *count = child<QLabel>("lblNumOfStitches");
  auto *length = child<QLabel>("lblLength");
  EXPECT_EQ(count->text().toStdString(), "# of Pricked Holes:" + std::to_string(made) + "  ");
  const QString pitch = length->text();
  ASSERT_TRUE(pitch.startsWith(QStringLiteral("Auto pitch: ")) && pitch.endsWith(QStringLiteral(" mm  ")))
      << pitch.toStdString();
  EXPECT_NEAR(pitch.mid(12).chopped(5).toDouble(), 40.0 * std::numbers::pi / made, 0.006);

  // The pricking went back to the select tool: a click selects the circle, whose lines
  // replace the report; a click beside it leaves the lines empty.
  clickAt({500.0, 300.0});
  EXPECT_TRUE(length->text().startsWith(QStringLiteral("Diameter="))) << length->text().toStdString();
  clickAt({700.0, 100.0});
  EXPECT_EQ(length->text().toStdString(), "");
  EXPECT_EQ(count->text().toStdString(), "");
}

}  // namespace
}  // namespace quillon
