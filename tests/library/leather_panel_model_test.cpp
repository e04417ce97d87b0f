// The leather library panel without widgets: the texts it shows, the cascade of choices,
// adding, editing, deleting and moving shops, brands and leathers; and the geometry of
// the catalog item editor (ruler, crop frame, turning, the cut brush picture).
#include "library/leather_panel_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "library/catalog_commands.h"
#include "support/editor_fixture.h"

namespace quillon::test {
namespace {

// Checks the leather panel's model and the item editor's geometry by calling them directly and
// reading back texts, indices and pixels. The plain tests pass hand-made values to free functions,
// while the fixture tests drive one model over the editor's shared catalog state. There the order
// of calls matters: a brand goes into the chosen shop and a leather into the chosen brand, so they
// are added in that order. Item 0 is the placeholder and real leathers start at 1. Answers to
// yes/no questions are set before the call that asks. Pictures of one flat colour let a single
// pixel tell which picture is held.
QImage filled(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

TEST(LeatherPanelTexts, PriceTextShowsPriceAndUnitOrTheAddress) {
  struct Case {
    float price;
    const char *unit;
    const char *url;
    const char *expected;
  } cases[] = {
      {1500.0f, "dm2", "http://x", "1500 dm2"},
      {0.0f, "dm2", "http://shop.example/leather", "http://shop.example/leather"},
      {-3.0f, "dm2", "", ""},
      {0.1f, "sqft", "", "0.100000001490116 sqft"},
      {12.5f, "", "", "12.5 "},
  };
  // A price above zero wins even when an address is there, while zero or a negative price gives
  // way to the address, which may be empty. The float 0.1f is not exactly 0.1, so its text carries
  // 15 significant digits. An empty unit still leaves the separating space, hence "12.5 ".
  for (const Case &c : cases) {
    TQN_Catalog item;
    item.UnitPrice = c.price;
    item.UnitStr = QString::fromLatin1(c.unit);
    item.URL = QString::fromLatin1(c.url);
    EXPECT_EQ(leatherPriceText(item), QString::fromLatin1(c.expected)) << c.price;
  }
}

TEST(LeatherPanelTexts, InfoFallsBackFromLeatherToBrandToShopMemo) {
  TQN_CatalogShop shop;
  shop.URL = QStringLiteral("http://shop");
  shop.Memo = QStringLiteral("shop memo");
  TQN_CatalogGroup brand;
  TQN_Catalog item;
  // Without a price the address becomes the price text, and it is then underlined as a link.
  item.UnitPrice = 0.0f;
  item.URL = QStringLiteral("http://leather");

  // Leather and brand have no memo yet, so the shop's shows through. The brand has no address
  // either, which is why it alone is not underlined.
  TLeatherInfo info = leatherInfo(shop, brand, &item);
  EXPECT_EQ(info.Memo, QStringLiteral("shop memo"));
  EXPECT_EQ(info.PriceText, QStringLiteral("http://leather"));
  EXPECT_TRUE(info.PriceUnderlined);
  EXPECT_TRUE(info.ShopUnderlined);
  EXPECT_FALSE(info.BrandUnderlined);

  // The memos are filled in from the outside inwards, so each step shows that the nearer one hides
  // those behind it.
  brand.Memo = QStringLiteral("brand memo");
  EXPECT_EQ(leatherInfo(shop, brand, &item).Memo, QStringLiteral("brand memo"));
  item.Memo = QStringLiteral("leather memo");
  EXPECT_EQ(leatherInfo(shop, brand, &item).Memo, QStringLiteral("leather memo"));

  // The placeholder: links of shop and brand, an empty plain price, the brand's memo.
  const TLeatherInfo none = leatherInfo(shop, brand, nullptr);
  // Without an item there is no price and no leather address to fall back on, so the text stays
  // empty and is not a link.
  EXPECT_TRUE(none.PriceText.isEmpty());
  EXPECT_FALSE(none.PriceUnderlined);
  EXPECT_EQ(none.ShopURL, QStringLiteral("http://shop"));
  EXPECT_EQ(none.Memo, QStringLiteral("brand memo"));
}

TEST(LeatherPanelTexts, PlaceholderIsGreyWithABlackCross) {
  const QImage p = leatherPlaceholderPicture();
  EXPECT_EQ(p.size(), QSize(50, 50));
  // This point lies off both diagonals and so shows the plain grey. The points (10, 10) and (39,
  // 10) below lie on one diagonal each, since 49 - 10 = 39. Their limits leave room for softened
  // stroke edges but stay well under the grey's 128.
  EXPECT_EQ(p.pixel(25, 5), 0xFF808080u);
  EXPECT_LT(qGray(p.pixel(25, 25)), 40);
  EXPECT_LT(qGray(p.pixel(10, 10)), 80);
  EXPECT_LT(qGray(p.pixel(39, 10)), 80);
}

TEST(LeatherPanelTexts, PopupMenuNeverMovesThePlaceholder) {
  struct Case {
    int i, n;
    bool up, down, edit;
  } cases[] = {
      {0, 3, false, false, false}, {1, 3, false, true, true}, {2, 3, true, false, true},
      {1, 2, false, false, true},  {-1, 3, false, false, false},
  };
  // The count n includes the placeholder. With n = 3 the leathers are 1 and 2: entry 1 cannot go
  // up into the placeholder's place, and entry 2 has nothing below it. With n = 2 the only leather
  // can be edited but not moved. Index -1 means no choice and allows nothing, and Delete goes with
  // Edit.
  for (const Case &c : cases) {
    const TLeatherMenuState s = leatherMenuState(c.i, c.n);
    EXPECT_EQ(s.MoveUp, c.up) << c.i << "/" << c.n;
    EXPECT_EQ(s.MoveDown, c.down) << c.i << "/" << c.n;
    EXPECT_EQ(s.Edit, c.edit) << c.i << "/" << c.n;
    EXPECT_EQ(s.Delete, c.edit) << c.i << "/" << c.n;
  }
}

class LeatherPanelModelTest : public EditorTest {
 protected:
  // The editor belongs to the base class, which is constructed first, so it already exists when
  // this member is built from it.
  TLeatherPanelModel model{editor};
  // This is the editor's own dictionary, so a test can compare what the model reports with what is
  // really registered.
  TQN_CatalogDict &dict() { return catalogState(editor).Dict; }

  // A shop "S" with a brand "B" and the leathers named, each with a picture.
  void makeShop(const QStringList &leathers) {
    // Each of these two calls also chooses what it adds, which is how the brand finds its shop and
    // the leathers find their brand. Adding a leather does not move the choice, so tests call
    // chooseItem themselves.
    model.addShop({QStringLiteral("S"), {}, {}});
    model.addBrand({QStringLiteral("B"), {}, {}});
    for (const QString &name : leathers) {
      TLeatherFields f;
      f.Name = name;
      // Later tests look for this colour to prove that a picture was kept or read back from the
      // cache.
      model.addLeather(f, filled(4, 4, 0xFF112233));
    }
  }
  QStringList names() const {
    QStringList out;
    // Counting starts at 1 to leave out the placeholder, so the list holds only real leathers in
    // brand order.
    for (int i = 1; i < model.itemCount(); ++i) out << model.itemAt(i)->Name;
    return out;
  }
};

TEST_F(LeatherPanelModelTest, AddingALeatherNeedsAShopAndABrand) {
  // Boxes shown before this point are counted first, so the checks below measure only what
  // canAddLeather adds.
  const auto shownBefore = ui.boxTexts.size();
  EXPECT_FALSE(model.canAddLeather());
  ASSERT_EQ(ui.boxTexts.size(), shownBefore + 1);
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("Please make a shop first."));

  model.addShop({QStringLiteral("Shop"), {}, {}});
  // A new shop has no brand, so the refusal now moves on to the next missing step.
  EXPECT_EQ(model.brand(), nullptr);
  EXPECT_EQ(model.itemCount(), 1);  // only "-"
  EXPECT_FALSE(model.canAddLeather());
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("Please make a brand first."));

  model.addBrand({QStringLiteral("Brand"), {}, {}});
  EXPECT_TRUE(model.canAddLeather());
  // Still two boxes: the successful check shows none.
  EXPECT_EQ(ui.boxTexts.size(), shownBefore + 2);
}

TEST_F(LeatherPanelModelTest, AddTrimsNamesRegistersAndMarksTheShop) {
  // A name of blanks is trimmed to nothing and replaced by "No name". The address is trimmed too,
  // but the memo keeps its blanks.
  TQN_CatalogShop *shop = model.addShop({QStringLiteral("   "), QStringLiteral(" http://s "), QStringLiteral(" m ")});
  EXPECT_EQ(shop->Name, QStringLiteral("No name"));
  EXPECT_EQ(shop->URL, QStringLiteral("http://s"));
  EXPECT_EQ(shop->Memo, QStringLiteral(" m "));
  EXPECT_EQ(catalogState(editor).SelectedShop, shop);
  // The flag is cleared by hand so that finding it set again can only be the work of addBrand. The
  // same is done below before the leather is added.
  shop->IsModified = false;
  TQN_CatalogGroup *brand = model.addBrand({QString(), {}, {}});
  EXPECT_EQ(brand->Name, QStringLiteral("No name"));
  EXPECT_EQ(model.brand(), brand);
  EXPECT_TRUE(shop->IsModified);

  shop->IsModified = false;
  TLeatherFields f;
  f.Name = QStringLiteral("  Buttero ");
  f.UnitPrice = 1500;
  f.UnitStr = QStringLiteral(" dm2 ");
  f.Category = QStringLiteral("Leather");
  f.ImageDPI = 254.0f;
  // The placeholder is chosen beforehand so that the index check at the end can tell whether
  // adding moved the choice.
  model.chooseItem(0);
  TQN_Catalog *item = model.addLeather(f, filled(20, 10, 0xFFAA0000));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name, QStringLiteral("Buttero"));
  EXPECT_EQ(item->UnitStr, QStringLiteral("dm2"));
  EXPECT_EQ(leatherPriceText(*item), QStringLiteral("1500 dm2"));
  EXPECT_FLOAT_EQ(item->ImageDPI, 254.0f);
  ASSERT_NE(item->BrushBitmap(), nullptr);
  EXPECT_EQ(item->BrushBitmap()->size(), QSize(20, 10));
  // The leather must be found by its GUID as well as by its place in the brand, because shapes
  // refer to their leather by GUID.
  EXPECT_EQ(dict().findCatalogItem(item->GUID), item);
  EXPECT_TRUE(shop->IsModified);
  EXPECT_EQ(model.itemIndex(), 0);  // the choice does not move
  EXPECT_EQ(model.itemAt(1), item);
}

TEST_F(LeatherPanelModelTest, EditingKeepsTypedShopTextsAndTrimsLeathers) {
  makeShop({QStringLiteral("A")});
  // Unlike adding, editing a shop or a brand stores the texts exactly as typed: blanks stay and an
  // empty name gets no replacement. Leathers are trimmed in both cases, as the second half shows.
  model.editShop({QStringLiteral("  "), QStringLiteral(" u "), QString()});
  EXPECT_EQ(model.shop()->Name, QStringLiteral("  "));
  EXPECT_EQ(model.shop()->URL, QStringLiteral(" u "));
  EXPECT_EQ(model.brandIndex(), 0);  // the shop was chosen again
  model.editBrand({QStringLiteral(" B2 "), {}, {}});
  EXPECT_EQ(model.brand()->Name, QStringLiteral(" B2 "));

  model.chooseItem(1);
  TQN_Catalog *item = model.chosenItem();
  model.shop()->IsModified = false;
  TLeatherFields f;
  f.Name = QStringLiteral(" ");
  model.editLeather(f, QImage());  // no new picture: the old one stays
  EXPECT_EQ(item->Name, QStringLiteral("No name"));
  EXPECT_EQ(item->BrushBitmap()->pixel(0, 0), 0xFF112233u);
  EXPECT_TRUE(model.shop()->IsModified);
  // The count is taken after the edit without a picture, so the increase checked below comes from
  // the edit that brings a new one.
  const int refreshes = ui.canvasRefreshes;
  model.editLeather(f, filled(3, 3, 0xFF00FF00));
  EXPECT_EQ(item->BrushBitmap()->pixel(0, 0), 0xFF00FF00u);
  EXPECT_GT(ui.canvasRefreshes, refreshes);
}

TEST_F(LeatherPanelModelTest, MovesReorderTheBrandAndFollowTheEntry) {
  makeShop({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  model.chooseItem(1);
  EXPECT_FALSE(model.moveUp());  // nothing moves above the placeholder
  model.shop()->IsModified = false;
  // The chosen leather A goes from place 1 to 2 and then to 3, and the index goes with it. The
  // third move down is refused at the end of the list. Two moves up restore A, B, C with the index
  // back at 1.
  EXPECT_TRUE(model.moveDown());
  EXPECT_EQ(names(), (QStringList{"B", "A", "C"}));
  EXPECT_EQ(model.itemIndex(), 2);
  EXPECT_TRUE(model.shop()->IsModified);
  EXPECT_TRUE(model.moveDown());
  EXPECT_FALSE(model.moveDown());  // the last entry
  EXPECT_EQ(names(), (QStringList{"B", "C", "A"}));
  EXPECT_TRUE(model.moveUp());
  EXPECT_TRUE(model.moveUp());
  EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(model.itemIndex(), 1);
  // The placeholder cannot move down either, although there are leathers below it.
  model.chooseItem(0);
  EXPECT_FALSE(model.moveDown());
}

TEST_F(LeatherPanelModelTest, DeletingAsksFirstAndChoosesTheNeighbour) {
  makeShop({QStringLiteral("A"), QStringLiteral("B")});
  model.chooseItem(1);
  // The answer has to be in place before the call, because the question is asked and answered
  // inside deleteLeather.
  ui.yesNoAnswers = {false};
  EXPECT_FALSE(model.deleteLeather());
  EXPECT_EQ(names(), (QStringList{"A", "B"}));
  // Only the beginning is compared: the question and, on its second line, the name of the leather
  // about to go.
  EXPECT_TRUE(ui.boxTexts.last().startsWith(QStringLiteral("Are you sure to delete the following leather?\r\nA")));
  EXPECT_EQ(ui.removalKeys, QStringList{QStringLiteral("deleteLeather")});  // No is the default

  // The GUID is copied while the item still exists. After the deletion it is the only way to ask
  // the dictionary whether the entry is gone.
  const TGUID gone = model.itemAt(1)->GUID;
  ui.yesNoAnswers = {true};
  EXPECT_TRUE(model.deleteLeather());
  EXPECT_EQ(names(), (QStringList{"B"}));
  EXPECT_EQ(dict().findCatalogItem(gone), nullptr);

  // A second brand, then delete it: the first is chosen again.
  model.addBrand({QStringLiteral("B2"), {}, {}});
  // addBrand has just chosen B2, so that is the brand this answer lets go.
  ui.yesNoAnswers = {true};
  EXPECT_TRUE(model.deleteBrand());
  EXPECT_EQ(model.brandIndex(), 0);
  EXPECT_EQ(model.brand()->Name, QStringLiteral("B"));

  // Two shops; the saved file of the last one goes with it, and the new last is chosen.
  model.addShop({QStringLiteral("S2"), {}, {}});
  // Saving first puts the shop's file on disk. Without it the check that the file is gone would
  // pass for nothing. The path is also worked out now, while the shop that names the file is still
  // chosen.
  saveShopCatalogs(editor);
  const QString file = QDir(editor.catalogPath()).filePath(QStringLiteral("v2/") + model.shop()->getFileName());
  ASSERT_TRUE(QFile::exists(file));
  ui.yesNoAnswers = {true};
  EXPECT_TRUE(model.deleteShop());
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(model.shop()->Name, QStringLiteral("S"));
  EXPECT_EQ(model.brand()->Name, QStringLiteral("B"));

  ui.yesNoAnswers = {true};
  // With the last shop gone nothing is chosen, and the item list shrinks to the placeholder alone.
  EXPECT_TRUE(model.deleteShop());
  EXPECT_EQ(model.shop(), nullptr);
  EXPECT_TRUE(dict().Shops().empty());
  EXPECT_EQ(model.itemCount(), 1);
  EXPECT_FALSE(model.deleteShop());  // nothing chosen: nothing asked
}

TEST_F(LeatherPanelModelTest, BrandChangeReleasesCachedPicturesOnlyOfUnusedLeathers) {
  makeShop({QStringLiteral("A"), QStringLiteral("B")});
  TQN_Catalog *a = model.itemAt(1);
  TQN_Catalog *b = model.itemAt(2);
  // The cache files must exist first, since a released picture is read back from them. BrushBitmap
  // loads a picture when needed while hasBrushBitmap only reports, so the loop's call makes sure
  // both are in memory before the brand changes.
  dict().extractImagesToCache(editor.catalogPath());
  for (TQN_Catalog *item : {a, b}) {
    ASSERT_TRUE(item->ImageCached()) << item->Name.toStdString();
    ASSERT_NE(item->BrushBitmap(), nullptr);  // loaded again
  }
  // One line wearing b puts that leather in use. Nothing wears a, so only a may lose its picture
  // when the brand changes.
  addLine({0, 0}, {10, 0})->FCatalogGUID = b->GUID;
  model.addBrand({QStringLiteral("Other"), {}, {}});  // chooses the new brand
  EXPECT_FALSE(a->hasBrushBitmap());
  EXPECT_TRUE(b->hasBrushBitmap());
  ASSERT_NE(a->BrushBitmap(), nullptr);  // read back from the cache
  EXPECT_EQ(getLeatherGUIDsInUse(editor), std::vector<TGUID>{b->GUID});
}

// A swatch's picture is made small once: the shorter side comes down to the swatch side,
// the aspect stays, and a picture no larger is kept as it is.
TEST(LeatherSwatchPicture, LargePicturesComeDownToTheSwatchSide) {
  struct Case {
    QSize in, out;
  } const cases[] = {{{2048, 2048}, {256, 256}},
                     {{2048, 1024}, {512, 256}},
                     {{300, 1200}, {256, 1024}},
                     {{256, 4000}, {256, 4000}},
                     {{30, 30}, {30, 30}},
                     {{0, 0}, {0, 0}}};
  // For 2048 x 1024 the shorter side goes from 1024 to 256, a factor of 4, so the longer becomes
  // 512. For 300 x 1200 the factor is 256 / 300, which gives 1024. At 256 x 4000 the shorter side
  // already fits, so the long side stays.
  for (const Case &c : cases) {
    // The empty size stands for a null image, which must come back null and not fail in the
    // scaling.
    const QImage in = c.in.isEmpty() ? QImage() : filled(c.in.width(), c.in.height(), 0xFF996633);
    const QImage out = swatchPicture(in);
    EXPECT_EQ(out.size(), c.out) << c.in.width() << " x " << c.in.height();
    if (!out.isNull()) {
      // Scaling a flat colour must return exactly that colour, so any shift in the pixel values
      // shows here.
      EXPECT_EQ(out.pixel(out.width() / 2, out.height() / 2), 0xFF996633u);
    }
  }
}

// The swatch's source is the picture held in memory, else the cache file, which is read
// only by loadSwatchPicture (on the task pool); a damaged cache file gives no picture.
TEST_F(LeatherPanelModelTest, SwatchPicturesComeFromMemoryOrTheCacheWithoutLoadingTheLeather) {
  makeShop({QStringLiteral("A")});
  TQN_Catalog *a = model.itemAt(1);
  ASSERT_TRUE(a->hasBrushBitmap());
  TSwatchSource held = swatchSourceOf(*a);
  EXPECT_FALSE(held.Picture.isNull());
  EXPECT_EQ(loadSwatchPicture(held).pixel(0, 0), 0xFF112233u);

  dict().extractImagesToCache(editor.catalogPath());
  ASSERT_TRUE(a->ImageCached());
  // With the cache file written, dropping the picture from memory makes the source fall back to
  // the file's name.
  a->releaseImage();
  const TSwatchSource cached = swatchSourceOf(*a);
  EXPECT_TRUE(cached.Picture.isNull());
  EXPECT_EQ(cached.CacheFile, a->getCacheFileName());
  EXPECT_EQ(loadSwatchPicture(cached).pixel(0, 0), 0xFF112233u);
  // Reading the swatch must not load the picture into the leather itself, or showing a list of
  // swatches would fill the memory with full pictures.
  EXPECT_FALSE(a->hasBrushBitmap());

  // Opening for writing empties the file, and closing it puts the junk on disk before the next
  // read. The source made earlier holds only the file's name, so it meets the damaged content.
  QFile damaged(a->getCacheFileName());
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("not a picture");
  damaged.close();
  EXPECT_TRUE(loadSwatchPicture(cached).isNull());
  TQN_Catalog bare;  // no picture: no source at all
  EXPECT_TRUE(loadSwatchPicture(swatchSourceOf(bare)).isNull());
  EXPECT_TRUE(swatchSourceOf(bare).CacheFile.isEmpty());
}

TEST(CatalogItemGeometry, RulerArmsFollowLengthAndResolution) {
  // The arm is the length in millimetres times the resolution over 25.4: 10 x 254 / 25.4 = 100
  // pixels, and 118.11 at 300. An unknown resolution of 0 gives length 0.
  EXPECT_DOUBLE_EQ(rulerArmLength(10, 254), 100.0);
  EXPECT_NEAR(rulerArmLength(10, 300), 118.11, 0.005);
  EXPECT_DOUBLE_EQ(rulerArmLength(10, 0), 0.0);
  // Each arm is centred on the given point: with length 100 the horizontal one runs from x = 150
  // to 250 and the vertical one from y = 100 to 200. The box they span includes its edges, so
  // (250, 200) is inside and x = 251 is not.
  const TRulerLines r = layoutRuler({200, 150}, rulerArmLength(10, 254));
  EXPECT_EQ(r.HStart, QPointF(150, 150));
  EXPECT_EQ(r.VStart, QPointF(200, 100));
  EXPECT_EQ(r.centre(), QPointF(200, 150));
  // A new resolution keeps the centre.
  EXPECT_EQ(layoutRuler(r.centre(), rulerArmLength(10, 300)).centre(), QPointF(200, 150));
  EXPECT_TRUE(r.contains({150, 100}));
  EXPECT_TRUE(r.contains({250, 200}));
  EXPECT_FALSE(r.contains({251, 150}));
}

TEST(CatalogItemGeometry, FrameButtons) {
  const QSize picture(800, 600);
  // The top left corner stays in both cases. A frame taller than wide, 300 x 500, gets its width
  // as its height; a wider one takes the picture's full 800 x 600.
  EXPECT_EQ(maximizeFrame({10, 20, 300, 500}, picture), QRectF(10, 20, 300, 300));
  EXPECT_EQ(maximizeFrame({10, 20, 500, 300}, picture), QRectF(10, 20, 800, 600));
  EXPECT_EQ(squareFrame({0, 0, 300, 500}), QRectF(0, 0, 300, 300));
  EXPECT_EQ(squareFrame({0, 0, 500, 300}), QRectF(0, 0, 300, 300));
  // The frame takes the picture's size with each side limited to 400 on its own: 250 x 1200 gives
  // 250 x 400, and 1000 x 100 gives 400 x 100.
  EXPECT_EQ(resetFrame(QSize(250, 1200), {30, 40}), QRectF(30, 40, 250, 400));
  EXPECT_EQ(resetFrame(QSize(1000, 100), {0, 0}), QRectF(0, 0, 400, 100));
  const QRectF moved = bringFrameToView({5, 5, 200, 100}, {70, 80});
  EXPECT_EQ(moved, QRectF(70, 80, 200, 100));
  // The ruler lands in the middle of the moved frame: 70 + 200 / 2 = 170 and 80 + 100 / 2 = 130.
  EXPECT_EQ(centreRulerIn(moved, 100).centre(), QPointF(170, 130));
}

TEST(CatalogItemGeometry, TurningStartsFromTheGivenPictureAndGrows) {
  const QImage org = filled(100, 50, 0xFF0000FF);
  const QImage quarter = turnPicture(org, 90);
  // A quarter turn swaps the sides. The tolerance allows for rounding the turned bounds to whole
  // pixels.
  EXPECT_NEAR(quarter.width(), 50, 1);
  EXPECT_NEAR(quarter.height(), 100, 1);
  const QImage eighth = turnPicture(org, 45);
  // At 45 degrees the box around a w x h picture measures (w + h) / √2 both ways, here about 106,
  // so the result outgrows the original.
  const double expected = (100 + 50) / std::sqrt(2.0);
  EXPECT_NEAR(eighth.width(), expected, 2);
  EXPECT_NEAR(eighth.height(), expected, 2);
  EXPECT_EQ(turnPicture(org, 0).size(), org.size());
}

TEST(CatalogItemGeometry, CutRoundsEachEdgeAndCopiesThatArea) {
  // Black turns to white at x = 50, so the place of that change in the cut shows exactly where the
  // cut began.
  QImage picture = filled(100, 100, 0xFF000000);
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) picture.setPixel(x, y, 0xFFFFFFFF);
  // The edges are rounded, not the size: 10.4 becomes 10 and 10.4 + 30.2 = 40.6 becomes 41, which
  // makes 31 rows although 30.2 alone would round to 30. Column 9 of the cut is column 49 of the
  // picture, the last black one.
  const QImage cut = cutFramePicture(picture, QRectF(39.6, 10.4, 20.0, 30.2));
  ASSERT_EQ(cut.size(), QSize(20, 31));  // edges 40..60 and 10..41
  EXPECT_EQ(cut.pixel(9, 0), 0xFF000000u);
  EXPECT_EQ(cut.pixel(10, 0), 0xFFFFFFFFu);
  // Both side edges, 10 and 10.2, round to 10, so no width is left and the result is null.
  EXPECT_TRUE(cutFramePicture(picture, QRectF(10, 10, 0.2, 50)).isNull());
}

// A frame reaching past the picture's edge cuts no transparent band (which the repeated
// leather shows as dark seams between its tiles): beyond the edge the cut repeats the
// picture's edge pixels.
TEST(CatalogItemGeometry, BeyondThePictureTheCutTakesTheEdgePixels) {
  QImage picture = filled(100, 80, 0xFF204080);
  for (int y = 0; y < 80; ++y) picture.setPixel(99, y, 0xFFFF0000);  // right column red
  // The row is painted after the column, so the shared corner pixel (99, 79) is green. The corner
  // case below relies on this.
  for (int x = 0; x < 100; ++x) picture.setPixel(x, 79, 0xFF00FF00);  // bottom row green
  struct Case {
    QRectF frame;
    QPoint at;  // a pixel of the cut beyond the picture
    QRgb expected;
  };
  const Case cases[] = {
      {{90, 10, 20, 20}, {15, 5}, 0xFFFF0000},   // right of the picture: its right column
      {{10, 70, 20, 20}, {5, 15}, 0xFF00FF00},   // below it: its bottom row
      {{90, 70, 20, 20}, {15, 15}, 0xFF00FF00},  // beyond the corner: the corner pixel
      {{-5.4, -3.6, 20, 20}, {0, 0}, 0xFF204080},  // above and left of it
      {{0.4, 0.4, 99.8, 79.8}, {99, 79}, 0xFF00FF00},  // the whole picture, edges rounded out
  };
  for (const Case &c : cases) {
    // In the first case pixel (15, 5) of the cut stands for (105, 15) in the picture and is held
    // to column 99, which is red. The frame at (-5.4, -3.6) starts at (-5, -4), so its first pixel
    // takes the picture's (0, 0).
    const QImage cut = cutFramePicture(picture, c.frame);
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(cut.pixel(c.at), c.expected) << c.frame.x() << ", " << c.frame.y();
    // The whole cut is scanned, since the chosen pixel alone would miss a transparent band along
    // another edge.
    for (int y = 0; y < cut.height(); ++y)
      for (int x = 0; x < cut.width(); ++x) ASSERT_EQ(qAlpha(cut.pixel(x, y)), 255) << x << ", " << y;
  }
}

TEST(CatalogItemGeometry, OkIsRefusedWithoutNameOrPicture) {
  // A name of blanks counts as missing. An empty answer means that OK is accepted.
  EXPECT_EQ(catalogItemRefusal(QStringLiteral("  "), true), QStringLiteral("Please input the name."));
  EXPECT_EQ(catalogItemRefusal(QStringLiteral("A"), false), QStringLiteral("Leather image is not loaded yet."));
  EXPECT_TRUE(catalogItemRefusal(QStringLiteral("A"), true).isEmpty());
}

}  // namespace
}  // namespace quillon::test
