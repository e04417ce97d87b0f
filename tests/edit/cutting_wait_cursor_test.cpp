// The hourglass cursor while a click of the trim tool cuts (trim or notch) and while the
// selection is aligned: seen at the end of the command, where its undo state is stored,
// and gone once the command has returned.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <functional>
#include <vector>

#include "edit/cutting_fixture.h"
#include "edit/rotate_scale_align.h"
#include "model/shape.h"
#include "shell/command_end.h"
#include "support/cursor_at_command_end.h"
#include "tools/pointer.h"
#include "tools/tool_change.h"

namespace quillon {
namespace cutting_wait_cursor_test {

class CuttingWaitCursor : public test::CuttingTest {
 protected:
  void SetUp() override {
    CuttingTest::SetUp();
    editor.addCommandListener(&probe);
  }
  // A left click at a real point (10 pixels per millimetre, origin at pixel 0, 0).
  void click(TPointF at) {
    pointerDown(editor, TMouseButton::Left, 0, at.X * 10.0f, at.Y * 10.0f);
    pointerUp(editor, TMouseButton::Left, 0, at.X * 10.0f, at.Y * 10.0f);
  }
  test::TCursorAtCommandEnd probe;
};

TEST_F(CuttingWaitCursor, TheHourglassShowsWhileTheCommandRunsAndGoesAfter) {
  struct Case {
    const char *name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a trim click",
       [this] {
         sbToolsClick(editor, TTool::Trimming);
         click({45, 0});
       }},
      {"a notch made by the second click",
       [this] {
         sbToolsClick(editor, TTool::Trimming);
         editor.tool().FIsNotchMode = true;
         click({20, 0});
         click({20, 5});
       }},
      {"the selection aligned left",
       [this] {
         for (TQN_Path *s : doc().Items()) s->SetSelected(true);
         alignSelection(editor, TAlignment::Left);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    editor.tool().FIsNotchMode = false;
    addLine({0, 0}, {100, 0});
    addLine({30, -10}, {30, 10});
    addLine({60, -10}, {60, 10});
    recordAll();
    commandFinished(editor);
    probe.Seen.clear();

    c.run();
    ASSERT_EQ(probe.Seen.size(), 1u);
    EXPECT_EQ(probe.Seen[0], Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}

}  // namespace cutting_wait_cursor_test
}  // namespace quillon
