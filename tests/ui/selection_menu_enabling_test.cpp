// The selection's pop-up menu offers the commands that work on the shape under the right
// click for that shape's kind: making it horizontal or vertical for a line, the golden
// spiral for an arc, neither where no selected shape is under the click.
#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace selection_menu_enabling_test {

class SelectionMenuEnablingTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor());
  }
  TQN_Path *add(std::unique_ptr<TQN_Path> s) {
    TQN_Path *shape = editor().doc().add(std::move(s), 0);
    window->refreshCanvas();
    settle();
    return shape;
  }
  std::unique_ptr<TQN_Path> newShape() {
    return std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
  }
  bool enabled(const char *name) { return window->findAction(QString::fromLatin1(name))->isEnabled(); }
};

// Where the right click goes, and which of the three commands the menu then offers.
struct TMenuCase {
  const char *Where;
  TPointF At;
  bool LineCommands;
  bool Spiral;
};

TEST_F(SelectionMenuEnablingTest, TheShapeUnderTheRightClickChoosesItsCommands) {
  auto line = newShape();
  line->drawLinePath({0, 0}, {40, 10});
  add(std::move(line));
  auto arc = newShape();
  const float r = 20.0f;
  arc->drawArcPath({80, 0}, {r, r}, {80 + r, 0}, {80, r}, 90.0f);
  add(std::move(arc));

  // Both selected by clicks, the second with Shift.
  test::TCanvasInput pointer(*window);
  pointer.click(pointer.at({20, 5}));
  const float d = r / std::numbers::sqrt2_v<float>;
  pointer.click(pointer.at({80 + d, d}), Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(editor().doc().PathList()[0]->FSelected && editor().doc().PathList()[1]->FSelected, true);

  const TMenuCase cases[] = {
      {"on the line", {20, 5}, true, false},
      {"on the arc", {80 + d, d}, false, true},
      {"on nothing", {40, 60}, false, false},
      {"on the line again", {4, 1}, true, false},
  };
  for (const TMenuCase &c : cases) {
    SCOPED_TRACE(c.Where);
    pointer.click(pointer.at(c.At), Qt::RightButton);
    ASSERT_TRUE(window->pmForSelectedItems->isVisible());
    EXPECT_EQ(enabled("actMakeSelectedLineHorizontal"), c.LineCommands);
    EXPECT_EQ(enabled("actMakeSelectedLineVertical"), c.LineCommands);
    EXPECT_EQ(enabled("actDrawGoldenSpiral"), c.Spiral);
    window->pmForSelectedItems->hide();
    settle();
  }
}

}  // namespace selection_menu_enabling_test
}  // namespace quillon
