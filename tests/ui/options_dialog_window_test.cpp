/*
 * Checks the options form on its own and then together with an editor. The first three tests fill
 * a form through setValues() or switch its controls directly, then look at the child widgets or at
 * what values() returns. The last one hands an editor to execute() and answers the running dialog
 * from a zero timer, once with reject() and once with accept(). Each test builds its own form, but
 * within the last test both runs share one form and one editor, so their order matters.
 */
#include "shell/ui/options_dialog_window.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/setting_ranges.h"

namespace quillon {
namespace {

const QStringList kNoDocument{QStringLiteral("--instance-id"), QStringLiteral("1")};

TEST(OptionsWindow, ControlsCarryTheirNamesAndTheRangesTheSettingsAreReadInto) {
  TfrmOptions form;
  // Pointers to the range constants themselves: a changed range needs no edit here, but the form's
  // box has to follow it.
  const std::pair<const char *, const TSettingRange *> boxes[] = {
      {"nbOP_AutoPitchPrecision", &kAutoPitchPrecision},   {"nbOP_AutoPitchSteps", &kAutoPitchSteps},
      {"nbOP_AutoPitchGapAllowance", &kAutoPitchStopGap}, {"nbOP_GuaranteedUndoSteps", &kGuaranteedUndoSteps},
      {"nbPrintCalibrationX", &kPrintCalibrationX},       {"nbPrintCalibrationY", &kPrintCalibrationY},
      {"nbBoxStitchDistance", &kBoxStitchDistance},
  };
  for (const auto &[name, setting] : boxes) {
    auto *box = form.findChild<QDoubleSpinBox *>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    EXPECT_DOUBLE_EQ(box->minimum(), setting->Min) << name;
    EXPECT_DOUBLE_EQ(box->maximum(), setting->Max) << name;
    // Checked both ways: a whole-number setting gets a box without decimals, any other gets at
    // least one.
    EXPECT_EQ(box->decimals() == 0, setting->Whole) << name;
  }
  // The box-stitch distance shows inches with the range converted.
  TOptionsDialogValues inches;
  inches.BoxStitchDistanceMin = kBoxStitchDistance.Min / 25.4;
  inches.BoxStitchDistanceMax = kBoxStitchDistance.Max / 25.4;
  inches.BoxStitchDistanceDecimals = 6;
  form.setValues(inches);
  // QDoubleSpinBox rounds its limits to its number of decimals, so the expected limit is rounded
  // to six places too. setValues() therefore has to set the decimals before the range, or digits
  // would be lost.
  EXPECT_DOUBLE_EQ(form.nbBoxStitchDistance->minimum(), std::round(kBoxStitchDistance.Min / 25.4 * 1e6) / 1e6);
  EXPECT_DOUBLE_EQ(form.nbBoxStitchDistance->maximum(), std::round(kBoxStitchDistance.Max / 25.4 * 1e6) / 1e6);
  EXPECT_EQ(form.findChild<QDoubleSpinBox *>("nbOP_AutoPitchPrecision")->decimals(), 3);
  for (const char *name : {"rbAutoPitchFixed", "rbAutoPitchAuto", "rbUnitModeMetrics", "rbUnitModeImperial"})
    EXPECT_NE(form.findChild<QRadioButton *>(QString::fromLatin1(name)), nullptr) << name;
  for (const char *name : {"chkForceFitLastPrick", "chkUseAutoSave", "chkIncrementalSelection", "chkOP_TrimUndoHistory",
                           "chkOP_ReverseZoomDirection", "chkOP_ReverseKeyboardPanDirection", "chkAutoDownload",
                           "chkNotifyNewImages"})
    EXPECT_NE(form.findChild<QCheckBox *>(QString::fromLatin1(name)), nullptr) << name;
}

TEST(OptionsWindow, ShowsAndReadsBackValues) {
  TfrmOptions form;
  TOptionsDialogValues in;
  in.rbAutoPitchFixed = true;
  in.rbAutoPitchAuto = false;
  in.chkForceFitLastPrick = false;
  in.nbOP_AutoPitchPrecision = 0.005;
  in.nbOP_AutoPitchSteps = 75;
  in.nbOP_AutoPitchGapAllowance = 0.3;
  in.chkUseAutoSave = true;
  in.chkOP_TrimUndoHistory = false;
  in.nbOP_GuaranteedUndoSteps = 40;
  in.nbPrintCalibrationX = 200;  // beyond the box's range
  in.nbPrintCalibrationY = 99.5;
  // 100 mm in inches: 100 / 25.4 = 3.9370078..., which is 3.937008 at six decimals. A box with two
  // decimals would give back 3.94.
  in.nbBoxStitchDistance = 3.937008;
  in.BoxStitchDistanceDecimals = 6;
  in.rbUnitModeMetrics = false;
  in.rbUnitModeImperial = true;
  in.chkNotifyNewImages = true;
  form.setValues(in);

  const TOptionsDialogValues out = form.values();
  EXPECT_TRUE(out.rbAutoPitchFixed);
  EXPECT_FALSE(out.rbAutoPitchAuto);
  EXPECT_FALSE(out.chkForceFitLastPrick);
  EXPECT_DOUBLE_EQ(out.nbOP_AutoPitchPrecision, 0.005);
  EXPECT_DOUBLE_EQ(out.nbOP_AutoPitchSteps, 75);
  EXPECT_DOUBLE_EQ(out.nbOP_AutoPitchGapAllowance, 0.3);
  EXPECT_TRUE(out.chkUseAutoSave);
  EXPECT_FALSE(out.chkOP_TrimUndoHistory);
  EXPECT_DOUBLE_EQ(out.nbOP_GuaranteedUndoSteps, 40);
  // The 200 put in was clamped to the box's maximum.
  EXPECT_DOUBLE_EQ(out.nbPrintCalibrationX, 150);
  EXPECT_DOUBLE_EQ(out.nbPrintCalibrationY, 99.5);
  EXPECT_DOUBLE_EQ(out.nbBoxStitchDistance, 3.937008);
  EXPECT_TRUE(out.rbUnitModeImperial);
  EXPECT_FALSE(out.rbUnitModeMetrics);
  EXPECT_TRUE(out.chkNotifyNewImages);
  // Not assigned above, so the default makes the round trip here.
  EXPECT_FALSE(out.chkAutoDownload);
}

TEST(OptionsWindow, UndoStepsBoxFollowsTheTrimBox) {
  TfrmOptions form;
  TOptionsDialogValues v;
  v.chkOP_TrimUndoHistory = false;
  form.setValues(v);
  EXPECT_FALSE(form.nbOP_GuaranteedUndoSteps->isEnabled());
  EXPECT_FALSE(form.lblOP_GuaranteedUndoSteps->isEnabled());
  form.chkOP_TrimUndoHistory->setChecked(true);
  EXPECT_TRUE(form.nbOP_GuaranteedUndoSteps->isEnabled());
  EXPECT_TRUE(form.lblOP_GuaranteedUndoSteps->isEnabled());
  form.chkOP_TrimUndoHistory->setChecked(false);
  EXPECT_FALSE(form.nbOP_GuaranteedUndoSteps->isEnabled());
}

TEST(OptionsWindow, OkAppliesAndCancelChangesNothing) {
  // Declared before the editor that receives it, so it is destroyed after it.
  TSilentEditorUi ui;
  TEditor editor(ui, kNoDocument);
  TfrmOptions form;

  // Cancel, after changing controls: every setting stays, the unit too.
  QTimer::singleShot(0, &form, [&form] {
    // Runs only when execute() below processes events, which is why the timer is started before
    // that call blocks.
    form.chkUseAutoSave->setChecked(true);
    form.rbUnitModeImperial->setChecked(true);
    form.reject();
  });
  // Starts as true so that the check for false shows execute() writes it on Cancel as well.
  bool unitChanged = true;
  EXPECT_FALSE(form.execute(editor, &unitChanged));
  EXPECT_FALSE(unitChanged);
  EXPECT_FALSE(editor.options().UseAutoSave);
  EXPECT_EQ(editor.options().UnitMode, umMM);

  // OK: the controls' values reach the settings; the form was refilled from them first.
  QTimer::singleShot(0, &form, [&form] {
    // The cancelled run left this box checked on the same form, so finding it unchecked proves the
    // refill.
    EXPECT_FALSE(form.chkUseAutoSave->isChecked());
    form.chkUseAutoSave->setChecked(true);
    form.rbUnitModeImperial->setChecked(true);
    form.accept();
  });
  EXPECT_TRUE(form.execute(editor, &unitChanged));
  // Still false from the cancelled run, so this execute() must have set it, for the change from
  // umMM to umIN.
  EXPECT_TRUE(unitChanged);
  EXPECT_TRUE(editor.options().UseAutoSave);
  EXPECT_EQ(editor.options().UnitMode, umIN);
}

}  // namespace
}  // namespace quillon
