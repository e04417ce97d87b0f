// Flipping in place, mirrored copies across a picked line, turning a line onto an axis
// and reversing paths.
#include "edit/mirror_flip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "edit/rotate_scale_align.h"
#include "model/point_helpers.h"
#include "shell/command_end.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"
#include "model/pricking_iron.h"
#include "support/near_points.h"

namespace quillon {
namespace {

using test::EditorTest;
using test::pointNear;

// Every expected value is twice the line's angle less the hole's rotation, brought into 0 to 360.
// For a line at -90 and a hole at 30 that is -180 - 30 = -210, or 150 after adding 360, the same
// as for a line at 90, so the direction in which the mirror line was drawn does not matter.
TEST(MirrorRotation, HoleAnglesFollowTheMirrorLine) {
  struct Case {
    float Rotation, LineAngle, Expected;
  };
  // A vertical line gives 180 - r and a horizontal one 360 - r, as the flips do; any
  // other line reflects the hole's axis across itself.
  const Case cases[] = {{30, 90, 150}, {30, 0, 330}, {30, -90, 150}, {30, 45, 60}, {0, 30, 60}, {-30, 90, 210}};
  // The angles are compared as plain numbers, so a result of -30 would fail where 330 is expected:
  // the range counts as well as the direction.
  for (const Case &c : cases)
    EXPECT_NEAR(mirroredHoleRotation(c.Rotation, c.LineAngle), c.Expected, 1e-3f) << c.Rotation << " " << c.LineAngle;
}

TEST_F(EditorTest, FlipMirrorsShapesAboutTheSelectionMiddle) {
  TQN_Path *hole = addHole({0, 0});
  editor.modify(hole, [](TQN_Path &s) { s.SetRotation(30.0f); });
  TQN_Path *line = addLine({0, 10}, {10, 20});
  for (TQN_Path *s : {hole, line}) s->SetSelected(true);
  // Counted after the hole's rotation was edited, so that only the flips below can raise the
  // number.
  const std::size_t before = undoStates();
  actFlipSelectedPathsExecute(editor, true);
  EXPECT_NEAR(hole->Rotation(), 150.0f, 1e-4f);
  EXPECT_NEAR(line->StartPt().Y, 10.0f, 1e-4f);
  // Both shapes must mirror about one shared middle. If each flipped about its own, the line's
  // start and the hole's centre would no longer have the same X.
  EXPECT_NEAR(line->StartPt().X, hole->Center().X, 1e-3f);  // both were at x = 0
  EXPECT_EQ(undoStates(), before + 1);

  actFlipSelectedPathsExecute(editor, false);
  EXPECT_NEAR(hole->Rotation(), 210.0f, 1e-4f);  // 360 - 150

  // Nothing selected: no step.
  for (TQN_Path *s : {hole, line}) s->SetSelected(false);
  actFlipSelectedPathsExecute(editor, true);
  // The two flips above account for the 2; the call with an empty selection adds nothing.
  EXPECT_EQ(undoStates(), before + 2);
}

// Stitch links are stored as shape IDs, so copies that kept their sources' values would point back
// at the original holes. The chain here is h1, h2, h3 with only the first two mirrored: the link
// between the copies is rewritten to their own IDs, and the one leading out to h3 becomes -1.
TEST_F(EditorTest, MirrorCopiesLinkTheirHolesAmongThemselves) {
  TQN_Path *axis = addLine({50, -10}, {50.0f + 0.05f, 100});  // 0.03 degrees off vertical
  TQN_Path *h1 = addHole({10, 0});
  TQN_Path *h2 = addHole({20, 0});
  TQN_Path *h3 = addHole({30, 0});  // not mirrored
  h1->FNextStitchID = h2->ID();
  h2->FPrevStitchID = h1->ID();
  h2->FNextStitchID = h3->ID();
  editor.modify(h2, [](TQN_Path &s) { s.SetRotation(30.0f); });
  const int count = doc().Count();
  // The axis is also in the list of shapes to copy, as it would be if the user had selected it
  // with the others.
  ASSERT_TRUE(mirrorCopyShapes(editor, {h1, h2, axis}, *axis));
  EXPECT_FLOAT_EQ(axis->StartPt().X, axis->EndPt().X);  // made exactly vertical first
  ASSERT_EQ(doc().Count(), count + 2);                 // the axis gets no copy
  // Copies are appended in the order of the list, so the first new index is h1's copy and the next
  // is h2's.
  TQN_Path *c1 = doc()[count], *c2 = doc()[count + 1];
  // The expected X is taken from the axis after it was straightened, since either end could have
  // been the one that moved. With the axis at 50, a hole at 10 lands at 2 * 50 - 10 = 90.
  EXPECT_TRUE(pointNear(c1->Center(), {2.0f * axis->EndPt().X - 10.0f, 0}, 1e-3));
  EXPECT_EQ(c1->FNextStitchID, c2->ID());
  EXPECT_EQ(c2->FPrevStitchID, c1->ID());
  EXPECT_EQ(c2->FNextStitchID, -1);
  EXPECT_NEAR(c2->Rotation(), 150.0f, 1e-3f);
  EXPECT_TRUE(c1->FSelected);
}

TEST_F(EditorTest, SymmetryCommandWaitsForTheLineThenCopies) {
  TQN_Path *line = addLine({0, 0}, {10, 5});
  TQN_Path *axis = addLine({20, -50}, {20, 50});
  line->SetSelected(true);
  actLineSymmetryExecute(editor);
  EXPECT_TRUE(editor.tool().FInLineSymmetryMode);
  // The command empties the selection, yet the commit below receives only the axis and still
  // copies this line. The shapes to copy are therefore remembered apart from the selection between
  // the two calls.
  EXPECT_FALSE(line->FSelected);
  const std::size_t before = undoStates();
  commitLineSymmetry(editor, *axis);
  EXPECT_FALSE(editor.tool().FInLineSymmetryMode);
  TQN_Path *copy = doc()[doc().Count() - 1];
  // Mirrored across x = 20, an X of 0 becomes 2 * 20 - 0 = 40 and an X of 10 becomes 30. Y stays
  // the same because the axis is vertical.
  EXPECT_TRUE(pointNear(copy->StartPt(), {40, 0}, 1e-3));
  EXPECT_TRUE(pointNear(copy->EndPt(), {30, 5}, 1e-3));
  EXPECT_EQ(undoStates(), before + 1);
}

TEST_F(EditorTest, MakeTheRightClickedLineHorizontalOrVertical) {
  struct Case {
    float Degrees;  // the reference line's direction
    bool Horizontal;
    float Turn;  // the smaller turn, either way
  };
  // Turn has no sign: a line at 30 goes back 30 to reach 0, while one at 100 goes on 80 to reach
  // 180. Always turning towards 0 would give 100 in the second case.
  const Case cases[] = {{30, true, 30}, {100, true, 80}, {-60, true, 60}, {170, true, 10},
                        {30, false, 60}, {100, false, 10}, {135, false, 45}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Degrees << (c.Horizontal ? " horizontal" : " vertical"));
    editor.doc().clear();
    // All cases share the fixture's editor, so each starts with an empty document and no rotation
    // centre specified.
    editor.pointer().FIsRotationCenterSpecified = false;
    const double t = double(c.Degrees) * std::numbers::pi / 180.0;
    const TPointF start(20, 20), end(float(20 + 10 * std::cos(t)), float(20 + 10 * std::sin(t)));
    TQN_Path *ref = addLine(start, end);
    TQN_Path *other = addLine({0, 0}, {0, 5});
    for (TQN_Path *s : {ref, other}) s->SetSelected(true);
    editor.pointer().FLastRightClickMousePosItem = ref;
    const std::size_t before = undoStates();
    actMakeSelectedLineAxisExecute(editor, c.Horizontal);

    const TPointF d = ref->EndPt() - ref->StartPt();
    EXPECT_NEAR(std::fabs(c.Horizontal ? d.Y : d.X), 0.0f, 1e-3f);
    // Unchanged lengths show that the shapes were turned, not merely had one coordinate of an end
    // set equal to the other.
    EXPECT_NEAR(calcDistance(ref->StartPt(), ref->EndPt()), 10.0f, 1e-3f);
    EXPECT_NEAR(calcDistance(other->StartPt(), other->EndPt()), 5.0f, 1e-3f);
    // The other shape turned with it by the same, smaller angle.
    EXPECT_NEAR(calcAngleBetween(other->EndPt() - other->StartPt(), {0, 5}), c.Turn, 1e-2f);
    EXPECT_EQ(undoStates(), before + 1);
  }

  // Without a right-clicked line nothing turns.
  editor.doc().clear();
  TQN_Path *line = addLine({0, 0}, {10, 10});
  line->SetSelected(true);
  // The loop left this set to the last case's reference line, so it has to be cleared to test the
  // case without one.
  editor.pointer().FLastRightClickMousePosItem = nullptr;
  const std::size_t before = undoStates();
  actMakeSelectedLineAxisExecute(editor, true);
  EXPECT_EQ(line->EndPt(), TPointF(10, 10));
  EXPECT_EQ(undoStates(), before);
}

TEST_F(EditorTest, ReversePathIsOneUndoStep) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  TQN_Path *crossing = addLine({5, -5}, {5, 5});
  // The crossing is recorded before the reversal, and commandFinished closes that edit, so the
  // undo count taken below covers the reversal alone.
  for (TQN_Path *s : {line, crossing}) editor.beginEdit().computeRecords(s);
  commandFinished(editor);
  line->SetSelected(true);
  const std::size_t before = undoStates();
  actReversePathExecute(editor);
  EXPECT_EQ(line->StartPt(), TPointF(10, 0));
  EXPECT_EQ(line->EndPt(), TPointF(0, 0));
  EXPECT_EQ(undoStates(), before + 1);
  // The reversed line keeps its crossing.
  ASSERT_EQ(doc().Count(), 2);
  // Exactly one record means that the old one was replaced and not joined by a second.
  ASSERT_EQ(editor.doc().intersections().Count(), 1);
  EXPECT_EQ(editor.doc().intersections()[0]->FPoint, TPointF(5, 0));

  actUndoExecute(editor);
  // From here the shapes are looked up by their place in the document, so the checks do not depend
  // on earlier pointers surviving undo and redo.
  ASSERT_EQ(doc().Count(), 2);
  EXPECT_EQ(doc()[0]->StartPt(), TPointF(0, 0));
  EXPECT_EQ(doc()[0]->EndPt(), TPointF(10, 0));
  actRedoExecute(editor);
  EXPECT_EQ(doc()[0]->StartPt(), TPointF(10, 0));

  // Nothing that can be reversed: no step.
  deselectAll(editor);
  const std::size_t after = undoStates();
  // A hole has no direction to reverse. It is added after the count was taken, so the check also
  // relies on the fixture adding shapes without an undo step.
  addHole({3, 3})->SetSelected(true);
  actReversePathExecute(editor);
  EXPECT_EQ(undoStates(), after);
}

// Diamond holes sitting on a slanted line, turned along it, follow the line exactly
// through every turn, flip and mirror, and stay turned along it.
TEST_F(EditorTest, HolesOnALineFollowItThroughRotationsFlipsAndMirrors) {
  // Static storage keeps the iron alive beyond the test body, so the pointer handed to
  // createStichPath stays valid for as long as the fixture's shapes exist.
  static TPrickingIron iron;
  iron.BladeType = "D";
  iron.Width = 0.8f;
  iron.Height = 2.2f;
  iron.Angle = 32.0f;
  const auto angleOf = [](TPointF d) { return std::atan2(double(d.Y), double(d.X)) * 180.0 / std::numbers::pi; };
  // The distance of p from the line through the line's ends, and where along it p lies
  // (0 at the start, 1 at the end).
  const auto offLine = [](const TQN_Path &l, TPointF p) {
    // The cross product of a unit vector and v is the perpendicular distance, here without its
    // sign.
    const TPointF u = calcUnitVector(l.StartPt(), l.EndPt());
    const TPointF v = p - l.StartPt();
    return std::fabs(double(v.X) * u.Y - double(v.Y) * u.X);
  };
  const auto along = [](const TQN_Path &l, TPointF p) {
    const TPointF d = l.EndPt() - l.StartPt(), v = p - l.StartPt();
    // Projecting v onto d and dividing by the squared length gives the fraction. For the hole at
    // (18, 12) on the line from (3, 7) to (33, 17), v is (15, 5) and d is (30, 10), so (450 + 50)
    // / (900 + 100) = 0.5.
    return (double(v.X) * d.X + double(v.Y) * d.Y) / (double(d.X) * d.X + double(d.Y) * d.Y);
  };
  // Each hole on the line, at its fraction, its rotation along the line (either way).
  const auto expectOnLine = [&](const TQN_Path &l, const std::vector<TQN_Path *> &holes,
                                const std::vector<double> &fractions) {
    const double lineAngle = angleOf(l.EndPt() - l.StartPt());
    for (std::size_t i = 0; i < holes.size(); ++i) {
      EXPECT_LT(offLine(l, holes[i]->Center()), 1e-3) << i;
      EXPECT_NEAR(along(l, holes[i]->Center()), fractions[i], 1e-4) << i;
      // The remainder by 180 lies between -90 and 90, so a hole turned half round from the line's
      // direction still counts as lying along it: 198.4 against 18.4 gives 0.
      const double turn = std::remainder(double(holes[i]->Rotation()) - lineAngle, 180.0);
      EXPECT_NEAR(turn, 0.0, 1e-2) << i;
    }
  };

  TQN_Path *line = addLine({3, 7}, {33, 17});
  const float lineDeg = float(angleOf(line->EndPt() - line->StartPt()));
  std::vector<TQN_Path *> holes;
  std::vector<double> fractions;
  for (double f : {0.1, 0.5, 0.8}) {
    TQN_Path *h = addHole({float(3 + 30 * f), float(7 + 10 * f)});
    editor.modify(h, [&](TQN_Path &s) { s.createStichPath(s.Center(), false, &iron, lineDeg, 0.0f); });
    holes.push_back(h);
    fractions.push_back(f);
  }
  const auto selectAll = [&] {
    line->SetSelected(true);
    for (TQN_Path *h : holes) h->SetSelected(true);
  };
  selectAll();
  // Checked before anything moves, so that a later failure can be put down to the operation named
  // in the trace.
  expectOnLine(*line, holes, fractions);

  {
    SCOPED_TRACE("rotated");
    // Nothing is reset between the steps: the second turn, the flips and the mirror all work on
    // the results of the earlier ones, so rounding errors add up against the same tolerances.
    rotateSelection(editor, 17.0f, true);
    rotateSelection(editor, -43.0f, true);
    expectOnLine(*line, holes, fractions);
  }
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "flipped horizontally" : "flipped vertically");
    actFlipSelectedPathsExecute(editor, horizontal);
    expectOnLine(*line, holes, fractions);
  }
  {
    SCOPED_TRACE("mirrored");
    // This axis is about 77 degrees from horizontal, so the general reflection is tested and not
    // just the vertical or horizontal case. It is added before the count is taken, which leaves
    // the copied line at index first and the three hole copies after it.
    TQN_Path *axis = addLine({-40, -30}, {-20, 60});
    const int first = doc().Count();
    std::vector<TQN_Path *> shapes{line};
    shapes.insert(shapes.end(), holes.begin(), holes.end());
    ASSERT_TRUE(mirrorCopyShapes(editor, shapes, *axis));
    ASSERT_EQ(doc().Count(), first + 4);
    std::vector<TQN_Path *> copies{doc()[first + 1], doc()[first + 2], doc()[first + 3]};
    // The same fractions hold only if the copied line still runs from the image of its old start.
    // Were its ends swapped, 0.1 would read as 0.9.
    expectOnLine(*doc()[first], copies, fractions);
  }
}

}  // namespace
}  // namespace quillon
