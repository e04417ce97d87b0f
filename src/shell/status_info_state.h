#pragma once
// The editor's part of the status-line code (tools/status_info.h): the information lines
// under the drawing, the shape they describe and the last count of selected shapes. Only
// the functions of tools/status_info.h change it; the window reads it.
#include <QString>

#include <vector>

namespace quillon {

// The information lines, as the editor keeps them.
struct TInfoTexts {
  QString ID;             // lblID
  QString Range;          // lblRange
  QString Length;         // lblLength
  QString NumOfStitches;  // lblNumOfStitches
  QString TotalLength;    // lblTotalLength
};

class TStatusInfoState {
 public:
  const TInfoTexts &texts() const { return FTexts; }
  // The selected shapes at the last count.
  int selectionCount() const { return FSelectionCount; }
  // The shape the ID, range and length lines describe; -1 for none.
  int infoShapeID() const { return FInfoShapeID; }
  // Whether the length and count lines report the last pricking (its count and pitch):
  // with nothing selected they keep that report until the next edit, undo or redo.
  bool showsPrickingReport() const { return FShowsPrickingReport; }
  // The report ends (a selection takes the lines over).
  void endPrickingReport() { FShowsPrickingReport = false; }
  // Whether the ID line holds a command's reply (the Bezier smoothing's): the selection
  // info leaves it there while the selection stays the one the command answered.
  bool holdsReply() const { return FHoldsReply; }
  // The reports end (an edit, undo or redo): the pricking report and a command's reply.
  // (A message held on the status line is the status line's: TEditorUi.)
  void endReports() {
    FShowsPrickingReport = false;
    FHoldsReply = false;
  }

 private:
  friend struct TStatusInfoAccess;
  TInfoTexts FTexts;
  int FSelectionCount = 0;
  int FInfoShapeID = -1;
  bool FShowsPrickingReport = false;
  bool FHoldsReply = false;
  QString FReply;                  // the reply the ID line holds
  std::vector<int> FReplySelection;  // the IDs of the shapes selected when it came
};

}  // namespace quillon
