// Range selection with the leather-simulator tool: the holes pricked along a line are
// taken by the threads between them, also while the holes' line type is hidden; with the
// select tool the hidden holes stay out of the selection.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

#include "model/draw_palette.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "render/ui/palette_bar.h"
#include "shell/editor.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "support/main_window_fixture.h"
#include "tools/tool_change.h"

namespace quillon {
namespace leather_simulator_range_test {

class LeatherSimulatorRange : public test::MainWindowFixture {
 protected:
  void pressTool(TTool tool) {
    QTest::mouseClick(window->toolButton(tool), Qt::LeftButton);
    settle();
  }
  int holeCount() {
    const TShapeList &doc = editor().doc().PathList();
    return int(std::count_if(doc.begin(), doc.end(), [](const TQN_Path *s) { return s->isKind(TShapeKind::Hole); }));
  }
  int selectedHoleCount() {
    const TShapeList &doc = editor().doc().PathList();
    return int(std::count_if(doc.begin(), doc.end(),
                             [](const TQN_Path *s) { return s->isKind(TShapeKind::Hole) && s->FSelected; }));
  }
  // The holes' line type hidden through "Show/hide this line type" of its menu.
  void hideHoleLineType() {
    TPaletteBox *box = window->pnlPallet->paletteBox(kStitchingHolePaletteIndex);
    QTest::mouseClick(box, Qt::RightButton);
    settle();
    QMenu *menu = window->pnlPallet->pmLinePalette;
    ASSERT_TRUE(menu->isVisible());
    QAction *showHide = menu->findChild<QAction *>(QStringLiteral("actLinePaletteShowHide"));
    if (showHide == nullptr)
      for (QAction *a : menu->actions())
        if (a->objectName() == QStringLiteral("actLinePaletteShowHide")) showHide = a;
    ASSERT_NE(showHide, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(showHide).center());
    settle();
  }
};

TEST_F(LeatherSimulatorRange, HoledThreadsAreTakenEvenWithTheHolesLineTypeHidden) {
  addLine({0, 20}, {40, 20});
  pressTool(TTool::Stitch);
  clickAt({0, 20});
  clickAt({40, 20});
  moveTo({60, 60});
  const int holes = holeCount();
  ASSERT_GE(holes, 4);

  hideHoleLineType();
  ASSERT_FALSE(editor().pen().FPalletList[kStitchingHolePaletteIndex]->FIsVisible);

  // The select tool leaves the hidden holes out (the line is taken).
  pressTool(TTool::Select);
  dragMm({-5, 10}, {45, 30});
  EXPECT_EQ(selectedHoleCount(), 0);

  // The leather simulator takes them by their threads.
  pressTool(TTool::LeatherSimulator);
  ASSERT_EQ(editor().tool().FTool, TTool::LeatherSimulator);
  dragMm({-5, 10}, {45, 30});
  EXPECT_EQ(selectedHoleCount(), holes);
  EXPECT_TRUE(window->lblID->text().contains(QStringLiteral("(Sel="))) << window->lblID->text().toStdString();
}

}  // namespace leather_simulator_range_test
}  // namespace quillon
