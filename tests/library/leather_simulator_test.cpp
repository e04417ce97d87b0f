// The leather simulator's commands: a swatch click dresses selected closed outlines or
// merges the selected line chains into one new outline that wears the leather; the turn
// and zoom commands change the picture per shape.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "library/leather_simulator.h"
#include "model/document.h"
#include "platform/guid.h"
#include "shell/display_state.h"
#include "shell/selection.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// Runs the leather simulator's commands on small hand-made documents and reads the outcome from
// the shapes, the undo count and the recorded boxes and status texts. The helpers put shapes
// straight into the document, and the selection then decides what a command works on: closed
// outlines are dressed as they are, while chains of lines are merged into a new outline. Tests
// that check undo steps read the count after building their shapes, so the difference belongs to
// the command alone.
class LeatherSimulatorTest : public test::EditorTest {
 protected:
  // These are bare GUIDs with no catalog item behind them; the tests only compare which GUID a
  // shape carries.
  const TGUID leatherA = TGUID::newGuid();
  const TGUID leatherB = TGUID::newGuid();

  // Only the boxes of the commands count, not the start-up's question.
  void SetUp() override { ui.boxKeys.clear(); }

  // A closed outline (a 10 mm square at x0) that may wear a leather.
  TQN_Path *addOutline(float x0, const TGUID &leather = TGUID::empty()) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    TPathData d;
    d.MoveTo({x0, 0.0f});
    d.LineTo({x0 + 10.0f, 0.0f});
    d.LineTo({x0 + 10.0f, 10.0f});
    d.LineTo({x0, 10.0f});
    d.ClosePath();
    s->setData(d);
    // Merged outlines are of this kind too, so outlines() finds both these and the ones the
    // commands make.
    s->FShapeType = TShapeKind::Other;
    s->setStartPt({x0, 0.0f});
    s->setEndPt({x0 + 10.0f, 10.0f});
    s->FCatalogGUID = leather;
    // The document takes over the shape, and the returned pointer is only for looking at it while
    // it stays there.
    return editor.doc().add(std::move(s), 0);
  }

  // Lines through the points in turn, selected.
  std::vector<TQN_Path *> addPolyline(const std::vector<TPointF> &points) {
    std::vector<TQN_Path *> lines;
    // Writing i + 1 < size keeps an empty list from wrapping around, as size - 1 would on an
    // unsigned value. A chain is closed only if the last point repeats the first: five points give
    // the four sides of a rectangle.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      lines.push_back(addLine(points[i], points[i + 1]));
      lines.back()->SetSelected(true);
    }
    return lines;
  }

  std::vector<TQN_Path *> outlines() {
    std::vector<TQN_Path *> result;
    // Plain lines are of another kind, so in a document built from lines this returns just what a
    // command has added.
    for (TQN_Path *s : doc())
      if (s->isKind(TShapeKind::Other)) result.push_back(s);
    return result;
  }
};

TEST_F(LeatherSimulatorTest, ZoomStepsAddToBothScalesAndStopAtTheSmallestScale) {
  struct Case {
    const char *what;
    TPointF start;
    std::vector<int> steps;
    TPointF expected;
  };
  const Case cases[] = {
      {"5 % three times", {1.0f, 1.0f}, {5, 5, 5}, {1.15f, 1.15f}},
      {"1 % in, then 5 % out", {1.0f, 1.0f}, {1, -5}, {0.96f, 0.96f}},
      {"an absolute step, not a share of the scale", {2.0f, 0.5f}, {5}, {2.05f, 0.55f}},
      {"reset", {1.3f, 0.7f}, {0}, {1.0f, 1.0f}},
      {"zooming out stops at 0.01", {0.03f, 0.2f}, {-5}, {0.01f, 0.15f}},
      {"again and again", {1.0f, 1.0f}, std::vector<int>(30, -5), {0.01f, 0.01f}},
  };
  // Both shapes serve all the cases. Only the dressed one gets a new starting scale each time,
  // because the bare one must never leave 1.
  TQN_Path *dressed = addOutline(0.0f, leatherA);
  TQN_Path *bare = addOutline(20.0f);
  dressed->SetSelected(true);
  bare->SetSelected(true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    dressed->FCatalogScale = c.start;
    const std::size_t before = undoStates();
    // A step is in hundredths added to each scale, and 0 resets both to 1. The limit works on each
    // axis alone: from (0.03, 0.2) a step of -5 stops X at 0.01 while Y goes on to 0.15.
    for (int step : c.steps) leatherSimZoom(editor, step);
    // Repeated float additions do not land exactly on the decimal values, hence the small
    // tolerance.
    EXPECT_NEAR(dressed->FCatalogScale.X, c.expected.X, 1e-5f);
    EXPECT_NEAR(dressed->FCatalogScale.Y, c.expected.Y, 1e-5f);
    EXPECT_FLOAT_EQ(bare->FCatalogScale.X, 1.0f) << "a shape without leather keeps its scale";
    // This holds even when nothing is left to shrink: of the 30 steps out, about 20 reach the
    // smallest scale, and the rest still take a snapshot each.
    EXPECT_EQ(undoStates(), before + c.steps.size()) << "one snapshot per zoom";
  }
}

TEST_F(LeatherSimulatorTest, TurningGoesRoundInQuarterTurnsOnlyForShapesWearingALeather) {
  TQN_Path *dressed = addOutline(0.0f, leatherA);
  TQN_Path *bare = addOutline(20.0f);
  // At first only the shape without a leather is selected, so the command finds nothing to turn
  // and must leave the undo list alone.
  bare->SetSelected(true);
  std::size_t before = undoStates();
  actLeatherSim_RotateImageExecute(editor);
  EXPECT_EQ(bare->FCatalogRotation, 0.0f);
  EXPECT_EQ(undoStates(), before) << "nothing turned, no snapshot";

  dressed->SetSelected(true);
  // The fourth turn goes from 270 back to 0 instead of 360, and the fifth shows that the round
  // starts again. The undo count is read anew each time to check one snapshot per turn.
  for (float expected : {90.0f, 180.0f, 270.0f, 0.0f, 90.0f}) {
    before = undoStates();
    actLeatherSim_RotateImageExecute(editor);
    EXPECT_EQ(dressed->FCatalogRotation, expected);
    EXPECT_EQ(undoStates(), before + 1);
  }
  EXPECT_EQ(bare->FCatalogRotation, 0.0f);
}

TEST_F(LeatherSimulatorTest, AClickDressesSelectedClosedOutlinesAndKeepsThoseWearingItAlready) {
  TQN_Path *other = addOutline(0.0f, leatherA);
  TQN_Path *same = addOutline(20.0f, leatherB);
  TQN_Path *unselected = addOutline(40.0f);
  // Both outlines start with an unusual turn and size. Otherwise a reset could not be told from
  // values that were kept.
  other->FCatalogRotation = 90.0f;
  other->FCatalogScale = {2.0f, 2.0f};
  same->FCatalogRotation = 180.0f;
  same->FCatalogScale = {1.5f, 1.5f};
  other->SetSelected(true);
  same->SetSelected(true);
  const int count = doc().Count();
  const std::size_t before = undoStates();

  listItemLeatherClick(editor, leatherB);
  EXPECT_EQ(other->FCatalogGUID, leatherB);
  EXPECT_EQ(other->FCatalogRotation, 0.0f);
  EXPECT_FLOAT_EQ(other->FCatalogScale.X, 1.0f);
  EXPECT_FLOAT_EQ(other->FCatalogScale.Y, 1.0f);
  EXPECT_EQ(same->FCatalogRotation, 180.0f) << "already wearing it: turn and size kept";
  EXPECT_FLOAT_EQ(same->FCatalogScale.X, 1.5f);
  EXPECT_TRUE(unselected->FCatalogGUID.isEmpty());
  EXPECT_EQ(doc().Count(), count);
  // One click makes one undo step, however many outlines it dresses.
  EXPECT_EQ(undoStates(), before + 1);

  // Everything wears it now: a second click changes nothing and says nothing.
  listItemLeatherClick(editor, leatherB);
  EXPECT_EQ(doc().Count(), count);
  // The undo count has not moved, so a click that changes nothing leaves no empty step to undo.
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_TRUE(ui.boxKeys.isEmpty()) << ui.boxKeys.join(QStringLiteral(", ")).toStdString();

  // The placeholder takes the leather off.
  listItemLeatherClick(editor, TGUID::empty());
  // An empty GUID is handled like a change of leather: the outline stays in the document, and its
  // turn goes back to 0.
  EXPECT_TRUE(other->FCatalogGUID.isEmpty());
  EXPECT_TRUE(same->FCatalogGUID.isEmpty());
  EXPECT_EQ(same->FCatalogRotation, 0.0f);
  EXPECT_EQ(undoStates(), before + 2);
}

TEST_F(LeatherSimulatorTest, SelectedChainsBecomeOneNewOutlineWearingTheLeatherOriginalsUnchanged) {
  struct Case {
    const char *what;
    std::vector<TPointF> points;
    bool merged;  // the chain itself went into the outline (and is deselected)
  };
  const Case cases[] = {
      {"a closed chain", {{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}}, true},
      {"an open chain closed by trimming", {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty document, or the outline of the case before would be counted
    // as well.
    editor.doc().clear();
    const std::vector<TQN_Path *> lines = addPolyline(c.points);
    std::vector<std::pair<TPointF, TPointF>> ends;
    // The end points are copied as values before the click. Closing the open chain involves
    // trimming, and the comparison below proves that this was not done on the user's own lines.
    for (const TQN_Path *l : lines) ends.emplace_back(l->StartPt(), l->EndPt());
    const int count = doc().Count();
    const std::size_t before = undoStates();

    listItemLeatherClick(editor, leatherA);

    // This must stop the test when it fails, because front() on an empty list is undefined.
    ASSERT_EQ(outlines().size(), 1u);
    TQN_Path *outline = outlines().front();
    EXPECT_TRUE(outline->fillPath()) << "the new outline is closed";
    EXPECT_EQ(outline->FCatalogGUID, leatherA);
    EXPECT_EQ(outline->FCatalogRotation, 0.0f);
    EXPECT_FLOAT_EQ(outline->FCatalogScale.X, 1.0f);
    EXPECT_TRUE(outline->FSelected);
    // Both cases expect the same 30 x 20 box: the open chain lacks only its left side from (0, 20)
    // to (0, 0), and closing it there does not change the extent.
    const TRectF box = outline->getBoundary(false);
    EXPECT_NEAR(box.Left, 0.0f, 0.01f);
    EXPECT_NEAR(box.Right, 30.0f, 0.01f);
    EXPECT_NEAR(box.Bottom - box.Top, 20.0f, 0.01f);
    EXPECT_EQ(doc().Count(), count + 1) << "only the outline is added";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(editor.doc().contains(lines[i]));
      EXPECT_EQ(lines[i]->StartPt(), ends[i].first) << "line " << i;
      EXPECT_EQ(lines[i]->EndPt(), ends[i].second) << "line " << i;
      // Deselection is checked only where the lines themselves went into the outline. For the open
      // chain the case makes no claim about the selection.
      if (c.merged) {
        EXPECT_FALSE(lines[i]->FSelected);
      }
      EXPECT_TRUE(lines[i]->FCatalogGUID.isEmpty());
    }
    EXPECT_EQ(undoStates(), before + 1);
    EXPECT_TRUE(ui.boxKeys.isEmpty()) << ui.boxKeys.join(QStringLiteral(", ")).toStdString();
  }
}

TEST_F(LeatherSimulatorTest, AnOpenShapeThatCannotCloseIsRefusedWithAMessage) {
  // A single straight line encloses nothing, so no trimming can close it.
  TQN_Path *line = addLine({0, 0}, {30, 0});
  line->SetSelected(true);
  const int count = doc().Count();
  const std::size_t before = undoStates();
  listItemLeatherClick(editor, leatherA);
  EXPECT_EQ(doc().Count(), count);
  // The refusal comes without a snapshot, so undo does not offer a step in which nothing happened.
  EXPECT_EQ(undoStates(), before);
  ASSERT_EQ(ui.boxKeys.size(), 1);
  EXPECT_EQ(ui.boxKeys.front(), QStringLiteral("ShapesNotClosed"));

}

// A click on a swatch with nothing selected that could wear the leather (nothing at all,
// a dot) changes nothing and says on the status line what to select; an outline that
// wears the leather already needs no such word.
TEST_F(LeatherSimulatorTest, AClickWithNothingToDressSaysWhatToSelect) {
  const QString advice =
      QStringLiteral("First select a closed shape by clicking its outline, then click a leather.");
  TQN_Path *worn = addOutline(0.0f, leatherA);
  auto dot = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  // A dot is selectable but is neither a closed outline nor part of a chain, so for the advice it
  // counts like an empty selection.
  dot->drawDotPath({50.0f, 50.0f}, 1.0f);
  TQN_Path *point = editor.doc().add(std::move(dot), 0);
  struct Case {
    const char *what;
    TQN_Path *selected;
    bool advised;
  };
  const Case cases[] = {{"nothing selected", nullptr, true},
                        {"a dot selected", point, true},
                        {"an outline wearing the leather", worn, false}};
  const int count = doc().Count();
  const std::size_t before = undoStates();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // With nullptr as the case's choice the comparison fails for each shape, which clears the
    // selection.
    for (TQN_Path *s : doc()) s->SetSelected(s == c.selected);
    // The texts of the case before are dropped, or its advice would still be found in a case that
    // must not give any.
    ui.statusTexts.clear();
    listItemLeatherClick(editor, leatherA);
    EXPECT_EQ(doc().Count(), count);
    EXPECT_EQ(undoStates(), before);
    EXPECT_TRUE(ui.boxKeys.isEmpty()) << ui.boxKeys.join(QStringLiteral(", ")).toStdString();
    // The outline that wears the leather already also leaves the document unchanged, so only the
    // missing advice tells it from the two other cases.
    EXPECT_EQ(ui.statusTexts.contains(advice), c.advised) << ui.statusTexts.join(QStringLiteral(" | ")).toStdString();
  }
}

TEST_F(LeatherSimulatorTest, AClickInRadialRepeatModeAddsTheTurnedOutlinesWithASnapshot) {
  // The rectangle lies away from the centre at (0, 0). Four sections place it at quarter turns
  // around that point, so each copy has a place of its own.
  addPolyline({{40, 0}, {60, 0}, {60, 10}, {40, 10}, {40, 0}});
  editor.display().IsRadialRepeatMode = true;
  editor.display().Mandala.Center = {0.0f, 0.0f};
  editor.display().Mandala.NumSections = 4.0f;
  const std::size_t before = undoStates();
  listItemLeatherClick(editor, leatherA);
  EXPECT_EQ(outlines().size(), 4u) << "one outline per section";
  // The four outlines come from one click and are undone together.
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_TRUE(ui.boxKeys.isEmpty()) << ui.boxKeys.join(QStringLiteral(", ")).toStdString();
}

TEST_F(LeatherSimulatorTest, SimulateMergesEachSelectedClosedChainIntoAnOutlineWithoutLeather) {
  addPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  addPolyline({{20, 0}, {30, 0}, {30, 10}, {20, 0}});
  addPolyline({{50, 0}, {60, 0}});  // open: left alone
  // Unlike a click on a swatch, this command accepts a mixed selection: the two triangles are
  // merged, and the open line is passed over without being trimmed.
  actSimulateWithLeatherPictureExecute(editor);
  ASSERT_EQ(outlines().size(), 2u);
  for (TQN_Path *o : outlines()) {
    EXPECT_TRUE(o->fillPath());
    // The new outlines are left selected and bare, ready for a click on a leather to dress them.
    EXPECT_TRUE(o->FCatalogGUID.isEmpty());
    EXPECT_TRUE(o->FSelected);
  }
  // The command also switches to the simulator's tool.
  EXPECT_EQ(editor.tool().FTool, TTool::LeatherSimulator);
}

TEST_F(LeatherSimulatorTest, SimulateInRadialRepeatModeMergesEachChainOnce) {
  addPolyline({{40, 0}, {60, 0}, {60, 10}, {40, 0}});
  editor.display().IsRadialRepeatMode = true;
  editor.display().Mandala.Center = {0.0f, 0.0f};
  editor.display().Mandala.NumSections = 4.0f;
  actSimulateWithLeatherPictureExecute(editor);
  // The triangle has three lines, all selected. Merging once for each line would give 3 x 4 = 12
  // outlines instead of 4.
  EXPECT_EQ(outlines().size(), 4u) << "one outline per section, not one per selected line";
}

}  // namespace
}  // namespace quillon
