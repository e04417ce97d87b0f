// The keyboard: the key table, the repeat guard of the function keys, the "+", "-" and "="
// keys, the Escape cascade, the key release and the command shortcuts.
#include <gtest/gtest.h>

#include <QKeySequence>

#include <set>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/options.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"
#include "tools/key_commands.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

using test::EditorTest;

// The tests check key handling at two levels. keyCommandOf is asked only which command a key means
// under the active tool, while FormKeyDown and FormKeyUp run it, and the tests then read the tool,
// panel, view, options, document and undo store of the fixture's editor. Both take a TKeyInput
// built here: a named key usually carries no character, and a character key arrives as TKey::Other
// with its character. Within a test the presses build on each other, so their order matters. The
// last test needs no editor and checks the table of command shortcuts.
TKeyInput keyInput(TKey key, QChar c = QChar(), TShiftState shift = 0) {
  TKeyInput in;
  in.Key = key;
  in.Char = c;
  in.Shift = shift;
  return in;
}
TKeyInput charInput(char c, TShiftState shift = 0) { return keyInput(TKey::Other, QLatin1Char(c), shift); }

// One row of the key table. Rows are filled by position, so the order of the fields matters, and a
// row may stop early: what it leaves out keeps the neutral value, which is no step, ratio 1 and
// angle 0.
struct TKeyCase {
  const char *What;
  TTool ActiveTool;
  TKeyInput Input;
  TKeyCommand Command;
  TTool Tool = TTool::Select;  // for ChooseTool
  TPointF Step;                // Pan, MoveSelection
  float Ratio = 1.0f;          // ScaleSelection
  float Angle = 0.0f;          // RotateSelection
};

// Builds a row for a tool letter. The active tool defaults to Select, so the row that expects
// Select itself passes another one, as "a" does with Line.
TKeyCase choose(const char *what, char c, TTool tool, TTool active = TTool::Select) {
  return {what, active, charInput(c), TKeyCommand::ChooseTool, tool, {}, 1.0f, 0.0f};
}
// Builds a row for a command without parameters. The Select given as its tool is only a filler,
// since the tool is compared for ChooseTool alone.
TKeyCase act(const char *what, TKeyInput in, TKeyCommand command, TTool active = TTool::Select) {
  return {what, active, in, command, TTool::Select, {}, 1.0f, 0.0f};
}

TEST_F(EditorTest, TheKeyTableMapsEveryKeyOfTheHandlerToItsCommand) {
  const TShiftState ctrl = ssCtrl, ctrlShift = ssCtrl | ssShift, ctrlAlt = ssCtrl | ssAlt;
  // The active tool is part of the key's meaning: R chooses the rectangle tool from Select but
  // flips a dimension option with the dimension tool. Y grows downwards, so Up is {0, -1}. Ctrl
  // turns an arrow from panning into moving by 1, with Shift added by 0.1 and with Alt by 0.01.
  // Brackets rotate by 1 or, with Shift, 5; with Ctrl they scale by 1 percent or, with Shift as
  // well, 5 percent.
  const TKeyCase cases[] = {
      act("digit", charInput('7'), TKeyCommand::SelectLineType),
      act("digit with Shift and the stitching tool", charInput('7', ssShift), TKeyCommand::SelectLineType,
          TTool::Stitch),
      act("Delete", keyInput(TKey::Delete), TKeyCommand::DeleteSelection),
      act("Backspace", keyInput(TKey::Backspace), TKeyCommand::DeleteSelection),
      act("Shift", keyInput(TKey::Shift, QChar(), ssShift), TKeyCommand::ShowShift, TTool::Stitch),
      act("Shift+L with the stitching tool", charInput('L', ssShift), TKeyCommand::RefreshOnly, TTool::Stitch),
      {"Right", TTool::Select, keyInput(TKey::Right), TKeyCommand::Pan, TTool::Select, {1, 0}},
      {"Up", TTool::Select, keyInput(TKey::Up), TKeyCommand::Pan, TTool::Select, {0, -1}},
      {"Ctrl+Left", TTool::Select, keyInput(TKey::Left, QChar(), ctrl), TKeyCommand::MoveSelection, TTool::Select,
       {-1, 0}},
      {"Ctrl+Shift+Down", TTool::Select, keyInput(TKey::Down, QChar(), ctrlShift), TKeyCommand::MoveSelection,
       TTool::Select, {0, 0.1f}},
      {"Ctrl+Alt+Right", TTool::Select, keyInput(TKey::Right, QChar(), ctrlAlt), TKeyCommand::MoveSelection,
       TTool::Select, {0.01f, 0}},
      act("F5", keyInput(TKey::F5), TKeyCommand::ToggleDimensionLines),
      act("F6", keyInput(TKey::F6), TKeyCommand::ToggleStitchSimulation),
      act("F7", keyInput(TKey::F7), TKeyCommand::TogglePrintAreas),
      act("F8", keyInput(TKey::F8), TKeyCommand::SeparateTemplate),
      act("F9", keyInput(TKey::F9), TKeyCommand::ConvertToPath),
      act("F10", keyInput(TKey::F10), TKeyCommand::ConvertACopyToPath),
      {"Ctrl+Shift+]", TTool::Select, keyInput(TKey::BracketRight, QChar(), ctrlShift), TKeyCommand::ScaleSelection,
       TTool::Select, {}, 1.05f},
      {"Ctrl+Shift+[", TTool::Select, keyInput(TKey::BracketLeft, QChar(), ctrlShift), TKeyCommand::ScaleSelection,
       TTool::Select, {}, 0.95f},
      {"Ctrl+]", TTool::Select, keyInput(TKey::BracketRight, QChar(), ctrl), TKeyCommand::ScaleSelection,
       TTool::Select, {}, 1.01f},
      {"Ctrl+[", TTool::Select, keyInput(TKey::BracketLeft, QChar(), ctrl), TKeyCommand::ScaleSelection,
       TTool::Select, {}, 0.99f},
      {"]", TTool::Select, keyInput(TKey::BracketRight, QLatin1Char(']')), TKeyCommand::RotateSelection,
       TTool::Select, {}, 1, 1},
      {"[", TTool::Select, keyInput(TKey::BracketLeft, QLatin1Char('[')), TKeyCommand::RotateSelection, TTool::Select,
       {}, 1, -1},
      {"}", TTool::Select, keyInput(TKey::BracketRight, QLatin1Char('}'), ssShift), TKeyCommand::RotateSelection,
       TTool::Select, {}, 1, 5},
      {"{", TTool::Select, keyInput(TKey::BracketLeft, QLatin1Char('{'), ssShift), TKeyCommand::RotateSelection,
       TTool::Select, {}, 1, -5},
      act("+", charInput('+'), TKeyCommand::PlusKey),
      act("-", charInput('-'), TKeyCommand::MinusKey),
      act("=", charInput('='), TKeyCommand::CycleStitchDisplay),
      act(">", charInput('>'), TKeyCommand::TogglePathDirections),
      act("<", charInput('<'), TKeyCommand::TogglePathDirections),
      choose("!", '!', TTool::Trimming),
      choose("#", '#', TTool::DimensionLine),
      choose("V", 'V', TTool::Arc),
      choose("l", 'l', TTool::Line),
      choose("d", 'd', TTool::Dot),
      choose("E", 'E', TTool::Circle),
      choose("b", 'b', TTool::Bezier),
      choose("T", 'T', TTool::Text),
      choose("p", 'p', TTool::Stitch),
      choose("X", 'X', TTool::Mentori),
      choose("o", 'o', TTool::Offset),
      choose("C", 'C', TTool::CenterLine),
      choose("m", 'm', TTool::DistMarkLine),
      choose("a", 'a', TTool::Select, TTool::Line),
      choose("U", 'U', TTool::LeatherSimulator),
      choose("r", 'r', TTool::Rect),
      choose("W", 'W', TTool::TracingImage),
      act("R with the dimension tool", charInput('R'), TKeyCommand::FlipDimensionTextReverse, TTool::DimensionLine),
      act("w with the dimension tool", charInput('w'), TKeyCommand::FlipDimensionArrowOnly, TTool::DimensionLine),
      act("S with the dimension tool", charInput('S'), TKeyCommand::FlipDimensionSingleLine, TTool::DimensionLine),
      act("i with the dimension tool", charInput('i'), TKeyCommand::FlipDimensionTextInside, TTool::DimensionLine),
      act("s", charInput('s'), TKeyCommand::ToggleMeasuringRuler),
      act("I", charInput('I'), TKeyCommand::ToggleIntersections),
      act("q", charInput('q'), TKeyCommand::ToggleRadialRepeatMode),
      act("Y", charInput('Y'), TKeyCommand::OpenRepository),
      act("*", charInput('*'), TKeyCommand::ClearAll),
      act("g", charInput('g'), TKeyCommand::ToggleGrid),
      act("H", charInput('H'), TKeyCommand::ToggleTracings),
      act("f", charInput('f'), TKeyCommand::FixMeasuringRuler),
      act("J", charInput('J'), TKeyCommand::HideAllBezierSupportLines),
      act("j", charInput('j'), TKeyCommand::ToggleBezierSupportLines),
      act("z", charInput('z'), TKeyCommand::ExtendOrTrimLines),
      act("Enter", keyInput(TKey::Enter), TKeyCommand::EditSizeOrAngle),
      act("k", charInput('k'), TKeyCommand::None),
      act("Ctrl+K (no character)", keyInput(TKey::Other, QChar(), ctrl), TKeyCommand::None),
  };
  for (const TKeyCase &c : cases) {
    SCOPED_TRACE(c.What);
    // The tool is set directly for each row, so no row depends on the one before it and nothing of
    // a real tool change runs.
    editor.tool().FTool = c.ActiveTool;
    const TKeyAction a = keyCommandOf(editor, c.Input);
    EXPECT_EQ(a.Command, c.Command);
    if (c.Command == TKeyCommand::ChooseTool) {
      EXPECT_EQ(a.Tool, c.Tool);
    }
    // These are compared for every row, not just for the commands that use them, so an action has
    // to leave the values it does not need neutral.
    EXPECT_FLOAT_EQ(a.Step.X, c.Step.X);
    EXPECT_FLOAT_EQ(a.Step.Y, c.Step.Y);
    EXPECT_FLOAT_EQ(a.Ratio, c.Ratio);
    EXPECT_FLOAT_EQ(a.Angle, c.Angle);
  }
}

TEST_F(EditorTest, HotKeysRunTheirCommands) {
  // Shift+L with the stitching tool keeps the tool; without it L chooses the line tool.
  sbToolsClick(editor, TTool::Stitch);
  // Shift+L is RefreshOnly with this tool, yet the call still returns true.
  EXPECT_TRUE(FormKeyDown(editor, charInput('L', ssShift)));
  EXPECT_EQ(editor.tool().FTool, TTool::Stitch);
  // "7" picks line type 7 even so.
  FormKeyDown(editor, charInput('7', ssShift));
  // The palette index counts from 0, so the key 7 gives 6.
  EXPECT_EQ(editor.pen().FSelectedPalette, 6);
  FormKeyDown(editor, charInput('L'));
  EXPECT_EQ(editor.tool().FTool, TTool::Line);

  // The default settings move the drawing left on Right: the offset goes by -50 pixels.
  const TPointF offset = editor.view().FOffset;
  FormKeyDown(editor, keyInput(TKey::Right));
  // The table's step for Right is {1, 0}; running it moves the offset by 50 pixels the opposite
  // way, so the view travels right over the drawing.
  EXPECT_FLOAT_EQ(editor.view().FOffset.X, offset.X - 50.0f);
  // Ctrl+Right with nothing selected neither moves nor pans.
  FormKeyDown(editor, keyInput(TKey::Right, QChar(), ssCtrl));
  // Ctrl+Right stays a move command even with an empty selection; it does not fall back to
  // panning.
  EXPECT_FLOAT_EQ(editor.view().FOffset.X, offset.X - 50.0f);

  // The dimension tool's letters flip its boxes; "Inside" only while "Single Line" is on.
  sbToolsClick(editor, TTool::DimensionLine);
  // This first press is refused because "Single Line" is still off. The same key is accepted after
  // the s below, so the order of these presses matters.
  FormKeyDown(editor, charInput('i'));
  EXPECT_FALSE(editor.panel().chkDms_TextInside);
  FormKeyDown(editor, charInput('s'));
  FormKeyDown(editor, charInput('i'));
  FormKeyDown(editor, charInput('R'));
  FormKeyDown(editor, charInput('W'));
  EXPECT_TRUE(editor.panel().chkDms_SingleLine);
  EXPECT_TRUE(editor.panel().chkDms_TextInside);
  EXPECT_TRUE(editor.panel().chkDms_TextReverse);
  EXPECT_TRUE(editor.panel().chkDms_ArrowOnly);
  // R, W and S would choose a tool or toggle the ruler under Select. The unchanged tool and the
  // hidden ruler show that the dimension meaning replaced the usual one and did not run beside it.
  EXPECT_EQ(editor.tool().FTool, TTool::DimensionLine);
  EXPECT_FALSE(editor.display().FShowRuler);

  // Q switches the radial-repeat mode on with its tool, and off again.
  FormKeyDown(editor, charInput('q'));
  EXPECT_EQ(editor.tool().FTool, TTool::Mandala);
  EXPECT_TRUE(editor.display().IsRadialRepeatMode);
  // The second press is upper case: both cases of the letter run the same toggle.
  FormKeyDown(editor, charInput('Q'));
  EXPECT_FALSE(editor.display().IsRadialRepeatMode);

  // F9 joins the selected line into one path object; F8 separates it into a line again.
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->SetSelected(true);
  FormKeyDown(editor, keyInput(TKey::F9));
  ASSERT_EQ(editor.doc().PathList().Count(), 1);
  EXPECT_TRUE(editor.doc().PathList()[0]->isKind(TShapeKind::Other));
  // The joined path is taken from the list again and selected by hand, so the test relies neither
  // on the old line pointer nor on what F9 leaves selected.
  editor.doc().PathList()[0]->SetSelected(true);
  FormKeyDown(editor, keyInput(TKey::F8));
  ASSERT_EQ(editor.doc().PathList().Count(), 1);
  EXPECT_TRUE(editor.doc().PathList()[0]->isKind(TShapeKind::Line));
}

TEST_F(EditorTest, CtrlArrowsNudgeTheSelectionWithItsIntersectionsAsOneStepEach) {
  TQN_Path *moved = addLine({0, 0}, {10, 0});
  TQN_Path *hole = addHole({2, 2});
  TQN_Path *still = addLine({12, -5}, {12, 5});
  // The records are made before the move, so the count of 0 below is a real result: the moved line
  // ends at x = 10, 2 mm short of the other at x = 12.
  for (TQN_Path *s : {moved, still}) editor.beginEdit().computeRecords(s);
  ASSERT_EQ(editor.doc().intersections().Count(), 0);
  moved->SetSelected(true);
  hole->SetSelected(true);
  // The count is taken after the setup, so the difference at the end comes from the key presses
  // alone.
  const std::size_t before = undoStates();

  // 1 mm, 0.1 mm with Shift, 0.01 mm with Alt: 1 + 1 + 0.1 + 0.01 to the right, 1 down.
  FormKeyDown(editor, keyInput(TKey::Right, QChar(), ssCtrl));
  FormKeyDown(editor, keyInput(TKey::Right, QChar(), ssCtrl));
  FormKeyDown(editor, keyInput(TKey::Right, QChar(), ssCtrl | ssShift));
  FormKeyDown(editor, keyInput(TKey::Right, QChar(), ssCtrl | ssAlt));
  FormKeyDown(editor, keyInput(TKey::Down, QChar(), ssCtrl));
  // The start goes from 0 to 1 + 1 + 0.1 + 0.01 = 2.11. The hole gets the same shift, from (2, 2)
  // to (4.11, 3).
  EXPECT_NEAR(moved->StartPt().X, 2.11f, 1e-4);
  EXPECT_NEAR(moved->EndPt().X, 12.11f, 1e-4);
  EXPECT_NEAR(moved->EndPt().Y, 1.0f, 1e-4);
  EXPECT_NEAR(hole->Center().X, 4.11f, 1e-4);
  EXPECT_NEAR(hole->Center().Y, 3.0f, 1e-4);
  EXPECT_EQ(still->StartPt(), TPointF(12, -5));
  // Five presses add five undo states although two shapes move each time: a step covers the whole
  // selection.
  EXPECT_EQ(undoStates(), before + 5);
  // The moved line now crosses the one left in place: its records were made again.
  EXPECT_EQ(editor.doc().intersections().Count(), 1);
}

TEST_F(EditorTest, AutoRepeatedFunctionKeysToggleOnce) {
  const bool dimensions = editor.display().FShowDimensionShapes;
  const bool printAreas = editor.display().FShowPrintAreas;
  const bool simulation = editor.options().ShowStitchPattern;
  // A held key repeats every 30 ms or so: each press comes well inside 400 ms.
  for (int i = 0; i < 10; ++i) {
    FormKeyDown(editor, keyInput(TKey::F5));
    FormKeyDown(editor, keyInput(TKey::F6));
    FormKeyDown(editor, keyInput(TKey::F7));
  }
  EXPECT_EQ(editor.display().FShowDimensionShapes, !dimensions);
  EXPECT_EQ(editor.display().FShowPrintAreas, !printAreas);
  EXPECT_EQ(editor.options().ShowStitchPattern, !simulation);
  // The simulation flag is kept in both the options and the panel, and the key has to change the
  // two together.
  EXPECT_EQ(editor.panel().ShowStitchPattern, !simulation);
}

TEST_F(EditorTest, PlusAndMinusStepTheSimulatedThreadWithinOneToFive) {
  editor.changeOptions().ShowStitchPattern = true;
  // Starting from 3, two presses of plus reach the upper limit of 5. The repeated 5 and the
  // repeated 1 in the list are presses at a limit, which must change nothing.
  editor.changeOptions().StitchThickness = 3.0f;
  const std::pair<char, float> steps[] = {{'+', 4}, {'+', 5}, {'+', 5}, {'-', 4}, {'-', 3},
                                          {'-', 2}, {'-', 1}, {'-', 1}};
  for (const auto &[key, thickness] : steps) {
    FormKeyDown(editor, charInput(key));
    EXPECT_FLOAT_EQ(editor.options().StitchThickness, thickness) << key;
  }
  // With a template selected the keys step its opacity instead.
  auto tpl = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  tpl->drawLinePath({0, 0}, {10, 0});
  // The line is turned into kind Other after it has been drawn, and it is this kind, together with
  // the selection, that sends plus to the opacity.
  tpl->FShapeType = TShapeKind::Other;
  tpl->FOpacity = 0.5f;
  tpl->SetSelected(true);
  TQN_Path *other = editor.doc().add(std::move(tpl), 0);
  FormKeyDown(editor, charInput('+'));
  // The thickness was left at 1, where a plus could still have raised it to 2, so an unchanged 1
  // shows that the key went to the opacity instead. One press adds 0.1 to that.
  EXPECT_FLOAT_EQ(editor.options().StitchThickness, 1);
  EXPECT_NEAR(other->FOpacity, 0.6f, 1e-6);
}

TEST_F(EditorTest, EqualsCyclesTheStitchDisplay) {
  using Shown = std::pair<bool, bool>;  // even, odd
  // The order is odd only, even only, both, and round again; the fourth entry shows the step from
  // both back to odd only.
  const Shown cycle[] = {{false, true}, {true, false}, {true, true}, {false, true}};
  for (const Shown &expected : cycle) {
    FormKeyDown(editor, charInput('='));
    EXPECT_EQ(Shown(editor.panel().chkShowEvenStitches, editor.panel().chkShowOddStitches), expected);
  }
  // The cycle never reaches the state with neither shown, so it is set by hand; from there one
  // press shows both.
  editor.panel().chkShowEvenStitches = editor.panel().chkShowOddStitches = false;
  FormKeyDown(editor, charInput('='));
  EXPECT_TRUE(editor.panel().chkShowEvenStitches && editor.panel().chkShowOddStitches);
}

TEST_F(EditorTest, EscapeCancelsTheInnermostThingFirst) {
  // The select-next-hole mode goes first, then an edge drag.
  editor.display().SelectNextStitchingHoleMode = true;
  editor.pointer().FIsEdgeDragging = true;
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->SetSelected(true);
  FormKeyDown(editor, keyInput(TKey::Escape));
  EXPECT_FALSE(editor.display().SelectNextStitchingHoleMode);
  EXPECT_TRUE(editor.pointer().FIsEdgeDragging);
  FormKeyDown(editor, keyInput(TKey::Escape));
  EXPECT_FALSE(editor.pointer().FIsEdgeDragging);
  // By the end of the second press the line is deselected too, which is why it is selected again
  // for the next part.
  EXPECT_FALSE(line->FSelected);

  // During a shape drag Escape does nothing.
  line->SetSelected(true);
  editor.display().FShowRuler = true;
  // The ruler and the selection are both there for Escape to cancel, so their survival shows that
  // the drag blocks the whole cascade.
  editor.pointer().FIsShapeDragging = true;
  FormKeyDown(editor, keyInput(TKey::Escape));
  EXPECT_TRUE(line->FSelected);
  EXPECT_TRUE(editor.display().FShowRuler);
  // The flag is cleared by hand, as it would otherwise block the presses that follow.
  editor.pointer().FIsShapeDragging = false;

  // With a drawing tool: the clicked points, then the selection, then the select tool.
  sbToolsClick(editor, TTool::Line);
  line->SetSelected(true);
  editor.tool().Clicked_Points = {{1, 1}};
  // One press hides the ruler, still on from the part above, and drops the clicked points, but it
  // leaves the selection to the next press.
  FormKeyDown(editor, keyInput(TKey::Escape));
  EXPECT_FALSE(editor.display().FShowRuler);
  EXPECT_TRUE(editor.tool().Clicked_Points.empty());
  EXPECT_TRUE(line->FSelected);
  FormKeyDown(editor, keyInput(TKey::Escape));
  EXPECT_FALSE(line->FSelected);
  EXPECT_EQ(editor.tool().FTool, TTool::Line);
  FormKeyDown(editor, keyInput(TKey::Escape));
  EXPECT_EQ(editor.tool().FTool, TTool::Select);
  // With the select tool and nothing to cancel, back to the tool used last.
  FormKeyDown(editor, keyInput(TKey::Escape));
  EXPECT_EQ(editor.tool().FTool, TTool::Line);
}

TEST_F(EditorTest, EscapeEndsTheLineSymmetryModeAndGivesTheTextBoxItsTextBack) {
  TQN_Path *target = addLine({0, 0}, {10, 0});
  TQN_Path *axis = addLine({0, 5}, {10, 5});
  // While the mode is on, the shape to be mirrored carries the target flag and the selection
  // belongs to the axis. Escape hands the selection back to the target and clears its flag.
  target->FIsSymmetryTarget = true;
  axis->SetSelected(true);
  editor.tool().FInLineSymmetryMode = true;
  FormKeyDown(editor, keyInput(TKey::Escape));
  EXPECT_FALSE(editor.tool().FInLineSymmetryMode);
  EXPECT_TRUE(target->FSelected);
  EXPECT_FALSE(target->FIsSymmetryTarget);
  EXPECT_FALSE(axis->FSelected);

  // The text box: the typed text is replaced by the text's stored text.
  auto text = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  text->drawTextPath(QStringLiteral("Stored"), {0, 0}, 10, 0, QString(), 0, 1);
  TQN_Path *shape = editor.doc().add(std::move(text), 0);
  // The text passes through the document and out again: take removes it and adopt hands it to
  // FEditingText, so it is being edited and is not in the shape list when Escape arrives.
  editor.tool().FEditingText.adopt(editor.doc().take(shape));
  editor.panel().edText = QStringLiteral("Typed");
  TKeyInput escape = keyInput(TKey::Escape);
  // The focus is part of the key input, so the test can claim it without a real text box.
  escape.TextBoxFocused = true;
  FormKeyDown(editor, escape);
  EXPECT_EQ(editor.panel().edText, QStringLiteral("Stored"));
}

TEST_F(EditorTest, KeyReleaseTakesThePendingSnapshotAndEndsTheShiftDisplay) {
  FormKeyDown(editor, keyInput(TKey::Shift, QChar(), ssShift));
  EXPECT_TRUE(hasShift(editor.pointer().FLastShiftState));
  // A pending snapshot is set up by hand, as if a rotation by keys were waiting for the key to be
  // let go.
  editor.FUndoStore.FRequireSnapshotRotate = 3;
  const std::size_t before = undoStates();
  // Releasing a key other than Shift takes the snapshot but leaves the stored Shift state alone.
  FormKeyUp(editor, TKey::Other);
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_TRUE(hasShift(editor.pointer().FLastShiftState));
  FormKeyUp(editor, TKey::Shift);
  EXPECT_EQ(editor.pointer().FLastShiftState, 0u);
  // The count stays at one more: the first release used up the pending request, so letting go of
  // Shift adds no second state.
  EXPECT_EQ(undoStates(), before + 1);
}

TEST(ActionShortcuts, EveryKeyHasOneCommandAndTheSharedPairsAreSeparated) {
  std::set<QString> sequences;
  for (const TActionShortcut &row : actionShortcuts()) {
    // A key text that Qt cannot read as a sequence must not slip through, so each one is parsed
    // and checked for being empty.
    const QKeySequence seq(QString::fromLatin1(row.Keys), QKeySequence::PortableText);
    EXPECT_FALSE(seq.isEmpty()) << row.Action;
    // The parsed sequence is written back as text before it is compared, so two spellings of the
    // same keys count as one. The insert reports false for a sequence already in the set.
    EXPECT_TRUE(sequences.insert(seq.toString(QKeySequence::PortableText)).second) << row.Keys << " twice";
  }
  const std::pair<const char *, const char *> expected[] = {
      {"actNewProject", "Ctrl+N"},          {"actRedo", "Ctrl+Shift+Z"},
      {"actMoveOrCopyWithSetDistance", "Ctrl+Shift+C"},
      {"actDeleteStitchingHolesOnSelectedPaths", "Ctrl+Del"},
      {"actConvertACopyToPath", "F10"},     {"actClose", "Alt+F4"},
      // The first of each pair that shared a key keeps it; the second has a free neighbour.
      {"actAlignMiddleH", "Ctrl+Alt+H"},    {"actLayer_HideOtherLayers", "Ctrl+Alt+G"},
      {"actLayer_DeleteLayer", "Ctrl+Alt+D"}, {"actLayer_DuplicateSelectedShapesOnBelowLayer", "Ctrl+Alt+S"},
  };
  // shortcutOf returns an optional, and an empty one never equals a string, so an action missing
  // from the table fails here with its name printed.
  for (const auto &[action, keys] : expected)
    EXPECT_EQ(shortcutOf(QString::fromLatin1(action)), QString::fromLatin1(keys)) << action;
  // An action without a shortcut gives an empty optional, not an empty string.
  EXPECT_FALSE(shortcutOf(QStringLiteral("actShowAbout")).has_value());
}

}  // namespace
}  // namespace quillon
