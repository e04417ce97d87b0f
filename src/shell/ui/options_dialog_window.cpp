/*
 * Builds the options window and carries a TOptionsDialogValues into its controls and back out. The
 * constructor only creates the controls, and each caption is looked up with the key that also
 * becomes its widget's object name. execute runs one session: it fills the controls from the
 * editor's settings, shows the window modally and, on OK alone, hands what the controls hold to
 * applyOptionsDialog. setValues and values mirror each other, so a new option needs a line in both
 * besides its control.
 */
#include "shell/ui/options_dialog_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/editor.h"
#include "shell/setting_ranges.h"
#include "shell/ui/number_box.h"
#include "shell/ui/widget_names.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/language_ui.h"

namespace quillon {

namespace {

// A number box for a setting, with the setting's range.
template <class Box>
Box *numberBox(Box *box, const char *name, const TSettingRange &setting, int decimals) {
  // Calls only what QDoubleSpinBox and TNumberBox have in common and returns the box with its own
  // type, so one helper fills members of either type. The caller has already given the box its
  // parent.
  named(box, name);
  box->setDecimals(decimals);
  // Qt rounds both limits to the decimals in force, which is why the decimals are set first.
  box->setRange(setting.Min, setting.Max);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return box;
}

// The same with typed arithmetic: Enter evaluates the box's text; a text that is not
// arithmetic is reported in an error box and the box keeps its value.
TNumberBox *arithmeticBox(QDialog *dialog, QWidget *parent, const char *name, const TSettingRange &setting,
                          int decimals, bool holdsLength = false) {
  // The group owns the box, while the dialog is what evaluateOnEnter gets. Of the boxes made here
  // only nbBoxStitchDistance passes holdsLength as true; the others hold plain numbers that no
  // change of unit converts.
  TNumberBox *box = numberBox(new TNumberBox(parent, holdsLength), name, setting, decimals);
  evaluateOnEnter(box, dialog);
  return box;
}

}  // namespace

// Makes the widgets without any setting in them: what they show before setValues runs is only Qt's
// start state. Each widget gets a Qt parent and is deleted with it, so the member pointers are
// never deleted by hand and must not be used after the dialog is gone.
TfrmOptions::TfrmOptions(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(phrase(this, "frmOptions"));
  auto *layout = new QVBoxLayout(this);
  // Two columns of groups, so that the dialog with its title bar fits a screen 768 px high:
  // pricking and editing on the left, printing, unit and leather images on the right.
  auto *columns = new QHBoxLayout;
  // Created without a parent: addLayout below takes both columns over, and through them the dialog
  // owns the layouts.
  auto *left = new QVBoxLayout;
  auto *right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  layout->addLayout(columns);

  // Pricking.
  auto *pitchGroup = named(new QGroupBox(phrase(this, "gbOP_AutoPitchParameters"), this), "gbOP_AutoPitchParameters");
  auto *pitchLayout = new QFormLayout(pitchGroup);
  // The two radio buttons get a container of their own because Qt makes radio buttons with the
  // same parent exclude each other. It also lets the pair stand as one row of the form.
  auto *pitchModes = new QWidget(pitchGroup);
  auto *pitchModesLayout = new QHBoxLayout(pitchModes);
  pitchModesLayout->setContentsMargins(0, 0, 0, 0);
  rbAutoPitchAuto = named(new QRadioButton(phrase(this, "rbAutoPitchAuto"), pitchModes), "rbAutoPitchAuto");
  rbAutoPitchFixed = named(new QRadioButton(phrase(this, "rbAutoPitchFixed"), pitchModes), "rbAutoPitchFixed");
  pitchModesLayout->addWidget(rbAutoPitchAuto);
  pitchModesLayout->addWidget(rbAutoPitchFixed);
  pitchLayout->addRow(pitchModes);
  chkForceFitLastPrick =
      named(new QCheckBox(phrase(this, "chkForceFitLastPrick"), pitchGroup), "chkForceFitLastPrick");
  pitchLayout->addRow(chkForceFitLastPrick);
  nbOP_AutoPitchPrecision = arithmeticBox(this, pitchGroup, "nbOP_AutoPitchPrecision", kAutoPitchPrecision, 3);
  pitchLayout->addRow(named(new QLabel(phrase(this, "lblOP_AutoPitchPrecision"), pitchGroup), "lblOP_AutoPitchPrecision"), nbOP_AutoPitchPrecision);
  // With 0 decimals the box takes whole numbers only, although its value is still read as a
  // double.
  nbOP_AutoPitchSteps = arithmeticBox(this, pitchGroup, "nbOP_AutoPitchSteps", kAutoPitchSteps, 0);
  pitchLayout->addRow(named(new QLabel(phrase(this, "lblOP_AutoPitchSteps"), pitchGroup), "lblOP_AutoPitchSteps"), nbOP_AutoPitchSteps);
  nbOP_AutoPitchGapAllowance = arithmeticBox(this, pitchGroup, "nbOP_AutoPitchGapAllowance", kAutoPitchStopGap, 2);
  pitchLayout->addRow(named(new QLabel(phrase(this, "lblOP_AutoPitchGapAllowance"), pitchGroup), "lblOP_AutoPitchGapAllowance"), nbOP_AutoPitchGapAllowance);
  // The range and decimals given here are only a start: setValues replaces them, together with the
  // unit, by those that come with the distance.
  nbBoxStitchDistance = arithmeticBox(this, pitchGroup, "nbBoxStitchDistance", kBoxStitchDistance, 2, true);
  auto *searchDistance =
      named(new QLabel(phrase(this, "lblBoxStitchSearchDistance"), pitchGroup), "lblBoxStitchSearchDistance");
  searchDistance->setProperty(kNamesLengthUnitProperty, true);  // "(mm)" names the box's unit
  pitchLayout->addRow(searchDistance, nbBoxStitchDistance);
  left->addWidget(pitchGroup);

  // Editing.
  auto *editGroup = named(new QGroupBox(phrase(this, "gbOP_EditOptions"), this), "gbOP_EditOptions");
  auto *editLayout = new QFormLayout(editGroup);
  chkUseAutoSave = named(new QCheckBox(phrase(this, "chkUseAutoSave"), editGroup), "chkUseAutoSave");
  editLayout->addRow(chkUseAutoSave);
  chkIncrementalSelection =
      named(new QCheckBox(phrase(this, "chkIncrementalSelection"), editGroup), "chkIncrementalSelection");
  editLayout->addRow(chkIncrementalSelection);
  chkOP_TrimUndoHistory =
      named(new QCheckBox(phrase(this, "chkOP_TrimUndoHistory"), editGroup), "chkOP_TrimUndoHistory");
  editLayout->addRow(chkOP_TrimUndoHistory);
  // Kept as a member, unlike the other labels, because updateUndoStepsEnabled greys it together
  // with its box.
  lblOP_GuaranteedUndoSteps =
      named(new QLabel(phrase(this, "lblOP_GuaranteedUndoSteps"), editGroup), "lblOP_GuaranteedUndoSteps");
  // The one number here in a plain spin box, without typed arithmetic.
  nbOP_GuaranteedUndoSteps = numberBox(new QDoubleSpinBox(editGroup), "nbOP_GuaranteedUndoSteps", kGuaranteedUndoSteps, 0);
  editLayout->addRow(lblOP_GuaranteedUndoSteps, nbOP_GuaranteedUndoSteps);
  chkOP_ReverseZoomDirection =
      named(new QCheckBox(phrase(this, "chkOP_ReverseZoomDirection"), editGroup), "chkOP_ReverseZoomDirection");
  editLayout->addRow(chkOP_ReverseZoomDirection);
  chkOP_ReverseKeyboardPanDirection = named(
      new QCheckBox(phrase(this, "chkOP_ReverseKeyboardPanDirection"), editGroup), "chkOP_ReverseKeyboardPanDirection");
  editLayout->addRow(chkOP_ReverseKeyboardPanDirection);
  left->addWidget(editGroup);
  // Takes up the spare height when the other column is taller, so the groups stay at the top
  // instead of being pulled apart.
  left->addStretch(1);

  // Printing.
  auto *printGroup = named(new QGroupBox(phrase(this, "gbOP_PrintCalibration"), this), "gbOP_PrintCalibration");
  auto *printLayout = new QFormLayout(printGroup);
  nbPrintCalibrationX = arithmeticBox(this, printGroup, "nbPrintCalibrationX", kPrintCalibrationX, 2);
  printLayout->addRow(named(new QLabel(phrase(this, "lblOP_ActualScaleLengthX"), printGroup), "lblOP_ActualScaleLengthX"), nbPrintCalibrationX);
  nbPrintCalibrationY = arithmeticBox(this, printGroup, "nbPrintCalibrationY", kPrintCalibrationY, 2);
  printLayout->addRow(named(new QLabel(phrase(this, "lblOP_ActualScaleLengthY"), printGroup), "lblOP_ActualScaleLengthY"), nbPrintCalibrationY);
  right->addWidget(printGroup);

  // Unit.
  auto *unitGroup = named(new QGroupBox(phrase(this, "gbOP_Unit"), this), "gbOP_Unit");
  auto *unitLayout = new QHBoxLayout(unitGroup);
  rbUnitModeMetrics = named(new QRadioButton(phrase(this, "rbUnitModeMetrics"), unitGroup), "rbUnitModeMetrics");
  rbUnitModeImperial = named(new QRadioButton(phrase(this, "rbUnitModeImperial"), unitGroup), "rbUnitModeImperial");
  unitLayout->addWidget(rbUnitModeMetrics);
  unitLayout->addWidget(rbUnitModeImperial);
  right->addWidget(unitGroup);

  // Leather images.
  auto *imageGroup = named(new QGroupBox(phrase(this, "groupLeatherSim"), this), "groupLeatherSim");
  auto *imageLayout = new QVBoxLayout(imageGroup);
  chkAutoDownload = named(new QCheckBox(phrase(this, "chkAutoDownload"), imageGroup), "chkAutoDownload");
  chkNotifyNewImages =
      named(new QCheckBox(phrase(this, "chkNotifyNewImages"), imageGroup), "chkNotifyNewImages");
  imageLayout->addWidget(chkAutoDownload);
  imageLayout->addWidget(chkNotifyNewImages);
  right->addWidget(imageGroup);
  right->addStretch(1);

  // OK and Cancel merely end the exec() in execute with Accepted or Rejected. No setting is
  // changed from here.
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(chkOP_TrimUndoHistory, &QCheckBox::toggled, this, [this] { updateUndoStepsEnabled(); });
  // A click into a calibration box selects its whole text.
  nbPrintCalibrationX->setSelectAllOnClick(true);
  nbPrintCalibrationY->setSelectAllOnClick(true);
}

TfrmOptions::~TfrmOptions() = default;

// Reads the check box itself, so it may run at any time after the constructor. A disabled box
// keeps its number, and values still reports it.
void TfrmOptions::updateUndoStepsEnabled() {
  const bool on = chkOP_TrimUndoHistory->isChecked();
  nbOP_GuaranteedUndoSteps->setEnabled(on);
  lblOP_GuaranteedUndoSteps->setEnabled(on);
}

// Changes only the controls, not the editor. Every control is written, so nothing is left from an
// earlier showing that ended with Cancel.
void TfrmOptions::setValues(const TOptionsDialogValues &v) {
  // Qt ignores setChecked(false) on the checked button of an exclusive pair; it goes off when its
  // partner is checked. So one of the two values has to be true: with both false the previous
  // choice would stay, with both true the one set last would win.
  rbAutoPitchFixed->setChecked(v.rbAutoPitchFixed);
  rbAutoPitchAuto->setChecked(v.rbAutoPitchAuto);
  chkForceFitLastPrick->setChecked(v.chkForceFitLastPrick);
  nbOP_AutoPitchPrecision->setValue(v.nbOP_AutoPitchPrecision);
  nbOP_AutoPitchSteps->setValue(v.nbOP_AutoPitchSteps);
  nbOP_AutoPitchGapAllowance->setValue(v.nbOP_AutoPitchGapAllowance);
  chkUseAutoSave->setChecked(v.chkUseAutoSave);
  chkIncrementalSelection->setChecked(v.chkIncrementalSelection);
  chkOP_TrimUndoHistory->setChecked(v.chkOP_TrimUndoHistory);
  nbOP_GuaranteedUndoSteps->setValue(v.nbOP_GuaranteedUndoSteps);
  nbPrintCalibrationX->setValue(v.nbPrintCalibrationX);
  nbPrintCalibrationY->setValue(v.nbPrintCalibrationY);
  // Unit, decimals and range come before the value, because setValue rounds to the decimals and
  // clips to the range in force at that moment. If the box still had a maximum of 10, a distance
  // of 25.4 would end up as 10.
  nbBoxStitchDistance->SetLengthUnit(v.BoxStitchDistanceUnit);
  nbBoxStitchDistance->setDecimals(v.BoxStitchDistanceDecimals);
  nbBoxStitchDistance->setRange(v.BoxStitchDistanceMin, v.BoxStitchDistanceMax);
  nbBoxStitchDistance->setValue(v.nbBoxStitchDistance);
  chkOP_ReverseZoomDirection->setChecked(v.chkOP_ReverseZoomDirection);
  chkOP_ReverseKeyboardPanDirection->setChecked(v.chkOP_ReverseKeyboardPanDirection);
  rbUnitModeMetrics->setChecked(v.rbUnitModeMetrics);
  rbUnitModeImperial->setChecked(v.rbUnitModeImperial);
  chkAutoDownload->setChecked(v.chkAutoDownload);
  chkNotifyNewImages->setChecked(v.chkNotifyNewImages);
  // Needed besides the toggled connection, since Qt sends toggled only when the state changes. A
  // new window starts unticked, so filling it with an unticked value sends nothing and the step
  // box would stay enabled.
  updateUndoStepsEnabled();
}

// Reads every control, disabled ones included, and changes nothing, so it can be called more than
// once.
TOptionsDialogValues TfrmOptions::values() const {
  TOptionsDialogValues v;
  v.rbAutoPitchFixed = rbAutoPitchFixed->isChecked();
  v.rbAutoPitchAuto = rbAutoPitchAuto->isChecked();
  v.chkForceFitLastPrick = chkForceFitLastPrick->isChecked();
  v.nbOP_AutoPitchPrecision = nbOP_AutoPitchPrecision->value();
  v.nbOP_AutoPitchSteps = nbOP_AutoPitchSteps->value();
  v.nbOP_AutoPitchGapAllowance = nbOP_AutoPitchGapAllowance->value();
  v.chkUseAutoSave = chkUseAutoSave->isChecked();
  v.chkIncrementalSelection = chkIncrementalSelection->isChecked();
  v.chkOP_TrimUndoHistory = chkOP_TrimUndoHistory->isChecked();
  v.nbOP_GuaranteedUndoSteps = nbOP_GuaranteedUndoSteps->value();
  v.nbPrintCalibrationX = nbPrintCalibrationX->value();
  v.nbPrintCalibrationY = nbPrintCalibrationY->value();
  v.nbBoxStitchDistance = nbBoxStitchDistance->value();
  // Limits, decimals and unit travel with the distance, because the number alone does not tell
  // which unit it is in.
  v.BoxStitchDistanceMin = nbBoxStitchDistance->minimum();
  v.BoxStitchDistanceMax = nbBoxStitchDistance->maximum();
  v.BoxStitchDistanceDecimals = nbBoxStitchDistance->decimals();
  v.BoxStitchDistanceUnit = nbBoxStitchDistance->LengthUnit();
  v.chkOP_ReverseZoomDirection = chkOP_ReverseZoomDirection->isChecked();
  v.chkOP_ReverseKeyboardPanDirection = chkOP_ReverseKeyboardPanDirection->isChecked();
  v.rbUnitModeMetrics = rbUnitModeMetrics->isChecked();
  v.rbUnitModeImperial = rbUnitModeImperial->isChecked();
  v.chkAutoDownload = chkAutoDownload->isChecked();
  v.chkNotifyNewImages = chkNotifyNewImages->isChecked();
  return v;
}

// Refills the controls on every call, so one window can be shown repeatedly. The result reports
// OK, not whether a setting changed; unitChanged is cleared first, so after Cancel it reads false.
bool TfrmOptions::execute(TEditor &editor, bool *unitChanged) {
  if (unitChanged) *unitChanged = false;
  setValues(fillOptionsDialog(editor));
  // Blocks until the window closes. Escape and the title bar's close button count as Cancel here.
  if (exec() != QDialog::Accepted) return false;
  const bool changed = applyOptionsDialog(editor, values());
  if (unitChanged) *unitChanged = changed;
  return true;
}

}  // namespace quillon
