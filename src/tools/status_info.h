#pragma once
// What the main window shows about the selection and the pointer: the enabling of the
// commands that follow the selection, the information lines under the drawing (lblID,
// lblRange, lblLength, lblNumOfStitches, lblTotalLength) and the status line (lblStatus).
// The texts are computed here and kept in the editor (shell/status_info_state.h), which
// only the functions here change; the window shows them when told through TEditorUi
// (showInfo, applySelectionActions, setStatusText).
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include "shell/status_info_state.h"

namespace quillon {

class TEditor;
class TQN_Path;

// The editor's information lines.
TInfoTexts infoTextsOf(const TEditor &editor);
// A length in the unit of the settings, with the unit's suffix.
QString lengthWithUnit(const TEditor &editor, double mm);
// Hands the editor's information lines to the window.
void showInfoTexts(TEditor &editor);
// One information line as a command words it; showInfoTexts then hands the lines to the
// window.
void setInfoIDText(TEditor &editor, const QString &text);
void setInfoRangeText(TEditor &editor, const QString &text);
void setInfoLengthText(TEditor &editor, const QString &text);
void setInfoNumOfStitchesText(TEditor &editor, const QString &text);
// The length and count lines now report a pricking: with nothing selected they keep it until
// the next edit, undo or redo.
void keepPrickingReport(TEditor &editor);
// A command's reply on the ID line (lblID), handed to the window: the selection info leaves
// it there while the same shapes stay selected, until the next edit, undo or redo.
void showCommandReply(TEditor &editor, const QString &text);

// The enabling that updateSelectionInfo derives, one member per command or control,
// named after it. A member without a value is not decided here (its subsystem decides)
// and keeps its current state.
struct TSelectionActions {
  bool actConvertToPath = false;
  bool actCountNumOfStitchingHolesOnSelectedPaths = false;
  bool actCopyToClipboard = false;
  bool actCutToClipboard = false;
  bool actFlipHorizontally = false;
  bool actFlipVertically = false;
  bool actDeleteSelectedShapes = false;
  bool actAlignLeft = false;
  bool actAlignRight = false;
  bool actAlignTop = false;
  bool actAlignBottom = false;
  bool actAlignMiddleH = false;
  bool actAlignMiddleV = false;
  bool actDeleteStitchingHolesOnSelectedPaths = true;
  bool actPasteFromClipboard = true;
  bool actConvertArcToBezier = false;
  bool actSeparateTemplateIntoShapes = false;
  bool actChangeStitchingHoleShape = false;
  bool actSelectNextStitchingHole = false;
  bool actEndsStitchHere = false;
  bool actUndo = false;
  bool actRedo = false;
  bool btnLineSymmetry = false;
  bool actUngroup = false;
  bool actCreateGroup = false;
  bool actLeatherSim_RotateImage = false;
  bool actSim_ZoomIn1pct = false;
  bool actSim_ZoomIn5pct = false;
  bool actSim_ZoomOut1pct = false;
  bool actSim_ZoomOut5pct = false;
  bool actSim_ResetZoom = false;
  bool actShowHideBeizerOffsetSupportLInes = false;
  bool actExtendOrTrimLines = false;
  bool actEditLineAngle = false;
  bool actMirrorMandalaItem = false;
  bool actLayer_ActivateLayerOfSelectedShape = false;
  bool actLayer_MoveSelectedShapesToTheLayerBelow = false;
  bool actLayer_DuplicateSelectedShapesOnBelowLayer = false;
  std::optional<bool> actSimulateWithLeatherPicture;

  // Calls f(object name, enabled) for every member that has a value, in member order.
  void forEach(const std::function<void(const QString &, bool)> &f) const;
};

// The enabling for the current selection and undo state. Recounts the selected shapes
// (TStatusInfoState::selectionCount).
TSelectionActions computeSelectionActions(TEditor &editor);

// Re-derives the enabling (handed to the window) and the total-length line; with no
// line, curve, ellipse or arc selected it also clears the shape lines and shows the ID,
// line type and colour of the last selected shape, except that with nothing selected at
// all the length and count lines keep the last pricking's report (which any selection
// ends). With one selected, the ID, range and
// length lines are filled again from the selection as it is now (the shape last shown
// while it stays selected, else the last selected one with a length), so they follow
// every command. The window is told both.
void updateSelectionInfo(TEditor &editor);

// The ID, range and length lines of one shape, which becomes the shape the lines follow
// (TStatusInfoState::infoShapeID); the window is told. The ID line starts with "(Sel=n) " when n shapes,
// more than one, are selected.
void showShapeInfo(TEditor &editor, const TQN_Path &shape);
// The same lines, without telling the window or remembering the shape.
void fillShapeInfo(TEditor &editor, const TQN_Path &shape);

// With exactly two selected lines: every joint of the two puts their angle in front of
// the ID line ("Angle=90.00 degree, "). The window is told when the line changed.
void showLineAngleInfo(TEditor &editor);
// The same without telling the window; true when the ID line changed.
bool prefixLineAngle(TEditor &editor);

// How long a message that tells the user what to do stays on the status line, unless a
// command comes first.
inline constexpr std::chrono::seconds kHeldMessageTime{5};
// A message that tells the user what to do (how to ungroup an import, how to prick an
// outline): written to the status line and held there for kHeldMessageTime, or until the
// next command (endHeldMessage, or any edit, undo or redo) ends it. No other write takes
// the line meanwhile (TEditorUi::setStatusText drops it): not the pointer's position, not
// the auto-save, not another command's report. A newer held message replaces it.
void showHeldMessage(TEditor &editor, const QString &text);
// A command begins: the message held gives way.
void endHeldMessage(TEditor &editor);
// Holds the message that `write` puts on the status line, as showHeldMessage holds its
// text (a message held before gives way to it): for notices worded by the code that
// writes them (shell/text_cut_notice.h). `write` must write the line.
void holdWrittenMessage(TEditor &editor, const std::function<void()> &write);

// The status line for the pointer at the drawing-box pixel (x, y):
// "Scale 12.34, Pos: (x, y)" with the sticky point when there is one (then "<Sticky>"
// follows), and the waiting coalesced changes after ";  ".
QString statusBarText(const TEditor &editor, float x, float y);
// Writes it to the status line (unless the line holds a message: showHeldMessage).
void updateStatusBar(TEditor &editor, float x, float y);

}  // namespace quillon
