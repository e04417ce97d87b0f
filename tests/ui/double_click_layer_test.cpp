// A double click chooses the chain under the pointer with the stitching holes on it. Where
// nothing of the current layer is chosen: on a tracing image shown by the tracing tab's
// switch, the tracing tool takes that image up; elsewhere the layer of the shape under the
// pointer becomes the current one, in the editor and in the layer list.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "library/ui/layer_panel.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/tracing_image.h"
#include "shell/editor.h"
#include "shell/layer_list.h"
#include "shell/tracing_image_list.h"
#include "shell/ui/main_window.h"
#include "shell/ui/ribbon_pages.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"
#include "support/piece_grid.h"
#include "support/tracing_picture.h"

namespace quillon {
namespace double_click_layer_test {

class DoubleClickLayerTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor());
    // A second layer from the layer list's button; the first stays the current one.
    QTest::mouseClick(layers().btnAddLayer, Qt::LeftButton);
    settle();
    second = editor().doc().PathList().Layers().back();
  }
  TLayerPanel &layers() { return *window->findChild<TLayerPanel *>(); }
  TQN_Path *addLine(TPointF a, TPointF b, int layer) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawLinePath(a, b);
    TQN_Path *line = editor().doc().add(std::move(s), layer);
    window->refreshCanvas();
    settle();
    return line;
  }
  TQN_Path *addHole(TPointF c) { return test::addDiamondHole(editor().doc(), c); }
  // The layer of the row the layer list shows chosen.
  int listedLayer() {
    const int row = layers().list()->currentRow();
    const auto &rows = editor().layers().Rows;
    return row >= 0 && row < int(rows.size()) ? rows[std::size_t(row)].ID : -1;
  }

  test::TCanvasInput pointer() { return test::TCanvasInput(*window); }
  int second = -1;
};

TEST_F(DoubleClickLayerTest, ALineOfAnotherLayerMakesItsLayerCurrent) {
  ASSERT_NE(second, 0);
  addLine({0, 0}, {50, 0}, 0);
  TQN_Path *other = addLine({0, 30}, {50, 30}, second);
  ASSERT_EQ(editor().activeLayer(), 0);
  ASSERT_EQ(listedLayer(), 0);

  pointer().doubleClick(pointer().at({25, 30}));
  EXPECT_EQ(editor().activeLayer(), second);
  EXPECT_EQ(listedLayer(), second);
  // The line is not chosen by the double click; a click now selects it on its layer.
  EXPECT_FALSE(other->FSelected);
  pointer().click(pointer().at({25, 30}));
  EXPECT_TRUE(other->FSelected);

  // A double click on nothing, or on a line of the current layer, keeps the layer.
  pointer().doubleClick(pointer().at({25, 60}));
  EXPECT_EQ(editor().activeLayer(), second);
  pointer().doubleClick(pointer().at({25, 30}));
  EXPECT_EQ(editor().activeLayer(), second);
  EXPECT_TRUE(other->FSelected);
}

// The holes along the chosen chain come with it; a hole beside it and a line apart do not.
TEST_F(DoubleClickLayerTest, TheChainComesWithTheHolesOnIt) {
  TQN_Path *first = addLine({0, 0}, {50, 0}, 0);
  TQN_Path *down = addLine({50, 0}, {50, 40}, 0);
  TQN_Path *apart = addLine({0, 80}, {50, 80}, 0);
  std::vector<TQN_Path *> on;
  for (float x : {10.0f, 20.0f, 30.0f}) on.push_back(addHole({x, 0}));
  on.push_back(addHole({50, 20}));
  TQN_Path *beside = addHole({20, 10});
  TQN_Path *onApart = addHole({20, 80});
  window->refreshCanvas();
  settle();

  pointer().doubleClick(pointer().at({25, 0}));
  EXPECT_TRUE(first->FSelected);
  EXPECT_TRUE(down->FSelected);
  EXPECT_FALSE(apart->FSelected);
  for (TQN_Path *hole : on) EXPECT_TRUE(hole->FSelected) << hole->ID();
  EXPECT_FALSE(beside->FSelected);
  EXPECT_FALSE(onApart->FSelected);
  EXPECT_EQ(editor().activeLayer(), 0);
}

// A tracing image under a double click on nothing is taken up by the tracing tool while
// the images are shown; hidden, the double click goes to the layer of a line there.
TEST_F(DoubleClickLayerTest, AShownTracingImageIsTakenUpByTheTracingTool) {
  TBackdrop *image = test::addTracingPicture(editor(), {0, 40}, 600, 300);
  ASSERT_NE(image, nullptr);
  // A second image elsewhere is the chosen one.
  ASSERT_NE(test::addTracingPicture(editor(), {100, 100}), nullptr);
  addLine({5, 45}, {5, 60}, second);
  window->showTracingImages();
  settle();
  TRibbonPages &ribbon = *window->ribbon();
  ASSERT_TRUE(ribbon.chkOpacity->isChecked());
  ASSERT_EQ(editor().tracingImages().FChosen, 1);
  const QPointF inside = pointer().at({image->LeftTop.X + image->Width() / 2, image->LeftTop.Y + image->Height() / 2});

  pointer().doubleClick(inside);
  EXPECT_TRUE(window->toolButton(TTool::TracingImage)->isChecked());
  EXPECT_EQ(editor().tool().FTool, TTool::TracingImage);
  EXPECT_EQ(editor().tracingImages().FChosen, 0);
  EXPECT_EQ(ribbon.cmbBackdrop->currentIndex(), 0);
  EXPECT_EQ(editor().activeLayer(), 0);

  // With the images hidden by their switch the line's layer becomes current instead.
  QTest::mouseClick(ribbon.chkOpacity, Qt::LeftButton, {}, QPoint(4, ribbon.chkOpacity->height() / 2));
  settle();
  ASSERT_FALSE(ribbon.chkOpacity->isChecked());
  window->toolButton(TTool::Select)->click();
  settle();
  pointer().doubleClick(pointer().at({5, 50}));
  EXPECT_EQ(editor().tool().FTool, TTool::Select);
  EXPECT_EQ(editor().activeLayer(), second);
}

}  // namespace double_click_layer_test
}  // namespace quillon
