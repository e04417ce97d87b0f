// The leather tab and the catalog item editor as a user works them: the swatch list and
// its texts, the pop-up menu, the buttons that need a shop, and the editor's ruler, crop
// frame buttons, turning, view scale and closing.
#include "library/ui/leather_panel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "library/catalog_commands.h"
#include "library/ui/catalog_item.h"
#include "platform/json_text.h"
#include "support/editor_fixture.h"
#include "support/event_deadline.h"
#include "support/test_env.h"

namespace quillon {
namespace {

// Format_ARGB32 stores each pixel as 0xAARRGGBB, so a colour given here can later be compared
// exactly with pixel(). The tests pass an alpha of FF, which tells a filled pixel from a
// transparent one.
QImage filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// Starts each test with one shop, one brand and two leathers already in the catalog. Model index
// and list row are the same number here: 0 is the placeholder, 1 is Tan and 2 is Black.
class LeatherPanelWidgetTest : public test::EditorTest {
 protected:
  // The catalog is filled through a model of its own before the panel is built, because the tests
  // expect the finished list right after construction, without calling showAll() first.
  void SetUp() override {
    TLeatherPanelModel model(editor);
    model.addShop({QStringLiteral("Shop"), QStringLiteral("http://shop"), QStringLiteral("shop memo")});
    model.addBrand({QStringLiteral("Brand"), {}, {}});
    TLeatherFields f;
    f.Name = QStringLiteral("Tan");
    f.UnitPrice = 1500;
    f.UnitStr = QStringLiteral("dm2");
    model.addLeather(f, filled(30, 30, 0xFF996633));
    // The same fields are used again, so Black keeps the unit "dm2" from Tan. With price 0 and a
    // URL it covers the other form of the price label, while Tan has a price and no URL.
    f.Name = QStringLiteral("Black");
    f.UnitPrice = 0;
    f.URL = QStringLiteral("http://black");
    model.addLeather(f, filled(30, 30, 0xFF101010));
    panel = std::make_unique<TLeatherPanel>(editor, nullptr);
    panel->resize(220, 600);
    panel->show();
  }
  QListWidget *list() { return panel->list(); }
  // The panel has no parent widget, so this pointer alone owns it. As a member of the derived
  // fixture it is destroyed before the members of the base.
  std::unique_ptr<TLeatherPanel> panel;
};

TEST_F(LeatherPanelWidgetTest, ListShowsPlaceholderAndSwatchesWithTheirTexts) {
  EXPECT_EQ(panel->cmbLeatherShop->currentText(), QStringLiteral("Shop"));
  EXPECT_EQ(panel->cmbLeatherBrand->currentText(), QStringLiteral("Brand"));
  // Two leathers plus the placeholder in row 0, which is lower (70) than a swatch (96).
  ASSERT_EQ(list()->count(), 3);
  EXPECT_EQ(list()->item(0)->sizeHint().height(), 70);
  EXPECT_EQ(list()->item(1)->sizeHint().height(), 96);
  // While the placeholder is current there is no leather to describe: the price stays empty and
  // the memo shows the shop's text.
  EXPECT_EQ(list()->currentRow(), 0);
  EXPECT_TRUE(panel->lblLeatherPrice->text().isEmpty());
  EXPECT_EQ(panel->memoLeatherDescription->toPlainText(), QStringLiteral("shop memo"));

  list()->setCurrentRow(1);
  EXPECT_EQ(panel->lblLeatherPrice->text(), QStringLiteral("1500 dm2"));
  EXPECT_FALSE(panel->lblLeatherPrice->font().underline());
  list()->setCurrentRow(2);
  // Black costs 0, so the label shows its URL in place of a price, although a unit is set. The
  // underline marks the text as a link, and the priced leather above must not have it.
  EXPECT_EQ(panel->lblLeatherPrice->text(), QStringLiteral("http://black"));
  EXPECT_TRUE(panel->lblLeatherPrice->font().underline());
  EXPECT_TRUE(panel->lblShopURL->font().underline());
}

TEST_F(LeatherPanelWidgetTest, PopupMenuMovesTheLeatherAndWritesTheShop) {
  list()->setCurrentRow(1);
  // The signal is emitted by hand at the middle of Tan's row, the place a right click would
  // report. The handler has to return while the menu is still open, since the test goes on to read
  // its actions.
  emit list()->customContextMenuRequested(list()->visualItemRect(list()->item(1)).center());
  QMenu *menu = panel->popupMenu();
  const auto actions = menu->actions();
  ASSERT_EQ(actions.size(), 4);
  // Tan is the first leather. Row 0 above it is the placeholder, so it can't move up, but Black
  // below leaves room to move down.
  EXPECT_FALSE(actions[0]->isEnabled());  // Move up
  EXPECT_TRUE(actions[1]->isEnabled());   // Move down
  EXPECT_TRUE(actions[2]->isEnabled());
  menu->hide();
  actions[1]->trigger();
  EXPECT_EQ(panel->model().itemAt(1)->Name, QStringLiteral("Black"));
  // The selection follows the moved leather: Tan goes from row 1 to row 2 and stays current.
  EXPECT_EQ(list()->currentRow(), 2);
  // The change is on disk at once.
  const QString file = QDir(editor.catalogPath())
                           .filePath(QStringLiteral("v2/") + panel->model().shop()->getFileName());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  // The file keeps the leathers in list order, so Black's name now comes first. The quotes in the
  // search make it match a whole JSON string and not part of a longer one.
  EXPECT_LT(text.indexOf("\"Black\""), text.indexOf("\"Tan\""));
}

TEST_F(LeatherPanelWidgetTest, AddingALeatherWithoutAShopIsRefused) {
  // Deleting a shop asks for confirmation, so the answer must be in place before the click.
  ui.yesNoAnswers = {true};
  QTest::mouseClick(panel->sbLeather_deleteShop, Qt::LeftButton);
  EXPECT_EQ(panel->cmbLeatherShop->count(), 0);
  // Only the placeholder is left once the shop and its leathers are gone.
  EXPECT_EQ(list()->count(), 1);
  QTest::mouseClick(panel->sbLeather_addLeather, Qt::LeftButton);
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("Please make a shop first."));
  EXPECT_FALSE(panel->itemEditor()->isVisible());
}

TEST_F(LeatherPanelWidgetTest, AddAndEditGoThroughTheItemEditor) {
  // A picture file whose left half is red, right half blue.
  QImage file(400, 300, QImage::Format_ARGB32);
  file.fill(0xFF0000FF);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 200; ++x) file.setPixel(x, y, 0xFFFF0000);
  // PNG keeps pixels without loss, so the exact red and blue can be checked after loading.
  const QString path = QDir(test::testDataDir()).filePath(QStringLiteral("hide.png"));
  ASSERT_TRUE(file.save(path));

  TfrmCatalogItem *dlg = panel->itemEditor();
  // The click on the add button returns only when the editor is closed. The steps inside the
  // editor are therefore queued first and run from the dialog's own event loop; queued after the
  // click, they would never be reached.
  QTimer::singleShot(0, dlg, [&] {
    dlg->edName->setText(QStringLiteral("  Red hide "));
    dlg->nbCatalogItemUnitPrice->setValue(42);
    dlg->edCatalogItemUnit->setText(QStringLiteral("sqft"));
    dlg->nbCatalogItemDPI->setValue(254);
    EXPECT_TRUE(dlg->importImage(path));
    EXPECT_DOUBLE_EQ(dlg->nbCatalogItemDPI->value(), 254.0);  // the typed resolution survives
    // The frame spans x 150 to 250 and the colours meet at x 200, so the cut picture is red in
    // columns 0 to 49 and blue from column 50 on.
    dlg->setFrame(QRectF(150, 10, 100, 120));
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);
  });
  QTest::mouseClick(panel->sbLeather_addLeather, Qt::LeftButton);
  ASSERT_EQ(list()->count(), 4);
  TQN_Catalog *added = panel->model().itemAt(3);
  // The blanks typed around the name are trimmed on OK.
  EXPECT_EQ(added->Name, QStringLiteral("Red hide"));
  EXPECT_FLOAT_EQ(added->ImageDPI, 254.0f);
  EXPECT_EQ(leatherPriceText(*added), QStringLiteral("42 sqft"));
  const QImage *brush = added->BrushBitmap();
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->size(), QSize(100, 120));
  EXPECT_EQ(brush->pixel(49, 5), 0xFFFF0000u);
  EXPECT_EQ(brush->pixel(50, 5), 0xFF0000FFu);

  // Editing and OK without touching the picture keeps it whole.
  list()->setCurrentRow(3);
  QTimer::singleShot(0, dlg, [&] {
    // For a stored leather the frame opens over its whole 100 x 120 picture, so the crop done by
    // OK gives back the same pixels.
    EXPECT_EQ(dlg->frame(), QRectF(0, 0, 100, 120));
    EXPECT_TRUE(dlg->frameVisible());
    dlg->edName->setText(QStringLiteral("Renamed"));
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);
  });
  QTest::mouseClick(panel->sbLeather_editLeather, Qt::LeftButton);
  // The pointer taken after adding is still good: editing changes the leather in place and does
  // not replace it.
  EXPECT_EQ(added->Name, QStringLiteral("Renamed"));
  ASSERT_NE(added->BrushBitmap(), nullptr);
  EXPECT_EQ(added->BrushBitmap()->size(), QSize(100, 120));
  EXPECT_EQ(added->BrushBitmap()->pixel(49, 5), 0xFFFF0000u);
  EXPECT_EQ(list()->currentRow(), 3);

  // Cancel changes nothing.
  QTimer::singleShot(0, dlg, [&] {
    dlg->edName->setText(QStringLiteral("Other"));
    QTest::mouseClick(dlg->Button2, Qt::LeftButton);
  });
  QTest::mouseClick(panel->sbLeather_editLeather, Qt::LeftButton);
  EXPECT_EQ(added->Name, QStringLiteral("Renamed"));
}

TEST_F(LeatherPanelWidgetTest, EditingALeatherWithoutPictureKeepsItsOwn) {
  TLeatherFields f;
  f.Name = QStringLiteral("Bare");
  TQN_Catalog *bare = panel->model().addLeather(f, QImage());
  // The leather was added through the model, not by the panel's button, so the list must be
  // rebuilt before row 3 exists.
  panel->showAll();
  list()->setCurrentRow(3);
  ASSERT_EQ(panel->model().chosenItem(), bare);

  TfrmCatalogItem *dlg = panel->itemEditor();
  // Another leather's picture was shown last; it must not become this one's.
  const QImage other = filled(300, 300, 0xFF00FF00);
  dlg->setImage(&other, 300.0f);
  QTimer::singleShot(0, dlg, [&] {
    EXPECT_FALSE(dlg->frameVisible());
    EXPECT_FALSE(dlg->hasPicture());
    QTest::mouseClick(dlg->Button1, Qt::LeftButton);
  });
  QTest::mouseClick(panel->sbLeather_editLeather, Qt::LeftButton);
  // Button 1 is OK. This shows that the leather went through the saving path and still got no
  // picture.
  EXPECT_EQ(dlg->pressedButton(), 1);
  EXPECT_FALSE(bare->hasBrushBitmap());
  EXPECT_EQ(bare->BrushBitmap(), nullptr);
}

TEST_F(LeatherPanelWidgetTest, SyncShowsShopsImportedBehindThePanel) {
  TQN_CatalogShop imported;
  imported.Name = QStringLiteral("Imported");
  imported.Items.push_back(std::make_unique<TQN_CatalogGroup>());
  imported.Items.back()->Name = QStringLiteral("Its brand");
  TJson root = TJson::object();
  root["shop"] = imported.ToJson();
  ASSERT_EQ(importShopCatalog(editor, writeJsonText(root)), TImportResult::Installed);
  panel->sync();
  ASSERT_EQ(panel->cmbLeatherShop->count(), 2);
  EXPECT_EQ(panel->cmbLeatherShop->itemText(1), QStringLiteral("Imported"));
  // The expected values come from the model, so the test asks for agreement between panel and
  // model and does not fix which shop is chosen after the import.
  EXPECT_EQ(panel->cmbLeatherShop->currentIndex(), panel->model().shopIndex());
  EXPECT_EQ(panel->cmbLeatherBrand->count(), static_cast<int>(panel->model().shop()->Items.size()));
  EXPECT_EQ(list()->count(), panel->model().itemCount());
}

// The swatches get their pictures from the task pool: the list shows at once, the pictures
// of cached leathers are read from the cache without being loaded into the leathers, and
// each swatch then paints its leather's colour.
TEST_F(LeatherPanelWidgetTest, SwatchPicturesComeFromThePoolWithoutLoadingTheLeathers) {
  TQN_CatalogDict &dict = catalogState(editor).Dict;
  // The order matters: the pictures must be in the cache before they are released from memory. The
  // two assertions below make sure that Tan really starts out cached but not loaded.
  dict.extractImagesToCache(editor.catalogPath());
  dict.releaseUnusedImages(nullptr, nullptr);
  TQN_Catalog *tan = panel->model().itemAt(1);
  ASSERT_TRUE(tan->ImageCached());
  ASSERT_FALSE(tan->hasBrushBitmap());
  panel->showAll();
  ASSERT_EQ(list()->count(), 3);
  EXPECT_FALSE(tan->hasBrushBitmap());

  // Grabbing the widget makes it paint, so this reads what a user would see. The point lies at
  // mid-width, 50 px down in a swatch row 96 px high.
  const auto centreOf = [&](int row) {
    QWidget *swatch = list()->itemWidget(list()->item(row));
    return swatch->grab().toImage().pixel(swatch->width() / 2, 50);
  };
  QElapsedTimer clock;
  clock.start();
  // Events have to be processed for the pool's results to reach the widgets. The deadline ends the
  // loop if a picture never arrives, and the checks below then fail instead of the test hanging.
  while (centreOf(2) != 0xFF101010u && clock.elapsed() < test::kEventDeadlineMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  EXPECT_EQ(centreOf(1), 0xFF996633u);
  EXPECT_EQ(centreOf(2), 0xFF101010u);
  EXPECT_FALSE(tan->hasBrushBitmap());
}

class CatalogItemEditorTest : public test::EditorTest {
 protected:
  // The editor stands alone here, without the panel, and is built anew for each test.
  TfrmCatalogItem dlg{editor, nullptr};
};

TEST_F(CatalogItemEditorTest, RulerFollowsResolutionAndLength) {
  const QImage picture = filled(600, 400, 0xFF804020);
  dlg.setImage(&picture, 254.0f);
  // 254 dots per inch are 100 per centimetre, so the ruler starts out 10 mm long. At 300 the same
  // length is 300 / 2.54 = 118.11 pixels, and at 20 mm it doubles to 236.22.
  EXPECT_DOUBLE_EQ(dlg.rulerLength(), 100.0);
  const QPointF centre = dlg.rulerCentre();
  dlg.nbCatalogItemDPI->setValue(300);
  EXPECT_NEAR(dlg.rulerLength(), 118.11, 0.005);
  // A change of length grows the ruler evenly about its centre, so it stays where the user put it.
  EXPECT_EQ(dlg.rulerCentre(), centre);
  dlg.nbCatalogItemRulerLen->setValue(20);
  EXPECT_NEAR(dlg.rulerLength(), 236.22, 0.01);
}

TEST_F(CatalogItemEditorTest, FrameButtonsAndCrop) {
  QImage picture = filled(600, 400, 0xFF000000);
  picture.setPixel(0, 0, 0xFFFF0000);
  dlg.setImage(&picture, 300.0f);
  dlg.setFrame(QRectF(0, 0, 300, 500));
  QTest::mouseClick(dlg.btnCatalogItemMax, Qt::LeftButton);
  // What the Max button gives depends on the frame before it: 300 x 500 becomes a 300 x 300
  // square, while 500 x 300 becomes the whole 600 x 400 picture.
  EXPECT_EQ(dlg.frame(), QRectF(0, 0, 300, 300));
  dlg.setFrame(QRectF(0, 0, 500, 300));
  QTest::mouseClick(dlg.btnCatalogItemMax, Qt::LeftButton);
  EXPECT_EQ(dlg.frame(), QRectF(0, 0, 600, 400));
  QTest::mouseClick(dlg.btnCatalogItemSquare, Qt::LeftButton);
  // The square's side is 400, the shorter side of the full frame. Only the size is checked, not
  // the position.
  EXPECT_EQ(dlg.frame().size(), QSizeF(400, 400));
  QTest::mouseClick(dlg.btnCatalogItemReset, Qt::LeftButton);
  EXPECT_EQ(dlg.frame(), QRectF(0, 0, 400, 400));
  EXPECT_EQ(dlg.rulerCentre(), QPointF(200, 200));

  dlg.setFrame(QRectF(0, 0, 120, 110));
  const QImage cut = dlg.croppedPicture();
  ASSERT_EQ(cut.size(), QSize(120, 110));
  // The single red pixel in the corner proves that the cut starts exactly at the frame's origin,
  // without a shift of one pixel.
  EXPECT_EQ(cut.pixel(0, 0), 0xFFFF0000u);

  // Without a picture nothing is cut, and the shown picture turns grey.
  dlg.setImage(nullptr, 300.0f);
  EXPECT_FALSE(dlg.hasPicture());
  EXPECT_TRUE(dlg.croppedPicture().isNull());
  EXPECT_EQ(dlg.picture().pixel(0, 0), 0xFF808080u);
}

// The first frame (400 x 400) starts inside a smaller picture, and a frame hanging over a
// new picture's edge is moved in: what OK cuts is all picture, no transparent band.
TEST_F(CatalogItemEditorTest, TheFrameStartsInsideThePicture) {
  struct Case {
    const char *what;
    QSize picture;
    QRectF frameBefore;  // empty: the dialog's first frame
    QRectF expected;
  };
  // The first frame is 400 x 400 at (8, 9). In a picture 370 px tall it would end at 409, so it
  // moves up to 0 and is cut to 370, while x stays 8. In the last case 300 + 250 = 550 passes the
  // edge at 500 by 50, so x becomes 250 and the size is kept.
  const Case cases[] = {
      {"a picture 370 px tall", {640, 370}, {}, {8, 0, 400, 370}},
      {"a picture smaller both ways", {300, 200}, {}, {0, 0, 300, 200}},
      {"a large picture keeps the frame", {1200, 900}, {}, {8, 9, 400, 400}},
      {"a frame over the right edge", {500, 500}, {300, 20, 250, 100}, {250, 20, 250, 100}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog for each case, since a frame left by the case before would hide where the first
    // frame starts.
    TfrmCatalogItem fresh{editor, nullptr};
    if (!c.frameBefore.isEmpty()) fresh.setFrame(c.frameBefore);
    const QImage picture = filled(c.picture.width(), c.picture.height(), 0xFF804020);
    fresh.setImage(&picture, 300.0f);
    EXPECT_EQ(fresh.frame(), c.expected);
    const QImage cut = fresh.croppedPicture();
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(cut.pixel(0, 0), 0xFF804020u);
    // The first and the last pixel of the cut lie at opposite corners, so a frame reaching past
    // any edge would show up in one of them.
    EXPECT_EQ(cut.pixel(cut.width() - 1, cut.height() - 1), 0xFF804020u);
  }
}

TEST_F(CatalogItemEditorTest, TurningAlwaysStartsFromTheGivenPicture) {
  const QImage picture = filled(200, 100, 0xFF336699);
  dlg.setImage(&picture, 300.0f);
  dlg.nbCatalogItemImageRotation->setValue(90);
  EXPECT_NEAR(dlg.picture().width(), 100, 1);
  dlg.nbCatalogItemImageRotation->setValue(45);
  // A w x h picture turned by 45 degrees needs a box of (w + h) / sqrt(2) both ways: (200 + 100) /
  // 1.414 is about 212. The tolerance leaves room for rounding to whole pixels.
  const double side = 300 / std::sqrt(2.0);
  EXPECT_NEAR(dlg.picture().width(), side, 2);
  EXPECT_NEAR(dlg.picture().height(), side, 2);
  dlg.setImage(&picture, 300.0f);  // a new picture starts unturned
  EXPECT_EQ(dlg.nbCatalogItemImageRotation->value(), 0.0);
  EXPECT_EQ(dlg.picture().size(), picture.size());
}

TEST_F(CatalogItemEditorTest, ViewScaleZoomsOnlyTheView) {
  const QImage picture = filled(600, 400, 0xFF336699);
  dlg.setImage(&picture, 300.0f);
  // The drawing surface is the widget inside the scroll area, which is looked up by its object
  // name.
  auto *view = dlg.findChild<QScrollArea *>(QStringLiteral("ScrollBox1"))->widget();
  dlg.nbCatalogItemScale->setValue(0.5);
  EXPECT_EQ(view->size(), QSize(300, 200));
  // The scale halves only the surface on screen; the picture that gets cropped keeps all its
  // pixels.
  EXPECT_EQ(dlg.picture().size(), QSize(600, 400));
}

TEST_F(CatalogItemEditorTest, ClosesOnlyThroughOkOrCancel) {
  dlg.resetModalResult();
  dlg.show();
  // Both close() and Escape, which would dismiss an ordinary QDialog, must leave the editor open,
  // so that it ends with a definite button: 1 for OK or 2 for Cancel.
  dlg.close();
  EXPECT_TRUE(dlg.isVisible());
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_TRUE(dlg.isVisible());
  QTest::mouseClick(dlg.Button2, Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.pressedButton(), 2);
}

}  // namespace
}  // namespace quillon
