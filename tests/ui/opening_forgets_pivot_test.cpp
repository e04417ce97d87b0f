// Opening a document forgets the rotation and scaling centre that was set in the one
// before: the opened drawing scales about its own centre.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/shape.h"
#include "model/shape_bounds.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/project_file.h"
#include "shell/selection.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace opening_forgets_pivot_test {

class OpeningForgetsPivotTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor());
  }
  // A click on the line, a right click near its end and, in the pop-up menu, "Make mouse
  // pointer position as the rotation/scaling center".
  void setPivotNearTheEnd() {
    test::TCanvasInput pointer(*window);
    pointer.click(pointer.at({40, 20}));
    pointer.click(pointer.at({58, 20}), Qt::RightButton);
    ASSERT_TRUE(window->pmForSelectedItems->isVisible());
    QAction *setCentre = window->findAction(QStringLiteral("actSetAsRotationCenter"));
    ASSERT_NE(setCentre, nullptr);
    window->pmForSelectedItems->hide();
    setCentre->trigger();
    settle();
    ASSERT_TRUE(editor().pointer().FIsRotationCenterSpecified);
  }
  TPointF selectionCentre() { return getShapesCenter(getSelectedPaths(editor(), false, false)); }
};

struct TOpenCase {
  const char *How;
  std::function<void()> Open;
};

TEST_F(OpeningForgetsPivotTest, TheOpenedDrawingScalesAboutItsOwnCentre) {
  addLine({20, 20}, {60, 20});
  const QString path = QDir(test::testDocumentsDir()).filePath(QStringLiteral("one_line.qnd"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(projectFileBytes(editor()));
  }
  window->refreshCanvas();
  settle();

  const TOpenCase cases[] = {
      {"File > Open",
       [&] {
         chooseFileInNextDialog(path);
         trigger("actLoadProject");
         EXPECT_EQ(editor().fileName(), path);
       }},
      {"File > Open Demo Project", [&] { trigger("actOpenDemoProject"); }},
  };
  for (const TOpenCase &c : cases) {
    SCOPED_TRACE(c.How);
    // Each case starts on the one-line document with the centre set near the line's end.
    setPivotNearTheEnd();
    editor().setDocumentChanged(false);  // no question about saving
    c.Open();

    // Ctrl+A, then Ctrl+Shift+] (5% larger), the pointer over the drawing: the selection
    // keeps its centre.
    window->activateWindow();  // the dialog closed: the window is active again
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    movePointerOverDrawing();
    QTest::keyClick(keyTarget(), Qt::Key_A, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(getSelectedPaths(editor(), false, false).empty());
    const TPointF before = selectionCentre();
    QTest::keyClick(keyTarget(), Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    const TPointF after = selectionCentre();
    EXPECT_NEAR(after.X, before.X, 0.05f);
    EXPECT_NEAR(after.Y, before.Y, 0.05f);

    // Back to the one-line document for the next case.
    editor().setDocumentChanged(false);
    chooseFileInNextDialog(path);
    trigger("actLoadProject");
  }
}

}  // namespace opening_forgets_pivot_test
}  // namespace quillon
