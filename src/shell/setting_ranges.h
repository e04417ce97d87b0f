#pragma once
// The numeric settings of the settings file qn_options.ini: each key with its default and
// the range of the control that edits it (the options dialog, the SVG export dialog, the
// ribbon's number boxes, the thread-thickness keys). The settings reader clamps every value
// it reads to this range and the controls take their ranges from here, so a value read from
// the file is always one the controls could have given.
//
// Lengths are in millimetres; a length box showing inches converts the range.
#include <algorithm>

namespace quillon {

struct TSettingRange {
  const char *Section;
  const char *Key;
  double Default;
  double Min;
  double Max;
  bool Whole;  // an integer key, edited by a box without decimals

  // The value within the range; NaN, which is no number, gives the default.
  constexpr double clamp(double value) const { return value != value ? Default : std::clamp(value, Min, Max); }
  constexpr float defaultFloat() const { return static_cast<float>(Default); }
  constexpr int defaultInt() const { return static_cast<int>(Default); }
};

// [AutoPitch]: the automatic pitch search. A search makes up to 4 trial walks per step, so
// the steps stay in the thousands (1000 steps span 1 mm at the finest precision).
inline constexpr TSettingRange kAutoPitchPrecision{"AutoPitch", "AutoPitchPrecision2", 0.001, 0.001, 0.1, false};
inline constexpr TSettingRange kAutoPitchSteps{"AutoPitch", "AutoPitchSteps2", 50, 1, 1000, true};
inline constexpr TSettingRange kAutoPitchStopGap{"AutoPitch", "AutoPitchStopGap", 0.1, 0.01, 1, false};
// [AutoPricking]: the corner angle box, whole degrees.
inline constexpr TSettingRange kCornerAngleThreshold{"AutoPricking", "CornerAngleThreshold", 160, 1, 179, false};
// [Edit]
inline constexpr TSettingRange kGuaranteedUndoSteps{"Edit", "GuaranteedUndoSteps", 20, 1, 10000, true};
// [SVG]: the dialog shows the dot's diameter, 0.01 to 3 mm.
inline constexpr TSettingRange kSVGDotRadius{"SVG", "DotRadius", 0.5, 0.005, 1.5, false};
// [Print]: mm measured on a printed 100 mm scale.
inline constexpr TSettingRange kPrintCalibrationX{"Print", "CalibrationX", 100, 50, 150, false};
inline constexpr TSettingRange kPrintCalibrationY{"Print", "CalibrationY", 100, 50, 150, false};
// [BoxStitch]
inline constexpr TSettingRange kBoxStitchDistance{"BoxStitch", "Distance", 100, 0.1, 1000, false};
// [Dimension] and [Text]: the dimension and text tools' boxes.
inline constexpr TSettingRange kDimensionGap{"Dimension", "Gap", 0.5, 0, 100, false};
inline constexpr TSettingRange kDimensionFontSize{"Dimension", "FontSize", 2, 0.5, 200, false};
inline constexpr TSettingRange kDimensionPrecision{"Dimension", "Precision", 1, 0, 6, true};
inline constexpr TSettingRange kTextFontSize{"Text", "FontSize", 10, 1, 1000, false};
// [Stitch]: the simulated thread's thickness, stepped by the "+" and "-" keys.
inline constexpr TSettingRange kThreadThickness{"Stitch", "ThreadThickness", 3, 1, 5, false};
// [Notch]
inline constexpr TSettingRange kNotchDepth{"Notch", "NotchDepth", 2, 0.5, 10000, false};
inline constexpr TSettingRange kNotchAngle{"Notch", "NotchAngle", 45, 5, 120, false};

// Every row above.
inline constexpr const TSettingRange *kSettingRanges[] = {
    &kAutoPitchPrecision, &kAutoPitchSteps,    &kAutoPitchStopGap,  &kCornerAngleThreshold,
    &kGuaranteedUndoSteps, &kSVGDotRadius,     &kPrintCalibrationX, &kPrintCalibrationY,
    &kBoxStitchDistance,  &kDimensionGap,      &kDimensionFontSize, &kDimensionPrecision,
    &kTextFontSize,       &kThreadThickness,   &kNotchDepth,        &kNotchAngle,
};

}  // namespace quillon
