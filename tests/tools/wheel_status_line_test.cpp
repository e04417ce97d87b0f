// After every wheel command the status line tells the position under the wheel in the view
// as the command left it, with the changes waiting for their snapshot; the leather-texture
// scaling of a single leather-filled shape leaves the line alone.
#include <gtest/gtest.h>

#include "shell/editor_ui.h"
#include "support/editor_fixture.h"
#include "tools/status_info.h"
#include "tools/view_commands.h"

namespace quillon {
namespace wheel_status_line_test {

class WheelStatusLineTest : public test::EditorTest {
 protected:
  void SetUp() override {
    editor.view().FBoxWidth = 1000.0f;
    editor.view().FBoxHeight = 800.0f;
    editor.pointer().FLastMousePos = {10.0f, 10.0f};
  }
};

struct TWheelCase {
  const char *Command;
  TShiftState Shift;
  int Delta;
};

TEST_F(WheelStatusLineTest, EveryWheelCommandWritesTheStatusLineAtTheWheel) {
  addLine({0, 0}, {30, 0})->SetSelected(true);
  const TWheelCase cases[] = {
      {"zoom", 0, 120},
      {"horizontal pan", ssShift, 120},
      {"vertical pan", ssShift | ssAlt, -120},
      {"rotation", ssCtrl, 120},
      {"scaling", ssCtrl | ssShift, -120},
      {"thickness", ssAlt, 120},
  };
  const TPointF wheelAt{300.0f, 200.0f};
  for (const TWheelCase &c : cases) {
    SCOPED_TRACE(c.Command);
    editor.ui().setStatusText(QStringLiteral("before"));
    pboxMouseWheel(editor, c.Shift, c.Delta, wheelAt);
    EXPECT_EQ(editor.ui().statusText().toStdString(), statusBarText(editor, wheelAt.X, wheelAt.Y).toStdString());
  }

  // Outside the box the line is written at the pointer's last position.
  editor.ui().setStatusText(QStringLiteral("before"));
  pboxMouseWheel(editor, ssShift, 120, {-5.0f, 200.0f});
  EXPECT_EQ(editor.ui().statusText().toStdString(), statusBarText(editor, 10.0f, 10.0f).toStdString());
}

TEST_F(WheelStatusLineTest, TheLeatherTextureScalingLeavesTheLine) {
  TQN_Path *shape = addLine({0, 0}, {30, 0});
  shape->FCatalogGUID = TGUID::newGuid();
  shape->SetSelected(true);
  editor.ui().setStatusText(QStringLiteral("before"));
  pboxMouseWheel(editor, ssShift, 120, {300.0f, 200.0f});
  EXPECT_EQ(editor.ui().statusText().toStdString(), "before");
}

}  // namespace wheel_status_line_test
}  // namespace quillon
