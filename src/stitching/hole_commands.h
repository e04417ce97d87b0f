#pragma once
// The commands on the stitching holes of a drawing as a whole: counting and deleting the
// holes that lie on the selected paths, ending a seam after a hole, and the mode in which
// the user clicks holes one after another to set their sewing order.
namespace quillon {

class TEditor;

// Count: the holes on the selected paths (dots and holes of the selection are not paths)
// are counted, the count goes to the info row, and an information box shows
// "Number of stitching holes: " followed by it. The drawing does not change.
void actCountNumOfStitchingHolesOnSelectedPathsExecute(TEditor &editor);

// Deletes the holes that lie on the selected paths (visible layers only), repairs the
// sewing links of the holes that stay and takes one undo step; nothing changes and no
// step is taken when no hole lies on them. The number of holes deleted.
int deleteHolesOfSelectedPaths(TEditor &editor);
// The command (Ctrl+Delete): deleteHolesOfSelectedPaths, then the selection's info row and
// command enabling are brought up to date.
void actDeleteStitchingHolesOnSelectedPathsExecute(TEditor &editor);

// Ends stitch here: every selected hole loses its forward link, and the hole that
// followed it its backward link, so the seam ends at the selected hole. Always one undo
// step and a canvas refresh.
void actEndsStitchHereExecute(TEditor &editor);

// Specify the next stitching hole: the select-next mode goes on, the stitch simulation is
// shown, and the first selected hole becomes the hole the next click links to
// (FLastStitch; unchanged without a selected hole).
void actSelectNextStitchingHoleExecute(TEditor &editor);

}  // namespace quillon
