// The leather fill: a closed outline wearing a leather of the catalog shows the leather's
// picture at true size, turned and scaled per shape, or stretched over the outline's box
// when the picture's resolution is unknown; otherwise the plain colour fill.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

#include "library/catalog_commands.h"
#include "render/fill_painter.h"
#include "render/shape_stroke.h"
#include "shell/display_state.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kBlack = 0xFF000000;

class LeatherFillTest : public test::EditorTest {
 protected:
  TQN_Catalog *leather = nullptr;
  TQN_Path *shape = nullptr;
  QImage image{600, 600, QImage::Format_ARGB32};

  // One leather whose picture is 20 x 10 pixels, red on the left half and blue on the
  // right, and a closed 30 x 30 mm square outline at (5, 5) mm wearing it.
  void SetUp() override {
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(kBlue);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) picture.setPixel(x, y, kRed);
    auto item = std::make_unique<TQN_Catalog>();
    item->Name = QStringLiteral("Test leather");
    item->setBrushBitmap(picture);
    leather = item.get();
    auto group = std::make_unique<TQN_CatalogGroup>();
    group->Items.push_back(std::move(item));
    auto shop = std::make_unique<TQN_CatalogShop>();
    shop->Items.push_back(std::move(group));
    catalogState(editor).Dict.addShop(std::move(shop));

    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    TPathData d;
    d.MoveTo({5.0f, 5.0f});
    d.LineTo({35.0f, 5.0f});
    d.LineTo({35.0f, 35.0f});
    d.LineTo({5.0f, 35.0f});
    d.ClosePath();
    s->setData(d);
    s->FShapeType = TShapeKind::Other;
    s->setStartPt({5.0f, 5.0f});
    s->setEndPt({35.0f, 35.0f});
    s->FCatalogGUID = leather->GUID;
    shape = editor.doc().add(std::move(s), 0);
  }

  void paint() {
    image.fill(kBlack);
    QPainter p(&image);
    applyShapeStroke(p, shapeStroke(editor, editor.view(), *shape, nullptr));
    std::unique_ptr<TQN_Path> copy(shape->createCopy());
    pathToVirtual(editor.view(), *copy, editor.view().FOffset);
    drawFilledShape(editor, p, editor.view(), *copy, TFillPaintState{});
  }

  // The pixel at a point in millimetres.
  QRgb at(float x, float y) const {
    const TPointF p = realToVirtual(editor.view(), TPointF{x, y});
    return image.pixel(int(p.X), int(p.Y));
  }
};

TEST_F(LeatherFillTest, TheFillShowsThePicturesPixelsAtTrueSizeTurnedAndScaled) {
  // The view must show the whole square with room to spare.
  ASSERT_GT(realToVirtual(editor.view(), TPointF{35.0f, 35.0f}).X, 0.0f);
  leather->ImageDPI = 25.4f;  // one picture pixel is 1 mm: a tile is 20 x 10 mm
  struct Case {
    const char *what;
    float rotation;
    TPointF scale;
    // Points (mm from the square's corner) and the colour each must show.
    std::vector<std::pair<TPointF, QRgb>> expected;
  };
  const Case cases[] = {
      {"unturned", 0.0f, {1, 1}, {{{2, 2}, kRed}, {{12, 2}, kBlue}, {{22, 2}, kRed}, {{2, 12}, kRed}, {{12, 17}, kBlue}}},
      {"a quarter turn: red on top", 90.0f, {1, 1}, {{{2, 2}, kRed}, {{2, 12}, kBlue}, {{12, 2}, kRed}, {{2, 22}, kRed}}},
      {"a half turn: blue on the left", 180.0f, {1, 1}, {{{2, 2}, kBlue}, {{12, 2}, kRed}}},
      {"45 degrees leaves it unturned", 45.0f, {1, 1}, {{{2, 2}, kRed}, {{12, 2}, kBlue}}},
      {"twice as large", 0.0f, {2, 2}, {{{2, 2}, kRed}, {{18, 2}, kRed}, {{22, 2}, kBlue}, {{22, 18}, kBlue}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    shape->FCatalogRotation = c.rotation;
    shape->FCatalogScale = c.scale;
    paint();
    for (const auto &[p, colour] : c.expected)
      EXPECT_EQ(at(5.0f + p.X, 5.0f + p.Y), colour) << "at " << p.X << ", " << p.Y;
    EXPECT_EQ(at(40.0f, 20.0f), kBlack) << "nothing outside the outline";
  }
}

TEST_F(LeatherFillTest, WithoutAResolutionThePictureCutToTheBoxsProportionSpansIt) {
  leather->ImageDPI = 0.0f;
  paint();
  // The box is square: the cut keeps the picture's full width and its height up to the
  // width (all 10 rows), so the red half spans the left of the box, the blue the right.
  EXPECT_EQ(at(8.0f, 20.0f), kRed);
  EXPECT_EQ(at(32.0f, 20.0f), kBlue);
}

TEST_F(LeatherFillTest, ThePlainFillShowsWhenTheSimulationIsOffOrTheLeatherUnknown) {
  leather->ImageDPI = 25.4f;
  paint();
  ASSERT_EQ(at(7.0f, 7.0f), kRed);
  const QRgb plainCases[] = {0, 1};
  for (QRgb which : plainCases) {
    if (which == 0) {
      editor.display().SimulatorOn = false;
    } else {
      editor.display().SimulatorOn = true;
      shape->FCatalogGUID = TGUID::newGuid();
    }
    paint();
    EXPECT_NE(at(7.0f, 7.0f), kRed);
    EXPECT_NE(at(7.0f, 7.0f), kBlack) << "still filled";
  }
}

TEST_F(LeatherFillTest, AHugeTileKeepsItsTrueSizeWithoutAnEnlargedCopy) {
  leather->ImageDPI = 25.4f;
  shape->FCatalogScale = {4000.0f, 4000.0f};  // one tile 80 m wide
  paint();
  EXPECT_EQ(at(7.0f, 7.0f), kRed) << "the whole square lies in the tile's red top-left";
  EXPECT_EQ(at(33.0f, 33.0f), kRed);
  const std::optional<QBrush> brush = leatherBrush(editor, editor.view(), *shape, QRectF(0, 0, 10, 10));
  ASSERT_TRUE(brush.has_value());
  EXPECT_EQ(brush->textureImage().size(), QSize(20, 10)) << "the brush holds the picture as it is";
}

}  // namespace
}  // namespace quillon
