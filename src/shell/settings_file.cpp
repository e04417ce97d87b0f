/*
 * Carries the settings between the INI file in the data folder and three places in memory: the
 * options object, the panel values and the pen's line types. loadOptions passes each key through a
 * typed reader that falls back to a default when the text does not parse; numbers described in the
 * setting table are also clamped. saveOptions opens the same file and overwrites the keys it
 * knows. Several values live in both the options and the panel: loading fills both, and saving
 * takes the panel's copy for those the user edits there, such as the corner mode and the side-bar
 * pin.
 */
#include "shell/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/ini_file.h"
#include "platform/number_text.h"
#include "model/draw_palette.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/font_list.h"
#include "shell/options.h"
#include "shell/setting_ranges.h"
#include "shell/version.h"

namespace quillon {

namespace {

// Loading and saving both build the section name here, so the two sides cannot drift apart; index
// 0 gives LinePallet0.
QString paletteSection(int index) { return QStringLiteral("LinePallet%1").arg(index); }
QString familyKey(int index) { return QStringLiteral("family%1").arg(index); }

// A Boolean key is an integer, non-zero meaning true; any other text gives the default.
bool readBool(const TIniFile &ini, const QString &section, const QString &key, bool def) {
  // The null default stands for a missing key. A stored "0" gives false, while "1" and "-1" both
  // give true.
  const QString text = ini.ReadString(section, key, QString());
  if (text.isNull()) return def;
  const std::optional<int> value = parseInt32(text.toStdString());
  return value ? *value != 0 : def;
}

// A 64-bit decimal integer (blanks around it and a leading "+" allowed).
std::optional<qint64> parseInt64(const QString &text) {
  // std::from_chars accepts neither leading blanks nor a "+", so both are taken off before the
  // call.
  std::string s = text.trimmed().toStdString();
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (s.empty()) return std::nullopt;
  long long value = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  // The end pointer must reach the end of the text, which turns down "12px" or "3.5"; a number too
  // large for 64 bits is turned down by the error code.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return static_cast<qint64>(value);
}

// A colour key holds a 64-bit integer of which the low 32 bits are the ARGB colour.
TAlphaColor readColor(const TIniFile &ini, const QString &section, const QString &key, TAlphaColor def) {
  const QString text = ini.ReadString(section, key, QString());
  if (text.isNull()) return def;
  const std::optional<qint64> value = parseInt64(text);
  // Going through the unsigned type makes the mask well defined for negative numbers: "-1" gives
  // 0xFFFFFFFF, the same colour as "4294967295".
  return value ? static_cast<TAlphaColor>(static_cast<quint64>(*value) & 0xFFFFFFFFu) : def;
}

void writeColor(TIniFile &ini, const QString &section, const QString &key, TAlphaColor color) {
  // Written unsigned, so 0xFF000000 is stored as 4278190080. That is beyond a signed 32-bit
  // integer, which is why readColor parses 64 bits.
  ini.WriteString(section, key, QString::number(static_cast<quint32>(color)));
}

void writeFloat(TIniFile &ini, const QString &section, const QString &key, float value) {
  ini.WriteFloat(section, key, static_cast<double>(value));
}

// The indexes n of the keys "family<n>" of [Font], written the way familyKey writes them.
std::vector<int> storedFamilyIndexes(const TIniFile &ini) {
  // The indexes come in the order in which the section lists its keys, so a caller that needs them
  // sorted must sort them itself.
  std::vector<int> indexes;
  for (const QString &key : ini.ReadSection(QStringLiteral("Font"))) {
    if (!key.startsWith(QLatin1String("family"), Qt::CaseInsensitive)) continue;
    // 6 is the length of "family"; the two must change together.
    const QString digits = key.mid(6);
    const std::optional<int> index = parseInt32(digits.toStdString());
    // Turning the number back into text drops spellings familyKey would not produce: "family07"
    // parses as 7, but "7" differs from "07", so the key is ignored.
    if (index && *index >= 0 && QString::number(*index) == digits) indexes.push_back(*index);
  }
  return indexes;
}

// The stored font family list: count entries family0, family1, ...; empty names are
// skipped. Only the keys that exist are read, in the order of their numbers, so neither
// a huge count nor a huge key number costs more than the keys in the file.
void readFontFamilies(const TIniFile &ini, QStringList &names) {
  // A missing count reads as 0, so no stored name is taken even if family keys exist.
  const int count = ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("count"), 0);
  std::vector<int> indexes = storedFamilyIndexes(ini);
  // The order matters twice: std::unique removes only neighbouring duplicates, and the loop below
  // stops at the first index past the count. With count 3 and the keys family0, family2 and
  // family5, it reads 0 and 2 and stops at 5.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  for (const int i : indexes) {
    if (i >= count) break;
    const QString name = ini.ReadString(QStringLiteral("Font"), familyKey(i), QString());
    // Names are appended, so whatever the list already holds stays in front of them.
    if (!name.isEmpty()) names.append(name);
  }
}

void readLinePalettes(const TIniFile &ini, TEditor &editor) {
  // Bounded by both the list's real size and the number of line types, so a shorter list is not
  // read past its end.
  const int n = static_cast<int>(std::min<std::size_t>(editor.pen().FPalletList.size(), kPaletteCount));
  for (int i = 0; i < n; ++i) {
    TDrawPallet *palette = editor.pen().FPalletList[static_cast<std::size_t>(i)].get();
    // An empty slot is skipped but still uses up its number, so the later line types keep their
    // own sections.
    if (!palette) continue;
    const QString section = paletteSection(i);
    palette->FThickness = readIniFloat(ini, section, QStringLiteral("Thickness"), palette->FThickness);
    palette->FColor_BlackMode = readColor(ini, section, QStringLiteral("Color"), palette->FColor_BlackMode);
    palette->FColor_WhiteMode = readColor(ini, section, QStringLiteral("ColorW"), palette->FColor_WhiteMode);
    palette->FIgnoreInPrinting = readBool(ini, section, QStringLiteral("NotForPrint"), palette->FIgnoreInPrinting);
    // A written name is taken as it stands; a missing key, or a name that is no dash
    // style, keeps the line type's dash (the built-in one on a first start).
    const QString dash = ini.ReadString(section, QStringLiteral("Dash"), QString());
    if (const std::optional<TStrokeDash> style = strokeDashFromName(dash.toStdString(), true)) palette->FDash = *style;
  }
}

// The number of a float key: its text with every "," taken as ".", read in the C locale;
// empty when the key is missing or its text is not a finite number.
std::optional<double> readIniNumber(const TIniFile &ini, const QString &section, const QString &key) {
  QString text = ini.ReadString(section, key, QString());
  // Missing and unreadable both end as an empty result, which leaves the choice of the default to
  // the caller.
  if (text.isNull()) return std::nullopt;
  // "1,5" is read as 1.5. A thousands separator is not understood: "1,234.5" becomes "1.234.5",
  // which is no number.
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  const std::optional<double> value = parseDouble(text.toStdString());
  // NaN has to be stopped here: every comparison with it is false, so it would slip through the
  // FLT_MAX test in readIniFloat.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// A numeric setting of the table: a number outside its range is taken as the nearest end
// of the range; a missing key, or a text that is not a number of the key's kind (a whole
// number for an integer key), gives the setting's default.
double readSetting(const TIniFile &ini, const TSettingRange &setting) {
  const QString section = QString::fromLatin1(setting.Section);
  const QString key = QString::fromLatin1(setting.Key);
  std::optional<double> value;
  // The kind of the key picks the parser, so "3.5" is a valid float setting but gives the default
  // for a whole-number one.
  if (!setting.Whole) {
    value = readIniNumber(ini, section, key);
  } else if (const QString text = ini.ReadString(section, key, QString()); !text.isNull()) {
    // Parsed as 64 bits so that a number too big for an int, such as 5000000000, still reaches the
    // clamp and becomes the upper end of the range instead of the default.
    if (const std::optional<qint64> whole = parseInt64(text)) value = static_cast<double>(*whole);
  }
  return value ? setting.clamp(*value) : setting.Default;
}

float readFloatSetting(const TIniFile &ini, const TSettingRange &setting) {
  return static_cast<float>(readSetting(ini, setting));
}

int readIntSetting(const TIniFile &ini, const TSettingRange &setting) {
  // The clamp has already run, so the cast is well defined as long as the range and default of the
  // table entry fit an int.
  return static_cast<int>(readSetting(ini, setting));
}

}  // namespace

QString optionsFilePath(const TEditor &editor) {
  return QDir(editor.appDataPath()).filePath(QStringLiteral("qn_options.ini"));
}

float readIniFloat(const TIniFile &ini, const QString &section, const QString &key, float def) {
  const std::optional<double> value = readIniNumber(ini, section, key);
  // Compared as doubles before the cast, because converting a value outside the float range is
  // undefined. 1e39 gives the default, although readIniNumber accepts it as finite.
  if (!value || std::fabs(*value) > static_cast<double>(FLT_MAX)) return def;
  return static_cast<float>(*value);
}

bool readMcpEnableServer(const QString &iniPath) {
  // Takes a path rather than an editor, so the flag can be read without one and without loading
  // the other settings.
  if (!QFileInfo(iniPath).isFile()) return false;
  const TIniFile ini(iniPath);
  return readBool(ini, QStringLiteral("MCP"), QStringLiteral("EnableServer"), false);
}

void loadOptions(TEditor &editor) {
  const QString path = optionsFilePath(editor);
  {
    // The probe finds a file that exists but cannot be opened for reading, and then loading ends
    // silently. Its own block closes it before TIniFile opens the same path.
    QFile probe(path);
    if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly)) return;
  }
  const TIniFile ini(path);
  // Tested before the first assignment below, so a file with a read problem cannot leave the
  // settings half loaded.
  if (!ini.ReadProblem().isEmpty()) {
    // The defaults stay; the file is written anew at the end of the session.
    const QString key = QStringLiteral("OptionsFileNotRead");
    editor.ui().messageBox(key, editor.tr(key) + ini.ReadProblem());
    return;
  }
  TQN_Options &o = editor.changeOptions();
  TPanelValues &panel = editor.panel();

  o.UseAutoSave = readBool(ini, "AutoSave", "UseAutoSave", false);
  o.IsFixedPitchDefault = readBool(ini, "AutoPricking", "IsFixedPitchDefault", false);
  // The file stores only whether the pitch is fixed, so loading chooses Fixed or Auto and never
  // NumOfHoles. saveOptions writes the option, not the panel's mode.
  panel.PitchMode = o.IsFixedPitchDefault ? TPitchMode::Fixed : TPitchMode::Auto;
  o.ForceFitLastPrick = readBool(ini, "AutoPitch", "ForceFitLastPrick", true);
  o.AutoPitchPrecision = readFloatSetting(ini, kAutoPitchPrecision);
  o.AutoPitchStopGap = readFloatSetting(ini, kAutoPitchStopGap);
  o.AutoPitchSteps = readIntSetting(ini, kAutoPitchSteps);
  o.AutoPrickMode = ini.ReadInteger("AutoPricking", "CornerMode", 0);
  // The option keeps the number as stored while the panel index is held to the list's items 0..2,
  // so a stored 7 gives 7 and 2. On saving, the panel's index replaces the option.
  panel.CornerModeIndex = std::clamp(o.AutoPrickMode, 0, 2);
  o.CornerAngleThreshold = readFloatSetting(ini, kCornerAngleThreshold);
  // The panel's box holds whole degrees, so only its copy is rounded. saveOptions writes the
  // panel's value: a stored 30.4 that nobody edits goes back as 30.
  panel.CornerAngle = static_cast<float>(roundHalfEven(o.CornerAngleThreshold));
  o.IncrementalSelectionMode = readBool(ini, "Edit", "IncrementalSelectionMode", false);
  o.MentoriWithoutCtrl = readBool(ini, "Edit", "MentoriWithoutCtrl", true);
  o.ShowLintWarnings = readBool(ini, "Edit", "ShowLintWarnings", true);
  o.TrimUndoHistory = readBool(ini, "Edit", "TrimUndoHistory", true);
  o.GuaranteedUndoSteps = readIntSetting(ini, kGuaranteedUndoSteps);
  o.SVGDotRadius = readFloatSetting(ini, kSVGDotRadius);
  o.PrintCalibration.X = readFloatSetting(ini, kPrintCalibrationX);
  o.PrintCalibration.Y = readFloatSetting(ini, kPrintCalibrationY);
  o.BoxStitchDistance = readFloatSetting(ini, kBoxStitchDistance);
  // Holds the version that last saved the file, since saveOptions writes the running version under
  // this key; empty when the key is missing.
  o.LastVersion = ini.ReadString("Version", "AppVersion", QString());

  // The dimension controls; an index that names no line type keeps the current one.
  const int dimPalette = ini.ReadInteger("Dimension", "LineType", panel.DimPaletteIndex);
  if (dimPalette >= 0 && dimPalette < kPaletteCount) panel.DimPaletteIndex = dimPalette;
  // The gap stays in millimetres here; the window shows it in the current unit.
  panel.DimGapMm = readFloatSetting(ini, kDimensionGap);
  panel.DimFontSize = readFloatSetting(ini, kDimensionFontSize);
  panel.DimPrecision = readIntSetting(ini, kDimensionPrecision);

  o.DefaultFont = ini.ReadString("Text", "FontFace", o.DefaultFont);
  panel.TextFontSize = readFloatSetting(ini, kTextFontSize);

  o.SVG_as_dots = readBool(ini, "SVG", "AsDots", true);
  o.SVG_with_templates = readBool(ini, "SVG", "WithTemplates", false);
  o.SVG_with_text_shapes = readBool(ini, "SVG", "WithTextShapes", false);
  o.DXFExportInvertY = readBool(ini, "DXF", "InvertYOnDXFExport", true);
  o.UseDXFR14 = readBool(ini, "DXF", "UseR14", true);
  o.ReverseMouseWheelZoomDirection = readBool(ini, "ZoomScroll", "ReverseMouseWheelZoomDirection", false);
  o.ReverseCursorKeyGridAreaMove = readBool(ini, "ZoomScroll", "ReverseCursorKeyGridAreaMove", true);
  o.PrintInColor = readBool(ini, "Print", "PrintInColor", false);
  o.PrintRulerInside = readBool(ini, "Print", "PrintRulerInside", false);

  o.StitchThickness = readFloatSetting(ini, kThreadThickness);
  // The stitch values from here on are not clamped. Their defaults stand in these calls, so a
  // changed default has to be changed here.
  o.ThreadCycleMm = readIniFloat(ini, "Stitch", "ThreadCycleMm", 1260.0f);
  o.LeatherThicknessMm = readIniFloat(ini, "Stitch", "LeatherThicknessMm", 2.0f);
  o.ThreadStartPhase = readIniFloat(ini, "Stitch", "ThreadStartPhase", 0.5f);
  const float threadDiameter = readIniFloat(ini, "Stitch", "ThreadDiameterMm", 0.0f);
  // 0 doubles as the mark for a missing key, so a zero or negative diameter also keeps the one the
  // options already have.
  if (threadDiameter > 0.0f) o.ThreadDiameterMm = threadDiameter;
  const QString threadCode = ini.ReadString("Stitch", "LastThreadCode", QString());
  if (!threadCode.isEmpty()) o.LastThreadCode = threadCode;
  // The stitch pattern is never switched on from the file: the box shows the setting.
  panel.ShowStitchPattern = o.ShowStitchPattern;

  o.NotchDepth = readFloatSetting(ini, kNotchDepth);
  o.NotchAngle = readFloatSetting(ini, kNotchAngle);

  readLinePalettes(ini, editor);

  // The key defaults to true, so a file without it takes the system's fonts. saveOptions writes
  // false, and later starts then read the stored list; setting the key to 1 in the file makes the
  // next start collect the system's fonts again.
  if (readBool(ini, "Font", "RequireReset", true))
    panel.FontNames = GetSystemFonts();
  else
    readFontFamilies(ini, panel.FontNames);

  o.LangID = ini.ReadString("General", "LangID", QString());
  o.PinSideBar = readBool(ini, "General", "PinSidebar", true);
  panel.PinSideBar = o.PinSideBar;
  o.LoadDemoProjectAtStartup = readBool(ini, "Demo", "LoadAtStartup", true);
  panel.OpenDemoAtStartup = o.LoadDemoProjectAtStartup;
  // 1 is inches; any other number is taken as millimetres.
  o.SetUnitMode(ini.ReadInteger("General", "Unit", 0) == 1 ? umIN : umMM);
  o.NewPrickingIronsAdded = readBool(ini, "General", "NewSet", false);
  o.LeatherSimImageChoiseMade = readBool(ini, "LeatherSim", "ChoiseMade", false);
  o.AutomaticallyDownloadLeatherSimImages = readBool(ini, "LeatherSim", "AutoDownload", false);
  o.NotifyNewOrUpdatedSimImages = readBool(ini, "LeatherSim", "NotifyNew", false);
}

void saveOptions(TEditor &editor) {
  // The file is opened with its present contents, so keys that are only read stay.
  TIniFile ini(optionsFilePath(editor));
  // Taken as changeable because saving also updates the options: the corner mode and corner angle
  // are copied back from the panel below.
  TQN_Options &o = editor.changeOptions();
  const TPanelValues &panel = editor.panel();

  ini.WriteString("Version", "AppVersion", QString::fromLatin1(kQuillonVersion));
  ini.WriteBool("AutoSave", "UseAutoSave", o.UseAutoSave);
  ini.WriteBool("AutoPricking", "IsFixedPitchDefault", o.IsFixedPitchDefault);
  ini.WriteBool("AutoPitch", "ForceFitLastPrick", o.ForceFitLastPrick);
  // loadOptions finds the keys of the ranged settings through the setting table, while saving
  // spells them out. Both spellings must agree, or the saved value is not the one read at the next
  // start.
  ini.WriteInteger("AutoPitch", "AutoPitchSteps2", o.AutoPitchSteps);
  writeFloat(ini, "AutoPitch", "AutoPitchPrecision2", o.AutoPitchPrecision);
  writeFloat(ini, "AutoPitch", "AutoPitchStopGap", o.AutoPitchStopGap);
  o.AutoPrickMode = panel.CornerModeIndex;
  ini.WriteInteger("AutoPricking", "CornerMode", o.AutoPrickMode);
  o.CornerAngleThreshold = panel.CornerAngle;
  writeFloat(ini, "AutoPricking", "CornerAngleThreshold", o.CornerAngleThreshold);
  ini.WriteBool("Edit", "IncrementalSelectionMode", o.IncrementalSelectionMode);
  ini.WriteBool("Edit", "MentoriWithoutCtrl", o.MentoriWithoutCtrl);
  ini.WriteBool("Edit", "ShowLintWarnings", o.ShowLintWarnings);
  ini.WriteBool("Edit", "TrimUndoHistory", o.TrimUndoHistory);
  ini.WriteInteger("Edit", "GuaranteedUndoSteps", o.GuaranteedUndoSteps);
  writeFloat(ini, "SVG", "DotRadius", o.SVGDotRadius);
  writeFloat(ini, "Print", "CalibrationX", o.PrintCalibration.X);
  writeFloat(ini, "Print", "CalibrationY", o.PrintCalibration.Y);
  writeFloat(ini, "BoxStitch", "Distance", o.BoxStitchDistance);
  ini.WriteBool("SVG", "AsDots", o.SVG_as_dots);
  ini.WriteBool("SVG", "WithTemplates", o.SVG_with_templates);
  ini.WriteBool("SVG", "WithTextShapes", o.SVG_with_text_shapes);
  ini.WriteBool("DXF", "InvertYOnDXFExport", o.DXFExportInvertY);
  ini.WriteBool("DXF", "UseR14", o.UseDXFR14);

  ini.WriteInteger("Dimension", "LineType", panel.DimPaletteIndex);
  writeFloat(ini, "Dimension", "Gap", panel.DimGapMm);
  writeFloat(ini, "Dimension", "FontSize", panel.DimFontSize);
  ini.WriteInteger("Dimension", "Precision", panel.DimPrecision);
  // The index may be -1 or point past a list that has since become shorter; in both cases "Arial"
  // is written in place of a name.
  const bool fontSelected = panel.SelectedFontIndex >= 0 && panel.SelectedFontIndex < panel.FontNames.size();
  ini.WriteString("Text", "FontFace",
                  fontSelected ? panel.FontNames[panel.SelectedFontIndex] : QStringLiteral("Arial"));
  writeFloat(ini, "Text", "FontSize", panel.TextFontSize);

  ini.WriteBool("Stitch", "ShowStitchPattern", o.ShowStitchPattern);
  ini.WriteBool("ZoomScroll", "ReverseMouseWheelZoomDirection", o.ReverseMouseWheelZoomDirection);
  ini.WriteBool("ZoomScroll", "ReverseCursorKeyGridAreaMove", o.ReverseCursorKeyGridAreaMove);
  // Taken from the language in use, not from o.LangID, which holds what the file said at loading.
  ini.WriteString("General", "LangID", editor.language().id());
  ini.WriteBool("General", "PinSidebar", panel.PinSideBar);
  // loadOptions takes 1 as inches and any other number as millimetres, so umIN has to keep the
  // value 1 for the unit to survive a restart.
  ini.WriteInteger("General", "Unit", static_cast<int>(o.UnitMode));
  ini.WriteBool("Demo", "LoadAtStartup", panel.OpenDemoAtStartup);
  ini.WriteBool("Print", "PrintInColor", o.PrintInColor);
  ini.WriteBool("Print", "PrintRulerInside", o.PrintRulerInside);
  writeFloat(ini, "Stitch", "ThreadThickness", o.StitchThickness);
  writeFloat(ini, "Stitch", "ThreadCycleMm", o.ThreadCycleMm);
  writeFloat(ini, "Stitch", "LeatherThicknessMm", o.LeatherThicknessMm);
  writeFloat(ini, "Stitch", "ThreadStartPhase", o.ThreadStartPhase);
  writeFloat(ini, "Stitch", "ThreadDiameterMm", o.ThreadDiameterMm);
  ini.WriteString("Stitch", "LastThreadCode", o.LastThreadCode);
  writeFloat(ini, "Notch", "NotchDepth", o.NotchDepth);
  writeFloat(ini, "Notch", "NotchAngle", o.NotchAngle);

  const int palettes = static_cast<int>(std::min<std::size_t>(editor.pen().FPalletList.size(), kPaletteCount));
  for (int i = 0; i < palettes; ++i) {
    const TDrawPallet *palette = editor.pen().FPalletList[static_cast<std::size_t>(i)].get();
    // Nothing is written for an empty slot, so its section in the file keeps the values it had.
    if (!palette) continue;
    const QString section = paletteSection(i);
    writeFloat(ini, section, "Thickness", palette->FThickness);
    writeColor(ini, section, "Color", palette->FColor_BlackMode);
    writeColor(ini, section, "ColorW", palette->FColor_WhiteMode);
    // The name must be one that strokeDashFromName recognises, or the next start keeps the
    // built-in dash instead.
    ini.WriteString(section, "Dash", QString::fromLatin1(strokeDashName(palette->FDash)));
    ini.WriteBool(section, "NotForPrint", palette->FIgnoreInPrinting);
  }

  ini.WriteBool("Font", "RequireReset", false);
  const int fontCount = static_cast<int>(panel.FontNames.size());
  // Written together with the names, because readFontFamilies stops at this count whatever keys
  // follow.
  ini.WriteInteger("Font", "count", fontCount);
  for (int i = 0; i < fontCount; ++i) ini.WriteString("Font", familyKey(i), panel.FontNames[i]);
  // Names left over from a longer list are dropped.
  for (const int index : storedFamilyIndexes(ini))
    if (index >= fontCount) ini.DeleteKey("Font", familyKey(index));

  ini.WriteBool("General", "NewSet", o.NewPrickingIronsAdded);
  ini.WriteBool("LeatherSim", "ChoiseMade", o.LeatherSimImageChoiseMade);
  ini.WriteBool("LeatherSim", "AutoDownload", o.AutomaticallyDownloadLeatherSimImages);
  ini.WriteBool("LeatherSim", "NotifyNew", o.NotifyNewOrUpdatedSimImages);

  // Has to stay last so that the write includes every key set above. If it throws, the options
  // still hold the corner values copied from the panel.
  ini.UpdateFile();
}

}  // namespace quillon
