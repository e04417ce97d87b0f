/*
 * Moves shapes in a fixture document and checks what must travel with them: a dot's size, a hole's
 * rotation and stitch links, and the crossings between lines. The crossings are records kept by
 * the document, so the tests compute them before the command and read the points back afterwards
 * through one helper. The selection commands are also held to one undo step, or none when nothing
 * is selected.
 */
#include "edit/move_shapes.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/intersection.h"
#include "model/model_test_util.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

using test::pointNear;

class MoveShapesTest : public test::EditorTest {
 protected:
  // The dot is drawn before it is handed over; the document then owns it and the test keeps a
  // plain pointer.
  TQN_Path *addDot(TPointF c, float radius) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawDotPath(c, radius);
    return editor.doc().add(std::move(s), 0);
  }
  std::vector<TPointF> crossings() const {
    std::vector<TPointF> points;
    for (const TIntersection *r : editor.doc().intersections()) points.push_back(r->FPoint);
    return points;
  }
};

TEST_F(MoveShapesTest, ADotKeepsItsRadius) {
  for (const float radius : {1.0f, 0.45f, 3.0f}) {
    TQN_Path *dot = addDot({5, 5}, radius);
    editor.modify(dot, [&](TQN_Path &s) { translateShape(editor, s, {2, -1}, false); });
    EXPECT_TRUE(pointNear(dot->Center(), {7, 4}));
    // A dot's width is its diameter, so a radius of 0.45 must still give 0.9 after the move, and
    // its boundary must agree.
    EXPECT_NEAR(dot->Width(), 2.0f * radius, 1e-6f);
    EXPECT_NEAR(dot->getBoundary(false).width(), 2.0f * radius, 1e-3f);
  }
}

TEST_F(MoveShapesTest, TheSelectionMovesWithItsCrossingsAsOneUndoStep) {
  TQN_Path *still = addLine({0, 0}, {100, 0});
  TQN_Path *moved = addLine({30, -10}, {30, 10});
  TQN_Path *hole = addHole({50, 5});
  editor.modify(hole, [](TQN_Path &s) { s.SetRotation(30.0f); });
  hole->FPrevStitchID = 4;
  hole->FNextStitchID = 9;
  for (TQN_Path *s : {still, moved}) editor.beginEdit().computeRecords(s);
  moved->SetSelected(true);
  hole->SetSelected(true);
  const std::size_t states = undoStates();
  const int refreshes = ui.canvasRefreshes;

  moveSelectedShapes(editor, 15.0f, 2.0f);

  EXPECT_TRUE(pointNear(moved->StartPt(), {45, -8}));
  EXPECT_TRUE(pointNear(still->EndPt(), {100, 0}));
  ASSERT_EQ(crossings().size(), 1u);
  // The lines met at (30, 0). Moved by (15, 2), the upright one runs from y = -8 to 12 at x = 45
  // and still crosses, so the single record must now hold (45, 0).
  EXPECT_TRUE(pointNear(crossings().front(), {45, 0}, 1e-3));
  EXPECT_TRUE(pointNear(hole->Center(), {65, 7}));
  EXPECT_EQ(hole->Rotation(), 30.0f);
  EXPECT_EQ(hole->FPrevStitchID, 4);
  EXPECT_EQ(hole->FNextStitchID, 9);
  EXPECT_EQ(undoStates(), states + 1);
  EXPECT_GT(ui.canvasRefreshes, refreshes);
}

TEST_F(MoveShapesTest, NothingSelectedMovesNothing) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  const std::size_t states = undoStates();
  moveSelectedShapes(editor, 5.0f, 5.0f);
  moveSelectionToLayer(editor, 3);
  EXPECT_TRUE(pointNear(line->StartPt(), {0, 0}));
  EXPECT_EQ(line->FLayerID, 0);
  EXPECT_EQ(undoStates(), states);
}

TEST_F(MoveShapesTest, TheSelectionGoesToALayerAsOneUndoStep) {
  doc().addLayer(2, QStringLiteral("second"), true);
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({5, -5}, {5, 5});
  TQN_Path *other = addLine({0, 3}, {10, 3});
  for (TQN_Path *s : {a, b, other}) editor.beginEdit().computeRecords(s);
  a->SetSelected(true);
  b->SetSelected(true);
  const std::size_t states = undoStates();

  moveSelectionToLayer(editor, 2);

  EXPECT_EQ(a->FLayerID, 2);
  EXPECT_EQ(b->FLayerID, 2);
  EXPECT_EQ(other->FLayerID, 0);
  // The crossings are (5, 0), between the two moved lines, and (5, 3), between b and the line left
  // on layer 0. The second shows that a crossing survives when its shapes end up on different
  // layers.
  EXPECT_EQ(crossings().size(), 2u);  // the moved shapes' crossings were recomputed, not lost
  EXPECT_EQ(undoStates(), states + 1);
}

}  // namespace
}  // namespace quillon
