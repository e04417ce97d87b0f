#pragma once
// The settings of the STL export dialog and their file, STLExport.ini in the data folder:
// section [STL] for the pattern, section [JIG] for the positioning jig.
//
// Lengths are kept in millimetres in memory. The file holds every value as the dialog's
// box holds it: the pattern's lengths in the unit the dialog shows them in (inches in
// inch mode), the jig's in millimetres (its boxes always show millimetres). Files written
// by earlier versions may carry [STL] LengthUnit=mm: their pattern lengths are
// millimetres whatever the unit, and the next save writes them in the boxes' unit again
// without that key.
#include <QString>

#include <cstdint>

#include "shell/options.h"

namespace quillon {

// The treatment of one face's outer edge.
enum class TSTLEdgeMode { semNone, semChamfer, semFillet };

// Where text is engraved: the item index written to the file.
enum class TSTLEngraveSide : int { None = 0, Top = 1, Bottom = 2 };

// The outline of the positioning jig.
enum class TSTLTemplateOuterMode : int { omRectMargin = 0, omRectExplicit = 1, omPatternOffset = 2 };

// Every setting of the dialog, named after its key in the file. The defaults are those a
// missing file or key gives.
struct TSTLExportSettings {
  // [STL]
  double Thickness = 2.5;
  int EdgeTopMode = 1;  // item index: 0 none, 1 chamfer, 2 fillet
  double EdgeTopSize = 0;
  int EdgeBottomMode = 1;
  double EdgeBottomSize = 0;
  int FilletSteps = 6;
  bool StitchAsRound = true;
  double StitchDiameter = 1.6;
  double DiamondL = 2.2;
  double DiamondW = 0.6;
  double EuropeanL = 2.0;
  double EuropeanW = 0.25;
  double FlatL = 2.0;
  double FlatW = 0.3;
  std::uint32_t Color = 0xFFCD853F;  // ARGB, the preview's colour
  int MaterialPreset = 0;            // item index of the material list
  TSTLEngraveSide EngraveSide = TSTLEngraveSide::Top;
  bool MultiColorPrint = false;
  double EngraveDepth = 0.4;
  // [JIG]
  bool TemplateMode = false;  // the positioning jig rather than the 3D pattern
  TSTLTemplateOuterMode OuterMode = TSTLTemplateOuterMode::omRectMargin;
  double OuterMargin = 5;
  double OuterWidth = 100;
  double OuterHeight = 100;
  double OuterCornerR = 0;
  double TotalHeight = 5;
  double PocketGap = 0.2;
  double PocketDepth = 5;
  bool FingerAtCentroid = true;
  double FingerDiameter = 8;
  bool KeepNestedContours = false;

  bool operator==(const TSTLExportSettings &) const = default;
};

// A number of the file with the range of the dialog's box for it (millimetres for the
// lengths). The reader clamps what it reads to the range and the dialog's boxes take their
// ranges from here; a missing key or a text that is no number gives the field's default.
struct TSTLNumberRange {
  const char *Key;
  double TSTLExportSettings::*Field;
  double Min, Max;
};

// [STL]: the pattern's lengths, in the order of the dialog's pattern boxes.
inline constexpr TSTLNumberRange kSTLPatternLengths[] = {
    {"Thickness", &TSTLExportSettings::Thickness, 0.1, 50},
    {"EdgeTopSize", &TSTLExportSettings::EdgeTopSize, 0, 10},
    {"EdgeBottomSize", &TSTLExportSettings::EdgeBottomSize, 0, 10},
    {"StitchDiameter", &TSTLExportSettings::StitchDiameter, 0.5, 5},
    {"DiamondL", &TSTLExportSettings::DiamondL, 0.1, 10},
    {"DiamondW", &TSTLExportSettings::DiamondW, 0.05, 5},
    {"EuropeanL", &TSTLExportSettings::EuropeanL, 0.1, 10},
    {"EuropeanW", &TSTLExportSettings::EuropeanW, 0.05, 5},
    {"FlatL", &TSTLExportSettings::FlatL, 0.1, 10},
    {"FlatW", &TSTLExportSettings::FlatW, 0.05, 5},
    {"EngraveDepth", &TSTLExportSettings::EngraveDepth, 0.1, 5},
};

// [JIG]: the jig's lengths, in the order of the dialog's jig boxes.
inline constexpr TSTLNumberRange kSTLJigLengths[] = {
    {"OuterMargin", &TSTLExportSettings::OuterMargin, 0.1, 100},
    {"OuterWidth", &TSTLExportSettings::OuterWidth, 1, 1000},
    {"OuterHeight", &TSTLExportSettings::OuterHeight, 1, 1000},
    {"OuterCornerR", &TSTLExportSettings::OuterCornerR, 0, 500},
    {"TotalHeight", &TSTLExportSettings::TotalHeight, 0.5, 100},
    {"PocketGap", &TSTLExportSettings::PocketGap, 0, 5},
    {"PocketDepth", &TSTLExportSettings::PocketDepth, 0.1, 100},
    {"FingerDiameter", &TSTLExportSettings::FingerDiameter, 0, 50},
};

// [STL] FilletSteps: the segments of a fillet.
inline constexpr int kSTLFilletStepsMin = 2;
inline constexpr int kSTLFilletStepsMax = 16;

// The materials of the dialog's list in list order (MaterialPreset is the index): the phrase
// key of the name and the ARGB colour that picking it sets.
struct TSTLMaterialPreset {
  const char *Key;
  std::uint32_t Color;
};
inline constexpr TSTLMaterialPreset kSTLMaterialPresets[] = {
    {"mat_leather_brown", 0xFFCD853F}, {"mat_leather_black", 0xFF3A2A20}, {"mat_acrylic_glossy", 0xFFDCEEFF},
    {"mat_acrylic_clear", 0xFFBFE2FF}, {"mat_metal", 0xFFA8A8B0},         {"mat_matte", 0xFF8A6A4A},
};

// The phrase keys of the items of the edge lists (EdgeTopMode and EdgeBottomMode are
// their indices).
inline constexpr const char *kSTLEdgeModeKeys[] = {"edge_none", "edge_chamfer", "edge_fillet"};

// The edge mode of an item index of the edge lists: 1 chamfer, 2 fillet, anything else
// (none selected included) none.
TSTLEdgeMode edgeModeOfIndex(int index);

// <data folder>/STLExport.ini.
QString stlExportSettingsPath();

// Reads the file; a missing file or key, or a value that does not read, gives the
// default, and a number outside its box's range is taken as the nearest end of the range.
// `unit` is the unit of the dialog's pattern boxes, which the file's pattern lengths are
// in (unless it says LengthUnit=mm). Never throws.
TSTLExportSettings loadSTLExportSettings(const QString &path, TUnitMode unit);

// Writes both sections, the pattern's lengths in `unit` as the boxes hold them, creating
// the data folder when missing. Throws std::runtime_error when the file cannot be written.
void saveSTLExportSettings(const QString &path, const TSTLExportSettings &settings, TUnitMode unit);

}  // namespace quillon
