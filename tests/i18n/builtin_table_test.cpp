/*
 * Checks the table of phrases built into the program, both as raw rows and through the lookups of
 * TMultiLang. English is the yardstick: the other languages are compared with its keys, and each
 * translation with the English phrase of the same key. The two lists of missing keys state which
 * gaps are expected, so a phrase added or translated later has to be matched there. The last test
 * leaves the table and searches the program's own sources for the keys they ask for.
 */
#include "i18n/builtin_phrases.h"
#include "i18n/multi_lang.h"

#include "support/test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace quillon {
namespace {

// The order is free, as the test sorts a copy; a new language must be added here and, if it has
// gaps of its own, in the expected gaps below.
const QStringList kCodes = {"ja", "en", "am", "de", "es", "fr", "it", "no", "pl", "pb", "ro", "ru", "tr", "zh-cn", "uk"};

// Newer texts that only Japanese and English have.
const QStringList kJapaneseAndEnglishOnly = {
    "chkTextCCW", "actSecret_DyeSimulator", "actResolveIssues", "actResolveAll", "lintWarningBanner", "lintHintGap",
    "lintHintAxis", "lintHintOverlap", "lintHintTGap", "lintInfoAxis", "lintInfoGap", "lintInfoOverlap",
    "lintInfoTGap", "regularizeNone", "regularizeDone", "regularizeNotConverged", "showLintWarnings",
    "splitSelectFirst", "commonOK", "threadPickerTitle", "threadSeries", "btnChangeThreadColor",
    "chkHideStrokeLines", "hideStrokeLinesWarning", "threadWebSite", "goToProductPage", "threadSize",
    "threadCycleMm", "leatherThicknessMm", "threadStartPos", "threadKindSolid", "threadKindGradient",
    "threadKindSequence", "miTrimToClose", "trimToCloseDone", "trimToCloseNotClosed"};

// The texts Ukrainian lacks besides those.
const QStringList kNotInUkrainian = {
    "lblCornerMode", "lblCornerAngle", "cmbCornerMode_0", "cmbCornerMode_1", "cmbCornerMode_2", "askAutoDownload",
    "groupLeatherSim", "chkAutoDownload", "chkNotifyNewImages", "catalogUpdateAvailable", "catalogUpdateAskDownload",
    "frmSTLExportOptions", "actExportAsSTL", "gbThickness", "lblThickness", "gbEdge", "lblEdgeTop", "lblEdgeTopSize",
    "lblEdgeBottom", "lblEdgeBottomSize", "lblFilletSteps", "edge_none", "edge_chamfer", "edge_fillet", "gbStitch",
    "rbStitchRound", "lblStitchDiameter", "rbStitchOriginal", "gbStitchSizes", "lblDiamond", "lblEuropean", "lblFlat",
    "gbTextEngrave", "rbEngraveNone", "rbEngraveTop", "rbEngraveBottom", "chkMultiColor", "lblEngraveDepth",
    "stl_msg_multicolor_saved", "lblColor", "lblMaterial", "mat_leather_brown", "mat_leather_black",
    "mat_acrylic_glossy", "mat_acrylic_clear", "mat_metal", "mat_matte", "gbMaterialColor", "lblViewHint", "btnOK",
    "btnCancel", "jig_mode_group", "jig_mode_pattern", "jig_mode_jig", "jig_outer_group", "jig_outer_rectmargin",
    "jig_outer_rectexplicit", "jig_outer_pattern", "jig_outer_warn", "jig_outer_margin", "jig_outer_w",
    "jig_outer_h", "jig_pocket_group", "jig_total_height", "jig_pocket_gap", "jig_pocket_depth", "jig_keep_nested",
    "stl_msg_no_closed_shapes", "stl_msg_preview_failed_prefix", "stl_msg_no_mesh_to_save", "stl_msg_template_failed",
    "stl_msg_no_triangles_to_save", "stl_msg_skipped_regions", "stl_msg_open_shape_warning", "stl_msg_no_selection",
    "jig_finger_group", "jig_finger_centroid", "jig_finger_diameter", "actBezier_G1Smoothing", "actBezier_G2Smoothing"};

// The keys of every language, from the table's rows.
std::map<QString, std::set<QString>> keysByLanguage() {
  std::map<QString, std::set<QString>> keys;
  // The first row of a language creates its entry, and a key given twice in one language counts
  // once.
  for (const TBuiltInPhrase &row : builtInPhrases()) keys[row.LangID].insert(row.Key);
  return keys;
}

TEST(BuiltInTable, FifteenLanguagesWithTheirCoverage) {
  const auto keys = keysByLanguage();
  QStringList codes;
  for (const auto &entry : keys) codes << entry.first;
  // The map yields its codes in ascending order, so the expected list is sorted to match.
  QStringList expected = kCodes;
  expected.sort();
  EXPECT_EQ(codes, expected);
  // The sizes guard the handwritten lists: Ukrainian lacks both, 36 + 80 = 116 keys, the other
  // languages besides Japanese and English just the 36.
  ASSERT_EQ(kJapaneseAndEnglishOnly.size(), 36);
  ASSERT_EQ(kNotInUkrainian.size(), 80);

  const std::set<QString> &all = keys.at("en");
  EXPECT_EQ(keys.at("ja"), all);
  for (const QString &code : kCodes) {
    SCOPED_TRACE(code.toStdString());
    std::set<QString> lacking;
    for (const QString &key : all)
      if (!keys.at(code).count(key)) lacking.insert(key);
    std::set<QString> expectedLacking;
    if (code != "ja" && code != "en") expectedLacking.insert(kJapaneseAndEnglishOnly.begin(), kJapaneseAndEnglishOnly.end());
    if (code == "uk") expectedLacking.insert(kNotInUkrainian.begin(), kNotInUkrainian.end());
    EXPECT_EQ(lacking, expectedLacking);
    // Catches what the comparison above cannot: a key that English does not have is never looked
    // for there, but makes this count one too large.
    EXPECT_EQ(keys.at(code).size(), all.size() - expectedLacking.size());
  }
}

TEST(BuiltInTable, LookupsWithAndWithoutTheEnglishFallback) {
  const TMultiLang dict;
  // Ukrainian has no such key and Russian lacks the next one, so both lookups come back with the
  // English phrase.
  EXPECT_EQ(dict.getTranslation("uk", "lblCornerMode"), "Jnt.Mode:");
  EXPECT_EQ(dict.getTranslation("ru", "trimToCloseDone"), "Tidied up the lines into a closed shape.");
  EXPECT_EQ(dict.getTranslation("ja", "LanguageName"), QString::fromUtf8("日本語"));
  EXPECT_EQ(dict.getTranslation("en", "chkTG_TooMany"), "That''t too many!");
  EXPECT_NE(dict.getTranslation("de", "miFile"), dict.getTranslation("en", "miFile"));
  for (const QString &code : kCodes) {
    EXPECT_EQ(dict.getTranslation(code, "two-letter-codes"), code);
    // A key unknown in English too gives an empty text, not the key itself.
    EXPECT_EQ(dict.getTranslation(code, "noSuchKeyAnywhere"), "");
  }
  EXPECT_TRUE(dict.isSupported("zh-cn"));
  // Language codes are matched by case: "en" is known, "EN" is not.
  EXPECT_FALSE(dict.isSupported("EN"));
  const std::pair<const char *, const char *> names[] = {
      {"ja", "日本語"},       {"en", "English"},  {"am", "Armenian"}, {"de", "Deutsch"},
      {"es", "Español"},      {"fr", "Français"}, {"it", "Italiano"}, {"no", "Norwegian"},
      {"pl", "Polski"},       {"pb", "Brazilian Portuguese"},         {"ro", "Romanian"},
      {"ru", "Русский"},      {"tr", "Türkçe"},   {"zh-cn", "简体中文(Simplified Chinese )"},
      {"uk", "Українська мова"}};
  for (const auto &[code, name] : names) EXPECT_EQ(dict.getTranslation(code, "LanguageName"), QString::fromUtf8(name));
}

// Callers fill a phrase's fields, join it to numbers and other phrases and show its
// line breaks: every translation keeps the English phrase's fields, line breaks and
// outer blanks.
TEST(BuiltInTable, TranslationsKeepFieldsLineBreaksAndOuterBlanks) {
  // The English phrases are gathered in a pass of their own, so the check does not rely on English
  // rows coming first in the table.
  std::map<QString, QString> english;
  for (const TBuiltInPhrase &row : builtInPhrases())
    if (row.LangID == "en") english[row.Key] = row.Phrase;
  // Two kinds of field: numbered ones such as %1, and printf ones with optional flags, width and
  // precision, such as %d or %.2f.
  static const QRegularExpression field(QStringLiteral("%(?:\\d+|[-+ #0]*\\d*(?:\\.\\d+)?[dfsgxu])"));
  const auto fields = [](const QString &text) {
    QStringList found;
    for (auto it = field.globalMatch(text); it.hasNext();) found << it.next().captured();
    // Sorted, so a translation may change the order of its fields: "%2 of %1" matches "%1 of %2".
    // A field dropped or used twice still shows up.
    found.sort();
    return found;
  };
  for (const TBuiltInPhrase &row : builtInPhrases()) {
    ASSERT_FALSE(row.Phrase.isEmpty()) << row.Key.toStdString();
    // at() throws for a key without an English phrase, which fails the test.
    const QString &en = english.at(row.Key);
    const std::string where = row.LangID.toStdString() + " " + row.Key.toStdString();
    EXPECT_EQ(fields(row.Phrase), fields(en)) << where;
    EXPECT_EQ(row.Phrase.count(u'\n'), en.count(u'\n')) << where;
    // Compares whether there is a blank at each end, not how many.
    EXPECT_EQ(row.Phrase.startsWith(u' '), en.startsWith(u' ')) << where;
    EXPECT_EQ(row.Phrase.endsWith(u' '), en.endsWith(u' ')) << where;
  }
}

// Every key the program's code asks for by name (texts of windows, messages, questions
// and input boxes) has an English phrase, so no box ever shows a key.
TEST(BuiltInTable, EveryKeyTheCodeAsksForHasAnEnglishPhrase) {
  const QString sources = test::fixturePath(QStringLiteral("../../src"));
  // Five forms of call, each with its own capture group. The second takes a key that follows a
  // simple first argument, the third a key that comes first. Keys must stand as literals in the
  // call; one put together at run time is not found.
  static const QRegularExpression asked(QStringLiteral(
      "\\btr\\(\\s*QStringLiteral\\(\"([^\"]+)\"\\)"
      "|\\bphrase\\([^,()\"]*,\\s*\"([^\"]+)\""
      "|\\b(?:phrase|caption)\\(\\s*\"([^\"]+)\""
      "|\\b(?:messageBox|informationBox|confirmYesNo|confirmYesNoCancel|inputBox)\\(\\s*QStringLiteral\\(\"([^\"]+)\"\\)"
      "|kPhraseKeyProperty, QStringLiteral\\(\"([^\"]+)\"\\)"));
  std::set<QString> keys;
  // Headers are not searched, so a key asked for only in a header goes unchecked.
  for (QDirIterator it(sources, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = asked.globalMatch(text); m.hasNext();) {
      const QRegularExpressionMatch match = m.next();
      // A match fills the group of its own form and leaves the other four empty, so the loop picks
      // out the one that holds the key.
      for (int group = 1; group <= asked.captureCount(); ++group)
        if (!match.captured(group).isEmpty()) keys.insert(match.captured(group));
    }
  }
  // With a wrong source folder or a pattern that no longer fits, the set would be empty and the
  // loop below would pass without checking anything.
  EXPECT_GT(keys.size(), 200u);  // the scan found the program's keys
  for (const QString &key : keys) EXPECT_TRUE(hasBuiltInEnglishPhrase(key)) << key.toStdString();
}

}  // namespace
}  // namespace quillon
