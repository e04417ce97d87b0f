// The jigsaw generator: the seeded generator, the knobbed edges and whole puzzles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "maker/jigsaw_generator.h"
#include "model/document.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/pointer_state.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// Coordinates are single precision, so points that should coincide are compared within a
// thousandth.
void expectNear(TPointF a, TPointF b, const char *what) {
  EXPECT_NEAR(a.X, b.X, 1e-3) << what;
  EXPECT_NEAR(a.Y, b.Y, 1e-3) << what;
}

TEST(JigsawRandom, SeedAndDrawsFollowTheCongruentialRule) {
  TJigsawRandom rnd;
  // The first draw multiplies the seed by 134775813 and adds 1, modulo 2^32: 65535 gives
  // 2080144380.
  rnd.setSeed(65535);
  EXPECT_EQ(rnd.below(2), 0);  // 2080144380 is below 2^31
  // The state is advanced first and the draw is taken from the new value, so the state after a
  // draw is the number that was used.
  EXPECT_EQ(rnd.state(), 2080144380u);
  // Unsigned 32-bit arithmetic wraps, which is the modulus of the rule. Dividing by 4294967296,
  // which is 2^32, keeps the fraction from 0 up to but not including 1.
  const std::uint32_t next = 2080144380u * 134775813u + 1u;
  EXPECT_DOUBLE_EQ(rnd.fraction(), next / 4294967296.0);
  // A negative seed is taken as its 32-bit pattern.
  rnd.setSeed(-1);
  EXPECT_EQ(rnd.state(), 0xFFFFFFFFu);
  // The step wraps in 32 bits, and only its result is widened for the scaling. The state becomes
  // 4160191484, and that times 10 shifted right by 32 gives 9.
  EXPECT_EQ(rnd.below(10), static_cast<int>((std::uint64_t(0xFFFFFFFFu * 134775813u + 1u) * 10u) >> 32));
}

class Jigsaw : public test::EditorTest {};

TEST_F(Jigsaw, KnobbedEdgeIsContinuousAndEndsOnTheEdgeLine) {
  TJigsawRandom rnd;
  for (bool rotate : {false, true})
    for (int seed : {1, 65535, -77, 123456}) {
      rnd.setSeed(seed);
      const float L = 30.0f;
      // An edge runs through Bezier1, Loop and Bezier2 in that order. The checks below follow the
      // path from the origin to the far end and test each joint, along x and, when rotated, along
      // y.
      TJigsawEdge e = makeJigsawEdge(editor, rnd, L, 0.15f, 1.0f / 6.0f, rotate);
      const TPointF end = rotate ? TPointF(0, L) : TPointF(L, 0);
      expectNear(e.Bezier1->StartPt(), TPointF(0, 0), "first curve starts at the edge's start");
      expectNear(e.Bezier2->EndPt(), end, "second curve ends at the edge's end");
      expectNear(e.Loop->StartPt(), e.Bezier1->EndPt(), "arc starts where the first curve ends");
      expectNear(e.Loop->EndPt(), e.Bezier2->StartPt(), "arc ends where the second curve starts");
      // The outline of the arc really runs between the two feet.
      TPointF a0, a1, b0, b1;
      e.Loop->getFirstTwoPoints(a0, a1);
      e.Loop->getLastTwoPoints(b0, b1);
      expectNear(a0, e.Bezier1->EndPt(), "arc outline start");
      expectNear(b1, e.Bezier2->StartPt(), "arc outline end");
      // The knob's head lies beyond its centre, away from the edge line, at radius R.
      EXPECT_NEAR(std::hypot(e.Loop->StartPt().X - e.Loop->Center().X, e.Loop->StartPt().Y - e.Loop->Center().Y), 4.5f, 1e-3);
      // The sign of the sweep depends on its direction, so only its size is tested. Between 260
      // and 290 degrees the circle stays open by 70 to 100 degrees at the knob's neck.
      EXPECT_GT(std::abs(e.Loop->SweepAngle()), 260.0f);
      EXPECT_LT(std::abs(e.Loop->SweepAngle()), 290.0f);
      // Numbers are given in order of creation, both curves before the arc, although the arc lies
      // between them on the path.
      EXPECT_EQ(e.Bezier2->ID(), e.Bezier1->ID() + 1);
      EXPECT_EQ(e.Loop->ID(), e.Bezier1->ID() + 2);
    }
  // Nine draws per edge.
  rnd.setSeed(5);
  // A second generator with the same seed is moved on nine times and must land on the same state.
  // One draw more or less would shift the random numbers of the edges that follow and change the
  // puzzle belonging to a seed.
  TJigsawRandom counted;
  counted.setSeed(5);
  makeJigsawEdge(editor, rnd, 30.0f, 0.15f, 1.0f / 6.0f, false);
  for (int i = 0; i < 9; ++i) counted.fraction();
  EXPECT_EQ(rnd.state(), counted.state());
}

TEST_F(Jigsaw, CountsOfShapesPerSettings) {
  struct Case {
    int nx, ny;
    bool flat, flatten;
    int shapes, beziers, arcs, lines;
  };
  // A puzzle has PiecesY + 1 rows and PiecesX + 1 columns of edges. For 2 by 2 that is 3 * 2 + 3 *
  // 2 = 12 edges, each of two curves and an arc, so 36 shapes. With flat borders 4 edges stay
  // knobbed and 8 become lines: 12 + 8 = 20.
  const Case cases[] = {
      {2, 2, false, false, 36, 24, 12, 0},  // twelve knobbed edges, the outer ones too
      {2, 2, true, false, 20, 8, 4, 8},     // four inner knobbed edges, eight border lines
      {1, 1, true, false, 4, 0, 0, 4},      // a plain square
      {3, 2, true, true, 7, 0, 0, 0},       // three rows and four columns as paths
  };
  for (const Case &c : cases) {
    editor.doc().clear();
    TJigsawSettings s;
    s.PiecesX = c.nx;
    s.PiecesY = c.ny;
    s.FlatEdge = c.flat;
    s.FlattenPath = c.flatten;
    const std::vector<TQN_Path *> added = makeJigsaw(editor, s);
    EXPECT_EQ(static_cast<int>(added.size()), c.shapes);
    EXPECT_EQ(doc().Count(), c.shapes);
    int beziers = 0, arcs = 0, lines = 0;
    for (TQN_Path *p : doc()) {
      // isKind() yields a bool, which adds 1 for a match and 0 otherwise.
      beziers += p->isKind(TShapeKind::Bezier);
      arcs += p->isKind(TShapeKind::Arc);
      lines += p->isKind(TShapeKind::Line);
      if (c.flatten) {
        EXPECT_TRUE(p->isKind(TShapeKind::Other));
        EXPECT_EQ(p->FPalletIndex, 36);
      }
    }
    EXPECT_EQ(beziers, c.beziers) << c.nx << "x" << c.ny;
    EXPECT_EQ(arcs, c.arcs);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(Jigsaw, SquareBorderAndGroupsPerRowAndColumn) {
  TJigsawSettings s;
  s.PiecesX = 1;
  s.PiecesY = 1;
  s.PieceLen = 40.0;
  makeJigsaw(editor, s);
  ASSERT_EQ(doc().Count(), 4);
  // The rows come first, at y 0 and 40, then the columns at x 0 and 40. Lines run towards growing
  // x or y.
  const TPointF ends[4][2] = {{{0, 0}, {40, 0}}, {{0, 40}, {40, 40}}, {{0, 0}, {0, 40}}, {{40, 0}, {40, 40}}};
  std::vector<int> groups;
  for (int k = 0; k < 4; ++k) {
    expectNear(doc()[k]->StartPt(), ends[k][0], "line start");
    expectNear(doc()[k]->EndPt(), ends[k][1], "line end");
    groups.push_back(doc()[k]->FGroupID);
  }
  // std::unique only finds equal neighbours, hence the sort. It returns the end when the four
  // groups all differ.
  std::sort(groups.begin(), groups.end());
  EXPECT_EQ(std::unique(groups.begin(), groups.end()), groups.end()) << "one group per row and column";
}

TEST_F(Jigsaw, SameSettingsSamePuzzleAndSeedMatters) {
  TJigsawSettings s;
  s.FlatEdge = false;
  // The shapes are turned into texts straight away, because the next call clears the document and
  // pointers would not tell whether two puzzles are alike.
  const auto outline = [&](const TJigsawSettings &settings) {
    editor.doc().clear();
    std::vector<std::string> texts;
    for (TQN_Path *p : makeJigsaw(editor, settings)) texts.push_back(p->Data().toText());
    return texts;
  };
  const auto first = outline(s);
  EXPECT_EQ(outline(s), first);
  s.Seed = 65536;
  EXPECT_NE(outline(s), first);
}

TEST_F(Jigsaw, LeavesTheRotationCentreAndIsOneUndoStep) {
  // The odd coordinates and the cleared flag would reveal a rotation centre that the generator
  // moved for its own turning and did not put back.
  editor.pointer().FRotationCenter = TPointF(12.5f, -3.0f);
  editor.pointer().FIsRotationCenterSpecified = false;
  const std::size_t before = undoStates();
  makeJigsaw(editor, TJigsawSettings{});
  EXPECT_FALSE(editor.pointer().FIsRotationCenterSpecified);
  EXPECT_EQ(editor.pointer().FRotationCenter.X, 12.5f);
  EXPECT_EQ(editor.pointer().FRotationCenter.Y, -3.0f);
  ASSERT_GT(doc().Count(), 0);
  // The whole puzzle must be undone at once, however many shapes it adds.
  EXPECT_EQ(undoStates(), before + 1);
}

TEST_F(Jigsaw, FlattenedRowsAndColumnsKeepTheWholeOutline) {
  TJigsawSettings s;
  s.PiecesX = 3;
  s.PiecesY = 2;
  s.FlattenPath = true;
  const std::vector<TQN_Path *> made = makeJigsaw(editor, s);
  ASSERT_EQ(made.size(), 7u);
  // Rows span the puzzle's width, columns its height; start and end are the corners.
  for (std::size_t k = 0; k < made.size(); ++k) {
    TQN_Path *p = made[k];
    // Three pieces by two give three rows followed by four columns, so indices 0 to 2 are rows.
    const bool row = k < 3;
    const float span = row ? p->EndPt().X - p->StartPt().X : p->EndPt().Y - p->StartPt().Y;
    // The spans are 3 * 30 = 90 and 2 * 30 = 60, which rests on the default piece length of 30.
    EXPECT_NEAR(span, row ? 90.0f : 60.0f, 1e-3) << k;
    EXPECT_EQ(p->FGroupID, 0) << k;
    EXPECT_NEAR(p->Center().X, (p->StartPt().X + p->EndPt().X) / 2.0f, 1e-3);
  }
  // The middle row carries three knobs, which reach beyond the row's line.
  EXPECT_GT(made[1]->EndPt().Y - made[1]->StartPt().Y, 4.0f);
}

TEST_F(Jigsaw, ImpossibleSettingsAddNothing) {
  // Each entry spoils just one setting, namely no columns, a negative number of rows or a length
  // of zero, so each is shown to be refused by itself.
  for (auto [nx, ny, len] : {std::tuple{0, 2, 30.0}, std::tuple{2, -1, 30.0}, std::tuple{2, 2, 0.0}}) {
    TJigsawSettings s;
    s.PiecesX = nx;
    s.PiecesY = ny;
    s.PieceLen = len;
    EXPECT_TRUE(makeJigsaw(editor, s).empty());
    EXPECT_EQ(doc().Count(), 0);
  }
}

}  // namespace
}  // namespace quillon
