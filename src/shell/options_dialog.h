#pragma once
// The options dialog in core terms: the values its controls show, filled from the
// settings and applied back to them when the user confirms with OK. The number boxes take
// their ranges from shell/setting_ranges.h.
#include "shell/options.h"
#include "shell/setting_ranges.h"

namespace quillon {

class TEditor;

// One member per control of the options window, named after the control.
struct TOptionsDialogValues {
  bool rbAutoPitchFixed = false;
  bool rbAutoPitchAuto = true;
  bool chkForceFitLastPrick = true;
  double nbOP_AutoPitchPrecision = kAutoPitchPrecision.Default;    // 3 decimals
  double nbOP_AutoPitchSteps = kAutoPitchSteps.Default;            // whole numbers
  double nbOP_AutoPitchGapAllowance = kAutoPitchStopGap.Default;
  bool chkUseAutoSave = false;
  bool chkIncrementalSelection = false;
  bool chkOP_TrimUndoHistory = true;         // also enables nbOP_GuaranteedUndoSteps
  double nbOP_GuaranteedUndoSteps = kGuaranteedUndoSteps.Default;
  double nbPrintCalibrationX = kPrintCalibrationX.Default;
  double nbPrintCalibrationY = kPrintCalibrationY.Default;
  // The box-stitch distance, its range and decimals in the current unit, and that unit.
  double nbBoxStitchDistance = kBoxStitchDistance.Default;
  double BoxStitchDistanceMin = kBoxStitchDistance.Min;
  double BoxStitchDistanceMax = kBoxStitchDistance.Max;
  int BoxStitchDistanceDecimals = 2;
  TUnitMode BoxStitchDistanceUnit = umMM;
  bool chkOP_ReverseZoomDirection = false;
  bool chkOP_ReverseKeyboardPanDirection = true;
  bool rbUnitModeMetrics = true;
  bool rbUnitModeImperial = false;
  bool chkAutoDownload = false;
  bool chkNotifyNewImages = false;
};

// The controls' values from the settings. The box-stitch distance is shown in the
// current unit; the dialog's box for MentoriWithoutCtrl is not filled.
TOptionsDialogValues fillOptionsDialog(const TEditor &editor);

// Applies the values of a dialog closed with OK to the settings (each number taken into its
// setting's range, whole numbers rounded), then switches the unit
// when another one was chosen (the length format, the dimension precision box, a canvas
// refresh). Returns true when the unit changed, so the window can translate itself again
// and convert its number boxes.
bool applyOptionsDialog(TEditor &editor, const TOptionsDialogValues &values);

}  // namespace quillon
