/*
 * Turns user actions on the stitch simulation into stored switches and repaints the canvas. F6 and
 * the tab's boxes both go through setStitchSimulationShown, which keeps option and panel equal and
 * may relink holes, so the repaint comes after it. The per-hole switch edits shapes instead and
 * ends as a command.
 */
#include "stitching/stitch_simulation_commands.h"

#include <QString>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/throttle.h"
#include "shell/undo.h"
#include "stitching/sewing_order.h"

namespace quillon {

namespace {

// The time within which a second F6 counts as the key's repeat.
constexpr int kF6RepeatMs = 400;

}  // namespace

void actShowHideStitchingSimulatorExecute(TEditor &editor) {
  // The option is inverted below, so without this a held key would flip the simulation on and off.
  if (isThrottled(editor, QStringLiteral("F6"), kF6RepeatMs)) return;
  setStitchSimulationShown(editor, !editor.options().ShowStitchPattern);
  editor.ui().refreshCanvas();
}

bool updateHideStrokeLines(TEditor &editor, bool boxTicked) {
  const bool hide = boxTicked && editor.tool().FTool == TTool::LeatherSimulator;
  if (hide == editor.display().HideStrokeLines) return false;
  editor.display().HideStrokeLines = hide;
  editor.ui().refreshCanvas();
  return true;
}

void chkShowStitchPatternChange(TEditor &editor) {
  setStitchSimulationShown(editor, editor.panel().ShowStitchPattern);
  editor.ui().refreshCanvas();
}

void actToggleAlwaysShowStitchSimulatorExecute(TEditor &editor) {
  bool changed = false;
  for (TQN_Path *s : getSelectedPaths(editor, false, false)) {
    if (!s->isKind(TShapeKind::Hole)) continue;
    s->FAlwaysShowStitchSimulator = !s->FAlwaysShowStitchSimulator;
    changed = true;
  }
  if (!changed) return;
  // This tally helps decide whether the simulation is in use, so it is renewed before the repaint
  // and the command's end.
  editor.doc().PathList().countNumOfAlwaysShowStitchSimulator();
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

}  // namespace quillon
