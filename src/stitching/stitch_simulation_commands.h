#pragma once
// The switches of the stitch simulation: F6 and the View menu item, the pricking tab's
// "Show Stitches:", "Even" and "Odd" boxes, and the per-hole "always show" switch of the
// selection's pop-up menu.

namespace quillon {

class TEditor;

// F6 (also the View menu item): shows or hides the simulation for the whole document. A
// second call within 400 ms is taken as the key's repeat and does nothing. Showing it
// repairs a sewing order that looks broken first.
void actShowHideStitchingSimulatorExecute(TEditor &editor);

// A change of any of the three boxes of the pricking tab (the panel values hold their
// ticks): the simulation follows "Show Stitches:"; "Even" and "Odd" only repaint.
void chkShowStitchPatternChange(TEditor &editor);

// Inverts "always show the stitch simulation" of every selected stitching hole, as one
// undo step; nothing without a selected hole.
void actToggleAlwaysShowStitchSimulatorExecute(TEditor &editor);

}  // namespace quillon
