// The canvas background switch of the property panel: the radio buttons "Black Background"
// and "White Background" switch the drawing box, the palette boxes and the look of the
// palette panels between the dark and the light scheme, and check their action.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "model/draw_palette.h"
#include "render/ui/palette_bar.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace canvas_background_switch_test {

// The colour of a widget's pixel as it paints now, at a logical point.
QRgb pixelOf(QWidget *w, QPoint p) {
  const QImage img = w->grab().toImage();
  const qreal dpr = img.devicePixelRatio();
  return img.pixel(int(p.x() * dpr), int(p.y() * dpr)) | 0xFF000000u;
}

class CanvasBackgroundSwitch : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // The grid off, so that the middle of the drawing box shows the background itself.
    trigger("actShowHideGrid");
    ASSERT_FALSE(editor().display().FShowGrid);
  }
};

struct TSchemeCase {
  const char *Button;       // the radio button clicked
  bool Dark;                // the scheme it gives
  const char *Checked;      // the action checked then
  const char *Unchecked;    // and the one not checked
};

TEST_F(CanvasBackgroundSwitch, RadioButtonsSwitchCanvasPaletteBoxesAndPanels) {
  auto *black = child<QRadioButton>("rbBlackBG");
  auto *white = child<QRadioButton>("rbWhiteBG");
  QAction *blackAction = window->findAction(QStringLiteral("actSetGridBackgroundBlack"));
  QAction *whiteAction = window->findAction(QStringLiteral("actSetGridBackgroundWhite"));
  ASSERT_TRUE(black && white && blackAction && whiteAction);
  EXPECT_EQ(black->text(), QStringLiteral("Black Background"));
  EXPECT_EQ(white->text(), QStringLiteral("White Background"));
  EXPECT_TRUE(window->pnlRight2->isAncestorOf(black));
  // The menu items of the two actions are hidden: the radio buttons show them.
  EXPECT_FALSE(blackAction->isVisible());
  EXPECT_FALSE(whiteAction->isVisible());
  // The program starts dark.
  EXPECT_TRUE(black->isChecked());
  EXPECT_FALSE(white->isChecked());
  EXPECT_TRUE(blackAction->isChecked());

  TPaletteBar &bar = *window->pnlPallet;
  QLabel *digitLabel = nullptr;
  for (QLabel *l : bar.pnlPalletLeft->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
    if (l->text() == QStringLiteral("  1")) digitLabel = l;
  ASSERT_NE(digitLabel, nullptr);
  // A point of the left panel between the rows of #11 and #12, left of their boxes: the
  // panel's own background shows there.
  const QPoint panelPoint(6, 5 * 18 + 17);
  const QRgb defaultPanel = pixelOf(bar.pnlPalletLeft, panelPoint);
  const QPoint middle(window->pbox->width() / 2, window->pbox->height() / 2);

  const TSchemeCase cases[] = {{"rbWhiteBG", false, "actSetGridBackgroundWhite", "actSetGridBackgroundBlack"},
                               {"rbBlackBG", true, "actSetGridBackgroundBlack", "actSetGridBackgroundWhite"},
                               {"rbWhiteBG", false, "actSetGridBackgroundWhite", "actSetGridBackgroundBlack"}};
  for (const TSchemeCase &c : cases) {
    SCOPED_TRACE(c.Button);
    // On its round mark: the button is as wide as the panel, its text much shorter.
    QRadioButton *button = child<QRadioButton>(c.Button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    settle();
    EXPECT_EQ(editor().display().FIsBlackBackgroundMode, c.Dark);
    EXPECT_TRUE(window->findAction(QString::fromLatin1(c.Checked))->isChecked());
    EXPECT_FALSE(window->findAction(QString::fromLatin1(c.Unchecked))->isChecked());
    EXPECT_EQ(black->isChecked(), c.Dark);
    EXPECT_EQ(white->isChecked(), !c.Dark);
    // The drawing box clears to black, or to the settings' light colour.
    EXPECT_EQ(pixelOf(window->pbox, middle), c.Dark ? 0xFF000000u : (editor().options().WhiteBGColor | 0xFF000000u));
    // Every palette box paints on the canvas's background (#06: not the pen, so unframed).
    EXPECT_EQ(pixelOf(bar.paletteBox(5), QPoint(1, 1)), c.Dark ? 0xFF000000u : 0xFFFFFFFFu);
    // and its line type reports the colour of that background.
    const TDrawPallet &sixth = *editor().pen().FPalletList[5];
    EXPECT_EQ(sixth.Color(), c.Dark ? sixth.FColor_BlackMode : sixth.FColor_WhiteMode);
    // The panels look like push panels on the light canvas, the digit labels like tool
    // labels; the dark canvas gives them the toolkit's own look.
    for (QWidget *panel : {static_cast<QWidget *>(&bar), bar.pnlPalletLeft, bar.pnlPalletRight})
      EXPECT_EQ(panel->property("styleLookup").toString(), c.Dark ? QString() : QStringLiteral("pushpanel"))
          << panel->objectName().toStdString();
    EXPECT_EQ(digitLabel->property("styleLookup").toString(), c.Dark ? QString() : QStringLiteral("toollabel"));
    if (c.Dark)
      EXPECT_EQ(pixelOf(bar.pnlPalletLeft, panelPoint), defaultPanel);
    else
      EXPECT_EQ(pixelOf(bar.pnlPalletLeft, panelPoint), 0xFFE4E4E4u);
  }
}

}  // namespace canvas_background_switch_test
}  // namespace quillon
