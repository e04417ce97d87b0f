// Radial repeats met by the other commands: paste, trim, split, the path-object
// conversions, the line and curve commits, and the tool buttons of the mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "construct/radial_repeat.h"
#include "edit/path_objects.h"
#include "edit/split.h"
#include "edit/trim.h"
#include "model/document.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "platform/path_data.h"
#include "shell/clipboard.h"
#include "tools/paste.h"
#include "shell/deletion.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"
#include "support/near_points.h"
#include "tools/draw_tools.h"
#include "tools/offset_tool.h"
#include "shell/view_transform.h"

namespace quillon::test {
namespace {

// Ten pixels per millimetre with the origin at pixel (0, 0) and no grid, so the pick
// tolerances of trimming reach about a millimetre. The repeat centre is the origin.
class RadialRepeatCommandsTest : public EditorTest {
 protected:
  // Six sections from rotation 0 give 60-degree sections whose first ray is the positive x axis.
  // The expected turns and section numbers below rest on this; a test that needs another centre or
  // count sets it after this constructor has run.
  RadialRepeatCommandsTest() {
    editor.view().FScale = 10.0f;
    editor.view().FOffset = {0.0f, 0.0f};
    editor.display().FShowGrid = false;
    editor.display().Mandala.Center = {0.0f, 0.0f};
    editor.display().Mandala.NumSections = 6.0f;
    editor.display().Mandala.Rotation = 0.0f;
  }
  // Returns a copy of the pointer list, so a loop over it is not disturbed when a command adds or
  // removes shapes. The document owns the shapes, and an index into the list holds only until the
  // next edit.
  std::vector<TQN_Path *> shapes() { return editor.doc().PathList().Items(); }
  // A repeat of the line from a to b with the current settings, unselected.
  void repeatLine(TPointF a, TPointF b) {
    createMandalaLineCopies(editor, a, b, false, 0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, true);
  }
  // The shapes grouped by mandala ID (0: plain shapes), each group in document order.
  std::map<int, std::vector<TQN_Path *>> byRadialRepeat() {
    // The map is sorted by ID, so plain group 0 comes before the positive repeat IDs and rbegin()
    // gives the highest one. Reading groups[id] for an absent ID adds an empty group, so a count()
    // or size() check has to come before such a read.
    std::map<int, std::vector<TQN_Path *>> groups;
    for (TQN_Path *s : shapes()) groups[s->FMandalaID].push_back(s);
    return groups;
  }
  // Checks that the members are the source's turns about `centre`: member i is the
  // source turned by (i - k) sections, for the kind's defining points.
  void expectTurnsOf(const std::vector<TQN_Path *> &members, const TQN_Path &source, TPointF centre, int n) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. The source may itself
    // be among the members; its angle is then 0 and it is compared with itself.
    ASSERT_EQ(members.size(), std::size_t(n));
    std::set<int> sections;
    for (const TQN_Path *m : members) {
      SCOPED_TRACE(testing::Message() << "section " << m->FMandalaSectionID);
      sections.insert(m->FMandalaSectionID);
      // Angles count from the source's own section, so a member of any section can serve as the
      // source. With n = 4, a source in section 3 and a member in section 0, the angle is 90 * (0
      // - 3) = -270, the same place as +90.
      const float angle = 360.0f / float(n) * float(m->FMandalaSectionID - source.FMandalaSectionID);
      EXPECT_TRUE(m->isKind(source.FShapeType));
      EXPECT_EQ(m->FNumMandalaSections, n);
      EXPECT_TRUE(pointNear(m->FMandalaCenter, centre));
      EXPECT_TRUE(pointNear(m->StartPt(), rotatePoint(source.StartPt(), centre, angle), 0.01));
      EXPECT_TRUE(pointNear(m->EndPt(), rotatePoint(source.EndPt(), centre, angle), 0.01));
    }
    // The member count is already known to be n, so n distinct numbers mean that no two members
    // share a section.
    EXPECT_EQ(sections.size(), std::size_t(n));
  }
  // The records of every shape, made afresh.
  void recordAll() {
    // Clearing first keeps records that adding the shapes may have left from being counted beside
    // the fresh ones. Call this once all shapes are in place, so that each crossing is seen.
    editor.doc().clearIntersections();
    for (TQN_Path *s : shapes()) editor.beginEdit().computeRecords(s);
  }
  int recordsOf(const TQN_Path *shape) {
    int count = 0;
    for (const TIntersection *r : editor.doc().intersections())
      if (r->FPath1 == shape || r->FPath2 == shape) ++count;
    return count;
  }
};

// ---- Paste ----

TEST_F(RadialRepeatCommandsTest, PasteInTheModeBuildsNewRepeatsAboutTheCurrentCentre) {
  repeatLine({10.0f, 2.0f}, {20.0f, 5.0f});
  TQN_Path *plain = addLine({30.0f, 30.0f}, {40.0f, 35.0f});
  auto dotShape = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  dotShape->drawDotPath({50.0f, 50.0f}, 0.5f);
  TQN_Path *dot = editor.doc().add(std::move(dotShape), 0);
  const int oldRepeat = shapes()[0]->FMandalaID;
  // The buffer holds the whole repeat (section 3 first), a plain line and a dot.
  TCopyBuffer buffer;
  // Starting at section 3 tells the lowest section apart from the first one in the buffer: a
  // choice by buffer order would paste a line starting at (-9, -2) instead of (11, 2).
  for (int i : {3, 4, 5, 0, 1, 2}) buffer.Shapes.emplace_back(shapes()[i]->createCopy());
  buffer.Shapes.emplace_back(plain->createCopy());
  buffer.Shapes.emplace_back(dot->createCopy());

  // Centre, section count and rotation all differ from those stored in the copied repeat (origin,
  // 6, 0), so the checks below can tell the current settings from the old ones.
  editor.display().IsRadialRepeatMode = true;
  editor.display().FUseMousePasteMode = false;
  editor.display().Mandala.Center = {100.0f, 50.0f};
  editor.display().Mandala.NumSections = 4.0f;
  editor.display().Mandala.Rotation = 10.0f;
  const std::size_t before = shapes().size(), states = undoStates();
  // With mouse paste off, the point argument acts as a shift: (30, 30) lands on (31, 30) and (10,
  // 2) on (11, 2).
  const TPasteResult r = pasteShapes(editor, buffer, {1.0f, 0.0f}, false, {});

  // The plain shapes first, then one member of the repeat: its lowest section.
  ASSERT_EQ(r.Pasted.size(), 3u);
  EXPECT_TRUE(pointNear(r.Pasted[0]->StartPt(), {31.0f, 30.0f}));
  EXPECT_TRUE(r.Pasted[1]->isKind(TShapeKind::Dot));
  EXPECT_EQ(r.Pasted[1]->FMandalaID, 0) << "a dot starts no repeat";
  TQN_Path *member = r.Pasted[2];
  EXPECT_TRUE(pointNear(member->StartPt(), {11.0f, 2.0f}));
  // The number does not follow from the position. Seen from (100, 50) the point (11, 2) lies at
  // about 208 degrees, which is section 2 of 4 with the rotation at 10, yet the member has number
  // 0. The turns are therefore checked relative to the source's number.
  EXPECT_EQ(member->FMandalaSectionID, 0);
  // Four shapes for the plain line, one for the dot and four for the single member, so 8 becomes
  // 17. The other five copied members add nothing, or the repeat would be laid down several times
  // over.
  EXPECT_EQ(shapes().size(), before + 4 + 1 + 4);
  EXPECT_EQ(undoStates(), states + 1);

  std::map<int, std::vector<TQN_Path *>> groups = byRadialRepeat();
  EXPECT_EQ(groups[oldRepeat].size(), 6u) << "the copied repeat stays as it was";
  for (TQN_Path *source : {r.Pasted[0], member}) {
    SCOPED_TRACE(source == member ? "pasted member" : "pasted plain line");
    EXPECT_GT(source->FMandalaID, 0);
    EXPECT_NE(source->FMandalaID, oldRepeat);
    EXPECT_EQ(source->FMandalaRotation, 10.0f);
    expectTurnsOf(groups[source->FMandalaID], *source, {100.0f, 50.0f}, 4);
    // Only the pasted shape of each new repeat is selected.
    for (TQN_Path *m : groups[source->FMandalaID]) EXPECT_EQ(m->FSelected, m == source);
  }
  EXPECT_NE(r.Pasted[0]->FMandalaID, member->FMandalaID);
  EXPECT_FALSE(r.LastRadialRepeatCenter.has_value());
  EXPECT_TRUE(editor.display().IsRadialRepeatMode) << "the pasted repeats are placed within the mode";
  EXPECT_TRUE(pointNear(editor.display().Mandala.Center, {100.0f, 50.0f}));
  std::set<int> ids;
  for (TQN_Path *s : shapes()) ids.insert(s->ID());
  EXPECT_EQ(ids.size(), shapes().size()) << "every shape has an ID of its own";
}

TEST_F(RadialRepeatCommandsTest, PasteOutsideTheModeGivesPlainShapesAndMovesTheCentre) {
  // The mode flag is not set here, so the test relies on the fixture starting with the mode off.
  // Each of the six copied members then comes back as a shape of its own, with its link to the
  // repeat cut.
  repeatLine({10.0f, 2.0f}, {20.0f, 5.0f});
  TCopyBuffer buffer;
  for (TQN_Path *s : shapes()) buffer.Shapes.emplace_back(s->createCopy());
  editor.display().FUseMousePasteMode = false;
  const TPasteResult r = pasteShapes(editor, buffer, {5.0f, 5.0f}, false, {});
  ASSERT_EQ(r.Pasted.size(), 6u);
  for (TQN_Path *s : r.Pasted) {
    EXPECT_EQ(s->FMandalaID, 0);
    EXPECT_TRUE(s->FSelected);
  }
  EXPECT_EQ(shapes().size(), 12u);
  // The repeat centre takes the same shift as the shapes: (0, 0) plus (5, 5).
  EXPECT_TRUE(pointNear(editor.display().Mandala.Center, {5.0f, 5.0f}));
}

TEST_F(RadialRepeatCommandsTest, PastedEllipsesAndTextsThatCannotBeTurnedStayPlain) {
  // A plain ellipse's stored repeat centre is the origin; the current centre lies apart.
  editor.display().Mandala.Center = {30.0f, 0.0f};
  // Here `added` is the whole shape count after the paste, since each case starts from an empty
  // document: 6 for a full repeat, 1 for a shape that stays plain. The ellipse centred on its
  // stored centre (0, 0) is repeated although the current centre is (30, 0); the one at (20, 5) is
  // not.
  struct Case {
    TShapeKind kind;
    TPointF centre;
    std::size_t added;
  } cases[] = {{TShapeKind::Ellipse, {0.0f, 0.0f}, 6},
               {TShapeKind::Ellipse, {20.0f, 5.0f}, 1},
               {TShapeKind::Text, {0.0f, 0.0f}, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << c.centre.X);
    clearDocumentShapes(editor);
    TQN_Path shape(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 1);
    shape.drawEllipsePath(c.centre, 10.0f, 4.0f);
    // The kind is overwritten after drawing, so the Text case has the same outline and centre as
    // the first ellipse and differs from it by kind alone.
    shape.FShapeType = c.kind;
    TCopyBuffer buffer;
    buffer.Shapes.emplace_back(shape.createCopy());
    editor.display().IsRadialRepeatMode = true;
    editor.display().FUseMousePasteMode = false;
    // A zero shift leaves the shape's centre where the case put it, so the first case is still
    // centred on the origin when the paste decides.
    pasteShapes(editor, buffer, {0.0f, 0.0f}, false, {});
    EXPECT_EQ(shapes().size(), c.added);
  }
}

// ---- Trim ----

TEST_F(RadialRepeatCommandsTest, TrimmingALineMemberRepeatsItsPiecesAndDropsTheOldRepeat) {
  repeatLine({10.0f, 0.0f}, {50.0f, 0.0f});
  const int oldRepeat = shapes()[0]->FMandalaID;
  // The cross line meets the section 0 member at (30, 0) and none of its turns, so one member
  // alone has a cut point.
  TQN_Path *cross = addLine({30.0f, -5.0f}, {30.0f, 5.0f});
  recordAll();
  const std::size_t states = undoStates();

  // The click at x = 40 falls in the part from 30 to 50, between the cut point and the free end.
  // That part goes and 10 to 30 stays.
  ASSERT_TRUE(trimAtPoint(editor, {40.0f, 0.0f}));

  std::map<int, std::vector<TQN_Path *>> groups = byRadialRepeat();
  EXPECT_EQ(groups.count(oldRepeat), 0u);
  EXPECT_EQ(groups[0], std::vector<TQN_Path *>{cross});
  ASSERT_EQ(groups.size(), 2u);
  // With just two groups, and the plain one under key 0, the last group must be the new repeat.
  // This holds because the size was asserted first.
  const std::vector<TQN_Path *> &pieces = groups.rbegin()->second;
  TQN_Path *first = findMandalaSectionMember(pieces, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(pointNear(first->StartPt(), {10.0f, 0.0f}));
  EXPECT_TRUE(pointNear(first->EndPt(), {30.0f, 0.0f}));
  expectTurnsOf(pieces, *first, {0.0f, 0.0f}, 6);
  for (TQN_Path *p : pieces) EXPECT_FALSE(p->FSelected);
  EXPECT_EQ(undoStates(), states + 1);

  // A member without cut points goes whole, and its repeat with it.
  ASSERT_TRUE(trimAtPoint(editor, rotatePoint({20.0f, 0.0f}, {0.0f, 0.0f}, 120.0f)));
  EXPECT_EQ(shapes(), std::vector<TQN_Path *>{cross});
}

TEST_F(RadialRepeatCommandsTest, TrimmingTheEndOfABezierMemberShortensTheWholeRepeat) {
  // The control points are evenly spaced in x, so x = 10 + 30t, and the curve passes through (25,
  // 0) at t = 0.5. The line added next crosses it there.
  createMandalaBezierCopies(editor, {10.0f, 0.0f}, {20.0f, -4.0f}, {30.0f, 4.0f}, {40.0f, 0.0f}, false, 0, 0xFFFFFFFF,
                            1.0f, TStrokeDash::Solid, true);
  const int repeat = shapes()[0]->FMandalaID;
  addLine({25.0f, -10.0f}, {25.0f, 10.0f});
  recordAll();

  // At x = 39 the curve lies about 0.36 above the axis, close enough for the pick. The part from t
  // = 0.5 to the end is removed.
  ASSERT_TRUE(trimAtPoint(editor, {39.0f, 0.0f}));

  std::map<int, std::vector<TQN_Path *>> groups = byRadialRepeat();
  ASSERT_EQ(groups.size(), 2u);
  // Unlike the trimmed line above, the shortened curve keeps its repeat ID, so the group is looked
  // up under the old number. Were it gone, the lookup would give an empty group and the null check
  // below would stop the test.
  const std::vector<TQN_Path *> &curves = groups[repeat];
  TQN_Path *kept = findMandalaSectionMember(curves, 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_NEAR(kept->EndPt().X, 25.0f, 0.05f);
  EXPECT_TRUE(pointNear(kept->StartPt(), {10.0f, 0.0f}));
  expectTurnsOf(curves, *kept, {0.0f, 0.0f}, 6);
}

// ---- Split ----

TEST_F(RadialRepeatCommandsTest, SplittingAMemberSplitsEveryCopyIntoTwoNewRepeats) {
  repeatLine({10.0f, 0.0f}, {30.0f, 0.0f});
  const int oldRepeat = shapes()[0]->FMandalaID;
  // The split shortens this shape in place to become the first part, so the pointer is still good
  // afterwards.
  TQN_Path *member = shapes()[0];

  ASSERT_TRUE(splitShapeAtPoint(editor, *member, {20.0f, 0.0f}));

  std::map<int, std::vector<TQN_Path *>> groups = byRadialRepeat();
  EXPECT_EQ(groups.count(oldRepeat), 0u);
  EXPECT_EQ(groups.count(0), 0u);
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(shapes().size(), 12u);
  // The second part stands directly behind the first in document order, ahead of the turned
  // copies.
  TQN_Path *second = shapes()[1];
  EXPECT_TRUE(pointNear(member->EndPt(), {20.0f, 0.0f}));
  EXPECT_TRUE(pointNear(second->StartPt(), {20.0f, 0.0f}));
  EXPECT_TRUE(pointNear(second->EndPt(), {30.0f, 0.0f}));
  EXPECT_NE(member->FMandalaID, second->FMandalaID);
  expectTurnsOf(groups[member->FMandalaID], *member, {0.0f, 0.0f}, 6);
  expectTurnsOf(groups[second->FMandalaID], *second, {0.0f, 0.0f}, 6);
  // The repeat was made unselected, so the selection on both parts comes from the split itself.
  EXPECT_TRUE(member->FSelected);
  EXPECT_TRUE(second->FSelected);
}

TEST_F(RadialRepeatCommandsTest, SplittingAnArcOrBezierMemberGivesTwoRepeatsOfItsParts) {
  for (TShapeKind kind : {TShapeKind::Arc, TShapeKind::Bezier}) {
    SCOPED_TRACE(int(kind));
    clearDocumentShapes(editor);
    if (kind == TShapeKind::Arc) {
      TQN_Path arc(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
      // A half circle of radius 10 about (30, 0), from (40, 0) to (20, 0). The split point (30,
      // 10) used below is its middle, giving two quarter arcs.
      arc.drawArcPath({30.0f, 0.0f}, {10.0f, 10.0f}, {40.0f, 0.0f}, {20.0f, 0.0f}, 180.0f);
      createMandalaArcCopies(editor, arc, false, true);
    } else {
      createMandalaBezierCopies(editor, {10.0f, 0.0f}, {20.0f, -4.0f}, {30.0f, 4.0f}, {40.0f, 0.0f}, false, 0,
                                0xFFFFFFFF, 1.0f, TStrokeDash::Solid, true);
    }
    const int oldRepeat = shapes()[0]->FMandalaID;
    TQN_Path *member = shapes()[0];
    // Taken before the split, which moves the member's own end to the split point; the old end
    // must turn up on the second part.
    const TPointF end = member->EndPt();
    if (kind == TShapeKind::Arc) {
      ASSERT_TRUE(splitShapeAtPoint(editor, *member, {30.0f, 10.0f}));
    } else {
      // This entry point is given a pixel and no shape, so the member is selected beforehand.
      // Pixel 250 at ten pixels per millimetre is x = 25, the middle of the curve.
      member->SetSelected(true);
      ASSERT_TRUE(splitAtPoint(editor, 250.0f, 0.0f));
    }

    std::map<int, std::vector<TQN_Path *>> groups = byRadialRepeat();
    EXPECT_EQ(groups.count(oldRepeat), 0u);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(shapes().size(), 12u);
    TQN_Path *second = shapes()[1];
    EXPECT_TRUE(pointNear(member->EndPt(), second->StartPt(), 0.01));
    EXPECT_TRUE(pointNear(second->EndPt(), end, 0.01));
    EXPECT_TRUE(second->isKind(kind));
    expectTurnsOf(groups[member->FMandalaID], *member, {0.0f, 0.0f}, 6);
    expectTurnsOf(groups[second->FMandalaID], *second, {0.0f, 0.0f}, 6);
  }
}

// ---- Path objects ----

TEST_F(RadialRepeatCommandsTest, ConvertingInTheModePlacesTheObjectInEverySection) {
  addLine({10.0f, 2.0f}, {20.0f, 5.0f})->SetSelected(true);
  editor.display().IsRadialRepeatMode = true;
  const std::size_t states = undoStates();

  actConvertToPathExecute(editor);

  const std::vector<TQN_Path *> all = shapes();
  // Six and not seven: the plain line does not remain beside the objects made from it.
  ASSERT_EQ(all.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(all[i]->isKind(TShapeKind::Other));
    EXPECT_EQ(all[i]->FMandalaID, all[0]->FMandalaID);
    EXPECT_EQ(all[i]->FMandalaSectionID, i);
    // The centre of a straight segment's bounds is its midpoint, here (15, 3.5), and stays so when
    // the segment is turned. Turning the midpoint thus gives the expected centre in each section.
    EXPECT_TRUE(pointNear(all[i]->centerPoint(), rotatePoint({15.0f, 3.5f}, {0.0f, 0.0f}, 60.0f * float(i)), 0.01));
    EXPECT_EQ(all[i]->FSelected, i == 0);
  }
  EXPECT_GT(all[0]->FMandalaID, 0);
  EXPECT_EQ(undoStates(), states + 1);
}

TEST_F(RadialRepeatCommandsTest, SeparatingInTheModeMakesEachShapeARepeat) {
  auto object = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  // Three points joined by two segments, so separating gives two lines, (10, 2)-(20, 5) and (20,
  // 5)-(20, 10), and twelve shapes once both are repeated.
  object->setData(TPathData::fromText("M10 2 L20 5 L20 10"));
  object->FShapeType = TShapeKind::Other;
  object->resetBoundary();
  object->getBoundary(true);
  TQN_Path *template_ = editor.doc().add(std::move(object), 0);
  template_->SetSelected(true);
  editor.display().IsRadialRepeatMode = true;

  actSeparateTemplateIntoShapesExecute(editor);

  std::map<int, std::vector<TQN_Path *>> groups = byRadialRepeat();
  EXPECT_EQ(groups.count(0), 0u);
  ASSERT_EQ(groups.size(), 2u);
  // In each new repeat just the source is selected, so the selection picks out the two separated
  // lines in document order.
  std::vector<TQN_Path *> sources;
  for (TQN_Path *s : shapes())
    if (s->FSelected) sources.push_back(s);
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_TRUE(pointNear(sources[0]->StartPt(), {10.0f, 2.0f}));
  EXPECT_TRUE(pointNear(sources[1]->StartPt(), {20.0f, 5.0f}));
  for (TQN_Path *source : sources) {
    EXPECT_TRUE(source->isKind(TShapeKind::Line));
    expectTurnsOf(groups[source->FMandalaID], *source, {0.0f, 0.0f}, 6);
  }
}

// ---- Offset ----

TEST_F(RadialRepeatCommandsTest, AnOffsetCopyInTheModeIsMadeInEverySection) {
  TQN_Path *line = addLine({10.0f, 2.0f}, {20.0f, 2.0f});
  line->SetSelected(true);
  editor.panel().nbOffsetDist1 = 3.0f;
  // The pointer picks the side and the panel the distance. It lies 6 above the line at y = 2, but
  // the copy lands at 2 + 3 = 5. The stored position is in pixels, hence the conversion.
  editor.pointer().FLastMousePos = realToVirtual(editor.view(), {15.0f, 8.0f});
  editor.display().IsRadialRepeatMode = true;
  const std::size_t states = undoStates();

  EXPECT_EQ(runOffsetTool(editor), 1);

  std::map<int, std::vector<TQN_Path *>> groups = byRadialRepeat();
  EXPECT_EQ(groups[0], std::vector<TQN_Path *>{line});
  ASSERT_EQ(groups.size(), 2u);
  const std::vector<TQN_Path *> &copies = groups.rbegin()->second;
  TQN_Path *first = findMandalaSectionMember(copies, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(pointNear(first->StartPt(), {10.0f, 5.0f}, 1e-3));
  EXPECT_TRUE(pointNear(first->EndPt(), {20.0f, 5.0f}, 1e-3));
  expectTurnsOf(copies, *first, {0.0f, 0.0f}, 6);
  EXPECT_EQ(undoStates(), states + 1);
}

// ---- Commits and tool buttons ----

TEST_F(RadialRepeatCommandsTest, LineAndCurveCommitsSkipRecordsOnlyWhenTheModeSkipsThem) {
  // Skipping needs both flags: with the mode off, the skip setting has no effect and the crossing
  // is still recorded.
  struct Case {
    bool mode, skip;
    int records;
  } cases[] = {{false, false, 1}, {false, true, 1}, {true, false, 1}, {true, true, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", skip " << c.skip);
    clearDocumentShapes(editor);
    addLine({15.0f, -10.0f}, {15.0f, 10.0f});
    recordAll();
    editor.display().IsRadialRepeatMode = c.mode;
    editor.display().Mandala.SkipIntersections = c.skip;
    // The list holds the earlier clicks and the last point goes to the commit call. The line on y
    // = 0 meets the cross line once, at (15, 0).
    editor.tool().Clicked_Points = {{10.0f, 0.0f}};
    TQN_Path *line = commitLineOrRectTool(editor, {20.0f, 0.0f}, false, 0, true, false, false, false);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(recordsOf(line), c.records);
    // Taken in click order as start, controls and end, the curve meets x = 15 at y = -3.75, its
    // highest point. It never reaches the line on y = 0, so its one record is with the cross line.
    editor.tool().Clicked_Points = {{10.0f, -6.0f}, {14.0f, -3.0f}, {16.0f, -3.0f}};
    TQN_Path *curve = commitBezierTool(editor, {20.0f, -6.0f}, false, false, false);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(recordsOf(curve), c.records);
  }
}

TEST_F(RadialRepeatCommandsTest, TheModeDisablesTheToolsThatMakeNoCopies) {
  // A tool that gains or loses support for copies must be moved in or out of this set. The run
  // with the mode off shows that the mode, and nothing else, disables these buttons.
  const std::set<TTool> disabled = {TTool::Stitch,       TTool::Mentori, TTool::CenterLine,
                                    TTool::DistMarkLine, TTool::Text,    TTool::DimensionLine};
  for (bool mode : {false, true}) {
    editor.display().IsRadialRepeatMode = mode;
    for (int i = 0; i < kToolCount; ++i) {
      const TTool tool = static_cast<TTool>(i);
      EXPECT_EQ(isToolButtonEnabled(editor, tool), !(mode && disabled.count(tool))) << "mode " << mode << ", tool " << i;
    }
  }
}

}  // namespace
}  // namespace quillon::test
