#pragma once
// The sewing order of the stitching holes: the chain of their stitch links (FPrevStitchID,
// FNextStitchID; -1 for none) that the stitch simulation draws the thread along.
//
// Holes laid in several passes or edited afterwards are put back in sewing order by
// reorderStitchesAlongShapes: each hole goes with the line, arc or Bezier it lies on (its
// host, stitching/hole_host.h), the holes of a host are sorted along it, hosts that meet
// end to end are walked one after the other, and consecutive holes are linked unless the
// gap between them is far larger than the usual spacing (so separate seams stay separate).
#include <vector>

namespace quillon {

class TDocument;
class TEditor;
class TQN_Path;
class TShapeList;

// A hole's host and its position along it (see holeParamOnHost); no host: null and 0.
struct THolePlace {
  TQN_Path *Host = nullptr;
  float Param = 0.0f;
};

// The hosts of the holes, in the order given: a first pass finds every hole's host
// without preferences and counts the holes each host got; a second pass finds them again
// with those counts as votes, so that a hole between two nearly equally near hosts goes
// with the one most holes chose.
std::vector<THolePlace> findHoleHosts(const TShapeList &doc, const std::vector<TQN_Path *> &holes);

// Orders the holes (shapes of the document) along their hosts and relinks every one of
// them: both links of each hole are overwritten. Hosts are walked from one whose start (or,
// walked backwards, end) touches no other host still to walk, on to the host that begins
// or ends within 0.05 mm of where the last one ended; holes without host follow by
// nearest neighbour. Consecutive holes are linked when their gap is at most three times
// the median spacing. A closed seam comes out open (its last hole not linked to the
// first). Returns the number of holes ordered, which is the number given.
int reorderStitchesAlongShapes(TDocument &document, const std::vector<TQN_Path *> &holes);

// The typical distance between neighbouring holes: the median, over a sample of about 200
// holes, of the distance from a hole to the nearest other one; 0 for fewer than two holes.
float medianHoleSpacing(const std::vector<TQN_Path *> &holes);

// Whether the links of the document's holes look broken: with at least three hole IDs, a
// link names a missing hole, a hole's next hole lies more than three median spacings
// away, or two holes without any link lie within two median spacings of each other.
bool isStitchOrderBroken(const TShapeList &shapes);

// When the order is broken, reorders every hole of the document; whether it did. The
// command ending's listener (tools/command_listeners.h) calls it, so that a repair is part
// of the state the command stores; showing the simulation calls it through
// repairStitchOrderOnView.
bool ensureStitchOrder(TDocument &document);
bool ensureStitchOrder(TEditor &editor);

// Whether the stitch simulation is on view, so that the sewing order matters for what the
// user sees: shown by the setting, the leather-simulator tool is on, or some shape always
// shows it.
bool isStitchSimulationInUse(const TEditor &editor);

// Puts a broken sewing order right while the simulation is on view, as a view of the
// document and no edit of the user's: no undo state and no change mark. The last stored
// state takes the new links (shell/undo.h: storeStitchLinksInLastState), so undoing the
// next command gives them back as relinked. Nothing when the simulation is not on view or
// the order is not broken. Whether it relinked holes.
bool repairStitchOrderOnView(TEditor &editor);

// Shows or hides the stitch simulation (the setting and the pricking panel's check box);
// switching it on puts a broken sewing order right (repairStitchOrderOnView). Whether
// it reordered holes.
bool setStitchSimulationShown(TEditor &editor, bool shown);
// The same switch without the repair, for a command that ends with an undo state of its
// own: its end puts a broken order right inside that state (the command ending's
// listener), and the state before keeps the links it stored.
void setStitchSimulationSwitch(TEditor &editor, bool shown);

// "Auto fix the stitching simulation order": reorders the selected holes (the holes of the
// selection without dots), then one undo step and a canvas refresh; nothing without a
// selected hole. Holes outside the selection keep their links.
void actFixStitchingOrderExecute(TEditor &editor);

}  // namespace quillon
