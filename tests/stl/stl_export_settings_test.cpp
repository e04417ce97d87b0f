// STLExport.ini: defaults of a missing file, the round trip of every key, the reading
// rules (hexadecimal integers, Booleans, colours, bad values) and the lengths, which are
// stored as the dialog's boxes hold them: the pattern's in the unit they show.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <utility>

#include "stl/stl_export_settings.h"
#include "support/test_env.h"

namespace quillon::test {

namespace {

// The helpers and tests share this one path. A test that expects the defaults of a missing file
// needs nothing to be there yet; the others write or save the file before they load it.
QString iniPath() { return testDataDir() + QStringLiteral("/STLExport.ini"); }

// Truncating keeps text of an earlier case from trailing behind a shorter one. The file is closed
// when f goes out of scope, so the text is on disk before the caller loads it. A failed
// ASSERT_TRUE leaves only this helper, not the test that called it.
void writeFile(const QString &text) {
  QFile f(iniPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

// Read without text translation, so line ends arrive as they were stored. A file that does not
// open gives an empty string, which the callers' searches for expected keys then report.
QString readFile() {
  QFile f(iniPath());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

}  // namespace

TEST(STLExportSettings, MissingFileGivesTheDefaultsAndSavingWritesBothSectionsInKeyOrder) {
  const TSTLExportSettings s = loadSTLExportSettings(iniPath(), umMM);
  EXPECT_DOUBLE_EQ(s.Thickness, 2.5);
  EXPECT_EQ(s.EdgeTopMode, 1);
  EXPECT_EQ(s.EdgeBottomMode, 1);
  EXPECT_DOUBLE_EQ(s.EdgeTopSize, 0);
  EXPECT_TRUE(s.StitchAsRound);
  EXPECT_DOUBLE_EQ(s.StitchDiameter, 1.6);
  EXPECT_EQ(s.EngraveSide, TSTLEngraveSide::Top);
  EXPECT_DOUBLE_EQ(s.EngraveDepth, 0.4);
  EXPECT_EQ(s.Color, 0xFFCD853Fu);
  EXPECT_EQ(s.MaterialPreset, 0);
  EXPECT_FALSE(s.TemplateMode);

  saveSTLExportSettings(iniPath(), s, umMM);
  const QString text = readFile();
  EXPECT_FALSE(text.contains(QStringLiteral("LengthUnit"))) << text.toStdString();
  const QStringList keys = {"[STL]",          "Thickness=2.5",     "EdgeTopMode=1",   "EdgeTopSize=0",
                            "EdgeBottomMode=1", "EdgeBottomSize=0", "FilletSteps=6",   "StitchAsRound=1",
                            "StitchDiameter=1.6", "DiamondL=2.2",    "DiamondW=0.6",    "EuropeanL=2",
                            "EuropeanW=0.25",  "FlatL=2",          "FlatW=0.3",       "Color=FFCD853F",
                            "MaterialPreset=0", "EngraveSide=1",   "MultiColorPrint=0", "EngraveDepth=0.4",
                            "[JIG]",            "TemplateMode=0",  "OuterMode=0",
                            "OuterMargin=5",   "OuterWidth=100",   "OuterHeight=100", "OuterCornerR=0",
                            "TotalHeight=5",   "PocketGap=0.2",    "PocketDepth=5",   "FingerAtCentroid=1",
                            "FingerDiameter=8", "KeepNestedContours=0"};
  // The position just past the last match. Each search starts there, so a key written too early is
  // not found and fails just like a missing one. The section headings are in the list too, which
  // also pins each key to its section.
  qsizetype at = 0;
  for (const QString &k : keys) {
    const qsizetype found = text.indexOf(k, at);
    ASSERT_GE(found, 0) << k.toStdString() << " missing or out of order in\n" << text.toStdString();
    at = found + k.size();
  }
}

// Every field is given a value that differs from its default, so a key that is not saved or not
// read falls back to the default and breaks the comparison. A field added to the settings needs
// such a value here as well. The values must also lie inside the permitted ranges, since loading
// would otherwise move them to a limit.
TEST(STLExportSettings, EveryValueRoundTrips) {
  TSTLExportSettings s;
  s.Thickness = 3.25;
  s.EdgeTopMode = 2;
  s.EdgeTopSize = 0.75;
  s.EdgeBottomMode = 0;
  s.EdgeBottomSize = 1.5;
  s.FilletSteps = 9;
  s.StitchAsRound = false;
  s.StitchDiameter = 1.2;
  s.DiamondL = 3.1;
  s.DiamondW = 0.7;
  s.EuropeanL = 2.4;
  s.EuropeanW = 0.35;
  s.FlatL = 2.6;
  s.FlatW = 0.45;
  s.Color = 0x80A0B0C0;
  s.MaterialPreset = 4;
  s.EngraveSide = TSTLEngraveSide::Bottom;
  s.MultiColorPrint = true;
  s.EngraveDepth = 0.8;
  s.TemplateMode = true;
  s.OuterMode = TSTLTemplateOuterMode::omPatternOffset;
  s.OuterMargin = 7.5;
  s.OuterWidth = 120;
  s.OuterHeight = 80;
  s.OuterCornerR = 4;
  s.TotalHeight = 6;
  s.PocketGap = 0.3;
  s.PocketDepth = 3;
  s.FingerAtCentroid = false;
  s.FingerDiameter = 12;
  s.KeepNestedContours = true;
  saveSTLExportSettings(iniPath(), s, umMM);
  // In millimetre mode nothing is converted, so the settings must come back exactly equal.
  EXPECT_EQ(loadSTLExportSettings(iniPath(), umMM), s);
  // Saved and read in inch mode, every length comes back to within the file's 15 digits.
  saveSTLExportSettings(iniPath(), s, umIN);
  // A thickness of 3.25 mm is stored as 3.25 / 25.4 = 0.127952755905512 inches. Rounding to 15
  // digits loses the last bits, so these lengths are compared with a tolerance.
  const TSTLExportSettings inch = loadSTLExportSettings(iniPath(), umIN);
  for (const TSTLNumberRange &length : kSTLPatternLengths)
    EXPECT_NEAR(inch.*length.Field, s.*length.Field, 1e-12) << length.Key;
  // With the pattern lengths put back to their originals, the exact comparison covers all that
  // remains. That includes the jig lengths, which are not converted in inch mode and so must not
  // change at all.
  TSTLExportSettings rest = inch;
  for (const TSTLNumberRange &length : kSTLPatternLengths) rest.*length.Field = s.*length.Field;
  EXPECT_EQ(rest, s);
}

TEST(STLExportSettings, ValuesThatDoNotReadGiveTheDefaultAndIntegersMayBeHexadecimal) {
  struct TCase {
    const char *line;
    // A predicate for each case, because the cases look at fields of different types.
    std::function<bool(const TSTLExportSettings &)> holds;
  };
  // A colour is hexadecimal without a prefix, and nine digits overflow 32 bits and give the
  // default. An integer that reads but names no engraving side gives None, not the default Top.
  // For Booleans any integer other than zero is true, while a word gives the default. A decimal
  // comma is accepted in a length, but a fraction is refused for a count. The last case shows that
  // a bad value does not spoil its neighbour in the same section.
  const TCase cases[] = {
      {"[STL]\nColor=brown\n", [](const TSTLExportSettings &s) { return s.Color == 0xFFCD853Fu; }},
      {"[STL]\nColor=1FFFFFFFF\n", [](const TSTLExportSettings &s) { return s.Color == 0xFFCD853Fu; }},
      {"[STL]\nColor=ff102030\n", [](const TSTLExportSettings &s) { return s.Color == 0xFF102030u; }},
      {"[STL]\nEngraveSide=7\n", [](const TSTLExportSettings &s) { return s.EngraveSide == TSTLEngraveSide::None; }},
      {"[STL]\nEngraveSide=0x2\n", [](const TSTLExportSettings &s) { return s.EngraveSide == TSTLEngraveSide::Bottom; }},
      {"[STL]\nStitchAsRound=0\n", [](const TSTLExportSettings &s) { return !s.StitchAsRound; }},
      {"[STL]\nStitchAsRound=5\n", [](const TSTLExportSettings &s) { return s.StitchAsRound; }},
      {"[STL]\nMultiColorPrint=0x10\n", [](const TSTLExportSettings &s) { return s.MultiColorPrint; }},
      {"[STL]\nMultiColorPrint=yes\n", [](const TSTLExportSettings &s) { return !s.MultiColorPrint; }},
      {"[STL]\nThickness=abc\n", [](const TSTLExportSettings &s) { return s.Thickness == 2.5; }},
      {"[STL]\nThickness=3,5\n", [](const TSTLExportSettings &s) { return s.Thickness == 3.5; }},
      {"[STL]\nFilletSteps=4.5\n", [](const TSTLExportSettings &s) { return s.FilletSteps == 6; }},
      {"[JIG]\nOuterMode=9\n",
       [](const TSTLExportSettings &s) { return s.OuterMode == TSTLTemplateOuterMode::omRectMargin; }},
      {"[JIG]\nOuterMode=1\n",
       [](const TSTLExportSettings &s) { return s.OuterMode == TSTLTemplateOuterMode::omRectExplicit; }},
      {"[JIG]\nTemplateMode=1\nPocketDepth=nan\n",
       [](const TSTLExportSettings &s) { return s.TemplateMode && s.PocketDepth == 5; }},
  };
  for (const TCase &c : cases) {
    writeFile(QString::fromLatin1(c.line));
    EXPECT_TRUE(c.holds(loadSTLExportSettings(iniPath(), umMM))) << c.line;
  }
}

TEST(STLExportSettings, HostileNumbersAreReadIntoTheRangesOfTheDialogsBoxes) {
  // Each hostile text with what it gives: a number beyond either end of a box's range is
  // that end, a text that is no number the default.
  enum class TGives { Max, Min, Default };
  struct TCase {
    const char *text;
    TGives gives;
  };
  // Infinity is treated as no number and gives the default, whereas 1E50 is finite and is brought
  // down to the maximum. The empty text stands for a key with nothing after the equals sign.
  const TCase cases[] = {
      {"1E50", TGives::Max},  {"1000000", TGives::Max}, {"-1E50", TGives::Min}, {"-1", TGives::Min},
      {"0", TGives::Min},     {"NAN", TGives::Default}, {"INF", TGives::Default}, {"-INF", TGives::Default},
      {"wide", TGives::Default}, {"", TGives::Default},
  };
  const TSTLExportSettings defaults;
  // Runs every text against one length. The range entry supplies the key, the limits and the
  // pointer to the field, so a length added to either table is covered without a change here.
  const auto check = [&](const char *section, const TSTLNumberRange &length) {
    ASSERT_GE(length.Min, 0.0) << length.Key;  // so zero and negative numbers give Min
    for (const TCase &c : cases) {
      const QString text = QStringLiteral("[%1]\nLengthUnit=mm\n%2=%3\n")
                               .arg(QLatin1String(section), QLatin1String(length.Key), QLatin1String(c.text));
      writeFile(text);
      const double expected = c.gives == TGives::Max   ? length.Max
                              : c.gives == TGives::Min ? length.Min
                                                       : defaults.*length.Field;
      // Exact equality is right here, as the result is a limit or the default itself and not a
      // computed number.
      EXPECT_EQ(loadSTLExportSettings(iniPath(), umMM).*length.Field, expected) << text.toStdString();
    }
  };
  // The section must be the one the loader looks in; under the wrong heading the key would count
  // as missing and every case would give the default.
  for (const TSTLNumberRange &length : kSTLPatternLengths) check("STL", length);
  for (const TSTLNumberRange &length : kSTLJigLengths) check("JIG", length);

  // The fillet's segments: a whole number, into its range.
  const std::pair<const char *, int> steps[] = {
      {"99999999", kSTLFilletStepsMax}, {"17", kSTLFilletStepsMax}, {"-5", kSTLFilletStepsMin},
      {"0", kSTLFilletStepsMin},        {"NAN", defaults.FilletSteps}, {"", defaults.FilletSteps},
  };
  // The case of 17 gives the maximum, so raising kSTLFilletStepsMax above 17 would need a new
  // number here.
  for (const auto &[text, expected] : steps) {
    writeFile(QStringLiteral("[STL]\nFilletSteps=%1\n").arg(QLatin1String(text)));
    EXPECT_EQ(loadSTLExportSettings(iniPath(), umMM).FilletSteps, expected) << text;
  }

  // A file of inch mode: the length converted to millimetres, then into the range.
  writeFile(QStringLiteral("[STL]\nThickness=10\nEngraveDepth=0.001\n"));
  const TSTLExportSettings inch = loadSTLExportSettings(iniPath(), umIN);
  // 10 inches are 254 mm, cut to 50; 0.001 inch is 0.0254 mm, raised to 0.1. Limiting before
  // converting would let a thickness of 10 through as 254 mm.
  EXPECT_EQ(inch.Thickness, 50.0);
  EXPECT_EQ(inch.EngraveDepth, 0.1);
}

TEST(STLExportSettings, PatternLengthsAreStoredAsTheBoxesHoldThem) {
  // What the file says, the unit of the boxes, and what that reads as in millimetres.
  struct TCase {
    const char *file;
    TUnitMode unit;
    // What the loaded settings must hold, in millimetres whatever the unit of the boxes.
    double thickness, engraveDepth;
  };
  // The same 0.1 reads as 2.54 mm for inch boxes and as 0.1 mm for millimetre boxes. A
  // LengthUnit=mm key overrides the unit of the boxes, so 2.54 is then not multiplied by 25.4
  // again.
  const TCase cases[] = {
      {"[STL]\nThickness=0.1\nEngraveDepth=0.02\nFilletSteps=4\n[JIG]\nTotalHeight=5\n", umIN, 2.54, 0.508},
      {"[STL]\nThickness=0.1\nEngraveDepth=0.2\nFilletSteps=4\n[JIG]\nTotalHeight=5\n", umMM, 0.1, 0.2},
      // Written by an earlier version in millimetres, and saying so.
      {"[STL]\nThickness=2.54\nEngraveDepth=0.5\nFilletSteps=4\nLengthUnit=mm\n[JIG]\nTotalHeight=5\n", umIN, 2.54,
       0.5},
      {"[STL]\nThickness=2.54\nEngraveDepth=0.5\nFilletSteps=4\nLengthUnit=mm\n[JIG]\nTotalHeight=5\n", umMM, 2.54,
       0.5},
  };
  for (const TCase &c : cases) {
    writeFile(QString::fromLatin1(c.file));
    const TSTLExportSettings s = loadSTLExportSettings(iniPath(), c.unit);
    EXPECT_NEAR(s.Thickness, c.thickness, 1e-12) << c.file;
    EXPECT_NEAR(s.EngraveDepth, c.engraveDepth, 1e-12) << c.file;
    EXPECT_DOUBLE_EQ(s.StitchDiameter, 1.6) << c.file;  // not in the file: the millimetre default
    EXPECT_EQ(s.FilletSteps, 4) << c.file;               // a count, no length
    EXPECT_DOUBLE_EQ(s.TotalHeight, 5) << c.file;        // the jig boxes always hold millimetres

    // Saved again: the pattern lengths in the boxes' unit, no unit key.
    saveSTLExportSettings(iniPath(), s, c.unit);
    const QString text = readFile();
    EXPECT_FALSE(text.contains(QStringLiteral("LengthUnit"))) << text.toStdString();
    // The third case comes in as 2.54 with the mm key and inch boxes, and must go out as 2.54 /
    // 25.4 = 0.1.
    const double shown = c.unit == umIN ? c.thickness / 25.4 : c.thickness;
    // The line end is part of the search so that 0.1 does not match a longer number such as 0.12.
    // Either style of line end is accepted.
    EXPECT_TRUE(text.contains(QStringLiteral("Thickness=%1\r\n").arg(shown, 0, 'g', 15)) ||
                text.contains(QStringLiteral("Thickness=%1\n").arg(shown, 0, 'g', 15)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TotalHeight=5"))) << text.toStdString();
    // Loading the rewritten file gives the same millimetres, so a cycle of loading and saving
    // neither converts twice nor drifts.
    EXPECT_NEAR(loadSTLExportSettings(iniPath(), c.unit).Thickness, c.thickness, 1e-12) << c.file;
  }
}

// Indexes on both sides of the valid range, -1 and 3, give no bevel. Qt lists report -1 when
// nothing is selected, so that value can really occur.
TEST(STLExportSettings, EdgeModesOfTheListIndex) {
  EXPECT_EQ(edgeModeOfIndex(-1), TSTLEdgeMode::semNone);
  EXPECT_EQ(edgeModeOfIndex(0), TSTLEdgeMode::semNone);
  EXPECT_EQ(edgeModeOfIndex(1), TSTLEdgeMode::semChamfer);
  EXPECT_EQ(edgeModeOfIndex(2), TSTLEdgeMode::semFillet);
  EXPECT_EQ(edgeModeOfIndex(3), TSTLEdgeMode::semNone);
}

}  // namespace quillon::test
