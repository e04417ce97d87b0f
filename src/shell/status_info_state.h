#pragma once
// The editor's part of the status-line code (tools/status_info.h): the information lines
// under the drawing, the shape they describe and the last count of selected shapes. Only
// the functions of tools/status_info.h change it; the window reads it.
#include <QString>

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
  // The report ends (an edit, undo or redo).
  void endPrickingReport() { FShowsPrickingReport = false; }

 private:
  friend struct TStatusInfoAccess;
  TInfoTexts FTexts;
  int FSelectionCount = 0;
  int FInfoShapeID = -1;
  bool FShowsPrickingReport = false;
};

}  // namespace quillon
