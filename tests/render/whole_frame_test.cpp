// Whole frames of realistic drawings painted on an image, where thin shapes go through
// coverage masks, against the same frames recorded in a picture and replayed, where the
// painter draws every shape itself. The two must look the same up to antialiasing; a
// fault that changes what is drawn (a shape missing, shapes in the wrong order, a
// translucent list laid on twice) must show.
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "model/draw_palette.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "render/image_diff.h"
#include "render/paint.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "support/editor_fixture.h"
#include "support/piece_grid.h"

namespace quillon {
namespace {

constexpr int kWidth = 480, kHeight = 270;

// What the frames may differ by: per channel at any pixel (the edges of thin strokes and
// dots, where the mask spreads coverage a little differently from the painter), and on
// average over the pixels either frame painted.
constexpr int kWorstPerChannel = 48;
constexpr double kMeanPerChannel = 3.0;

bool within(const test::TImageDiff &d) { return d.Worst <= kWorstPerChannel && d.Mean <= kMeanPerChannel; }

::testing::AssertionResult sameLook(const test::TImageDiff &d) {
  if (within(d)) return ::testing::AssertionSuccess() << "worst " << d.Worst << ", mean " << d.Mean;
  return ::testing::AssertionFailure() << "worst " << d.Worst << ", mean " << d.Mean << " over " << d.Painted
                                       << " painted pixels";
}

class WholeFrameTest : public test::EditorTest {
 protected:
  WholeFrameTest() { editor.display().FShowGrid = false; }

  // Pattern pieces on a grid 90 x 70 mm apart, `shapes` shapes in pieces of 25 (lines,
  // arcs, Beziers and closed free outlines of eight line types in turn, pens 1.5 mm), then
  // `holes` stitching holes (diamonds a pricking iron punches) in rows 4 mm apart inside
  // the pieces, as a bag or a large stress drawing is laid out.
  void buildPieces(int shapes, int holes) {
    const test::TPieceGrid grid(shapes, holes);
    for (int i = 0; i < shapes; ++i) {
      const TPointF corner = grid.shapeCorner(i);
      const float x = corner.X, y = corner.Y;
      auto s = std::make_unique<TQN_Path>(i % 8, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, doc().getNextID());
      if (i % 4 == 0) {
        s->drawLinePath({x, y}, {x + 14, y + 3});
      } else if (i % 4 == 1) {
        s->drawArcPath({x + 6, y + 6}, {5, 5}, {x + 11, y + 6}, {x + 6, y + 11}, 90);
      } else if (i % 4 == 2) {
        s->drawBezierPath({x, y + 10}, {x + 4, y}, {x + 10, y + 12}, {x + 14, y + 2});
      } else {
        TPathData d;
        d.MoveTo({x, y});
        d.LineTo({x + 12, y});
        d.LineTo({x + 12, y + 9});
        d.LineTo({x, y + 9});
        d.ClosePath();
        s->setData(d);
        s->FShapeType = TShapeKind::Other;
      }
      grow(editor.doc().add(std::move(s), 0)->getBoundary(false));
    }
    for (int i = 0; i < holes; ++i) addDiamondHole(grid.holeCentre(i).X, grid.holeCentre(i).Y);
  }

  TQN_Path *addDiamondHole(float x, float y) {
    TQN_Path *added = test::addDiamondHole(editor.doc(), {x, y});
    grow(added->getBoundary(false));
    return added;
  }

  void grow(const TRectF &b) { test::growBounds(bounds, b); }

  void viewAll() {
    const float s = std::min(kWidth / (bounds.width() + 10.0f), kHeight / (bounds.height() + 10.0f));
    editor.view().FScale = s;
    editor.view().FOffset = {-(bounds.Left - 5.0f) * s, -(bounds.Top - 5.0f) * s};
  }

  // 20 pixels per millimetre about a spot where outlines and holes lie together.
  void closeUp() {
    const float s = 20.0f;
    editor.view().FScale = s;
    editor.view().FOffset = {kWidth / 2.0f - 40.0f * s, kHeight / 2.0f - 8.0f * s};
  }

  TPaintTarget target() const {
    TPaintTarget t;
    t.Width = kWidth;
    t.Height = kHeight;
    t.View = editor.view();
    return t;
  }

  QImage blank() const {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    return image;
  }

  // The frame painted straight on an image: thin shapes and holes go through masks.
  QImage maskFrame() {
    QImage image = blank();
    QPainter p(&image);
    paintCanvas(editor, p, target(), state);
    return image;
  }

  // The frame recorded as vectors and replayed: the painter draws every shape itself.
  QImage painterFrame() {
    QPicture picture;
    {
      QPainter recorder(&picture);
      paintCanvas(editor, recorder, target(), state);
    }
    QImage image = blank();
    QPainter p(&image);
    picture.play(&p);
    return image;
  }

  test::TImageDiff diff(const QImage &a, const QImage &b) const { return test::compareImages(a, b, kBackground); }

  static constexpr QRgb kBackground = 0xFF000000;
  TCanvasState state;
  TRectF bounds{1e9f, 1e9f, -1e9f, -1e9f};
};

struct TFrameCase {
  const char *what;
  int shapes, holes;
  bool closeUp;
  bool simulation;  // the stitch simulation: shadows under the holes, faint outlines
};

constexpr TFrameCase kFrames[] = {
    {"bag, view all", 100, 1600, false, false},
    {"bag, close up", 100, 1600, true, false},
    {"bag, view all, stitch simulation", 100, 1600, false, true},
    {"stress, view all", 300, 900, false, false},
    {"stress, close up", 300, 900, true, false},
    {"stress, close up, stitch simulation", 300, 900, true, true},
};

TEST_F(WholeFrameTest, MaskedFramesLookAsThePainterDrawsThem) {
  for (const TFrameCase &c : kFrames) {
    SCOPED_TRACE(c.what);
    editor.doc().clear();
    bounds = {1e9f, 1e9f, -1e9f, -1e9f};
    buildPieces(c.shapes, c.holes);
    editor.changeOptions().ShowStitchPattern = c.simulation;
    c.closeUp ? closeUp() : viewAll();
    const QImage masked = maskFrame(), own = painterFrame();
    const test::TImageDiff d = diff(masked, own);
    EXPECT_GT(d.Painted, kWidth * kHeight / 20) << "the frame shows the drawing";
    EXPECT_TRUE(sameLook(d));
  }
}

// The comparison is strict enough to see what a fault in the masks would change: each
// fault below is made in the masked frame only, and the frames must then differ beyond
// the tolerance.
TEST_F(WholeFrameTest, AFaultInTheMaskedFrameShows) {
  buildPieces(100, 600);
  // Two long lines of different colours crossing over the pieces: the later lies on top.
  auto longLine = [&](TPointF a, TPointF b, int palette) {
    auto s = std::make_unique<TQN_Path>(palette, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, doc().getNextID());
    s->drawLinePath(a, b);
    return editor.doc().add(std::move(s), 0);
  };
  TQN_Path *first = longLine({10, 30}, {250, 40}, 1);
  longLine({120, 5}, {110, 130}, 3);
  // A selected hole is painted on its own, which closes the list of holes before it.
  addDiamondHole(5.0f, 5.0f)->FSelected = true;
  viewAll();
  const QImage reference = painterFrame();
  ASSERT_TRUE(sameLook(diff(maskFrame(), reference)));

  struct TFault {
    const char *what;
    std::function<void()> make, undo;
  };
  std::unique_ptr<TQN_Path> taken;
  TQN_Path *hole = nullptr;
  for (int i = 0; i < doc().Count() && !hole; ++i)
    if (doc()[i]->isKind(TShapeKind::Hole) && doc()[i]->Center().X > 20.0f) hole = doc()[i];
  ASSERT_NE(hole, nullptr);
  const TFault faults[] = {
      {"a hole missing", [&] { taken = editor.doc().take(hole); }, [&] { editor.doc().add(std::move(taken), 0); }},
      {"the crossing lines in the wrong order",
       [&] { editor.doc().insert(0, editor.doc().take(first)); },
       [&] { editor.doc().add(editor.doc().take(first), 0); }},
      {"the translucent holes laid on twice",
       [&] {
         // The same holes again after the selected one: a second list over the first.
         for (int i = 0; i < 600; ++i) {
           const TQN_Path *h = doc()[100 + i];
           addDiamondHole(h->Center().X, h->Center().Y);
         }
       },
       [] {}},
  };
  for (const TFault &f : faults) {
    f.make();
    const QImage faulty = maskFrame();
    f.undo();
    const test::TImageDiff d = diff(faulty, reference);
    EXPECT_FALSE(within(d)) << f.what << ": worst " << d.Worst << ", mean " << d.Mean;
  }
}

}  // namespace
}  // namespace quillon
