#pragma once
// The switches of the stitch simulation: F6 and the View menu item, the pricking tab's
// "Show Stitches:", "Even" and "Odd" boxes, the leather tab's "Hide drawing lines" box, and
// the per-hole "always show" switch of the selection's pop-up menu.

namespace quillon {

class TEditor;

// F6 (also the View menu item): shows or hides the simulation for the whole document. A
// second call within 400 ms is taken as the key's repeat and does nothing. Showing it
// repairs a sewing order that looks broken first.
void actShowHideStitchingSimulatorExecute(TEditor &editor);

// A change of any of the three boxes of the pricking tab (the panel values hold their
// ticks): the simulation follows "Show Stitches:"; "Even" and "Odd" only repaint.
void chkShowStitchPatternChange(TEditor &editor);

// "Hide drawing lines" (chkHideStrokeLines): the drawing lines are hidden exactly while
// the box is ticked and the leather-simulator tool is down. The new value is stored and
// the canvas repainted only when it changed; whether it changed.
bool updateHideStrokeLines(TEditor &editor, bool boxTicked);

// Inverts "always show the stitch simulation" of every selected stitching hole, as one
// undo step; nothing without a selected hole.
void actToggleAlwaysShowStitchSimulatorExecute(TEditor &editor);

}  // namespace quillon
