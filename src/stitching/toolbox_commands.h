#pragma once
// The commands behind the pricking-iron toolbox: reading the prong counts typed as text,
// adding, deleting and reordering the editor's iron groups, and punching stitching holes
// again with an iron.
#include <QString>

#include <vector>

namespace quillon {

class TEditor;
class TPrickingIron;
class TPrickingIronGroup;

// Prong counts typed as text: pieces separated by every blank and every comma. Each piece
// must be an integer (optional sign, then decimal digits or hexadecimal digits after "$",
// "0x" or "x"); an empty piece (two separators in a row, a leading or trailing one) is
// not. The counts start with 1, followed by every piece's value not yet listed, in the
// order typed. An empty text gives {1}. On failure ErrorKey names the message:
// "bladeformaterror" for a piece that is not an integer, "bladeformaterror2" for a count
// of 0 or less (the first failing piece decides), and Counts is empty.
struct TBladeCounts {
  std::vector<int> Counts;
  QString ErrorKey;
};
TBladeCounts parseBladeCounts(const QString &text);
// The counts joined by single blanks ("1 2 4 6").
QString bladeCountsText(const std::vector<int> &counts);

// Appends a new group that is not built in, with a default iron ("Unknown", French,
// pitch 4, 1 x 2 mm at 45 degrees, one prong), and returns it.
TPrickingIronGroup *addNewPrickingIronGroup(TEditor &editor);
// Takes a group that is not built in out of the editor's groups (its iron stays alive for
// the holes punched with it). False, changing nothing, for a built-in group or one that
// is not in the list.
bool deletePrickingIronGroup(TEditor &editor, const TPrickingIronGroup *group);
// Moves the group at `from` to `to`; false, changing nothing, when either is outside the
// list.
bool movePrickingIronGroup(TEditor &editor, int from, int to);

// Punches every selected stitching hole again, in document order, at its own centre and
// rotation with `iron` (its own iron when `iron` is null) and the inversion `inverted`.
// When a hole was punched, the canvas is refreshed and one undo step taken. The number of
// holes punched.
int repunchSelectedHoles(TEditor &editor, TPrickingIron *iron, bool inverted);
// Punches every stitching hole of the document again with its own iron, inversion and
// rotation, so that changed iron values show on every hole; refreshes the canvas, takes
// no undo step. A hole without a usable iron keeps its outline.
void applyStitchingHoleShape(TEditor &editor);

// Writes the groups file after the groups were changed; a failure is shown to the user
// in a message box ("prickingIronsNotSaved") and the old file stays.
void savePrickingIronGroupsAfterChange(TEditor &editor);

}  // namespace quillon
