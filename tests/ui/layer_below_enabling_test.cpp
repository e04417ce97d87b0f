// "Move the selected shapes to the layer below" and "Duplicate the selected shapes on the
// layer below" are offered only with shapes selected and a row below the selected row of
// the layer list.
#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace layer_below_enabling_test {

class LayerBelowEnablingTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor());
  }
  QListWidget *layerList() { return child<QListWidget>("lbLayers"); }
  void clickRow(int row) {
    QListWidget *list = layerList();
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 20, r.center().y()));
    settle();
  }
  bool enabled(const char *name) {
    QAction *a = window->findAction(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a && a->isEnabled();
  }
};

struct TEnablingCase {
  const char *Situation;
  int Row;           // the layer-list row clicked
  bool ClickShape;   // whether the line of that row's layer is then clicked
  bool Offered;
};

TEST_F(LayerBelowEnablingTest, OfferedWithASelectionAndARowBelow) {
  QTest::mouseClick(child<QPushButton>("btnAddLayer"), Qt::LeftButton);
  settle();
  ASSERT_EQ(layerList()->count(), 2);
  // One line on the layer of each row.
  const int layers[] = {editor().doc().PathList().Layers()[0], editor().doc().PathList().Layers()[1]};
  for (int row = 0; row < 2; ++row) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawLinePath({10.0f, 10.0f + 20.0f * float(row)}, {50.0f, 10.0f + 20.0f * float(row)});
    editor().doc().add(std::move(s), layers[row]);
  }
  window->refreshCanvas();
  settle();

  const TEnablingCase cases[] = {
      {"first row, nothing selected", 0, false, false},
      {"first row, its line selected", 0, true, true},
      {"last row, nothing selected", 1, false, false},
      {"last row, its line selected", 1, true, false},
      {"first row again, its line selected", 0, true, true},
  };
  test::TCanvasInput pointer(*window);
  for (const TEnablingCase &c : cases) {
    SCOPED_TRACE(c.Situation);
    pointer.click(pointer.at({70, 80}));  // an empty spot: nothing selected
    clickRow(c.Row);
    ASSERT_EQ(layerList()->currentRow(), c.Row);
    if (c.ClickShape) {
      pointer.click(pointer.at({30.0f, 10.0f + 20.0f * float(c.Row)}));
      ASSERT_EQ(editor().doc().PathList()[c.Row]->FSelected, true);
    }
    EXPECT_EQ(enabled("actLayer_MoveSelectedShapesToTheLayerBelow"), c.Offered);
    EXPECT_EQ(enabled("actLayer_DuplicateSelectedShapesOnBelowLayer"), c.Offered);
  }
}

}  // namespace layer_below_enabling_test
}  // namespace quillon
