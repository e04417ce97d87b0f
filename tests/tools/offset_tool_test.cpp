// The offset tool and the chain offset builder: sides chosen from the pointer, joined
// corners, copies that would have no size left out, and previews that change nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/point_helpers.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "support/drawn_pieces.h"
#include "support/editor_fixture.h"
#include "support/near_points.h"
#include "tools/offset_builder.h"
#include "tools/offset_tool.h"

namespace quillon {
namespace {

using test::drawnArc;
using test::drawnBezier;
using test::drawnLine;
using test::EditorTest;
using test::pointNear;
using test::TDrawnPiece;

class OffsetTest : public EditorTest {
 protected:
  void pointerAt(TPointF real) { editor.pointer().FLastMousePos = realToVirtual(editor.view(), real); }
  TQN_Path *addCircle(TPointF c, float d) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawEllipsePath(c, d, d);
    return editor.doc().add(std::move(s), 0);
  }
  TQN_Path *last() { return doc()[doc().Count() - 1]; }
};

TEST_F(OffsetTest, LineGoesToThePointerSide) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->SetSelected(true);
  editor.panel().nbOffsetDist1 = 3.0f;
  pointerAt({5, 7});  // below (larger y)
  const std::size_t before = undoStates();
  EXPECT_EQ(runOffsetTool(editor), 1);
  EXPECT_TRUE(pointNear(last()->StartPt(), {0, 3}, 1e-3));
  EXPECT_TRUE(pointNear(last()->EndPt(), {10, 3}, 1e-3));
  EXPECT_FALSE(line->FSelected);
  EXPECT_FALSE(last()->FSelected);
  EXPECT_EQ(undoStates(), before + 1);
}

TEST_F(OffsetTest, CircleGrowsOrShrinksByThePointerDistance) {
  struct Case {
    float PointerDistance, Expected;
  };
  for (const Case c : {Case{12, 26}, Case{8, 14}}) {
    editor.doc().clear();
    TQN_Path *circle = addCircle({0, 0}, 20);
    circle->SetSelected(true);
    editor.panel().nbOffsetDist1 = 3.0f;
    pointerAt({c.PointerDistance, 0});
    runOffsetTool(editor);
    ASSERT_EQ(doc().Count(), 2);
    EXPECT_FLOAT_EQ(last()->Width(), c.Expected);
    EXPECT_TRUE(pointNear(last()->Center(), {0, 0}, 1e-3));
  }
  // Inward by more than half the size: no copy (never a negative diameter).
  editor.doc().clear();
  addCircle({0, 0}, 4)->SetSelected(true);
  pointerAt({0.5f, 0});
  const std::size_t before = undoStates();
  EXPECT_EQ(runOffsetTool(editor), 0);
  EXPECT_EQ(doc().Count(), 1);
  EXPECT_EQ(undoStates(), before);
}

TEST_F(OffsetTest, ClosedRectangleGivesTheInnerRectangleWhicheverWayItRuns) {
  for (bool clockwise : {true, false}) {
    editor.doc().clear();
    std::vector<TPointF> corners{{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    if (!clockwise) std::reverse(corners.begin(), corners.end());
    for (std::size_t i = 0; i < 4; ++i) addLine(corners[i], corners[(i + 1) % 4])->SetSelected(true);
    editor.panel().nbOffsetDist1 = 3.0f;
    pointerAt({20, 15});
    EXPECT_EQ(runOffsetTool(editor), 4);
    ASSERT_EQ(doc().Count(), 8);
    // Every copy runs between two of the inner corners, which they share.
    const std::vector<TPointF> inner{{3, 3}, {37, 3}, {37, 27}, {3, 27}};
    for (int i = 4; i < 8; ++i) {
      for (TPointF p : {doc()[i]->StartPt(), doc()[i]->EndPt()}) {
        bool onCorner = false;
        for (TPointF q : inner) onCorner = onCorner || calcDistance(p, q) < 1e-3f;
        EXPECT_TRUE(onCorner) << p.X << "," << p.Y << (clockwise ? " cw" : " ccw");
      }
    }
  }
}

TEST_F(OffsetTest, OutsideCornerExtendsBothLinesToOnePoint) {
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({10, 0}, {10, 10});
  const auto copies = offsetChain({a, b}, 3.0f, {20, -5}, false, offsetPen(editor, true));
  ASSERT_EQ(copies.size(), 2u);  // no bridging line
  EXPECT_TRUE(pointNear(copies[0]->StartPt(), {0, -3}, 1e-3));
  EXPECT_TRUE(pointNear(copies[0]->EndPt(), {13, -3}, 1e-3));
  EXPECT_TRUE(pointNear(copies[1]->StartPt(), {13, -3}, 1e-3));
  EXPECT_TRUE(pointNear(copies[1]->EndPt(), {13, 10}, 1e-3));
  EXPECT_EQ(copies[0]->ID(), -1);
}

TEST_F(OffsetTest, ArcTooSmallForTheInwardOffsetDropsOut) {
  auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
  s->drawArcPath({0, 0}, {2, 2}, {2, 0}, {0, 2}, 90.0f);
  EXPECT_EQ(offsetChainPiece(*s, -3.0f, offsetPen(editor, true)), nullptr);
  const auto grown = offsetChainPiece(*s, 3.0f, offsetPen(editor, true));
  ASSERT_NE(grown, nullptr);
  EXPECT_FLOAT_EQ(grown->Width(), 5.0f);
  EXPECT_TRUE(pointNear(grown->StartPt(), {5, 0}, 1e-3));
}

TEST_F(OffsetTest, PreviewAddsNothingAndUsesNoId) {
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({10, 0}, {10, 10});
  for (TQN_Path *s : {a, b}) s->SetSelected(true);
  editor.tool().FIsOffsetMode = true;
  pointerAt({20, -5});
  const int lastId = doc().LastID;
  QImage image(200, 200, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  drawOffsetPreview(editor, painter);
  painter.end();
  EXPECT_EQ(doc().Count(), 2);
  EXPECT_EQ(doc().LastID, lastId);
  EXPECT_TRUE(a->FSelected);
}


// A selection the tool offsets with the pointer at `Pointer`: as one chain with joined
// corners (its copies meeting end to end in one ring, or one run with two free ends), or
// shape by shape (every piece its own copy toward the pointer).
struct TSelectionCase {
  const char *What;
  std::vector<TDrawnPiece> Pieces;
  TPointF Pointer;
  enum { Ring, Run, ShapeByShape } Copy;
};

// The ends of the copies that meet no end of another copy (within 1e-3 mm).
int freeEnds(const std::vector<const TQN_Path *> &copies) {
  int n = 0;
  for (const TQN_Path *s : copies)
    for (TPointF e : {s->StartPt(), s->EndPt()}) {
      bool met = false;
      for (const TQN_Path *t : copies)
        if (t != s) met = met || calcDistance(e, t->StartPt()) < 1e-3f || calcDistance(e, t->EndPt()) < 1e-3f;
      n += met ? 0 : 1;
    }
  return n;
}

class OffsetSelectionTest : public OffsetTest, public ::testing::WithParamInterface<TSelectionCase> {};

TEST_P(OffsetSelectionTest, ChainOnlyWhenThePiecesMakeOneSimpleChain) {
  const TSelectionCase &c = GetParam();
  editor.view().FScale = 4.0f;
  editor.view().FOffset = {100.0f, 100.0f};
  for (const TDrawnPiece &p : c.Pieces)
    editor.doc().add(test::makeDrawnPiece(p, doc().getNextID()), 0)->SetSelected(true);
  const int pieces = doc().Count();
  editor.panel().nbOffsetDist1 = 3.0f;
  editor.tool().FIsOffsetMode = true;
  pointerAt(c.Pointer);

  QImage preview(700, 560, QImage::Format_ARGB32);
  preview.fill(Qt::black);
  QPainter painter(&preview);
  drawOffsetPreview(editor, painter);
  painter.end();

  const std::size_t before = undoStates();
  const int made = runOffsetTool(editor);
  ASSERT_EQ(doc().Count(), pieces + made);
  EXPECT_EQ(undoStates(), before + 1);
  std::vector<const TQN_Path *> copies;
  for (int i = pieces; i < doc().Count(); ++i) copies.push_back(doc()[i]);

  if (c.Copy == TSelectionCase::ShapeByShape) {
    EXPECT_EQ(made, pieces);
    std::vector<bool> taken(copies.size(), false);
    for (const TDrawnPiece &p : c.Pieces) {
      const TDrawnPiece want = test::ownCopyTowardPointer(p, c.Pointer, 3.0f);
      bool found = false;
      for (std::size_t i = 0; i < copies.size() && !found; ++i)
        if (!taken[i] && test::isDrawnPiece(*copies[i], want, 1e-3)) found = taken[i] = true;
      EXPECT_TRUE(found) << "no copy from (" << want.Start.X << ", " << want.Start.Y << ") to (" << want.End.X
                         << ", " << want.End.Y << ")";
    }
  } else {
    EXPECT_GE(made, 2);
    EXPECT_EQ(freeEnds(copies), c.Copy == TSelectionCase::Ring ? 0 : 2);
  }
  // The preview drew each copy the click made.
  for (const TQN_Path *s : copies) {
    const TPointF m = test::middleOf(*s);
    const QPoint px(qRound(m.X * 4.0f + 100.0f), qRound(m.Y * 4.0f + 100.0f));
    bool lit = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) lit = lit || (preview.pixel(px + QPoint(dx, dy)) & 0xFFFFFF) != 0;
    EXPECT_TRUE(lit) << "no preview at (" << m.X << ", " << m.Y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, OffsetSelectionTest,
    ::testing::Values(
        // A triangle with a tail from its first corner: three ends meet there.
        TSelectionCase{"ThreeEndsMeet",
                       {drawnLine({0, 0}, {30, 0}), drawnLine({30, 0}, {15, 25}), drawnLine({15, 25}, {0, 0}),
                        drawnLine({0, 0}, {-15, -10})},
                       {15, 8},
                       TSelectionCase::ShapeByShape},
        // An L whose last piece runs back up along its second.
        TSelectionCase{"PieceAlongAnother",
                       {drawnLine({0, 0}, {40, 0}), drawnLine({40, 0}, {40, 30}), drawnLine({40, 30}, {40, 10})},
                       {20, 20},
                       TSelectionCase::ShapeByShape},
        // The wallet's back with its pocket, the pointer on the back above the pocket.
        TSelectionCase{"WalletBackWithPocket", test::walletBackWithPocket(), {55, 20}, TSelectionCase::ShapeByShape},
        // A closed outline with a rounded corner and sharp ones, its left side drawn upward.
        TSelectionCase{"ClosedChain",
                       {drawnLine({0, 0}, {40, 0}), drawnLine({40, 0}, {40, 25}), drawnArc({35, 25}, 5, 0, 90),
                        drawnLine({35, 30}, {0, 30}), drawnLine({0, 0}, {0, 30})},
                       {20, 15},
                       TSelectionCase::Ring},
        // An open chain turning a sharp corner through a 0.05 mm piece, ending in a curve.
        TSelectionCase{"OpenChain",
                       {drawnLine({0, 0}, {30, 0}), drawnLine({30, 0}, {30, 0.05f}), drawnLine({30, 0.05f}, {30, 20}),
                        drawnBezier({30, 20}, {30, 30}, {20, 35}, {10, 35})},
                       {15, 15},
                       TSelectionCase::Run}),
    [](const ::testing::TestParamInfo<TSelectionCase> &info) { return std::string(info.param.What); });

}  // namespace
}  // namespace quillon
