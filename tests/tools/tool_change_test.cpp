// Choosing tools on the left tool bar: panels, mode flags, what is cleared, the tool used
// last, the stitch-pattern display and the hot keys.
#include <gtest/gtest.h>

#include "model/shape.h"
#include "model/shape_list.h"
#include "render/paint.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/undo.h"
#include "support/recording_ui.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

// Drives tool switches on an editor whose user interface is a recorder, so that a switch can be
// judged by the panels, canvas refreshes and action calls left in ui as well as by the editor's
// own fields. The usual path is to put the editor into a known state, call sbToolsClick or one of
// the select-tool helpers, and compare both sides. The ui member has to stay declared before
// editor, which is built from it. gtest makes a new fixture for each TEST_F, so state carries over
// between the calls of one test but not between tests.
class ToolChangeTest : public ::testing::Test {
 protected:
  test::TRecordingUi ui;
  TEditor editor{ui, {QStringLiteral("--instance-id"), QStringLiteral("1")}};

  // The document takes ownership in add; the returned pointer is only borrowed, for checks such as
  // whether a tool switch cleared the selection.
  TQN_Path *addSelectedLine(TPointF a, TPointF b) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
    s->drawLinePath(a, b);
    s->SetSelected(true);
    return editor.doc().add(std::move(s), 0);
  }
  // Leftovers of a drawing tool in progress.
  void leaveToolState() {
    // Each value here differs from what the switch must leave behind (empty lists, no
    // intersections, flags down), so the later checks cannot pass merely because nothing was set.
    editor.tool().Clicked_Points = {{1.0f, 1.0f}, {2.0f, 2.0f}};
    editor.snap().FSnapPoints = {{3.0f, 3.0f}};
    editor.doc().addStitchIntersection(new TIntersection({4.0f, 4.0f}, nullptr, nullptr));
    editor.tool().FIsNotchMode = true;
    editor.tool().FSplitNotSelectedWarning = true;
    editor.tool().FShowDblClickLilneTypeChangeWarning = true;
  }
};

// One row of expected results for a switch to Tool. The panel fields are compared with the last
// entry recorded in ui, the other two with the editor and the line selected before the switch. The
// right panel values hold only while the radial-repeat mode is off.
struct TToolCase {
  TTool Tool;
  TRibbonTab Ribbon;
  bool RightPanel;
  TRightTab RightTab;
  bool ShowsIntersections;
  bool Deselects;
};

// Worked out from the tool table: the ribbon tab, whether tabRight shows (stitching and
// radial repeat), intersections hidden for select, tracing image, text and leather
// simulator, and the tools that clear the selection.
const TToolCase kToolCases[] = {
    {TTool::Select, TRibbonTab::Home, false, TRightTab::Unchanged, false, false},
    {TTool::Dot, TRibbonTab::Home, false, TRightTab::Unchanged, true, false},
    {TTool::Line, TRibbonTab::Line, false, TRightTab::Unchanged, true, false},
    {TTool::Bezier, TRibbonTab::Home, false, TRightTab::Unchanged, true, false},
    {TTool::Circle, TRibbonTab::Ellipse, false, TRightTab::Unchanged, true, false},
    {TTool::Rect, TRibbonTab::Rect, false, TRightTab::Unchanged, true, false},
    {TTool::Stitch, TRibbonTab::Pricking, true, TRightTab::PrickingIrons, true, true},
    {TTool::Mentori, TRibbonTab::Mentori, false, TRightTab::Unchanged, true, true},
    {TTool::Offset, TRibbonTab::Offset, false, TRightTab::Unchanged, true, true},
    {TTool::TracingImage, TRibbonTab::TracingImage, false, TRightTab::Unchanged, false, true},
    {TTool::CenterLine, TRibbonTab::CenterLine, false, TRightTab::Unchanged, true, true},
    {TTool::DistMarkLine, TRibbonTab::DistMarking, false, TRightTab::Unchanged, true, true},
    {TTool::Text, TRibbonTab::Text, false, TRightTab::Unchanged, false, true},
    {TTool::Arc, TRibbonTab::Arc, false, TRightTab::Unchanged, true, false},
    {TTool::Trimming, TRibbonTab::Trimming, false, TRightTab::Unchanged, true, true},
    {TTool::DimensionLine, TRibbonTab::Dimension, false, TRightTab::Unchanged, true, true},
    {TTool::Mandala, TRibbonTab::Home, true, TRightTab::Mandala, true, true},
    {TTool::LeatherSimulator, TRibbonTab::Home, false, TRightTab::Unchanged, false, false},
};

// All rows run on one editor, so each tool is entered from the one above it in the table. The row
// order therefore also tests leaving a tool: Offset comes after Mentori and must find the Mentori
// flag taken down.
TEST_F(ToolChangeTest, EachToolShowsItsPanelsSetsItsFlagsAndClearsTheToolState) {
  for (const TToolCase &c : kToolCases) {
    SCOPED_TRACE(static_cast<int>(c.Tool));
    // Without this reset the LeatherSimulator row, which comes right after Mandala, would fail:
    // the mode keeps the right panel open for other tools, while that row expects it closed.
    editor.display().IsRadialRepeatMode = false;  // the radial-repeat tool leaves its mode on
    TQN_Path *line = addSelectedLine({0.0f, 0.0f}, {10.0f, 0.0f});
    leaveToolState();
    // The recorder's counter runs on over all rows, so only its growth during this switch means
    // anything. The number of refreshes is deliberately left open.
    const int refreshes = ui.canvasRefreshes;

    sbToolsClick(editor, c.Tool);

    EXPECT_EQ(editor.tool().FTool, c.Tool);
    ASSERT_FALSE(ui.toolPanels.empty());
    const TToolPanels &p = ui.toolPanels.back();
    EXPECT_EQ(p.Tool, c.Tool);
    EXPECT_EQ(p.RibbonTab, c.Ribbon);
    EXPECT_EQ(p.RightPanelVisible, c.RightPanel);
    EXPECT_EQ(p.RightTab, c.RightTab);
    EXPECT_EQ(editor.display().FShow_intersections, c.ShowsIntersections);
    // Deselects is the opposite of what is read: Stitch has true, so the line must end up
    // unselected, while Line has false and must leave it selected.
    EXPECT_EQ(line->FSelected, !c.Deselects);
    EXPECT_GT(ui.canvasRefreshes, refreshes);

    EXPECT_TRUE(editor.tool().Clicked_Points.empty());
    EXPECT_TRUE(editor.snap().FSnapPoints.empty());
    EXPECT_EQ(editor.doc().stitchIntersections().Count(), 0);
    EXPECT_FALSE(editor.tool().FIsNotchMode);
    EXPECT_FALSE(editor.tool().FSplitNotSelectedWarning);
    EXPECT_FALSE(editor.tool().FShowDblClickLilneTypeChangeWarning);

    // All four flags are checked for every row, not just the one that belongs to the tool. For
    // Stitch the first, second and fourth must be false, and for a tool such as Dot all of them.
    EXPECT_EQ(editor.tool().FIsOffsetMode, c.Tool == TTool::Offset);
    EXPECT_EQ(editor.tool().FIsMentoriMode, c.Tool == TTool::Mentori);
    EXPECT_EQ(editor.tool().FIsStitchTool, c.Tool == TTool::Stitch);
    EXPECT_EQ(editor.tool().FIsCenterLineMode, c.Tool == TTool::CenterLine);
  }
}

TEST_F(ToolChangeTest, TheSelectToolIsNeverRememberedAsTheToolUsedLast) {
  EXPECT_FALSE(editor.tool().FLastUsedTool.has_value());
  sbToolsClick(editor, TTool::Select);
  EXPECT_FALSE(editor.tool().FLastUsedTool.has_value());

  sbToolsClick(editor, TTool::Line);
  EXPECT_EQ(editor.tool().FLastUsedTool, TTool::Line);
  // Choosing the select tool changes FTool but must leave the remembered tool at Line.
  switchToSelectTool(editor);
  EXPECT_EQ(editor.tool().FTool, TTool::Select);
  EXPECT_EQ(editor.tool().FLastUsedTool, TTool::Line);
  EXPECT_EQ(ui.toolPanels.back().RibbonTab, TRibbonTab::Home);

  // A switch without a sender (the button that is down) remembers nothing.
  editor.tool().FTool = TTool::Arc;
  // Arc was written straight into FTool, so the current tool and the remembered one (Line) differ
  // here. Only then can the check tell an untouched memory from one that copied the current tool.
  sbToolsClick(editor);
  EXPECT_EQ(editor.tool().FLastUsedTool, TTool::Line);
  // The same tool passed as an argument is remembered, so it is the argument that decides.
  sbToolsClick(editor, TTool::Arc);
  EXPECT_EQ(editor.tool().FLastUsedTool, TTool::Arc);
}

TEST_F(ToolChangeTest, ResetToSelectToolSwitchesOnlyWhenAnotherToolIsDown) {
  resetToSelectTool(editor);
  EXPECT_TRUE(ui.toolPanels.empty());  // already the select tool: nothing runs

  sbToolsClick(editor, TTool::Offset);
  // Drops the entry made by the switch to Offset, so that the size of 1 below counts the reset
  // alone.
  ui.toolPanels.clear();
  resetToSelectTool(editor);
  EXPECT_EQ(editor.tool().FTool, TTool::Select);
  // The reset has to do the work of a full switch: changing FTool alone would leave the offset
  // flag up.
  EXPECT_FALSE(editor.tool().FIsOffsetMode);
  ASSERT_EQ(ui.toolPanels.size(), 1u);
  EXPECT_EQ(ui.toolPanels.back().Tool, TTool::Select);
}

TEST_F(ToolChangeTest, StitchAndDimensionToolsResetTheirState) {
  // A count other than 0 is needed first, or the reset could not be seen. The dimension display
  // below is turned off beforehand for the same reason.
  editor.tool().FStitchingCount = 5;
  sbToolsClick(editor, TTool::Stitch);
  EXPECT_EQ(editor.tool().FStitchingCount, 0);

  editor.display().FShowDimensionShapes = false;
  sbToolsClick(editor, TTool::DimensionLine);
  EXPECT_TRUE(editor.display().FShowDimensionShapes);
}

TEST_F(ToolChangeTest, TheRadialRepeatModeKeepsTheRightPanelWhateverTheTool) {
  sbToolsClick(editor, TTool::Mandala);
  EXPECT_TRUE(editor.display().IsRadialRepeatMode);
  EXPECT_EQ(editor.tool().FRadialRepeatButtonTag, 1);
  // While the mode is on, every tool keeps the right-hand panel and refreshes the enabling.
  const int before = ui.actionCalls;
  // With the mode off, the table above expects the right panel closed for Line; here the mode
  // overrides that. The tab stays Unchanged, so the panel is kept without choosing another page.
  sbToolsClick(editor, TTool::Line);
  EXPECT_TRUE(ui.toolPanels.back().RightPanelVisible);
  EXPECT_EQ(ui.toolPanels.back().RightTab, TRightTab::Unchanged);
  EXPECT_GT(ui.actionCalls, before);

  // The select tool keeps the mode, so that its members can be chosen and edited.
  switchToSelectTool(editor);
  EXPECT_TRUE(editor.display().IsRadialRepeatMode);
  EXPECT_TRUE(ui.toolPanels.back().RightPanelVisible);
  // Once the mode is off, the panel closes at the next tool.
  editor.display().IsRadialRepeatMode = false;
  // Clearing the flag did not touch the panels, and the last entry still says visible. The next
  // switch works the visibility out again.
  sbToolsClick(editor, TTool::Line);
  EXPECT_FALSE(ui.toolPanels.back().RightPanelVisible);
}

TEST_F(ToolChangeTest, TheStitchPatternDisplayFollowsTheLeatherSimulator) {
  // The setting lives in both the options and the panel, and a switch has to bring the two into
  // line. Only the options are set here, and choosing Line still turns them off, although the user
  // had turned them on.
  editor.changeOptions().ShowStitchPattern = true;  // switched on by the user
  sbToolsClick(editor, TTool::Line);
  EXPECT_FALSE(editor.options().ShowStitchPattern);
  EXPECT_FALSE(editor.panel().ShowStitchPattern);

  sbToolsClick(editor, TTool::LeatherSimulator);
  EXPECT_TRUE(editor.options().ShowStitchPattern);
  EXPECT_TRUE(editor.panel().ShowStitchPattern);
  sbToolsClick(editor, TTool::Select);
  EXPECT_FALSE(editor.options().ShowStitchPattern);
}

TEST_F(ToolChangeTest, AnotherToolEndsTextTypingTheTextToolDoesNot) {
  // A text being typed that has no outline yet is not a TEXT shape and not in the document.
  auto fresh = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
  // Ownership moves into beginNew, so this pointer serves only to compare addresses. It must not
  // be followed after the switch to Line, which frees the shape.
  const TQN_Path *typed = fresh.get();
  editor.tool().FEditingText.beginNew(std::move(fresh));
  sbToolsClick(editor, TTool::Text);
  EXPECT_EQ(editor.tool().FEditingText, typed);

  sbToolsClick(editor, TTool::Line);
  EXPECT_EQ(editor.tool().FEditingText, nullptr);  // freed
}

TEST_F(ToolChangeTest, WaitingCoalescedChangesAreTakenBeforeTheSwitch) {
  addSelectedLine({0.0f, 0.0f}, {10.0f, 0.0f});
  const std::size_t states = editor.FUndoStore.FUndoList.size();
  // Three rotations wait to be recorded as one undo step.
  editor.FUndoStore.FRequireSnapshotRotate = 3;
  sbToolsClick(editor, TTool::Line);
  // Exactly one state more: the three waiting changes become a single state, and the switch itself
  // adds none.
  EXPECT_EQ(editor.FUndoStore.FUndoList.size(), states + 1);
  EXPECT_FALSE(hasPendingSnapshots(editor));
}

// Needs no fixture, since both functions work from the key or the tool alone.
TEST(ToolButtons, NamesHintsAndHotKeysFollowTheToolBar) {
  struct TKey {
    char Key;
    TTool Tool;
  };
  // Upper and lower case are mixed on purpose: the lookup has to accept 'd' as well as 'A'.
  const TKey keys[] = {
      {'A', TTool::Select},     {'d', TTool::Dot},          {'L', TTool::Line},         {'b', TTool::Bezier},
      {'E', TTool::Circle},     {'r', TTool::Rect},         {'P', TTool::Stitch},       {'x', TTool::Mentori},
      {'O', TTool::Offset},     {'w', TTool::TracingImage},     {'C', TTool::CenterLine},   {'m', TTool::DistMarkLine},
      {'T', TTool::Text},       {'v', TTool::Arc},          {'!', TTool::Trimming},     {'#', TTool::DimensionLine},
      {'q', TTool::Mandala},    {'U', TTool::LeatherSimulator},
  };
  for (const TKey &k : keys) {
    SCOPED_TRACE(k.Key);
    EXPECT_EQ(toolOfHotKey(QChar::fromLatin1(k.Key)), k.Tool);
    // The hint shows the capital whatever the case in the table, so 'd' gives "Hotkey: D".
    // Characters without a case, such as '!', stay as they are.
    EXPECT_EQ(toolButtonHint(k.Tool), QStringLiteral("Hotkey: ") + QChar::fromLatin1(k.Key).toUpper());
  }
  // A key that belongs to no tool gives an empty optional, not a default tool.
  for (char none : {'G', 's', 'Z', '1', '?'}) EXPECT_FALSE(toolOfHotKey(QChar::fromLatin1(none)).has_value()) << none;
}

}  // namespace
}  // namespace quillon
