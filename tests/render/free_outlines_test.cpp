// Free outlines are painted from their own outline mapped to pixels, without a pixel copy
// of the whole shape: each must look exactly as it did through the copy.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

#include "model/draw_palette.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "render/fill_painter.h"
#include "render/shape_painters.h"
#include "render/stroke_batch.h"
#include "shell/editor.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"
#include "support/piece_grid.h"

namespace quillon {
namespace {

constexpr int kWidth = 480, kHeight = 270;

// The number of pixels where two frames differ at all.
int differingPixels(const QImage &a, const QImage &b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
    const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) n += p[x] != q[x];
  }
  return n;
}

int paintedPixels(const QImage &a) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != 0xFF000000u;
  return n;
}

class FreeOutlinesTest : public test::EditorTest {
 protected:
  FreeOutlinesTest() { editor.display().FShowGrid = false; }

  // Pieces 90 x 70 mm apart of `shapes` shapes (lines, arcs of several sweeps and radii,
  // Beziers, closed and open free outlines) in eight line types, several of them dashed,
  // and `holes` diamond holes in rows inside the pieces.
  void buildPieces(int shapes, int holes) {
    const test::TPieceGrid grid(shapes, holes);
    for (int i = 0; i < shapes; ++i) {
      const TPointF corner = grid.shapeCorner(i);
      const float x = corner.X, y = corner.Y;
      auto s = std::make_unique<TQN_Path>(i % 8, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, doc().getNextID());
      if (i % 5 == 0) {
        s->drawLinePath({x, y}, {x + 14, y + 3});
      } else if (i % 5 == 1) {
        const float r = 3.0f + static_cast<float>(i % 3) * 2.0f;
        s->drawArcPath({x + 6, y + 6}, {r, r}, {x + 6 + r, y + 6}, {x + 6, y + 6 + r},
                       (i % 2 ? 90.0f : -230.0f));
      } else if (i % 5 == 2) {
        s->drawBezierPath({x, y + 10}, {x + 4, y}, {x + 10, y + 12}, {x + 14, y + 2});
      } else {
        TPathData d;
        d.MoveTo({x, y});
        d.LineTo({x + 12, y});
        d.LineTo({x + 12, y + 9});
        d.LineTo({x + 3, y + 7});
        if (i % 5 == 3) d.ClosePath();  // closed: filled; else open: stroked
        s->setData(d);
        s->FShapeType = TShapeKind::Other;
      }
      grow(editor.doc().add(std::move(s), 0)->getBoundary(false));
    }
    for (int i = 0; i < holes; ++i) grow(test::addDiamondHole(editor.doc(), grid.holeCentre(i))->getBoundary(false));
  }

  void grow(const TRectF &b) { test::growBounds(bounds, b); }

  TRectF bounds{1e9f, 1e9f, -1e9f, -1e9f};
};

// Closed (filled) and open (stroked) outlines, plain and selected, with fills shown and
// hidden, each about the middle of the image at scales and offsets off the pixel grid:
// paintShape against the earlier route (a copy of the shape moved to pixels, then the
// fill painter), pixel for pixel.
TEST_F(FreeOutlinesTest, FreeOutlinesPaintAsThroughAPixelCopyOfTheShape) {
  buildPieces(50, 0);
  struct TCase {
    float scale;
    bool selected, fillOn;
  };
  const TCase cases[] = {{3.7f, false, true}, {11.0f, true, true}, {26.3f, false, false}, {7.25f, true, false}};
  int compared = 0;
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.scale);
    for (TQN_Path *shape : doc()) {
      if (!shape->isKind(TShapeKind::Other)) continue;
      shape->FSelected = c.selected;
      const TPointF m = shape->getBoundary(false).centerPoint();
      editor.view().FScale = c.scale;
      editor.view().FOffset = {kWidth / 2.0f - m.X * c.scale + 0.37f, kHeight / 2.0f - m.Y * c.scale - 0.21f};
      auto paint = [&](bool throughCopy) {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(0xFF000000);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        TStrokeBatch strokes;
        TShapePaintState state;
        state.Strokes = &strokes;
        state.FillOn = c.fillOn;
        if (throughCopy) {
          applyShapeStroke(p, shapeStroke(editor, editor.view(), *shape, nullptr));
          std::unique_ptr<TQN_Path> copy(shape->createCopy());
          pathToVirtual(editor.view(), *copy, editor.view().FOffset);
          TFillPaintState fill;
          fill.Strokes = &strokes;
          fill.FillOn = c.fillOn;
          fill.LayerOpacity = layerOpacity(editor, *shape, state);
          drawFilledShape(editor, p, editor.view(), *copy, fill);
        } else {
          paintShape(editor, p, editor.view(), *shape, state);
        }
        strokes.flush(p);
        return image;
      };
      const QImage before = paint(true);
      ASSERT_GT(paintedPixels(before), 0) << shape->ID();
      EXPECT_EQ(differingPixels(paint(false), before), 0) << shape->ID();
      ++compared;
    }
  }
  EXPECT_GE(compared, 4 * 20);
}

}  // namespace
}  // namespace quillon
