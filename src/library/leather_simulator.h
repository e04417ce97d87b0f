#pragma once
// The leather simulator's commands: putting a leather of the catalog on the selected
// shapes (merging line chains into one closed outline where needed), turning and zooming
// the leather picture per shape, and the simulator tool button's steps.
//
// A shape wears a leather through its CatalogGUID, CatalogRotation and CatalogScale; the
// canvas fills a closed shape that wears one with the picture at true size.
#include <vector>

#include "platform/guid.h"

namespace quillon {

class TEditor;
class TQN_Path;

// The smallest picture scale the zoom commands leave; a scale of 0 or below cannot tile.
inline constexpr float kSmallestLeatherScale = 0.01f;

// A click on a leather swatch: `leather` is the leather's GUID, empty for the placeholder
// "-" (which takes the leather off). Selected closed outlines that do not wear this
// leather get it (rotation 0, scale 1); when none changed, the selected line chains (open
// ones closed by trimming copies) are merged into one new outline that wears it, the
// original shapes left as they are. Shows "ShapesNotClosed" when nothing could be dressed
// because a chain stayed open; with nothing selected that could wear a leather (and none
// wearing it already) the status line says what to select. Ends with one undo snapshot
// when anything changed.
void listItemLeatherClick(TEditor &editor, const TGUID &leather);

// Joins the shapes chain by chain into one new closed "OTHER" outline on the active
// layer, selected, and returns it. In radial-repeat mode the rotated copies of the outline
// enter the document instead and the result is null; null too when nothing can be joined.
TQN_Path *mergeShapesIntoOutline(TEditor &editor, const std::vector<TQN_Path *> &shapes);

// "Simulate with leather picture": merges each selected closed chain into an outline
// (no leather yet, left selected), then runs the tool button's steps.
void actSimulateWithLeatherPictureExecute(TEditor &editor);

// "Rotate leather image 90 dgrees clockwise".
void actLeatherSim_RotateImageExecute(TEditor &editor);

// The five zoom commands: `step` is the change in percent points (+1, +5, -1, -5) added
// to both scale components, 0 resets the scale to (1, 1). A scale never goes below
// kSmallestLeatherScale.
void leatherSimZoom(TEditor &editor, int step);
inline void actSim_ZoomIn1pctExecute(TEditor &editor) { leatherSimZoom(editor, 1); }
inline void actSim_ZoomIn5pctExecute(TEditor &editor) { leatherSimZoom(editor, 5); }
inline void actSim_ZoomOut1pctExecute(TEditor &editor) { leatherSimZoom(editor, -1); }
inline void actSim_ZoomOut5pctExecute(TEditor &editor) { leatherSimZoom(editor, -5); }
inline void actSim_ResetZoomExecute(TEditor &editor) { leatherSimZoom(editor, 0); }

// The tool button sbLeatherSimulator (also key U): the common tool switch to the
// simulator, the leather tab shown, the catalog export enabled, holes reordered for
// sewing when needed and the thread button placed.
void sbLeatherSimulatorClick(TEditor &editor);

}  // namespace quillon
