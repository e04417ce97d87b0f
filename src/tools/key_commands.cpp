/*
 * Turns key presses into editor commands and settles what happens to a paste still following the
 * pointer before a command runs. FormKeyDown sends Escape through escapeKey and has keyCommandOf
 * translate other keys into a TKeyAction without changing anything; runKeyAction then carries it
 * out. Scaling and rotating only count a pending undo snapshot, so FormKeyUp has to be called as
 * well to flush it. Actions chosen by name take a second route: endPasteBeforeCommand deals with
 * the paste, and a constant table supplies their shortcuts.
 */
#include "tools/key_commands.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "construct/tangent_scene_tool.h"
#include "edit/bezier_handles.h"
#include "edit/corner_rounding.h"
#include "edit/drawing_check.h"
#include "edit/numeric_edit.h"
#include "edit/move_shapes.h"
#include "edit/path_objects.h"
#include "edit/rotate_scale_align.h"
#include "edit/size_commands.h"
#include "model/intersection.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "render/palette_commands.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/groups.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/setting_ranges.h"
#include "shell/throttle.h"
#include "shell/tracing_image_choice.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "stitching/sewing_order.h"
#include "stitching/stitch_simulation_commands.h"
#include "tools/dragging.h"
#include "tools/draw_tools.h"
#include "tools/status_info.h"
#include "tools/tool_change.h"
#include "tools/view_commands.h"

namespace quillon {

namespace {

// The builders below fill in only the field their command needs. runKeyAction reads Tool, Angle,
// Ratio or Step according to the command, so a new command with a value needs a change on both
// sides.
TKeyAction command(TKeyCommand c) {
  TKeyAction a;
  a.Command = c;
  return a;
}

TKeyAction tool(TTool t) {
  TKeyAction a = command(TKeyCommand::ChooseTool);
  a.Tool = t;
  return a;
}

TKeyAction rotation(float degrees) {
  TKeyAction a = command(TKeyCommand::RotateSelection);
  a.Angle = degrees;
  return a;
}

TKeyAction scaling(float ratio) {
  TKeyAction a = command(TKeyCommand::ScaleSelection);
  a.Ratio = ratio;
  return a;
}

// The arrow keys: the direction of the key in drawing coordinates (y grows downward).
std::optional<TPointF> arrowDirection(TKey key) {
  switch (key) {
    case TKey::Right: return TPointF(1.0f, 0.0f);
    case TKey::Left: return TPointF(-1.0f, 0.0f);
    case TKey::Down: return TPointF(0.0f, 1.0f);
    case TKey::Up: return TPointF(0.0f, -1.0f);
    default: return std::nullopt;
  }
}

// The keys matched by their code.
std::optional<TKeyAction> byKeyCode(const TKeyInput &in) {
  const bool ctrl = hasCtrl(in.Shift);
  if (const std::optional<TPointF> dir = arrowDirection(in.Key)) {
    if (!ctrl) {
      TKeyAction a = command(TKeyCommand::Pan);
      // The step stays a whole number here because runKeyAction casts both parts to int for
      // panning; a fraction such as 0.1 would be cut to 0.
      a.Step = *dir;
      return a;
    }
    // 1 mm; 0.1 mm with Shift; 0.01 mm with Alt (without Shift).
    const float step = hasShift(in.Shift) ? 0.1f : hasAlt(in.Shift) ? 0.01f : 1.0f;
    TKeyAction a = command(TKeyCommand::MoveSelection);
    // Ctrl+Shift+Left gives (-0.1, 0). With Shift and Alt both held, Shift decides and the step is
    // still 0.1 mm.
    a.Step = *dir * step;
    return a;
  }
  switch (in.Key) {
    // F5 to F10 also have rows in kActionShortcuts, so a key changed here has to be changed there
    // too.
    case TKey::F5: return command(TKeyCommand::ToggleDimensionLines);
    case TKey::F6: return command(TKeyCommand::ToggleStitchSimulation);
    case TKey::F7: return command(TKeyCommand::TogglePrintAreas);
    case TKey::F8: return command(TKeyCommand::SeparateTemplate);
    case TKey::F9: return command(TKeyCommand::ConvertToPath);
    case TKey::F10: return command(TKeyCommand::ConvertACopyToPath);
    case TKey::BracketRight:
      // Without Ctrl the bracket leaves this function unmatched and reaches byCharacter, where it
      // rotates instead. The ratios up and down are not exact inverses: a length of 100 mm goes to
      // 101 with 1.01 and then to 99.99 with 0.99.
      if (ctrl) return scaling(hasShift(in.Shift) ? 1.05f : 1.01f);
      break;
    case TKey::BracketLeft:
      if (ctrl) return scaling(hasShift(in.Shift) ? 0.95f : 0.99f);
      break;
    case TKey::Enter: return command(TKeyCommand::EditSizeOrAngle);
    default: break;
  }
  return std::nullopt;
}

// The letter keys whose meaning changes while the dimension tool is active.
std::optional<TKeyAction> dimensionLetter(QChar upper, bool dimensionTool) {
  // A character outside Latin-1 converts to 0 and matches no case, so it falls through to the
  // default like other letters.
  switch (upper.toLatin1()) {
    case 'R': return dimensionTool ? command(TKeyCommand::FlipDimensionTextReverse) : tool(TTool::Rect);
    case 'W': return dimensionTool ? command(TKeyCommand::FlipDimensionArrowOnly) : tool(TTool::TracingImage);
    case 'S': return dimensionTool ? command(TKeyCommand::FlipDimensionSingleLine)
                                   : command(TKeyCommand::ToggleMeasuringRuler);
    case 'I': return dimensionTool ? command(TKeyCommand::FlipDimensionTextInside)
                                   : command(TKeyCommand::ToggleIntersections);
    default: return std::nullopt;
  }
}

// The keys matched by their character.
std::optional<TKeyAction> byCharacter(const TEditor &editor, QChar c) {
  // These cases compare the character as typed and must come before the conversion to upper case:
  // J hides all Bezier support lines while j toggles them. Brackets and braces are also told apart
  // here, giving 1 degree or 5 degrees per press.
  switch (c.unicode()) {
    case ']': return rotation(1.0f);
    case '[': return rotation(-1.0f);
    case '}': return rotation(5.0f);
    case '{': return rotation(-5.0f);
    case '+': return command(TKeyCommand::PlusKey);
    case '-': return command(TKeyCommand::MinusKey);
    case '=': return command(TKeyCommand::CycleStitchDisplay);
    case '>':
    case '<': return command(TKeyCommand::TogglePathDirections);
    case '*': return command(TKeyCommand::ClearAll);
    case 'J': return command(TKeyCommand::HideAllBezierSupportLines);
    case 'j': return command(TKeyCommand::ToggleBezierSupportLines);
    default: break;
  }
  const QChar upper = c.toUpper();
  if (auto a = dimensionLetter(upper, editor.tool().FTool == TTool::DimensionLine)) return a;
  switch (upper.toLatin1()) {
    case 'Q': return command(TKeyCommand::ToggleRadialRepeatMode);
    case 'Y': return command(TKeyCommand::OpenRepository);
    case 'G': return command(TKeyCommand::ToggleGrid);
    case 'H': return command(TKeyCommand::ToggleTracings);
    case 'F': return command(TKeyCommand::FixMeasuringRuler);
    case 'Z': return command(TKeyCommand::ExtendOrTrimLines);
    default: break;
  }
  // The tools by the hot keys their buttons name: the letters and "!" and "#".
  if (const std::optional<TTool> t = toolOfHotKey(c)) return tool(*t);
  return std::nullopt;
}

// "+" and "-": with the stitch simulation shown, and the leather simulator active or
// nothing selected, they step the simulated thread's thickness; otherwise the opacity of
// the selected templates.
bool stepsThreadThickness(const TEditor &editor) {
  // With the simulation hidden the keys change template opacity, even while the leather simulator
  // is the active tool.
  if (!editor.options().ShowStitchPattern) return false;
  return editor.tool().FTool == TTool::LeatherSimulator || countSelected(editor, false, false) == 0;
}

void stepThreadThickness(TEditor &editor, bool thicker) {
  float &thickness = editor.changeOptions().StitchThickness;
  // The limit is tested before the step, so a thickness already at Max or Min stays as it is. The
  // canvas is redrawn in either case, and no undo snapshot is requested here.
  if (thicker && thickness < kThreadThickness.Max)
    thickness += 1.0f;
  else if (!thicker && thickness > kThreadThickness.Min)
    thickness -= 1.0f;
  editor.ui().refreshCanvas();
}

// "=": both stitch display boxes on, then odd only, then even only, then both again.
// Ctrl with an arrow: the selection (dots and holes too) moves by `step` millimetres with
// its intersections, as one undo step. With nothing selected nothing moves.
void nudgeSelection(TEditor &editor, TPointF step) { moveSelectedShapes(editor, step.X, step.Y); }

void cycleStitchDisplay(TEditor &editor) {
  TPanelValues &panel = editor.panel();
  const bool even = panel.chkShowEvenStitches, odd = panel.chkShowOddStitches;
  if (even && odd) {
    panel.chkShowEvenStitches = false;
  } else if (odd) {
    panel.chkShowEvenStitches = true;
    panel.chkShowOddStitches = false;
  } else {
    // This branch takes in both boxes off as well as even only, so the key brings all stitches
    // back when none are shown.
    panel.chkShowEvenStitches = true;
    panel.chkShowOddStitches = true;
  }
  editor.ui().refreshCanvas();
}

// The box is a reference into the panel or display state and is flipped in place. These boxes only
// affect what is drawn, so a redraw follows but no undo step.
void flipPanelBox(TEditor &editor, bool &box) {
  box = !box;
  editor.ui().refreshCanvas();
}

void toggleRadialRepeatMode(TEditor &editor) {
  // Picking a new centre ends in both directions, whether the radial repeat mode is being left or
  // entered.
  editor.tool().FIsMandalaCenterChangeMode = false;
  if (editor.display().IsRadialRepeatMode) {
    // The mode goes off, then the select tool: the side panel, kept while the mode is on
    // whatever the tool, closes.
    editor.display().IsRadialRepeatMode = false;
    switchToSelectTool(editor);
  } else {
    // The mode flag is not set here; entering is left to choosing the Mandala tool.
    sbToolsClick(editor, TTool::Mandala);
  }
}

void fixMeasuringRuler(TEditor &editor) {
  if (!editor.display().FShowRuler) return;
  editor.tool().FRulerFixed = true;
  // The ruler's start is pinned to the sticky point when there is one, otherwise to the last mouse
  // position converted from pixels to drawing coordinates.
  editor.tool().FRulerRealSt = editor.snap().FStickyExists
                                   ? editor.snap().FStickyPoint
                                   : virtualToReal(editor.view(), editor.pointer().FLastMousePos);
  editor.ui().refreshCanvas();
}

void hideAllBezierSupportLines(TEditor &editor) {
  bool changed = false;
  for (TQN_Path *s : editor.doc().PathList()) {
    if (!s->isKind(TShapeKind::Bezier) || !s->FShowBezierOffsetSupport) continue;
    s->FShowBezierOffsetSupport = false;
    changed = true;
  }
  // When no curve was showing its support lines, the function stops before commandFinished, so
  // pressing the key again does not end a command that changed nothing.
  if (!changed) return;
  commandFinished(editor);
  editor.ui().refreshCanvas();
}

// The ends of the Escape cascade with the select tool active.
void escapeWithSelectTool(TEditor &editor) {
  TToolState &t = editor.tool();
  // Only with nothing selected and no points collected does Escape go back to the last used tool.
  // With a selection, the first press therefore clears it and the second returns to that tool.
  if (countSelected(editor, false, false) == 0 && t.Clicked_Points.empty() && t.FLastUsedTool) {
    sbToolsClick(editor, *t.FLastUsedTool);
    return;
  }
  editor.pointer().FIsEdgeDragging = false;
  clearEdgeDragInfos(editor, editor.pointer().FDraggingEdges);
  t.Clicked_Points.clear();
  deselectAll(editor);
  // The count and the stored stitch intersections are reset together, as in the Stitch branch of
  // escapeCascadeEnd; clearing one alone would leave them out of step.
  t.FStitchingCount = 0;
  editor.doc().clearStitchIntersections();
  editor.ui().refreshCanvas();
}

// Escape in line-symmetry mode: the shapes that were marked as the mirror's targets are
// selected again and nothing else is.
void endLineSymmetryMode(TEditor &editor) {
  editor.tool().FInLineSymmetryMode = false;
  for (TQN_Path *s : editor.doc().PathList()) {
    // The target mark is removed as the shape is selected, so that a later use of the mode does
    // not start with old targets.
    if (s->FIsSymmetryTarget) {
      s->FIsSymmetryTarget = false;
      s->SetSelected(true);
    } else if (s->FSelected) {
      s->SetSelected(false);
      // A text that loses its selection must not remain the text being edited, otherwise the text
      // box would go on changing a shape that is no longer selected.
      if (editor.tool().FEditingText == s) endDeselectedTextEditing(editor, TTextBoxShow::Refill);
    }
  }
  editor.ui().refreshCanvas();
  // Selection is changed shape by shape above, so the selection info is brought up to date once,
  // after the loop.
  updateSelectionInfo(editor);
}

// The resets at the top run on each call, but the chain below takes exactly one branch, so each
// press goes back one stage. With the line tool, one collected point and a selected shape, the
// first Escape drops the point, the second deselects and the third changes to the select tool.
void escapeCascadeEnd(TEditor &editor) {
  editor.display().FShowRuler = false;
  editor.snap().FSnapPoints.clear();
  editor.pointer().FIsRangeSelecting = false;
  clearEdgeDragInfos(editor, editor.pointer().FDraggingEdges);
  // The layer-move mode ends without moving anything; the rest of the cascade still runs.
  if (editor.layers().FIsLayerMoveMode) {
    editor.layers().FIsLayerMoveMode = false;
    editor.ui().refreshCanvas();
  }

  TToolState &t = editor.tool();
  // The symmetry mode is tested before the tool because the select tool's branch would deselect
  // the mirror targets that have to end up selected.
  if (t.FInLineSymmetryMode) {
    endLineSymmetryMode(editor);
  } else if (t.FTool == TTool::Select) {
    escapeWithSelectTool(editor);
  } else if (!t.Clicked_Points.empty()) {
    t.Clicked_Points.clear();
    editor.ui().refreshCanvas();
  } else if (t.FTool == TTool::Stitch && t.FStitchingCount > 0) {
    t.FStitchingCount = 0;
    editor.doc().clearStitchIntersections();
    editor.ui().refreshCanvas();
  } else if (countSelected(editor, false, false) > 0) {
    deselectAll(editor);
    editor.ui().refreshCanvas();
  } else {
    // The message memo under the canvas is emptied here once it exists.
    switchToSelectTool(editor);
  }
}

}  // namespace

TKeyAction keyCommandOf(const TEditor &editor, const TKeyInput &in) {
  // The order of these tests is the priority of the keys. Digits are recognised by their character
  // and come before the Stitch test, so they choose a line type even when Shift is held with that
  // tool.
  if (in.Char >= QLatin1Char('0') && in.Char <= QLatin1Char('9')) return command(TKeyCommand::SelectLineType);
  if (in.Key == TKey::Delete || in.Key == TKey::Backspace) return command(TKeyCommand::DeleteSelection);
  // Pressing Shift itself has to be caught before the Stitch test below; otherwise that tool would
  // only redraw and the Shift state would not be stored.
  if (in.Key == TKey::Shift) return command(TKeyCommand::ShowShift);
  // With the stitch tool, Shift turns the remaining keys into a plain redraw: Shift+R does not
  // choose the rectangle tool, and Shift with an arrow does not pan.
  if (hasShift(in.Shift) && editor.tool().FTool == TTool::Stitch) return command(TKeyCommand::RefreshOnly);
  // Key codes go before characters so that Ctrl with a bracket scales and is not taken for the
  // rotation that the same character stands for.
  if (auto a = byKeyCode(in)) return *a;
  if (!in.Char.isNull())
    if (auto a = byCharacter(editor, in.Char)) return *a;
  return {};
}

void runKeyAction(TEditor &editor, const TKeyAction &a, const TKeyInput &in) {
  TPanelValues &panel = editor.panel();
  switch (a.Command) {
    case TKeyCommand::None: break;
    case TKeyCommand::SelectLineType: selectPaletteByDigitKey(editor, in.Char, in.Shift); break;
    case TKeyCommand::DeleteSelection: deleteSelectedShapes(editor); break;
    case TKeyCommand::ShowShift:
      // The Shift bit is added explicitly, so the stored state has it even if the modifiers sent
      // with this key press do not. FormKeyUp looks for this bit to decide whether there is
      // something to clear.
      editor.pointer().FLastShiftState = in.Shift | ssShift;
      editor.ui().refreshCanvas();
      break;
    case TKeyCommand::RefreshOnly: editor.ui().refreshCanvas(); break;
    case TKeyCommand::Pan: panByArrowKey(editor, int(a.Step.X), int(a.Step.Y)); break;
    case TKeyCommand::ToggleDimensionLines: actShowHideDimensionLinesExecute(editor); break;
    case TKeyCommand::ToggleStitchSimulation:
      actShowHideStitchingSimulatorExecute(editor);
      break;
    case TKeyCommand::TogglePrintAreas: actShowHidePrintAreasExecute(editor); break;
    case TKeyCommand::PlusKey:
    case TKeyCommand::MinusKey: {
      const bool up = a.Command == TKeyCommand::PlusKey;
      // The choice is made here and not in keyCommandOf because it depends on the display option,
      // the tool and the selection at the moment the command runs.
      if (stepsThreadThickness(editor))
        stepThreadThickness(editor, up);
      else
        changeTemplateOpacity(editor, up);
      break;
    }
    case TKeyCommand::CycleStitchDisplay: cycleStitchDisplay(editor); break;
    case TKeyCommand::TogglePathDirections: flipPanelBox(editor, editor.display().FShowPathDirections); break;
    case TKeyCommand::ChooseTool: sbToolsClick(editor, a.Tool); break;
    case TKeyCommand::FlipDimensionTextReverse: flipPanelBox(editor, panel.chkDms_TextReverse); break;
    case TKeyCommand::FlipDimensionArrowOnly: flipPanelBox(editor, panel.chkDms_ArrowOnly); break;
    case TKeyCommand::FlipDimensionSingleLine: flipPanelBox(editor, panel.chkDms_SingleLine); break;
    case TKeyCommand::FlipDimensionTextInside:
      // The box can be ticked only while "Single Line" is.
      if (panel.chkDms_SingleLine) flipPanelBox(editor, panel.chkDms_TextInside);
      break;
    case TKeyCommand::ToggleMeasuringRuler: actShowHideScaleExecute(editor); break;
    case TKeyCommand::ToggleIntersections: toggleIntersectionDisplay(editor); break;
    case TKeyCommand::ToggleRadialRepeatMode: toggleRadialRepeatMode(editor); break;
    case TKeyCommand::ClearAll: btnClearAllClick(editor); break;
    case TKeyCommand::ToggleGrid: actShowHideGridExecute(editor); break;
    case TKeyCommand::FixMeasuringRuler: fixMeasuringRuler(editor); break;
    case TKeyCommand::HideAllBezierSupportLines: hideAllBezierSupportLines(editor); break;
    case TKeyCommand::MoveSelection: nudgeSelection(editor, a.Step); break;
    case TKeyCommand::SeparateTemplate: actSeparateTemplateIntoShapesExecute(editor); break;
    case TKeyCommand::ConvertToPath: actConvertToPathExecute(editor); break;
    case TKeyCommand::ConvertACopyToPath: actConvertACopyToPathExecute(editor); break;
    // A run of steps is one undo step: the snapshot waits for the key's release.
    case TKeyCommand::ScaleSelection:
      // While the key repeats, each step scales the current result again: five steps of 1.01 give
      // a factor of about 1.051 and raise the counter by 5, and all of them wait for the same
      // release.
      scaleSelection(editor, a.Ratio, a.Ratio, false);
      ++editor.FUndoStore.FRequireSnapshotScale;
      editor.ui().refreshCanvas();
      break;
    case TKeyCommand::RotateSelection:
      rotateSelection(editor, a.Angle, false);
      ++editor.FUndoStore.FRequireSnapshotRotate;
      editor.ui().refreshCanvas();
      break;
    case TKeyCommand::ToggleBezierSupportLines: actShowHideBezierOffsetSupportExecute(editor); break;
    case TKeyCommand::ExtendOrTrimLines: actExtendOrTrimLinesExecute(editor); break;
    case TKeyCommand::EditSizeOrAngle: editSizeOrAngle(editor); break;
    case TKeyCommand::ToggleTracings: actShowHideTracingsExecute(editor); break;
    // The main window opens the parts repository window for this key.
    case TKeyCommand::OpenRepository: break;
  }
}

bool placesPasteFirst(TKeyCommand command) {
  // Says whether pasted shapes still following the pointer must be put down before the command
  // runs. Commands are listed by name without a default branch, so that a new one calls for a
  // decision here.
  switch (command) {
    // The selection replaced, reshaped or asked about.
    case TKeyCommand::ClearAll:
    case TKeyCommand::SeparateTemplate:
    case TKeyCommand::ConvertToPath:
    case TKeyCommand::ConvertACopyToPath:
    case TKeyCommand::ExtendOrTrimLines: return true;
    // The view and the display.
    case TKeyCommand::None:
    case TKeyCommand::ShowShift:
    case TKeyCommand::RefreshOnly:
    case TKeyCommand::Pan:
    case TKeyCommand::ToggleDimensionLines:
    case TKeyCommand::ToggleStitchSimulation:
    case TKeyCommand::TogglePrintAreas:
    case TKeyCommand::PlusKey:
    case TKeyCommand::MinusKey:
    case TKeyCommand::CycleStitchDisplay:
    case TKeyCommand::TogglePathDirections:
    case TKeyCommand::FlipDimensionTextReverse:
    case TKeyCommand::FlipDimensionArrowOnly:
    case TKeyCommand::FlipDimensionSingleLine:
    case TKeyCommand::FlipDimensionTextInside:
    case TKeyCommand::ToggleMeasuringRuler:
    case TKeyCommand::ToggleIntersections:
    case TKeyCommand::ToggleGrid:
    case TKeyCommand::ToggleTracings:
    case TKeyCommand::FixMeasuringRuler:
    case TKeyCommand::HideAllBezierSupportLines:
    case TKeyCommand::ToggleBezierSupportLines:
    case TKeyCommand::OpenRepository:
    // The commands that deal with the paste themselves.
    case TKeyCommand::SelectLineType:
    case TKeyCommand::DeleteSelection:
    case TKeyCommand::MoveSelection:
    case TKeyCommand::ScaleSelection:
    case TKeyCommand::RotateSelection:
    case TKeyCommand::ChooseTool:
    case TKeyCommand::ToggleRadialRepeatMode:
    case TKeyCommand::EditSizeOrAngle: return false;
  }
  // Reached only by a value that has no case above; the paste is then left alone.
  return false;
}

bool placesPasteFirst(const QString &action) {
  // This overload works the other way round from the one for key commands: it lists the
  // exceptions, and a name not found here places the paste first. So actSelectAll gives true and
  // actUndo gives false.
  static constexpr const char *kLeave[] = {
      // The view and the display.
      "actResetView", "actShowHideGrid", "actShowHideDimensionLines", "actShowHidePrintAreas", "actShowHideScale",
      "actShowHideStitchingSimulator", "actShowHideTracings", "FMiShowLintWarnings", "actSetGridBackgroundBlack",
      "actSetGridBackgroundWhite",
      // Copy changes nothing; the others end the paste their own way.
      "actCopyToClipboard", "actCutToClipboard", "actDeleteSelectedShapes", "actUndo", "actRedo",
      "actLinePaletteShowHide"};
  // Names are compared exactly, including case. A misspelt entry would not show up as an error;
  // its action would simply start putting the paste down.
  return std::none_of(std::begin(kLeave), std::end(kLeave), [&](const char *name) { return action == QLatin1String(name); });
}

void endPasteBeforeCommand(TEditor &editor, const QString &action) {
  // The call has to come before the named action is carried out, just as FormKeyDown settles the
  // paste before runKeyAction.
  if (placesPasteFirst(action)) dropPastedShapes(editor);
}

// Each test that applies returns at once, so one press ends one mode and leaves the others for the
// next press. The general cascade runs only when none of them applied.
void escapeKey(TEditor &editor, bool textBoxFocused) {
  // A pending scene of the tangent tool is dropped first, and the mode ends with it.
  if (const TTangentTool *tangent = findTangentTool(editor); tangent != nullptr && (tangent->Scene2 || tangent->Scene3)) {
    closeTangentPanel(editor);
    return;
  }
  if (editor.display().SelectNextStitchingHoleMode) {
    editor.display().SelectNextStitchingHoleMode = false;
    editor.ui().refreshCanvas();
    return;
  }
  TPointerState &p = editor.pointer();
  // An edge drag is checked before the text box, so Escape gives up the drag first even while the
  // box has the focus. Collected points and the selection go with it.
  if (p.FIsEdgeDragging) {
    p.FIsEdgeDragging = false;
    clearEdgeDragInfos(editor, p.FDraggingEdges);
    editor.tool().Clicked_Points.clear();
    deselectAll(editor);
    editor.ui().refreshCanvas();
    return;
  }
  if (textBoxFocused) {
    // Only the typing is taken back; returning here keeps the active tool and collected points out
    // of the cascade.
    cancelTextTyping(editor);
    return;
  }
  // During a shape drag Escape goes no further; pasted shapes that follow the pointer stay
  // where they are.
  if (p.FIsShapeDragging) {
    dropPastedShapes(editor);
    return;
  }
  escapeCascadeEnd(editor);
}

bool FormKeyDown(TEditor &editor, const TKeyInput &input) {
  bool handled = true;
  if (input.Key == TKey::Escape) {
    escapeKey(editor, input.TextBoxFocused);
  } else {
    const TKeyAction action = keyCommandOf(editor, input);
    // The paste is put down first so that the command finds the shapes at their final place.
    // Escape skips this step because escapeKey handles the paste itself.
    if (placesPasteFirst(action.Command)) dropPastedShapes(editor);
    runKeyAction(editor, action, input);
    // A key without a command is reported as not handled, so the caller can tell it apart. Escape
    // counts as handled whatever it ended.
    handled = action.Command != TKeyCommand::None;
  }
  // Both routes may have emptied the selection, for instance by Delete or by an Escape that
  // deselects, so this check comes after them.
  endPasteWithNothingSelected(editor);
  // Recorded for handled and unhandled keys alike.
  editor.pointer().FLastKey = static_cast<int>(input.Key);
  return handled;
}

void FormKeyUp(TEditor &editor, TKey key) {
  // The release of any key flushes the pending snapshots, not just that of the bracket. Letting go
  // of Ctrl first therefore already closes a run of scaling steps.
  flushPendingSnapshots(editor);
  if (key == TKey::Shift && hasShift(editor.pointer().FLastShiftState)) {
    // The whole stored state is cleared, so other modifiers saved with Shift are dropped too.
    editor.pointer().FLastShiftState = 0;
    editor.ui().refreshCanvas();
  }
}

namespace {

// Every command shortcut. The alignment and the layer commands all use Ctrl+Alt; where
// two commands once shared a key, the second has a free key next to it: hiding the other
// layers Ctrl+Alt+G (beside H, which aligns to the middle), duplicating the selection on
// the layer below Ctrl+Alt+S (beside D, which deletes the layer).
constexpr TActionShortcut kActionShortcuts[] = {
    {"actNewProject", "Ctrl+N"},
    {"actLoadProject", "Ctrl+O"},
    {"actSaveProject", "Ctrl+S"},
    {"actSaveProjectAs", "Ctrl+Shift+S"},
    {"actPrint", "Ctrl+P"},
    {"actClose", "Alt+F4"},
    {"actUndo", "Ctrl+Z"},
    {"actRedo", "Ctrl+Shift+Z"},
    {"actSelectAll", "Ctrl+A"},
    {"actDeselectAll", "Ctrl+D"},
    {"actBackToSelectMode", "Ctrl+B"},
    {"actCopyToClipboard", "Ctrl+C"},
    {"actCutToClipboard", "Ctrl+X"},
    {"actPasteFromClipboard", "Ctrl+V"},
    {"actCreateGroup", "Ctrl+G"},
    {"actUngroup", "Ctrl+U"},
    {"actResetView", "Ctrl+R"},
    {"actReversePath", "Ctrl+F"},
    {"actFlipHorizontally", "Ctrl+I"},
    {"actFlipVertically", "Ctrl+J"},
    {"actLineSymmetry", "Ctrl+L"},
    {"actMoveOrCopyWithSetDistance", "Ctrl+Shift+C"},
    {"actChangeStitchingHoleShape", "Ctrl+H"},
    {"actDeleteStitchingHolesOnSelectedPaths", "Ctrl+Del"},
    {"actDrawCommonTangent", "Ctrl+E"},
    {"actMirrorMandalaItem", "Ctrl+Y"},
    {"actShowHideDimensionLines", "F5"},
    {"actShowHideStitchingSimulator", "F6"},
    {"actShowHidePrintAreas", "F7"},
    {"actSeparateTemplateIntoShapes", "F8"},
    {"actConvertToPath", "F9"},
    {"actConvertACopyToPath", "F10"},
    {"actAlignLeft", "Ctrl+Alt+L"},
    {"actAlignRight", "Ctrl+Alt+R"},
    {"actAlignTop", "Ctrl+Alt+T"},
    {"actAlignBottom", "Ctrl+Alt+B"},
    {"actAlignMiddleH", "Ctrl+Alt+H"},
    {"actAlignMiddleV", "Ctrl+Alt+V"},
    {"actLayer_AddNewLayer", "Ctrl+Alt+N"},
    {"actLayer_ChangeName", "Ctrl+Alt+C"},
    {"actLayer_DeleteLayer", "Ctrl+Alt+D"},
    {"actLayer_MoveUp", "Ctrl+Alt+U"},
    {"actLayer_MoveDown", "Ctrl+Alt+J"},
    {"actLayer_MergeIntoBelow", "Ctrl+Alt+M"},
    {"actLayer_FlattenAllLayers", "Ctrl+Alt+F"},
    {"actLayer_HideOtherLayers", "Ctrl+Alt+G"},
    {"actLayer_ShowAllLayers", "Ctrl+Alt+A"},
    {"actLayer_IgnoreLayer", "Ctrl+Alt+I"},
    {"actLayer_MoveToAnotherLayer", "Ctrl+Alt+Q"},
    {"actLayer_MoveSelectedShapesToTheLayerBelow", "Ctrl+Alt+Y"},
    {"actLayer_DuplicateSelectedShapesOnBelowLayer", "Ctrl+Alt+S"},
    {"actLayer_HighlightShapesOnCurrentLayer", "Ctrl+Alt+E"},
};

}  // namespace

// The span points into a constant table with static lifetime, so callers may keep it.
std::span<const TActionShortcut> actionShortcuts() { return kActionShortcuts; }

std::optional<QString> shortcutOf(const QString &action) {
  // The name must match exactly. actUndo gives "Ctrl+Z", while actShowHideGrid has no row and
  // gives nullopt, although the G key reaches the same command through keyCommandOf.
  for (const TActionShortcut &row : kActionShortcuts)
    if (action == QLatin1String(row.Action)) return QString::fromLatin1(row.Keys);
  return std::nullopt;
}

}  // namespace quillon
