// The arc outlines the canvas keeps from frame to frame (flattened once, mapped to pixels
// once per view), and free outlines painted without a copy of the shape: a frame painted
// from kept outlines must be the frame painted from outlines made afresh, pixel for pixel,
// each shape must look as it did through the earlier route, and a kept outline must
// follow every change of its shape or of the view.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/draw_pallet.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "render/fill_painter.h"
#include "render/hole_batch.h"
#include "render/paint.h"
#include "render/shape_painters.h"
#include "render/stroke_batch.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/undo.h"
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

class ArcOutlinesTest : public test::EditorTest {
 protected:
  ArcOutlinesTest() { editor.display().FShowGrid = false; }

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

  void viewAll() {
    const float s = std::min(kWidth / (bounds.width() + 10.0f), kHeight / (bounds.height() + 10.0f));
    editor.view().FScale = s;
    editor.view().FOffset = {-(bounds.Left - 5.0f) * s, -(bounds.Top - 5.0f) * s};
  }

  void closeUp(float scale) {
    editor.view().FScale = scale;
    editor.view().FOffset = {kWidth / 2.0f - 40.0f * scale, kHeight / 2.0f - 8.0f * scale};
  }

  // One frame painted with `canvas` (its kept outlines used and updated).
  QImage frame(TCanvasState &canvas) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF000000);
    QPainter p(&image);
    TPaintTarget t;
    t.Width = kWidth;
    t.Height = kHeight;
    paintCanvas(editor, p, t, canvas);
    return image;
  }

  // A frame of a canvas that keeps nothing yet: every outline made afresh.
  QImage freshFrame() {
    TCanvasState fresh;
    return frame(fresh);
  }

  TRectF bounds{1e9f, 1e9f, -1e9f, -1e9f};
};

TEST_F(ArcOutlinesTest, FramesFromKeptOutlinesAreTheFramesMadeAfresh) {
  struct TCase {
    const char *what;
    int shapes, holes;
    float closeUpScale;  // 0: view all
    bool simulation;
  };
  const TCase cases[] = {
      {"bag, view all", 100, 1600, 0.0f, false},
      {"bag, close up", 100, 1600, 20.0f, false},
      {"stress, view all", 400, 900, 0.0f, false},
      {"stress, close up, stitch simulation", 400, 900, 12.5f, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    editor.doc().clear();
    bounds = {1e9f, 1e9f, -1e9f, -1e9f};
    buildPieces(c.shapes, c.holes);
    editor.FOptions->ShowStitchPattern = c.simulation;
    c.closeUpScale > 0.0f ? closeUp(c.closeUpScale) : viewAll();
    TCanvasState kept;
    const QImage first = frame(kept);
    EXPECT_GT(kept.Arcs.size(), 0u) << "the canvas keeps arc outlines";
    const QImage second = frame(kept), third = frame(kept);
    EXPECT_GT(paintedPixels(first), kWidth * kHeight / 20) << "the frame shows the drawing";
    EXPECT_EQ(differingPixels(second, first), 0);
    EXPECT_EQ(differingPixels(third, first), 0);
    EXPECT_EQ(differingPixels(third, freshFrame()), 0);
  }
}

// Each kind painted through paintShape from kept outlines, and as it was painted before
// any was kept: arcs flattened from their parameters on every call, free outlines from a
// pixel copy of the whole shape.
TEST_F(ArcOutlinesTest, KeptOutlinesPaintEachShapeAsOutlinesMadeForEveryCall) {
  buildPieces(50, 40);
  for (const float scale : {3.7f, 11.0f, 26.3f}) {
    SCOPED_TRACE(scale);
    TArcOutlines arcs;
    for (TQN_Path *shape : doc()) {
      // The shape about the middle of the image.
      const TPointF c = shape->getBoundary(false).centerPoint();
      editor.view().FScale = scale;
      editor.view().FOffset = {kWidth / 2.0f - c.X * scale + 0.37f, kHeight / 2.0f - c.Y * scale - 0.21f};
      auto paint = [&](bool keep, bool copyRoute) {
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(0xFF000000);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        TStrokeBatch strokes;
        resetHoleBatch(editor);
        TShapePaintState state;
        state.Strokes = &strokes;
        state.Arcs = keep ? &arcs : nullptr;
        if (copyRoute) {
          applyShapeStroke(p, shapeStroke(editor, *shape, nullptr));
          std::unique_ptr<TQN_Path> copy(shape->createCopy());
          pathToVirtual(editor.view(), *copy, editor.view().FOffset);
          TFillPaintState fill;
          fill.Strokes = &strokes;
          fill.LayerOpacity = layerOpacity(editor, *shape, state);
          drawFilledShape(editor, p, *copy, fill);
        } else {
          paintShape(editor, p, *shape, state);
        }
        strokes.flush(p);
        flushHoleBatch(editor, p);
        return image;
      };
      const QImage before = paint(false, shape->isKind(TShapeKind::Other));
      ASSERT_GT(paintedPixels(before), 0) << shape->ID();
      EXPECT_EQ(differingPixels(paint(true, false), before), 0) << shape->ID();
      EXPECT_EQ(differingPixels(paint(true, false), before), 0) << shape->ID() << " from the kept outline";
    }
  }
}

// A kept outline must not outlive what it was made from: an arc reshaped, the view
// zoomed or panned, a step undone (shapes made anew, perhaps where the old ones lay) and
// an arc replaced by another all show at once, as in a fresh frame; so do a free outline
// and a hole moved, which are painted from the shape each frame.
TEST_F(ArcOutlinesTest, AKeptOutlineFollowsEditsZoomAndUndo) {
  buildPieces(25, 19);
  closeUp(6.0f);
  TQN_Path *arc = nullptr, *outline = nullptr, *hole = nullptr;
  for (TQN_Path *s : doc()) {
    if (!arc && s->isKind(TShapeKind::Arc)) arc = s;
    if (!outline && s->isKind(TShapeKind::Other) && s->fillPath()) outline = s;
    if (!hole && s->isKind(TShapeKind::Hole)) hole = s;
  }
  ASSERT_TRUE(arc && outline && hole);
  TCanvasState kept;
  QImage last = frame(kept);
  frame(kept);

  // Changes the drawing or the view, then checks the kept frame against a fresh one and
  // that the change showed.
  auto check = [&](const char *what, auto change) {
    SCOPED_TRACE(what);
    change();
    const QImage now = frame(kept);
    EXPECT_EQ(differingPixels(now, freshFrame()), 0);
    EXPECT_GT(differingPixels(now, last), 0) << "the change shows";
    last = now;
  };
  takeUndoSnapshot(editor, QStringLiteral("test"));
  check("arc's sweep", [&] {
    arc->drawArcPath(arc->FCenter, {arc->FWidth, arc->FHeight}, arc->FStartPt, arc->FEndPt, arc->FSweepAngle + 60.0f);
  });
  check("arc's radius", [&] {
    const float r = arc->FWidth + 1.5f;
    arc->drawArcPath(arc->FCenter, {r, r}, arc->FCenter + TPointF(r, 0.0f), arc->FEndPt, arc->FSweepAngle);
  });
  check("free outline moved", [&] {
    outline->Data().Translate(1.5f, 0.75f);
    outline->resetBoundary();
  });
  check("hole moved", [&] {
    hole->Data().Translate(0.0f, 1.0f);
    hole->resetBoundary();
  });
  takeUndoSnapshot(editor, QStringLiteral("test"));  // the edits as one step
  check("zoom", [&] { closeUp(9.5f); });
  check("pan", [&] { editor.view().FOffset = editor.view().FOffset + TPointF(13.25f, -7.5f); });
  check("undo", [&] {
    const std::size_t shapes = doc().Count();
    actUndoExecute(editor);
    ASSERT_EQ(doc().Count(), shapes);
  });
  TQN_Path *first = nullptr;
  for (TQN_Path *s : doc())
    if (!first && s->isKind(TShapeKind::Arc)) first = s;
  ASSERT_NE(first, nullptr);
  check("the view on an arc", [&] {
    editor.view().FOffset = {kWidth / 2.0f - first->FCenter.X * editor.view().FScale,
                             kHeight / 2.0f - first->FCenter.Y * editor.view().FScale};
  });
  check("an arc replaced by another", [&] {
    const TPointF c = first->FCenter;
    const float r = first->FWidth;
    editor.doc().remove(first);
    auto other = std::make_unique<TQN_Path>(1, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, doc().getNextID());
    other->drawArcPath(c, {r, r}, c + TPointF(0.0f, r), c + TPointF(-r, 0.0f), 135.0f);
    editor.doc().add(std::move(other), 0);
  });
}

}  // namespace
}  // namespace quillon
