/*
 * Moves a TSTLExportSettings between memory and an ini file, converting units and putting up with
 * bad text on the way. Loading starts from the defaults and asks a TReader for the settings, which
 * answers with the given default when a key is missing or unreadable; lengths then pass through
 * the range tables. Saving works from a copy whose pattern lengths are converted back. Both
 * directions must agree on the unit of the pattern lengths, and loading has to convert before it
 * clamps because the ranges are in millimetres.
 */
#include "stl/stl_export_settings.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/number_text.h"
#include "shell/length_units.h"

namespace quillon {

namespace {

const QString kSTL = QStringLiteral("STL");
const QString kJIG = QStringLiteral("JIG");
// Only looked up on loading; a save deletes this key instead of writing it.
const QString kLengthUnit = QStringLiteral("LengthUnit");

// A whole number written in decimal or in hexadecimal with a "0x" prefix.
std::optional<long long> parseWhole(const QString &text) {
  const QString t = text.trimmed();
  bool ok = false;
  long long v = 0;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
      t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive)) {
    const bool negative = t.startsWith(QLatin1Char('-'));
    // The prefix is cut off by its length, three characters with the sign and two without, and the
    // sign is put back afterwards: "-0x10" leaves "10", which reads as 16 and becomes -16.
    v = t.mid(negative ? 3 : 2).toLongLong(&ok, 16);
    if (negative) v = -v;
  } else {
    v = t.toLongLong(&ok, 10);
  }
  if (!ok) return std::nullopt;
  return v;
}

// Reads one section's keys with the file's rules.
class TReader {
 public:
  TReader(const TIniFile &ini, const QString &section) : FIni(ini), FSection(section) {}

  // A missing key gives nullopt rather than an empty text, so the load can tell a length that came
  // from the file from one that is still the default.
  std::optional<QString> text(const char *key) const {
    const QString k = QString::fromLatin1(key);
    if (!FIni.ValueExists(FSection, k)) return std::nullopt;
    return FIni.ReadString(FSection, k, QString());
  }
  int integer(const char *key, int def) const {
    const auto t = text(key);
    if (!t) return def;
    const auto v = parseWhole(*t);
    // The range is checked before the narrowing cast: 0xFFFFFFFF reads as 4294967295, above
    // INT32_MAX, and gives the default instead of wrapping to -1.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return def;
    return static_cast<int>(*v);
  }
  // Any non-zero integer is true.
  bool boolean(const char *key, bool def) const {
    const auto t = text(key);
    if (!t) return def;
    const auto v = parseWhole(*t);
    return v ? *v != 0 : def;
  }
  double number(const char *key, double def) const {
    const auto t = text(key);
    if (!t) return def;
    const auto v = parseDoubleAcceptComma(t->toStdString());
    // Infinity and NaN are refused here because the later std::clamp would let a NaN through,
    // every ordering comparison with it being false.
    return v && std::isfinite(*v) ? *v : def;
  }

 private:
  const TIniFile &FIni;
  QString FSection;
};

// Every length of the table read from its section, its default when the key does not read.
template <std::size_t N>
void readLengths(const TReader &reader, const TSTLNumberRange (&lengths)[N], TSTLExportSettings &s) {
  // A fresh object supplies the defaults through the same member pointers, so a row in the table
  // is enough for a new length to be read and clamped. Writing it takes a line of its own in the
  // save.
  const TSTLExportSettings d;
  for (const TSTLNumberRange &length : lengths) s.*length.Field = reader.number(length.Key, d.*length.Field);
}

// Every length of the table within its range.
template <std::size_t N>
void clampLengths(const TSTLNumberRange (&lengths)[N], TSTLExportSettings &s) {
  for (const TSTLNumberRange &length : lengths) s.*length.Field = std::clamp(s.*length.Field, length.Min, length.Max);
}

}  // namespace

TSTLEdgeMode edgeModeOfIndex(int index) {
  switch (index) {
    case 1:
      return TSTLEdgeMode::semChamfer;
    case 2:
      return TSTLEdgeMode::semFillet;
    default:
      return TSTLEdgeMode::semNone;
  }
}

QString stlExportSettingsPath() { return dataFile(QStringLiteral("STLExport.ini")); }

TSTLExportSettings loadSTLExportSettings(const QString &path, TUnitMode unit) {
  TSTLExportSettings s;
  const TSTLExportSettings d;
  const TIniFile ini(path);
  const TReader stl(ini, kSTL);
  readLengths(stl, kSTLPatternLengths, s);
  // The two edge modes and the material index are kept as read, with no range check;
  // edgeModeOfIndex takes an edge index other than 1 and 2 as no treatment.
  s.EdgeTopMode = stl.integer("EdgeTopMode", d.EdgeTopMode);
  s.EdgeBottomMode = stl.integer("EdgeBottomMode", d.EdgeBottomMode);
  s.FilletSteps = std::clamp(stl.integer("FilletSteps", d.FilletSteps), kSTLFilletStepsMin, kSTLFilletStepsMax);
  s.StitchAsRound = stl.boolean("StitchAsRound", d.StitchAsRound);
  if (const auto color = stl.text("Color")) {
    bool ok = false;
    // The text is read as hexadecimal, with or without a prefix. A value that does not parse or
    // needs more than 32 bits leaves the default colour that s already holds.
    const qulonglong v = color->trimmed().toULongLong(&ok, 16);
    if (ok && v <= 0xFFFFFFFFull) s.Color = static_cast<std::uint32_t>(v);
  }
  s.MaterialPreset = stl.integer("MaterialPreset", d.MaterialPreset);
  // The switch keeps unknown numbers out of the enum. A missing key passes the default's own index
  // and gives Top, while a stored 7 falls through to None.
  switch (stl.integer("EngraveSide", static_cast<int>(d.EngraveSide))) {
    case 1:
      s.EngraveSide = TSTLEngraveSide::Top;
      break;
    case 2:
      s.EngraveSide = TSTLEngraveSide::Bottom;
      break;
    default:
      s.EngraveSide = TSTLEngraveSide::None;
  }
  s.MultiColorPrint = stl.boolean("MultiColorPrint", d.MultiColorPrint);
  // The pattern lengths are in the boxes' unit, unless an earlier version wrote them in
  // millimetres and said so.
  const bool millimetres =
      ini.ValueExists(kSTL, kLengthUnit) &&
      ini.ReadString(kSTL, kLengthUnit, QString()).trimmed().compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0;
  // Only keys present in the file are converted, since the defaults are millimetres already: a
  // stored 0.1 becomes 2.54, but a missing Thickness must stay 2.5 and not turn into 63.5.
  if (unit == umIN && !millimetres)
    for (const TSTLNumberRange &length : kSTLPatternLengths)
      if (stl.text(length.Key)) s.*length.Field = InchToMm(s.*length.Field);
  // Clamping has to follow the conversion. A Thickness of 0.04 inches is 1.016 mm and passes,
  // whereas clamping first would raise 0.04 to 0.1, which then converts to 2.54 mm.
  clampLengths(kSTLPatternLengths, s);

  const TReader jig(ini, kJIG);
  s.TemplateMode = jig.boolean("TemplateMode", d.TemplateMode);
  switch (jig.integer("OuterMode", static_cast<int>(d.OuterMode))) {
    case 1:
      s.OuterMode = TSTLTemplateOuterMode::omRectExplicit;
      break;
    case 2:
      s.OuterMode = TSTLTemplateOuterMode::omPatternOffset;
      break;
    default:
      s.OuterMode = TSTLTemplateOuterMode::omRectMargin;
  }
  readLengths(jig, kSTLJigLengths, s);
  clampLengths(kSTLJigLengths, s);
  s.FingerAtCentroid = jig.boolean("FingerAtCentroid", d.FingerAtCentroid);
  s.KeepNestedContours = jig.boolean("KeepNestedContours", d.KeepNestedContours);
  return s;
}


void saveSTLExportSettings(const QString &path, const TSTLExportSettings &mm, TUnitMode unit) {
  // The pattern's lengths as the boxes hold them.
  TSTLExportSettings s = mm;
  // Only the pattern table is converted, so the jig fields of s are still millimetres when they
  // are written below, and the caller's settings are untouched.
  if (unit == umIN)
    for (const TSTLNumberRange &length : kSTLPatternLengths) s.*length.Field = MmToInch(s.*length.Field);
  ensureDir(QFileInfo(path).absolutePath());
  TIniFile ini(path);
  // The key names are spelled out again here and must match the Key entries of the range tables,
  // or the next load gives the default for that length.
  ini.WriteFloat(kSTL, QStringLiteral("Thickness"), s.Thickness);
  ini.WriteInteger(kSTL, QStringLiteral("EdgeTopMode"), s.EdgeTopMode);
  ini.WriteFloat(kSTL, QStringLiteral("EdgeTopSize"), s.EdgeTopSize);
  ini.WriteInteger(kSTL, QStringLiteral("EdgeBottomMode"), s.EdgeBottomMode);
  ini.WriteFloat(kSTL, QStringLiteral("EdgeBottomSize"), s.EdgeBottomSize);
  ini.WriteInteger(kSTL, QStringLiteral("FilletSteps"), s.FilletSteps);
  ini.WriteBool(kSTL, QStringLiteral("StitchAsRound"), s.StitchAsRound);
  ini.WriteFloat(kSTL, QStringLiteral("StitchDiameter"), s.StitchDiameter);
  ini.WriteFloat(kSTL, QStringLiteral("DiamondL"), s.DiamondL);
  ini.WriteFloat(kSTL, QStringLiteral("DiamondW"), s.DiamondW);
  ini.WriteFloat(kSTL, QStringLiteral("EuropeanL"), s.EuropeanL);
  ini.WriteFloat(kSTL, QStringLiteral("EuropeanW"), s.EuropeanW);
  ini.WriteFloat(kSTL, QStringLiteral("FlatL"), s.FlatL);
  ini.WriteFloat(kSTL, QStringLiteral("FlatW"), s.FlatW);
  // Padding to eight digits keeps a zero alpha visible: 0x00CD853F is written as "00CD853F".
  ini.WriteString(kSTL, QStringLiteral("Color"), QStringLiteral("%1").arg(s.Color, 8, 16, QLatin1Char('0')).toUpper());
  ini.WriteInteger(kSTL, QStringLiteral("MaterialPreset"), s.MaterialPreset);
  // The enumerator's number is what the file stores, so renumbering the enum would change the
  // meaning of existing files.
  ini.WriteInteger(kSTL, QStringLiteral("EngraveSide"), static_cast<int>(s.EngraveSide));
  ini.WriteBool(kSTL, QStringLiteral("MultiColorPrint"), s.MultiColorPrint);
  ini.WriteFloat(kSTL, QStringLiteral("EngraveDepth"), s.EngraveDepth);
  // The pattern lengths were just written in the boxes' unit. If "mm" stayed behind, the next load
  // in inch mode would take a stored 0.1 inch for 0.1 mm.
  ini.DeleteKey(kSTL, kLengthUnit);

  ini.WriteBool(kJIG, QStringLiteral("TemplateMode"), s.TemplateMode);
  ini.WriteInteger(kJIG, QStringLiteral("OuterMode"), static_cast<int>(s.OuterMode));
  ini.WriteFloat(kJIG, QStringLiteral("OuterMargin"), s.OuterMargin);
  ini.WriteFloat(kJIG, QStringLiteral("OuterWidth"), s.OuterWidth);
  ini.WriteFloat(kJIG, QStringLiteral("OuterHeight"), s.OuterHeight);
  ini.WriteFloat(kJIG, QStringLiteral("OuterCornerR"), s.OuterCornerR);
  ini.WriteFloat(kJIG, QStringLiteral("TotalHeight"), s.TotalHeight);
  ini.WriteFloat(kJIG, QStringLiteral("PocketGap"), s.PocketGap);
  ini.WriteFloat(kJIG, QStringLiteral("PocketDepth"), s.PocketDepth);
  ini.WriteBool(kJIG, QStringLiteral("FingerAtCentroid"), s.FingerAtCentroid);
  ini.WriteFloat(kJIG, QStringLiteral("FingerDiameter"), s.FingerDiameter);
  ini.WriteBool(kJIG, QStringLiteral("KeepNestedContours"), s.KeepNestedContours);
  ini.UpdateFile();
}

}  // namespace quillon
