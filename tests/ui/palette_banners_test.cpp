// Two banners of the drawing box that come from the palette bar: the warning that the pen's
// line type is hidden (while a drawing tool is chosen), and the pointer to Ctrl+click after
// a double click on a palette box. A banner is a red strip at the top-left corner as wide
// as its text; the test measures the strip against the English text.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "i18n/builtin_phrases.h"
#include "render/ui/palette_bar.h"
#include "shell/editor.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace palette_banners_test {

class PaletteBanners : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    trigger("actShowHideGrid");  // the corner shows only what the banners paint
  }
  TPaletteBox *box(int index) { return window->pnlPallet->paletteBox(index); }
  void chooseTool(TTool tool) {
    QTest::mouseClick(window->toolButton(tool), Qt::LeftButton);
    settle();
  }
  // The width of the red strip along the top row of the drawing box (0: no banner).
  int bannerWidth() {
    const QImage img = frame();
    int x = 0;
    while (x < img.width() && (img.pixel(x, 1) | 0xFF000000u) == 0xFFFF0000u) ++x;
    return x;
  }
  // The width of the banner of a phrase: its English text in the canvas's banner font.
  int expectedWidth(const char *key) {
    QFont font = window->pbox->font();
    font.setPixelSize(15);
    // A banner longer than the box ends at its edge.
    const int width = int(QFontMetricsF(font, window->pbox).horizontalAdvance(builtInEnglishPhrase(QString::fromLatin1(key))) + 4);
    return std::min(width, window->pbox->width());
  }
};

TEST_F(PaletteBanners, AHiddenPenLineTypeWarnsWhileADrawingToolIsChosen) {
  ASSERT_EQ(bannerWidth(), 0);
  // Ctrl+click on #01, the pen: its shapes are hidden.
  QTest::mouseClick(box(0), Qt::LeftButton, Qt::ControlModifier);
  settle();
  ASSERT_FALSE(editor().pen().FPalletList[0]->FIsVisible);
  // The select tool draws nothing: no warning.
  EXPECT_EQ(bannerWidth(), 0);
  const int warning = expectedWidth("palletIsNotVisible");
  for (TTool tool : {TTool::Line, TTool::Circle, TTool::Text}) {
    chooseTool(tool);
    EXPECT_NEAR(bannerWidth(), warning, 2) << window->toolButtonName(tool).toStdString();
  }
  chooseTool(TTool::Select);
  EXPECT_EQ(bannerWidth(), 0);
  // Shown again, the pen's line type warns no more.
  chooseTool(TTool::Line);
  QTest::mouseClick(box(0), Qt::LeftButton, Qt::ControlModifier);
  settle();
  EXPECT_EQ(bannerWidth(), 0);
  // Another line type as the pen, visible: no warning while #01 is hidden.
  QTest::mouseClick(box(0), Qt::LeftButton, Qt::ControlModifier);
  QTest::mouseClick(box(2), Qt::LeftButton);
  settle();
  EXPECT_EQ(bannerWidth(), 0);
}

TEST_F(PaletteBanners, ADoubleClickOnAPaletteBoxPointsToCtrlClickUntilACtrlClickOrAToolChange) {
  const int pointer = expectedWidth("DblClickLineTypeChangeDisabled");
  // Each way the banner goes: a Ctrl+click on a palette box, or choosing a tool.
  const std::function<void()> lowerings[] = {
      [&] { QTest::mouseClick(box(7), Qt::LeftButton, Qt::ControlModifier); },
      [&] { chooseTool(TTool::Line); },
  };
  for (const auto &lower : lowerings) {
    QTest::mouseDClick(box(3), Qt::LeftButton);
    settle();
    EXPECT_NEAR(bannerWidth(), pointer, 2);
    // The double click shows or hides nothing.
    EXPECT_TRUE(editor().pen().FPalletList[3]->FIsVisible);
    lower();
    settle();
    EXPECT_EQ(bannerWidth(), 0);
  }
}

}  // namespace palette_banners_test
}  // namespace quillon
