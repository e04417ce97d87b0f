// The drawing tools in the radial-repeat mode, worked with the pointer: each tool's last
// click shows the hourglass while the copies are made and the normal cursor after; with
// "Skip Intersection Calculation" ticked, a dragged member gets no intersections. The
// panel: "Change Mandala center" lets the centre follow the pointer until the next
// release of any button; the circle guide template typed into its box groups
// double-quoted items as one item. The golden spiral drawn from the pop-up menu on a
// member with the mode off leaves its arcs ungrouped, with the mode on groups each
// section's arcs.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "construct/radial_repeat.h"
#include "model/document.h"
#include "model/intersection.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "support/cursor_at_command_end.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"
#include "support/menu_clicks.h"
#include "support/near_points.h"

namespace quillon {
namespace radial_repeat_tools_window_test {

// The radial-repeat tool chosen, then 10 pixels per millimetre with the drawing origin at
// pixel (50, 50) and no grid.
class RadialRepeatToolsWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->toolButton(TTool::Mandala)->click();
    settle();
    ASSERT_TRUE(editor().display().IsRadialRepeatMode);
    test::plainView(editor(), 10.0f, {50.0f, 50.0f});
    window->refreshCanvas();
    settle();
  }
  void choose(TTool tool) {
    window->toolButton(tool)->click();
    settle();
  }
  void clickButton(const char *name) {
    auto *button = child<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isVisible()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
};

TEST_F(RadialRepeatToolsWindowTest, EachToolShowsTheHourglassWhileItMakesTheCopies) {
  struct Case {
    const char *What;
    TTool Tool;
    std::vector<TPointF> Clicks;
  };
  const Case cases[] = {
      {"line", TTool::Line, {{10, 10}, {30, 20}}},
      {"rectangle", TTool::Rect, {{10, 10}, {20, 18}}},
      {"Bezier", TTool::Bezier, {{10, 10}, {15, 5}, {25, 5}, {30, 10}}},
      {"ellipse", TTool::Circle, {{20, 20}, {24, 23}}},
      {"arc", TTool::Arc, {{10, 20}, {20, 20}, {15, 25}}},
  };
  test::TCursorAtCommandEnd probe;
  editor().addCommandListener(&probe);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    editor().doc().clear();
    choose(c.Tool);
    for (std::size_t i = 0; i + 1 < c.Clicks.size(); ++i) clickAt(c.Clicks[i]);
    ASSERT_EQ(editor().doc().PathList().Count(), 0);
    probe.Seen.clear();

    clickAt(c.Clicks.back());
    EXPECT_GE(editor().doc().PathList().Count(), 6);  // a shape in each of the 6 sections
    ASSERT_FALSE(probe.Seen.empty());
    for (Qt::CursorShape shape : probe.Seen) EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  choose(TTool::Select);
}

// Two crossing lines drawn with the box ticked have no intersections; one of them dragged
// by 1 mm (still crossing) has none either.
TEST_F(RadialRepeatToolsWindowTest, ADraggedMemberGetsNoIntersectionsWhenTheyAreSkipped) {
  auto *skip = child<QCheckBox>("chkMandala_NoIntersectionCalc");
  ASSERT_NE(skip, nullptr);
  ASSERT_TRUE(skip->isVisible());
  ASSERT_FALSE(skip->isChecked());
  QTest::mouseClick(skip, Qt::LeftButton);
  settle();
  ASSERT_TRUE(editor().display().Mandala.SkipIntersections);

  choose(TTool::Line);
  clickAt({10, 10});
  clickAt({30, 30});
  clickAt({10, 30});
  clickAt({30, 10});
  ASSERT_GE(editor().doc().PathList().Count(), 12);
  ASSERT_EQ(editor().doc().intersections().Count(), 0);

  choose(TTool::Select);
  clickAt({15, 15});
  TQN_Path *picked = nullptr;
  for (TQN_Path *s : editor().doc().PathList())
    if (s->FSelected && !picked) picked = s;
  ASSERT_NE(picked, nullptr);
  const TPointF start = picked->StartPt();
  dragMm({15, 15}, {15, 16});
  EXPECT_FALSE(editor().pointer().FIsShapeDragging);
  EXPECT_NEAR(picked->StartPt().Y - start.Y, 1.0f, 0.05f);
  EXPECT_EQ(editor().doc().intersections().Count(), 0);
}

TEST_F(RadialRepeatToolsWindowTest, TheCentreChangeEndsAtTheReleaseOfAnyButton) {
  // A selected line away from the centre's path: the middle button's release deletes
  // nothing while it ends the centre change.
  addLine({30.0f, 30.0f}, {35.0f, 32.0f})->SetSelected(true);
  test::TCanvasInput pointer(*window);
  const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
  float x = 5.0f;
  for (const Qt::MouseButton button : buttons) {
    SCOPED_TRACE(int(button));
    clickButton("btnSetNewMandalaCenter");
    ASSERT_TRUE(editor().tool().FIsMandalaCenterChangeMode);
    // The centre follows the pointer.
    x += 4.0f;
    const TPointF there{x, 12.5f};
    pointer.move(pointer.at({x - 2.0f, 14.0f}));
    EXPECT_TRUE(test::pointNear(editor().display().Mandala.Center, {x - 2.0f, 14.0f}, 1e-3));
    pointer.click(pointer.at(there), button);
    EXPECT_FALSE(editor().tool().FIsMandalaCenterChangeMode);
    EXPECT_TRUE(test::pointNear(editor().display().Mandala.Center, there, 1e-3));
    // Later moves leave the centre, and the view, where they are.
    const TPointF offset = editor().view().FOffset;
    pointer.move(pointer.at({x + 10.0f, 20.0f}));
    EXPECT_TRUE(test::pointNear(editor().display().Mandala.Center, there, 1e-3));
    EXPECT_EQ(editor().view().FOffset, offset);
    EXPECT_EQ(editor().doc().PathList().Count(), 1);
    window->pmForSelectedItems->hide();
    settle();
  }
}

TEST_F(RadialRepeatToolsWindowTest, TheGuideTemplateGroupsQuotedItems) {
  auto *box = child<QLineEdit>("edMandala_circle_template");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  struct Case {
    const char *Typed;
    std::vector<float> Guides;
  };
  const Case cases[] = {
      {"\"5 10\" 20", {20.0f}},
      {"5 10 20", {5.0f, 10.0f, 20.0f}},
      {"\"7\" 3,\"2 2\",4", {7.0f, 3.0f, 4.0f}},
      {"8 \"9\"\"\" 6", {8.0f, 6.0f}},
      {"\"12", {12.0f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Typed);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, QString::fromLatin1(c.Typed));
    settle();
    EXPECT_EQ(box->text(), QString::fromLatin1(c.Typed));
    EXPECT_EQ(editor().display().Mandala.CircleGuides, c.Guides);
  }
}

// An arc's pop-up menu command "Draw golden spiral": ten radial repeats of six arcs; their
// groups by the mode.
TEST_F(RadialRepeatToolsWindowTest, TheGoldenSpiralOfAMemberIsGroupedOnlyInTheRadialRepeatMode) {
  for (const bool modeOn : {false, true}) {
    SCOPED_TRACE(modeOn ? "mode on" : "mode off");
    editor().doc().clear();
    editor().display().IsRadialRepeatMode = true;
    TQN_Path arc(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
    arc.drawArcPath({30.0f, 5.0f}, {10.0f, 10.0f}, {40.0f, 5.0f}, {30.0f, 15.0f}, 90.0f);
    createMandalaArcCopies(editor(), arc, true, false);
    ASSERT_EQ(editor().doc().PathList().Count(), 6);
    if (!modeOn) {
      child<QCheckBox>("swMandalaMode")->click();
      settle();
      ASSERT_FALSE(editor().display().IsRadialRepeatMode);
    }
    window->refreshCanvas();
    settle();

    // Selected by a click on the arc, then its pop-up menu.
    test::TCanvasInput pointer(*window);
    const float d = 10.0f / std::sqrt(2.0f);
    const QPointF on = pointer.at({30.0f + d, 5.0f + d});
    pointer.click(on);
    pointer.click(on, Qt::RightButton);
    ASSERT_TRUE(window->pmForSelectedItems->isVisible());
    QAction *spiral = window->findAction(QStringLiteral("actDrawGoldenSpiral"));
    ASSERT_TRUE(spiral && spiral->isEnabled());
    test::clickMenuEntry(window->pmForSelectedItems, spiral);
    settle();

    const TShapeList &shapes = editor().doc().PathList();
    ASSERT_EQ(shapes.Count(), 60);
    std::set<int> repeats;
    std::map<int, std::set<int>> groupsOfSection;
    for (const TQN_Path *s : shapes) {
      EXPECT_TRUE(s->isKind(TShapeKind::Arc));
      repeats.insert(s->FMandalaID);
      groupsOfSection[s->FMandalaSectionID].insert(s->FGroupID);
    }
    EXPECT_EQ(repeats.size(), 10u);
    ASSERT_EQ(groupsOfSection.size(), 6u);
    std::set<int> groups;
    for (const auto &[section, ids] : groupsOfSection) {
      ASSERT_EQ(ids.size(), 1u) << section;
      groups.insert(*ids.begin());
    }
    if (modeOn) {
      EXPECT_EQ(groups.size(), 6u);
      EXPECT_EQ(groups.count(0), 0u);
    } else {
      EXPECT_EQ(groups, std::set<int>{0});
    }
    if (!modeOn) {
      child<QCheckBox>("swMandalaMode")->click();
      settle();
    }
  }
}

}  // namespace radial_repeat_tools_window_test
}  // namespace quillon
