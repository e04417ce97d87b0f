#include "i18n/builtin_phrases.h"
#include "i18n/multi_lang.h"
#include "i18n/phrase_table.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <string>

namespace quillon {
namespace {

// Writes the bytes into the test's own folder and returns the file's path.
QString writeTable(const QString &AName, const QByteArray &ABytes) {
  const QString path = QDir(test::testDataDir()).filePath(AName);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
    ADD_FAILURE() << "cannot write " << path.toStdString();
  return path;
}

QStringList sortedCodes(const TMultiLang &ADict) {
  QStringList codes = ADict.languageCodes();
  codes.sort();
  return codes;
}

// The dictionary holds the built-in table and nothing else.
void expectExactlyBuiltIns(const TMultiLang &ADict) {
  QStringList codes;
  qsizetype total = 0;
  for (const TBuiltInPhrase &row : builtInPhrases()) {
    const QString lang = row.LangID;
    if (!codes.contains(lang)) codes << lang;
    EXPECT_EQ(ADict.getTranslation(lang, row.Key), row.Phrase) << row.Key.toStdString();
    ++total;
  }
  codes.sort();
  EXPECT_EQ(sortedCodes(ADict), codes);
  qsizetype held = 0;
  for (const QString &code : codes) held += ADict.languageTable(code)->size();
  EXPECT_EQ(held, total);
  EXPECT_EQ(ADict.getTranslation("en", "two-letter-codes"), "en");
  EXPECT_EQ(ADict.getTranslation("en", "LanguageName"), "English");
  EXPECT_EQ(ADict.getTranslation("en", "lblLayerCaption"), "Layer");
}

const QByteArray kEnFrTable =
    "x\ttwo-letter-codes\ten\tfr\n"
    "x\tLanguageName\tEnglish\tFran\xc3\xa7" "ais\n"
    "x\tmsgHello\tHello\tBonjour\n";

TEST(MultiLang, StartsWithTheBuiltInTable) {
  const TMultiLang dict;
  expectExactlyBuiltIns(dict);
}

TEST(MultiLang, LookupFallsBackToEnglishOnlyForKnownLanguages) {
  TMultiLang dict;
  dict.addTranslation("xx", "two-letter-codes", "xx");
  dict.addTranslation("xx", "msgOnlyXx", "Only xx");

  EXPECT_EQ(dict.getTranslation("xx", "two-letter-codes"), "xx");
  EXPECT_EQ(dict.getTranslation("xx", "lblLayerCaption"), "Layer");  // English fallback
  EXPECT_EQ(dict.getTranslation("en", "msgOnlyXx"), "");            // no fallback from English
  EXPECT_EQ(dict.getTranslation("en", "noSuchKey"), "");             // never the key itself
  EXPECT_EQ(dict.getTranslation("yy", "lblLayerCaption"), "");       // no table, no fallback
  EXPECT_EQ(dict.getTranslation("", "lblLayerCaption"), "");
}

TEST(MultiLang, KeysAndCodesAreCaseSensitive) {
  TMultiLang dict;
  EXPECT_EQ(dict.getTranslation("en", "LblLayerCaption"), "");
  EXPECT_EQ(dict.getTranslation("en", "lbllayercaption"), "");
  EXPECT_EQ(dict.getTranslation("EN", "lblLayerCaption"), "");
  EXPECT_TRUE(dict.isSupported("en"));
  EXPECT_FALSE(dict.isSupported("EN"));
  EXPECT_FALSE(dict.isSupported("En"));
  EXPECT_FALSE(dict.isSupported(""));

  // Another letter case is another key, so it is no duplicate.
  EXPECT_NO_THROW(dict.addTranslation("en", "LblLayerCaption", "Other"));
  EXPECT_EQ(dict.getTranslation("en", "lblLayerCaption"), "Layer");
  EXPECT_EQ(dict.getTranslation("en", "LblLayerCaption"), "Other");
}

TEST(MultiLang, AddingAKeyTwiceFailsAndKeepsTheFirstPhrase) {
  TMultiLang dict;
  try {
    dict.addTranslation("en", "lblLayerCaption", "Level");
    FAIL() << "no error for a repeated key";
  } catch (const std::runtime_error &e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"en\""), std::string::npos) << message;
    EXPECT_NE(message.find("\"lblLayerCaption\""), std::string::npos) << message;
  }
  EXPECT_EQ(dict.getTranslation("en", "lblLayerCaption"), "Layer");
  // The same key in another language is fine.
  EXPECT_NO_THROW(dict.addTranslation("xx", "lblLayerCaption", "Calque"));
}

TEST(MultiLang, ClearLanguagesEmptiesEverything) {
  TMultiLang dict;
  dict.clearLanguages();
  EXPECT_FALSE(dict.isSupported("en"));
  EXPECT_TRUE(dict.languageCodes().isEmpty());
  EXPECT_EQ(dict.getTranslation("en", "lblLayerCaption"), "");
}

// A realistic table: byte-order mark, CR LF, comments (one of them a commented-out codes
// row), notes in cell 0, Japanese text, empty cells, quotes kept as they stand, and "\n"
// read as a line break as in the built-in table.
TEST(MultiLangImport, ReadsAFullTable) {
  TMultiLang dict;
  dict.importTSV(test::fixturePath("i18n/sample_ja_en_de.tsv"));

  EXPECT_EQ(sortedCodes(dict), (QStringList{"de", "en", "ja"}));
  for (const char *code : {"ja", "en", "de"}) EXPECT_EQ(dict.getTranslation(code, "two-letter-codes"), code);
  EXPECT_EQ(dict.getTranslation("ja", "LanguageName"), QString::fromUtf8("日本語"));
  EXPECT_EQ(dict.getTranslation("ja", "lblLayerCaption"), QString::fromUtf8("レイヤー"));
  EXPECT_EQ(dict.getTranslation("de", "lblLayerCaption"), "Ebene");

  // An empty cell gives that language no phrase: "en" lacks the key, "ja" and "de" have it.
  EXPECT_EQ(dict.getTranslation("ja", "msgOnlyJaDe"), QString::fromUtf8("日本語だけ"));
  EXPECT_EQ(dict.getTranslation("de", "msgOnlyJaDe"), "Nur Deutsch");
  EXPECT_EQ(dict.getTranslation("en", "msgOnlyJaDe"), "");
  EXPECT_EQ(dict.getTranslation("de", "msgOnlyEn"), "Only English");  // falls back

  EXPECT_EQ(dict.getTranslation("en", "msgQuoted"), "\"Quoted\" \n");
  EXPECT_EQ(dict.getTranslation("ja", "msgQuoted"), QString::fromUtf8("\"引用\""));

  // Exactly the rows of the file: no cell-0 note became a key or a phrase.
  EXPECT_EQ(dict.languageTable("ja")->size(), 5);
  EXPECT_EQ(dict.languageTable("en")->size(), 5);
  EXPECT_EQ(dict.languageTable("de")->size(), 4);
  for (const char *code : {"ja", "en", "de"}) {
    const TIndividualLang &table = *dict.languageTable(code);
    for (const char *note : {"row", "1", "2", "3", "4", "5"}) {
      EXPECT_FALSE(table.contains(note)) << code << " " << note;
      EXPECT_FALSE(table.values().contains(note)) << code << " " << note;
    }
  }
}

TEST(MultiLangImport, SplitsLinesAtCrLfLfAndCr) {
  for (const char *eol : {"\r\n", "\n", "\r"}) {
    QByteArray bytes = kEnFrTable;
    bytes.replace("\n", eol);
    TMultiLang dict;
    dict.importTSV(writeTable("table.tsv", bytes));
    EXPECT_EQ(dict.getTranslation("fr", "msgHello"), "Bonjour") << QByteArray(eol).toHex().toStdString();
    EXPECT_EQ(dict.getTranslation("fr", "LanguageName"), QString::fromUtf8("Français"));
    EXPECT_EQ(dict.languageTable("fr")->size(), 3);
  }
  // Mixed ends in one file, and no end after the last line.
  TMultiLang dict;
  dict.importTSV(writeTable("mixed.tsv", "x\ttwo-letter-codes\ten\tfr\r\nx\ta\tA\tFa\ry\tb\tB\tFb\nz\tc\tC\tFc"));
  EXPECT_EQ(dict.getTranslation("fr", "a"), "Fa");
  EXPECT_EQ(dict.getTranslation("fr", "b"), "Fb");
  EXPECT_EQ(dict.getTranslation("fr", "c"), "Fc");
  EXPECT_EQ(dict.languageTable("en")->size(), 4);
}

struct TNothingCase {
  const char *Name;
  const char *Content;  // nullptr: no such file
};

// Files that yield no phrase leave exactly the built-in table, whatever was there before.
TEST(MultiLangImport, FileWithoutPhrasesRestoresTheBuiltIns) {
  const TNothingCase cases[] = {
      {"no file", nullptr},
      {"empty file", ""},
      {"comments and empty lines", "// a comment\n\n//\ttwo-letter-codes\ten\tfr\n\r\n// end\n"},
      {"rows of three cells", "x\ttwo-letter-codes\ten\nx\tmsgHello\tHello\n"},
      {"rows before any codes row only", "x\tmsgHello\tHello\tBonjour\n"},
      {"only empty phrase cells", "x\ttwo-letter-codes\t\t\nx\tmsgHello\t\t\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TMultiLang dict;
    dict.importTSV(writeTable("previous.tsv", kEnFrTable));  // something other than the built-ins
    ASSERT_TRUE(dict.isSupported("fr"));

    const QString path = c.Content ? writeTable("nothing.tsv", c.Content)
                                   : QDir(test::testDataDir()).filePath("missing.tsv");
    EXPECT_NO_THROW(dict.importTSV(path));
    expectExactlyBuiltIns(dict);
  }
}

TEST(MultiLangImport, DirectoryIsTakenAsNoFile) {
  TMultiLang dict;
  dict.addTranslation("fr", "msgHello", "Bonjour");
  EXPECT_NO_THROW(dict.importTSV(test::testDataDir()));
  expectExactlyBuiltIns(dict);
}

TEST(MultiLangImport, SingleLanguageNeedsAFurtherCell) {
  TMultiLang dict;
  dict.importTSV(writeTable("en_only.tsv", "x\ttwo-letter-codes\ten\t\nx\tmsgHello\tHello\t\n"));
  EXPECT_EQ(dict.getTranslation("en", "msgHello"), "Hello");
  EXPECT_EQ(dict.getTranslation("en", "lblLayerCaption"), "");  // built-ins gone
  EXPECT_EQ(sortedCodes(dict), QStringList{"en"});
}

TEST(MultiLangImport, RowsBeforeTheCodesRowAreLost) {
  TMultiLang dict;
  dict.importTSV(writeTable("late_codes.tsv",
                            "x\tmsgEarly\tEarly\tTôt\n"
                            "x\ttwo-letter-codes\ten\tfr\n"
                            "x\tmsgLate\tLate\tTard\n"));
  EXPECT_EQ(dict.getTranslation("en", "msgEarly"), "");
  EXPECT_EQ(dict.getTranslation("en", "msgLate"), "Late");
  EXPECT_EQ(dict.languageTable("en")->size(), 2);
  EXPECT_EQ(dict.languageTable("fr")->size(), 2);
}

TEST(MultiLangImport, CellsBeyondTheKnownLanguagesAreIgnored) {
  TMultiLang dict;
  dict.importTSV(writeTable("wide.tsv",
                            "x\ttwo-letter-codes\ten\tfr\n"
                            "x\tmsgHello\tHello\tBonjour\tHallo\tCiao\n"));
  EXPECT_EQ(sortedCodes(dict), (QStringList{"en", "fr"}));
  EXPECT_EQ(dict.getTranslation("fr", "msgHello"), "Bonjour");
}

TEST(MultiLangImport, EmptyCodeCellFilesItsColumnUnderTheEmptyCode) {
  TMultiLang dict;
  dict.importTSV(writeTable("empty_code.tsv",
                            "x\ttwo-letter-codes\ten\t\tde\n"
                            "x\tmsgHello\tHello\tHej\tHallo\n"));
  EXPECT_TRUE(dict.isSupported(""));
  EXPECT_EQ(dict.getTranslation("", "msgHello"), "Hej");
  EXPECT_EQ(dict.getTranslation("", "two-letter-codes"), "en");  // English fallback
  EXPECT_EQ(dict.getTranslation("de", "msgHello"), "Hallo");
}

TEST(MultiLangImport, ImportReplacesEveryLanguage) {
  TMultiLang dict;
  dict.importTSV(writeTable("ja_en.tsv",
                            "x\ttwo-letter-codes\tja\ten\n"
                            "x\tmsgHello\t\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\tHello\n"));
  ASSERT_TRUE(dict.isSupported("ja"));

  dict.importTSV(writeTable("en_fr.tsv", kEnFrTable));
  EXPECT_FALSE(dict.isSupported("ja"));
  EXPECT_EQ(dict.getTranslation("ja", "msgHello"), "");
  EXPECT_EQ(sortedCodes(dict), (QStringList{"en", "fr"}));
}

// A file that cannot be read whole (a key repeated within one language, or bytes that
// are not UTF-8) fails the import with the error and changes no phrase: the texts shown
// before stay available.
TEST(MultiLangImport, AFailedImportKeepsEveryPhrase) {
  struct TCase {
    const char *Name;
    QByteArray Content;
  };
  const TCase cases[] = {
      {"repeated key", "x\ttwo-letter-codes\ten\tfr\nx\tmsgA\tA\tFa\nx\tmsgB\tB\t\nx\tmsgA\tA2\t\nx\tmsgC\tC\tFc\n"},
      {"second codes row", "x\ttwo-letter-codes\ten\tfr\nx\tmsgA\tA\tFa\nx\ttwo-letter-codes\ten\tfr\n"},
      {"never valid", kEnFrTable + "x\tmsgBad\t\xff"},
      {"overlong slash", kEnFrTable + "x\tmsgBad\t\xc0\xaf"},
      {"UTF-16 surrogate", kEnFrTable + "x\tmsgBad\t\xed\xa0\x80"},
      {"cut off at the end", kEnFrTable + "x\tmsgBad\t\xe3\x81"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TMultiLang dict;
    EXPECT_THROW(dict.importTSV(writeTable("bad.tsv", c.Content)), std::runtime_error);
    expectExactlyBuiltIns(dict);
    EXPECT_EQ(dict.getTranslation("en", "msgA"), "");
  }
  // Also after an earlier import: that import's phrases stay.
  TMultiLang dict;
  dict.importTSV(writeTable("en_fr.tsv", kEnFrTable));
  EXPECT_THROW(dict.importTSV(writeTable("bad.tsv", cases[0].Content)), std::runtime_error);
  EXPECT_EQ(dict.getTranslation("fr", "msgHello"), "Bonjour");
  EXPECT_EQ(sortedCodes(dict), (QStringList{"en", "fr"}));
}

// Tables beyond the limits no real table reaches are refused with a message before any
// phrase is read, and the phrases held stay; a table just within them is read.
TEST(MultiLangImport, TablesBeyondTheLimitsAreRefusedWhole) {
  const auto rows = [](qsizetype count) {
    QByteArray text = "x\ttwo-letter-codes\ten\tfr\n";
    for (qsizetype i = 1; i < count; ++i)
      text += i == 1 ? QByteArray("x\tmsgHello\tHello\tBonjour\n") : "x\tmsg" + QByteArray::number(i) + "\tA\tB\n";
    return text;
  };
  const auto phrase = [](qsizetype length) {
    return kEnFrTable + "x\tmsgLong\t" + QByteArray(length, 'a') + "\tb\n";
  };
  const auto languages = [](qsizetype count) {
    QByteArray codes = "x\ttwo-letter-codes";
    for (qsizetype i = 0; i < count; ++i) codes += i == 0 ? QByteArray("\ten") : "\tl" + QByteArray::number(i);
    return codes + "\nx\tmsgHello\tHello\tBonjour\n";
  };
  // The codes row of `languages` languages and `count` rows of phrases under it, after
  // `comments` comment lines.
  const auto phrases = [](qsizetype count, qsizetype comments, int languages = 20) {
    QByteArray text = QByteArray("// note\n").repeated(comments) + "x\ttwo-letter-codes\ten\tfr";
    for (int i = 2; i < languages; ++i) text += "\tl" + QByteArray::number(i);
    text += "\nx\tmsgHello\tHello\tBonjour\n";
    for (qsizetype i = 1; i < count; ++i)
      text += "x\tm" + QByteArray::number(i) + QByteArray("\tp").repeated(languages) + "\n";
    return text;
  };
  struct TCase {
    const char *Name;
    QByteArray Content;
    const char *Refusal;  // a part of the message; none: the table is read
  };
  const TCase cases[] = {
      // Rows, not line breaks: the empty text after the last break is no row.
      {"rows at the limit", rows(kLargestPhraseTableRows), nullptr},
      {"rows at the limit, no last break", rows(kLargestPhraseTableRows).chopped(1), nullptr},
      {"a row more", rows(kLargestPhraseTableRows + 1), "more than 20000 rows"},
      {"a row more, no last break", rows(kLargestPhraseTableRows + 1).chopped(1), "more than 20000 rows"},
      {"an empty row more", rows(kLargestPhraseTableRows) + "\n", "more than 20000 rows"},
      {"phrase at the limit", phrase(kLargestPhraseLength), nullptr},
      {"phrase one longer", phrase(kLargestPhraseLength + 1), "longer than 10000 characters"},
      {"languages at the limit", languages(kLargestPhraseTableLanguages), nullptr},
      {"a language more", languages(kLargestPhraseTableLanguages + 1), "more than 500 languages"},
      // Rows times languages, comments and codes rows left out.
      {"phrases at the limit", phrases(kLargestPhraseTablePhrases / 20, 50), nullptr},
      {"10,000 rows of 10 languages", phrases(kLargestPhraseTablePhrases / 10, 0, 10), nullptr},
      {"a row of phrases more", phrases(kLargestPhraseTablePhrases / 20 + 1, 0), "more than 100000 phrases"},
      {"a row of 10 languages more", phrases(kLargestPhraseTablePhrases / 10 + 1, 0, 10), "more than 100000 phrases"},
      {"languages of many codes rows", phrases(kLargestPhraseTablePhrases / 20, 0) + "x\ttwo-letter-codes\tq1\tq2\n",
       "more than 100000 phrases"},
      {"file too large", QByteArray(kLargestPhraseTableBytes + 1, '\t'), "larger than 16 MB"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TMultiLang dict;
    dict.importTSV(writeTable("en_fr.tsv", kEnFrTable));
    const QString file = writeTable("big.tsv", c.Content);
    if (!c.Refusal) {
      EXPECT_NO_THROW(dict.importTSV(file));
      EXPECT_EQ(dict.getTranslation("en", "msgHello"), "Hello");
      continue;
    }
    try {
      dict.importTSV(file);
      ADD_FAILURE() << "read";
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find(c.Refusal), std::string::npos) << e.what();
    }
    EXPECT_EQ(dict.getTranslation("fr", "msgHello"), "Bonjour");
    EXPECT_EQ(dict.getTranslation("en", "msgLong"), "");
    // The reader itself refuses the text before it hands over a phrase.
    if (c.Content.size() > kLargestPhraseTableBytes) continue;  // refused as a file
    qsizetype handed = 0;
    EXPECT_THROW(readPhraseTable(decodePhraseTable(c.Content, "t"), [&](auto &&...) { ++handed; }),
                 std::runtime_error);
    EXPECT_EQ(handed, 0);
  }
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The update check's worker looks phrases up while the window imports tables: every
// lookup answers a phrase of one complete table, never a half-read or freed one.
TEST(MultiLangImport, LookupsDuringImportsSeeWholeTables) {
  TMultiLang dict;
  const QString first = writeTable("first.tsv", "x\ttwo-letter-codes\ten\t\nx\tmsgA\tOne\t\n");
  const QString second = writeTable("second.tsv", "x\ttwo-letter-codes\ten\t\nx\tmsgA\tTwo\t\n");
  dict.importTSV(first);
  std::atomic<bool> stop{false};
  std::atomic<int> odd{0};
  std::thread reader([&] {
    while (!stop) {
      const QString phrase = dict.getTranslation("en", "msgA");
      if (phrase != "One" && phrase != "Two") ++odd;
    }
  });
  for (int i = 0; i < 200; ++i) dict.importTSV(i % 2 ? first : second);
  stop = true;
  reader.join();
  EXPECT_EQ(odd, 0);
}

}  // namespace
}  // namespace quillon
