// Radial repeats: copies per section, keeping a mandala in line after an edit, the mirror
// command, the guide circles and their snap points, and the drawing tools in the mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "construct/radial_repeat.h"
#include "edit/move_shapes.h"
#include "model/document.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"
#include "support/near_points.h"
#include "tools/snapping.h"
#include "tools/tool_change.h"
#include "tools/tool_dispatch.h"

namespace quillon::test {
namespace {

// Holds end points by value, both for the table of expected lines and for positions noted before
// an edit, so a comparison after undo needs no pointer to an old shape.
struct TRepeatSegment {
  TPointF Start, End;
};

// The six lines of (10, 2)-(20, 5) about the origin, section 0 to 5.
const TRepeatSegment kSixLines[6] = {{{10.0f, 2.0f}, {20.0f, 5.0f}},     {{3.27f, 9.66f}, {5.67f, 19.82f}},
                               {{-6.73f, 7.66f}, {-14.33f, 14.82f}}, {{-10.0f, -2.0f}, {-20.0f, -5.0f}},
                               {{-3.27f, -9.66f}, {-5.67f, -19.82f}}, {{6.73f, -7.66f}, {14.33f, -14.82f}}};

// The setup gives 60-degree sections about the origin, counted from the positive x axis. The view
// is left as the base fixture has it, so a test that works in pixels sets scale and offset itself.
class RadialRepeatTest : public EditorTest {
 protected:
  RadialRepeatTest() {
    editor.display().Mandala.Center = {0.0f, 0.0f};
    editor.display().Mandala.NumSections = 6.0f;
    editor.display().Mandala.Rotation = 0.0f;
  }
  std::vector<TQN_Path *> shapes() { return editor.doc().PathList().Items(); }
  // Leaves the copy in the section where the line was drawn selected. Tests that act on one chosen
  // member therefore call deselectAll first.
  void drawLine(TPointF a, TPointF b) {
    createMandalaLineCopies(editor, a, b, true, 0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, false);
  }
  std::set<int> ids() {
    std::set<int> result;
    for (TQN_Path *s : shapes()) result.insert(s->ID());
    return result;
  }
};

TEST_F(RadialRepeatTest, SectionIndexFollowsTheRays) {
  // A section number is the direction divided by the section angle, rounded down: (-10, -2) lies
  // at about 191 degrees, and 191 / 60 gives 3. The centre has no direction and counts as the last
  // section, 5. With two sections both points give 0, one above the axis and one below.
  struct Case {
    int n;
    TPointF p;
    int section;
  } cases[] = {
      {6, {10.0f, 2.0f}, 0},    {6, {-10.0f, -2.0f}, 3}, {6, {10.0f, -2.0f}, 5}, {6, {0.0f, 0.0f}, 5},
      {2, {10.0f, -5.0f}, 0},   {2, {-10.0f, 5.0f}, 0},  {4, {0.0f, 10.0f}, 0},  // on the shared ray: the lower
      {8, {-1.0f, -10.0f}, 5},
  };
  for (const Case &c : cases)
    EXPECT_EQ(getMandalaSectionIndex(c.n, 0.0f, {0.0f, 0.0f}, c.p), c.section)
        << c.n << " sections, (" << c.p.X << ", " << c.p.Y << ")";
}

TEST_F(RadialRepeatTest, ALineBecomesSixTurnedLinesWhereverItIsDrawn) {
  // Drawn in section 0, and drawn as its own image in section 3: the same six lines, the
  // copy where it was drawn selected.
  for (int drawnIn : {0, 3}) {
    clearDocumentShapes(editor);
    drawLine(kSixLines[drawnIn].Start, kSixLines[drawnIn].End);
    // Copies are stored from section 0 upwards wherever the line was drawn, so index i is section
    // i in both passes.
    const std::vector<TQN_Path *> lines = shapes();
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message() << "drawn in " << drawnIn << ", copy " << i);
      EXPECT_TRUE(lines[i]->isKind(TShapeKind::Line));
      // The table is rounded to two decimals, which is why the tolerance is 0.01: (10, 2) turned
      // by 60 degrees is (3.268, 9.660).
      EXPECT_TRUE(pointNear(lines[i]->StartPt(), kSixLines[i].Start, 0.01));
      EXPECT_TRUE(pointNear(lines[i]->EndPt(), kSixLines[i].End, 0.01));
      EXPECT_EQ(lines[i]->FMandalaSectionID, i);
      EXPECT_EQ(lines[i]->FNumMandalaSections, 6);
      EXPECT_EQ(lines[i]->FMandalaID, lines[0]->FMandalaID);
      EXPECT_EQ(lines[i]->FSelected, i == drawnIn);
    }
    EXPECT_GT(lines[0]->FMandalaID, 0);
    EXPECT_EQ(ids().size(), 6u);
    // The mandala ID comes from the ID counter, so no shape carries it as its own ID.
    EXPECT_FALSE(ids().count(lines[0]->FMandalaID));
  }
}

TEST_F(RadialRepeatTest, MirroringAMemberAddsTheMirroredRadialRepeat) {
  drawLine(kSixLines[0].Start, kSixLines[0].End);
  const int first = shapes()[0]->FMandalaID;
  const std::size_t before = undoStates();
  // Drawing left a copy selected, so the selection is cleared and set again to make the mirrored
  // member explicit.
  deselectAll(editor);
  shapes()[0]->SetSelected(true);
  actMirrorMandalaItemExecute(editor);

  const std::vector<TQN_Path *> all = shapes();
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(undoStates(), before + 1);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(pointNear(all[i]->StartPt(), kSixLines[i].Start, 0.01)) << "the first mandala is unchanged";
    EXPECT_EQ(all[i]->FMandalaID, first);
  }
  const TQN_Path &mirrored = *all[6];
  EXPECT_NE(mirrored.FMandalaID, first);
  EXPECT_EQ(mirrored.FMandalaSectionID, 0);
  // The mirror axis is the middle line of section 0, at 30 degrees. It takes (10, 2) to (5 + 1.73,
  // 8.66 - 1) = (6.73, 7.66), which is still in section 0.
  EXPECT_TRUE(pointNear(mirrored.StartPt(), {6.73f, 7.66f}, 0.01));
  EXPECT_TRUE(pointNear(mirrored.EndPt(), {14.33f, 14.82f}, 0.01));
  for (int i = 7; i < 12; ++i) {
    EXPECT_EQ(all[i]->FMandalaID, mirrored.FMandalaID);
    EXPECT_EQ(all[i]->FMandalaSectionID, i - 6);
    // The reference point is itself rounded before it is turned, so the tolerance is twice that of
    // the other checks.
    EXPECT_TRUE(pointNear(all[i]->StartPt(), rotatePoint({6.73f, 7.66f}, {0, 0}, 60.0f * float(i - 6)), 0.02));
  }
}

TEST_F(RadialRepeatTest, MirrorNeedsAMiddleLine) {
  // Two sections: the boundary rays are opposite and the section has no middle line.
  editor.display().Mandala.NumSections = 2.0f;
  drawLine({10.0f, 2.0f}, {20.0f, 5.0f});
  // The refusal is reported by the return value and leaves the document as it was, with just the
  // two copies of the drawn line.
  EXPECT_FALSE(mirrorMandalaItem(editor, *shapes()[0]));
  EXPECT_EQ(shapes().size(), 2u);
}

TEST_F(RadialRepeatTest, GuideTemplatesAreRead) {
  // Relative numbers are added up: 5, 10, 10 become 5, 15, 25. A comma separates and is no decimal
  // sign, so "1,5" is two radii. Empty items, words, zero and negative numbers are dropped,
  // repeated radii are kept, and an unclosed quote runs to the end of the text.
  struct Case {
    const char *text;
    bool relative;
    std::vector<float> radii;
  } cases[] = {
      {"5 10 10 15 20 30", false, {5, 10, 10, 15, 20, 30}},
      {"5 10 10 15 20 30", true, {5, 15, 25, 40, 60, 90}},
      {"5,10,,2.5", false, {5, 10, 2.5f}},
      {"-3 abc 4 0 1,5", false, {4, 1, 5}},
      // Double quotes group as in a delimited-text list: "5 10" is one item, no number.
      {"\"5 10\" 20", false, {20}},
      {"\"2\",\"3\" \"4", true, {2, 5, 9}},
      {"", true, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parseRadialRepeatCircleGuides(QString::fromLatin1(c.text), c.relative), c.radii) << c.text;
}

TEST_F(RadialRepeatTest, GuideSnapPointsLieOnTheRaysAndHalfRays) {
  edMandala_circle_templateChange(editor, QStringLiteral("10"), 1.0f, false);
  const std::vector<TPointF> points = getMandalaGuideSnapPoints(editor);
  // One guide circle has a point on each of six rays and six half-rays. The loop indexes twelve
  // points, so the count is asserted first.
  ASSERT_EQ(points.size(), 12u);
  for (int b = 0; b < 12; ++b)
    EXPECT_TRUE(pointNear(points[b], rotatePoint({10.0f, 0.0f}, {0, 0}, 30.0f * float(b)), 1e-3)) << b;

  // In the mode, a pointer near a guide point snaps to it.
  editor.display().IsRadialRepeatMode = true;
  editor.display().FShowGrid = false;
  editor.view().FScale = 10.0f;
  editor.view().FOffset = {400.0f, 300.0f};
  const TPointF onGuide = rotatePoint({10.0f, 0.0f}, {0, 0}, 30.0f);
  // The pixel is the guide point times the scale plus the offset, then moved by (2, -1) pixels,
  // about 0.22 mm. With the grid off, getting the exact point back can only come from the guide.
  const TPointF pixel(onGuide.X * 10.0f + 400.0f + 2.0f, onGuide.Y * 10.0f + 300.0f - 1.0f);
  EXPECT_TRUE(pointNear(virtualToReal(editor, pixel, true), onGuide, 1e-3));
}

TEST_F(RadialRepeatTest, ACircleOnTheCentreBecomesOneArcPerSection) {
  TQN_Path circle(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
  // The centre is 0.05 off the repeat centre and still counts as on it. The arcs are laid about
  // the origin itself: the first starts at (10, 0), not at (10.05, 0).
  circle.drawEllipsePath({0.05f, 0.0f}, 20.0f, 20.0f);
  createMandalaEllipseCopies(editor, circle, true, false);
  ASSERT_EQ(shapes().size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const TQN_Path &arc = *shapes()[i];
    EXPECT_TRUE(arc.isKind(TShapeKind::Arc));
    EXPECT_NEAR(arc.SweepAngle(), 60.0f, 1e-3);
    EXPECT_TRUE(pointNear(arc.StartPt(), rotatePoint({10.0f, 0.0f}, {0, 0}, 60.0f * float(i)), 1e-3)) << i;
  }
}

TEST_F(RadialRepeatTest, AnEllipseKeepsItsAxesAndTurnsItsCentre) {
  TQN_Path ellipse(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
  ellipse.drawEllipsePath({20.0f, 5.0f}, 10.0f, 4.0f);
  createMandalaEllipseCopies(editor, ellipse, true, false);
  ASSERT_EQ(shapes().size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // Only the centre is turned. Width and height stay 10 and 4 in each section, so the copies are
    // shifted ellipses and not true turns of the first.
    EXPECT_TRUE(pointNear(shapes()[i]->Center(), rotatePoint({20.0f, 5.0f}, {0, 0}, 60.0f * float(i)), 1e-3));
    EXPECT_EQ(shapes()[i]->Width(), 10.0f);
    EXPECT_EQ(shapes()[i]->Height(), 4.0f);
    EXPECT_EQ(shapes()[i]->FSelected, i == 0);
  }
}

TEST_F(RadialRepeatTest, ARectangleIsFourRadialRepeats) {
  createMandalaRectCopies(editor, {10.0f, 1.0f}, {14.0f, 3.0f}, true, false);
  // Four sides in six sections. Each side is a repeat with its own ID, and the shapes are stored
  // section by section, so index 4 is the first side again, turned by 60 degrees.
  ASSERT_EQ(shapes().size(), 24u);
  std::set<int> mandalas;
  for (TQN_Path *s : shapes()) mandalas.insert(s->FMandalaID);
  EXPECT_EQ(mandalas.size(), 4u);
  EXPECT_TRUE(pointNear(shapes()[0]->StartPt(), {10.0f, 1.0f}));
  EXPECT_TRUE(pointNear(shapes()[0]->EndPt(), {14.0f, 1.0f}));
  EXPECT_TRUE(pointNear(shapes()[4]->StartPt(), rotatePoint({10.0f, 1.0f}, {0, 0}, 60.0f), 1e-3));
}

TEST_F(RadialRepeatTest, AMissingMemberIsMadeAgainUnderAnIdOfItsOwn) {
  drawLine(kSixLines[0].Start, kSixLines[0].End);
  TQN_Path *gone = shapes()[4];
  editor.doc().remove(gone);
  TQN_Path *source = shapes()[0];
  source->FThickness = 3.0f;
  // One call does two things: it carries the source's new thickness to the members that exist and
  // makes the missing section 4 again.
  syncMandalaCopies(editor, *source, true);

  const std::vector<TQN_Path *> all = shapes();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(ids().size(), 6u) << "two shapes share an ID";
  // Looked up by section number, because the remade shape need not stand at its former index.
  TQN_Path *remade = findMandalaSectionMember(all, 4);
  ASSERT_NE(remade, nullptr);
  EXPECT_FALSE(remade->FSelected);
  EXPECT_GT(remade->ID(), source->ID());
  EXPECT_TRUE(pointNear(remade->StartPt(), kSixLines[4].Start, 0.01));
  for (TQN_Path *s : all) EXPECT_EQ(s->FThickness, 3.0f);
}

// With eight sections the turns are 45 degrees apart.
TEST_F(RadialRepeatTest, EditingOneMemberMovesTheRepeatAndUndoRestoresAllEight) {
  editor.display().Mandala.NumSections = 8.0f;
  drawLine({10.0f, 2.0f}, {20.0f, 5.0f});
  ASSERT_EQ(shapes().size(), 8u);
  std::vector<TRepeatSegment> before;
  for (TQN_Path *s : shapes()) before.push_back({s->StartPt(), s->EndPt()});

  // In the mode the member moves within the repeat and the others follow as its turns.
  editor.display().IsRadialRepeatMode = true;
  deselectAll(editor);
  shapes()[0]->SetSelected(true);
  // The edited member goes from (10, 2) to (13, 3). The others take turns of that new position and
  // are not shifted by (3, 1) themselves, so the centre stays put.
  moveSelectedShapes(editor, 3.0f, 1.0f);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(pointNear(shapes()[i]->StartPt(), rotatePoint({13.0f, 3.0f}, {0, 0}, 45.0f * float(i)), 1e-3)) << i;
    EXPECT_EQ(shapes()[i]->FMandalaCenter, TPointF(0.0f, 0.0f));
  }

  actUndoExecute(editor);
  ASSERT_EQ(shapes().size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(pointNear(shapes()[i]->StartPt(), before[i].Start)) << i;
    EXPECT_TRUE(pointNear(shapes()[i]->EndPt(), before[i].End)) << i;
  }
}

TEST_F(RadialRepeatTest, OutsideTheModeTheWholeRepeatMovesAlong) {
  drawLine({10.0f, 2.0f}, {20.0f, 5.0f});
  editor.display().IsRadialRepeatMode = false;
  deselectAll(editor);
  shapes()[2]->SetSelected(true);
  // The shift is the same for each member, though section 2 is the one selected, and the stored
  // centres move with it. The shapes thus remain turns of one another about (5, -4), and the
  // current centre follows.
  moveSelectedShapes(editor, 5.0f, -4.0f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(pointNear(shapes()[i]->StartPt(), kSixLines[i].Start + TPointF(5.0f, -4.0f), 0.01)) << i;
    EXPECT_TRUE(pointNear(shapes()[i]->FMandalaCenter, {5.0f, -4.0f}));
  }
  EXPECT_TRUE(pointNear(editor.display().Mandala.Center, {5.0f, -4.0f}));
}

TEST_F(RadialRepeatTest, DrawingToolsRepeatInTheMode) {
  // A rectangle gives 24 lines, four sides in six sections. The circle lies away from the repeat
  // centre, so it stays an ellipse and is not cut into arcs.
  struct Case {
    TTool tool;
    std::vector<TPointF> clicks;
    std::size_t shapes;
    TShapeKind kind;
  } cases[] = {
      {TTool::Line, {{10.0f, 2.0f}, {20.0f, 5.0f}}, 6, TShapeKind::Line},
      {TTool::Bezier, {{10.0f, 2.0f}, {12.0f, 6.0f}, {16.0f, 6.0f}, {20.0f, 5.0f}}, 6, TShapeKind::Bezier},
      {TTool::Rect, {{10.0f, 1.0f}, {14.0f, 3.0f}}, 24, TShapeKind::Line},
      {TTool::Circle, {{20.0f, 5.0f}, {23.0f, 8.0f}}, 6, TShapeKind::Ellipse},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.tool));
    clearDocumentShapes(editor);
    sbToolsClick(editor, c.tool);
    editor.display().IsRadialRepeatMode = true;
    editor.tool().Clicked_Points.clear();
    const std::size_t states = undoStates();
    // All points but the last go in as earlier clicks; the last is dispatched and completes the
    // shape. Each shape set must then cost one undo state and leave the click list empty for the
    // next drawing.
    for (std::size_t i = 0; i + 1 < c.clicks.size(); ++i) editor.tool().Clicked_Points.push_back(c.clicks[i]);
    dispatchToolClick(editor, c.clicks.back(), false, 0);
    ASSERT_EQ(shapes().size(), c.shapes);
    for (TQN_Path *s : shapes()) {
      EXPECT_TRUE(s->isKind(c.kind));
      EXPECT_GT(s->FMandalaID, 0);
    }
    EXPECT_EQ(undoStates(), states + 1);
    EXPECT_TRUE(editor.tool().Clicked_Points.empty());
  }
}

TEST_F(RadialRepeatTest, DeletingOneMemberDeletesTheRadialRepeat) {
  drawLine({10.0f, 2.0f}, {20.0f, 5.0f});
  drawLine({30.0f, 1.0f}, {31.0f, 2.0f});
  // Each drawn line left one copy selected. Without this step the second repeat would still have a
  // selected member and be deleted too.
  deselectAll(editor);
  shapes()[3]->SetSelected(true);
  deleteSelectedShapes(editor);
  ASSERT_EQ(shapes().size(), 6u);
  // Index 3 belonged to the first repeat, so the survivors are the six copies of the second line,
  // starting at (30, 1).
  EXPECT_TRUE(pointNear(shapes()[0]->StartPt(), {30.0f, 1.0f}));
}

}  // namespace
}  // namespace quillon::test
