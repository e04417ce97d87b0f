// Letter stamps: counting a text, the font-set file's bytes and reading, the stamp grid and
// the frame put into the drawing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>

#include "maker/letter_stamp.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/display_state.h"
#include "shell/editor.h"
#include "shell/pointer_state.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// The used count is left at its default, since it is filled in by the counting and is not part of
// a stamp's description.
TLetterStamp stamp(const QString &letter, float width, int quantity) {
  TLetterStamp s;
  s.FLetter = letter;
  s.FWidth = width;
  s.FQuantity = quantity;
  return s;
}

// The set of the worked example: A (width 5, two of them) and the blank (width 3, five).
TLS_FontSet exampleSet() {
  TLS_FontSet set;
  set.FName = QStringLiteral("Example");
  // Owning two of A is what makes shortages easy to provoke in the tests, while five blanks are
  // enough for the worked example.
  set.FLetterStamps = {stamp(QStringLiteral("A"), 5.0f, 2), stamp(QStringLiteral(" "), 3.0f, 5)};
  return set;
}

TEST(LetterStampUsage, WorkedExampleReportsLinesSizeAndShortage) {
  TLS_FontSet set = exampleSet();
  const TStampUsage u = calcStampUsage(set, QStringLiteral("AA A\nA"), 7.0, 2.0);
  const QStringList expected = {QStringLiteral("<LINE #1>"),
                                QStringLiteral("# of letters=4"),
                                QStringLiteral("Total: 18.00mm"),
                                QString(),
                                QStringLiteral("<LINE #2>"),
                                QStringLiteral("# of letters=1"),
                                QStringLiteral("Total: 5.00mm"),
                                QString(),
                                QStringLiteral("---------------------------------"),
                                QStringLiteral("Size: 18.00mm x 16.00mm"),
                                QStringLiteral("[A]=4 (-2)"),
                                QStringLiteral("[SPACE]=1")};
  // The order is part of the result: one section for each line closed by an empty entry, then the
  // rule, the block size and the stamps used. A shortage is added in brackets, as 4 wanted with 2
  // owned gives (-2), and is left out when the stock suffices.
  EXPECT_EQ(u.Report, expected);
  EXPECT_FLOAT_EQ(u.Width, 18.0f);
  EXPECT_DOUBLE_EQ(u.Height, 16.0);
  EXPECT_EQ(u.StampedLines, 2);
  // The counting writes into the set it is given, so the caller's stamps carry the totals over all
  // lines afterwards.
  EXPECT_EQ(set.FLetterStamps[0].FUsedCount, 4);
  EXPECT_EQ(set.FLetterStamps[1].FUsedCount, 1);
  // A second count starts again from zero.
  calcStampUsage(set, QStringLiteral("A"), 7.0, 2.0);
  EXPECT_EQ(set.FLetterStamps[0].FUsedCount, 1);
  EXPECT_EQ(set.FLetterStamps[1].FUsedCount, 0);
}

TEST(LetterStampUsage, LinesCharactersAndBlockSize) {
  struct Case {
    const char *what;
    QString text;
    double height, gap;
    QString size;     // the "Size: " line
    int stamped;      // lines that count
    QStringList has;  // lines the report must hold
    QStringList hasNot;
  };
  // Widths and heights follow from the example set. Seven A and six blanks make 7 * 5 + 6 * 3 = 53
  // mm. Two stamped lines of 6.5 with one gap of 1.5 make 14.5 mm. In the text with xyz only the
  // two lines of A count, so the height is 2 * 7 + 2 = 16 and the width 3 * 5 = 15.
  const Case cases[] = {
      {"lower case does not match an upper-case stamp", QStringLiteral("aA"), 7.0, 2.0,
       QStringLiteral("Size: 5.00mm x 7.00mm"), 1,
       {QStringLiteral("Letter a is not registered."), QStringLiteral("# of letters=2"), QStringLiteral("[A]=1")},
       {QStringLiteral("[A]=1 (")}},
      {"a line without stamps neither widens nor heightens the block", QStringLiteral("A\nxyz\nAAA"), 7.0, 2.0,
       QStringLiteral("Size: 15.00mm x 16.00mm"), 2,
       {QStringLiteral("<LINE #3>"), QStringLiteral("Total: 0.00mm"), QStringLiteral("[A]=4 (-2)")}, {}},
      {"a final line feed starts no line; carriage returns are dropped", QStringLiteral("A\r\nA\n"), 6.5, 1.5,
       QStringLiteral("Size: 5.00mm x 14.50mm"), 2, {QStringLiteral("# of letters=1"), QStringLiteral("[A]=2")},
       {QStringLiteral("<LINE #3>"), QStringLiteral("Letter \r is not registered.")}},
      {"no stamped line gives an empty block", QStringLiteral("xy"), 7.0, 2.0, QStringLiteral("Size: 0.00mm x 0.00mm"),
       0, {QStringLiteral("Letter y is not registered.")}, {QStringLiteral("[A]")}},
      {"an empty text", QString(), 7.0, 2.0, QStringLiteral("Size: 0.00mm x 0.00mm"), 0, {},
       {QStringLiteral("<LINE #1>")}},
      {"every character of a line counts", QStringLiteral("A A A A A A A"), 7.0, 0.0,
       QStringLiteral("Size: 53.00mm x 7.00mm"), 1, {QStringLiteral("[SPACE]=6 (-1)"), QStringLiteral("[A]=7 (-5)")}, {}},
  };
  for (const Case &c : cases) {
    // A fresh set for each case keeps the used counts of one text out of the next.
    TLS_FontSet set = exampleSet();
    const TStampUsage u = calcStampUsage(set, c.text, c.height, c.gap);
    EXPECT_TRUE(u.Report.contains(c.size)) << c.what << "\n" << u.Report.join('\n').toStdString();
    EXPECT_EQ(u.StampedLines, c.stamped) << c.what;
    // Here a whole report line must match, so "[A]=1" would not be satisfied by a line that goes
    // on with a shortage.
    for (const QString &line : c.has) EXPECT_TRUE(u.Report.contains(line)) << c.what << ": " << line.toStdString();
    // These are beginnings of lines, not whole lines. "[A]=1 (" therefore rules out a shortage of
    // whatever size.
    for (const QString &part : c.hasNot)
      for (const QString &line : u.Report) EXPECT_FALSE(line.startsWith(part)) << c.what << ": " << line.toStdString();
  }
}

TEST(LetterStampSets, FindingCountingAndLookUpByName) {
  TLS_FontSet set = exampleSet();
  // A second stamp for the same letter may exist in a set, and finding a letter returns the first
  // one.
  set.FLetterStamps.push_back(stamp(QStringLiteral("A"), 9.0f, 1));
  EXPECT_EQ(set.findLetterStamp(QStringLiteral("A")), &set.FLetterStamps[0]);
  EXPECT_EQ(set.findLetterStamp(QStringLiteral("a")), nullptr);
  // A letter without a stamp gives null, so callers have to test the result before using it.
  // Otherwise the stamp comes back with its count already raised.
  EXPECT_EQ(set.addCount(QStringLiteral("B")), nullptr);
  EXPECT_EQ(set.addCount(QStringLiteral("A"))->FUsedCount, 1);
  set.clearUsedCount();
  EXPECT_EQ(set.FLetterStamps[0].FUsedCount, 0);

  TLS_FontSets sets;
  for (const char *name : {"one", "two", "one"}) {
    auto s = std::make_unique<TLS_FontSet>();
    s->FName = QString::fromLatin1(name);
    // The list takes over ownership, and s is empty after the move.
    sets.append(std::move(s));
  }
  // Among sets of the same name the last one is found, at index 2 here. That is the opposite of
  // the rule for letters, where the first wins.
  EXPECT_EQ(sets.findFontSetByName(QStringLiteral("one")), sets.at(2));
  EXPECT_EQ(sets.findFontSetByName(QStringLiteral("One")), nullptr);
  EXPECT_EQ(sets.indexOf(sets.at(1)), 1);
  sets.removeAt(0);
  EXPECT_EQ(sets.count(), 2);
  // Removal closes the hole, so the remaining sets move down by one and stored indexes no longer
  // fit.
  EXPECT_EQ(sets.at(0)->FName, QStringLiteral("two"));
}

TEST(LetterStampFile, BytesStartWithBomAndWidenSinglePrecisionWidths) {
  TLS_FontSets sets;
  auto s = std::make_unique<TLS_FontSet>();
  s->FName = QStringLiteral("Caf\u00e9");
  s->FFontFace = QStringLiteral("DejaVu Sans");
  // 3.2 has no exact single-precision form, and widened to double it shows as 3.20000004768372
  // with 15 significant digits. 3.0 and 2.5 are exact and stay short.
  s->FLetterStamps = {stamp(QStringLiteral("A"), 3.2f, 4), stamp(QStringLiteral(" "), 3.0f, 0),
                      stamp(QStringLiteral("/"), 2.5f, 1)};
  sets.append(std::move(s));
  const QByteArray bytes = letterStampFileBytes(7.0, 0.5, sets);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.contains("\"w\":3.20000004768372"));
  // The first three bytes are the mark already checked. The rest is compared byte for byte, which
  // fixes the key order, the ".0" on whole numbers, the upper-case hexadecimal escape, the escaped
  // slash and the closing CR LF.
  EXPECT_EQ(bytes.mid(3).toStdString(),
            "{\"letter_height\":7.0,\"gap\":0.5,\"font_sets\":[{\"name\":\"Caf\\u00E9\",\"font_face\":\"DejaVu Sans\","
            "\"stamps\":[{\"lt\":\"A\",\"w\":3.20000004768372,\"q\":4},{\"lt\":\" \",\"w\":3.0,\"q\":0},"
            "{\"lt\":\"\\/\",\"w\":2.5,\"q\":1}]}]}\r\n");
}

TEST(LetterStampFile, WrittenFileReadsBackTheSameSets) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QString::fromLatin1(kLetterStampFileName));
  TLS_FontSets sets;
  // One plain name and one given as UTF-8 bytes outside ASCII, so that the escapes are read back
  // as well as written.
  for (const char *name : {"Craft 5mm", "\xE6\x96\x87\xE5\xAD\x97"}) {
    auto s = std::make_unique<TLS_FontSet>();
    s->FName = QString::fromUtf8(name);
    // 4.7 and 0.1 are not exact in binary, so they would change on the way if the file held too
    // few digits.
    s->FLetterStamps = {stamp(QStringLiteral("Q"), 4.7f, 2), stamp(QStringLiteral(" "), 3.0f, 9),
                        stamp(QString::fromUtf8("\xC3\x9F"), 0.1f, 1)};
    sets.append(std::move(s));
  }
  // Only the second set gets a font face. The first one keeps its default, which must survive the
  // round trip too.
  sets.at(1)->FFontFace = QStringLiteral("Noto Sans CJK JP");
  saveLetterStampFile(path, 8.5, 1.5, sets);
  std::optional<TLetterStampFile> read = readLetterStampFile(path);
  ASSERT_TRUE(read);
  EXPECT_DOUBLE_EQ(read->LetterHeight, 8.5);
  EXPECT_DOUBLE_EQ(read->Gap, 1.5);
  ASSERT_EQ(read->Sets.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const TLS_FontSet &a = *sets.at(i), &b = *read->Sets[static_cast<std::size_t>(i)];
    EXPECT_EQ(a.FName, b.FName);
    EXPECT_EQ(a.FFontFace, b.FFontFace);
    ASSERT_EQ(a.FLetterStamps.size(), b.FLetterStamps.size());
    for (std::size_t k = 0; k < a.FLetterStamps.size(); ++k) {
      EXPECT_EQ(a.FLetterStamps[k].FLetter, b.FLetterStamps[k].FLetter);
      // Exact equality is right here, because the 15 digits written are more than the nine that
      // identify a single-precision number.
      EXPECT_EQ(a.FLetterStamps[k].FWidth, b.FLetterStamps[k].FWidth);  // the very same single
      EXPECT_EQ(a.FLetterStamps[k].FQuantity, b.FLetterStamps[k].FQuantity);
    }
  }
  // Writing what was read gives the same bytes.
  TLS_FontSets again;
  // The sets are moved out of the read file into the list, so read->Sets must not be used after
  // this.
  mergeFontSets(again, std::move(read->Sets));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(letterStampFileBytes(8.5, 1.5, again), file.readAll());
}

TEST(LetterStampFile, ReadingTakesDefaultsSkipsStrayElementsAndRefusesBadSets) {
  struct Case {
    const char *what;
    QByteArray text;
    int sets;           // -1: not a font-set file (nothing read); -2: refused
    const char *fault;  // a part of the refusal's message
  };
  // Faults fall into three groups. Text that is not a JSON object gives nothing. An element that
  // is not an object, such as 3 in the array, is skipped. An object with a missing or wrong field
  // refuses the whole file, even when a good set came before it. The width 1e300 is refused
  // because single precision ends near 3.4e38.
  const Case cases[] = {
      {"defaults", "{\"font_sets\":[{\"name\":\"n\"}]}", 1, ""},
      {"not an object", "[1,2]", -1, ""},
      {"not JSON", "letter stamps", -1, ""},
      {"no array of sets", "{\"letter_height\":5,\"font_sets\":{}}", 0, ""},
      {"stray elements", "{\"font_sets\":[3,{\"name\":\"n\",\"stamps\":[1,{\"lt\":\"A\",\"w\":2,\"q\":3}]}]}", 1, ""},
      {"set without name", "{\"font_sets\":[{\"name\":\"ok\"},{\"font_face\":\"Arial\"}]}", -2, "\"name\""},
      {"name of the wrong kind", "{\"font_sets\":[{\"name\":5}]}", -2, "\"name\""},
      {"stamp without width", "{\"font_sets\":[{\"name\":\"n\",\"stamps\":[{\"lt\":\"A\",\"q\":3}]}]}", -2, "\"w\""},
      {"width as text", "{\"font_sets\":[{\"name\":\"n\",\"stamps\":[{\"lt\":\"A\",\"w\":\"2\",\"q\":3}]}]}", -2,
       "\"w\""},
      {"quantity not whole", "{\"font_sets\":[{\"name\":\"n\",\"stamps\":[{\"lt\":\"A\",\"w\":2,\"q\":1.5}]}]}", -2,
       "\"q\""},
      {"stamp without letter", "{\"font_sets\":[{\"name\":\"n\",\"stamps\":[{\"w\":2,\"q\":1}]}]}", -2, "\"lt\""},
      {"width beyond single precision",
       "{\"font_sets\":[{\"name\":\"n\",\"stamps\":[{\"lt\":\"A\",\"w\":1e300,\"q\":1}]}]}", -2, "\"w\""},
  };
  for (const Case &c : cases) {
    try {
      const std::optional<TLetterStampFile> f = parseLetterStampFile(c.text);
      // This line is reached only when nothing was thrown, so a case that expects a refusal has to
      // fail here.
      ASSERT_NE(c.sets, -2) << c.what << ": not refused";
      if (c.sets == -1) {
        EXPECT_FALSE(f) << c.what;
        // There is no value to look at in this case, and going on would fail the check that one
        // exists.
        continue;
      }
      ASSERT_TRUE(f) << c.what;
      EXPECT_EQ(static_cast<int>(f->Sets.size()), c.sets) << c.what;
    } catch (const std::runtime_error &e) {
      EXPECT_EQ(c.sets, -2) << c.what << ": " << e.what();
      // The message has to name the offending field, quotes included, so that a user can find it
      // in the file. Cases without a refusal have an empty part, which is found in whatever text
      // is searched.
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // The same stray element as in the table, now with a look at the content: height, gap and font
  // face are absent and take 7, 0 and Arial, and the number 1 leaves a single stamp.
  const std::optional<TLetterStampFile> f =
      parseLetterStampFile("{\"font_sets\":[{\"name\":\"n\",\"stamps\":[1,{\"lt\":\"A\",\"w\":2,\"q\":3}]}]}");
  ASSERT_TRUE(f);
  EXPECT_DOUBLE_EQ(f->LetterHeight, 7.0);
  EXPECT_DOUBLE_EQ(f->Gap, 0.0);
  EXPECT_EQ(f->Sets[0]->FFontFace, QStringLiteral("Arial"));
  ASSERT_EQ(f->Sets[0]->FLetterStamps.size(), 1u);
  EXPECT_EQ(f->Sets[0]->FLetterStamps[0].FQuantity, 3);
}

TEST(LetterStampFile, ByteOrderMarkSelectsTheEncoding) {
  const QString json = QStringLiteral("{\"font_sets\":[{\"name\":\"\u00c9t\u00e9\"}]}");
  QByteArray le("\xFF\xFE"), be("\xFE\xFF");
  for (QChar ch : json) {
    const char16_t u = ch.unicode();
    // Each UTF-16 unit is split into two bytes, low one first for little endian and high one first
    // for big endian. The unit 0x00C9 becomes C9 00 in one and 00 C9 in the other.
    le.append(char(u & 0xFF)).append(char(u >> 8));
    be.append(char(u >> 8)).append(char(u & 0xFF));
  }
  const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + json.toUtf8();
  // The byte C9 followed by a plain letter is not valid UTF-8, so this text can only be read by
  // falling back to a single-byte encoding.
  const QByteArray latin1 = json.toLatin1();  // no mark, not UTF-8
  // Five byte forms of one text must all lead to the same name, with or without a mark.
  for (const QByteArray &bytes : {le, be, utf8, json.toUtf8(), latin1}) {
    const std::optional<TLetterStampFile> f = parseLetterStampFile(bytes);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Sets.size(), 1u);
    EXPECT_EQ(f->Sets[0]->FName, QStringLiteral("\u00c9t\u00e9"));
  }
}

TEST(LetterStampFile, MergingKeepsTheFirstSetOfAName) {
  std::optional<TLetterStampFile> f = parseLetterStampFile(
      "{\"font_sets\":[{\"name\":\"a\",\"font_face\":\"first\"},{\"name\":\"b\"},{\"name\":\"a\",\"font_face\":\"second\"}]}");
  ASSERT_TRUE(f);
  TLS_FontSets sets;
  auto b = std::make_unique<TLS_FontSet>();
  b->FName = QStringLiteral("b");
  b->FFontFace = QStringLiteral("mine");
  sets.append(std::move(b));
  // Of the three sets in the file only the first "a" is taken. "b" is already in the list and the
  // second "a" repeats a name just added. The result lists the newly added sets only, so it holds
  // one pointer.
  const std::vector<TLS_FontSet *> added = mergeFontSets(sets, std::move(f->Sets));
  ASSERT_EQ(added.size(), 1u);
  ASSERT_EQ(sets.count(), 2);
  // The user's own set keeps its font face and its place, and what is added goes behind it.
  EXPECT_EQ(sets.at(0)->FFontFace, QStringLiteral("mine"));
  EXPECT_EQ(sets.at(1)->FName, QStringLiteral("a"));
  EXPECT_EQ(sets.at(1)->FFontFace, QStringLiteral("first"));
}

TEST(LetterStampGrid, RowsBecomeStampsFirstRowOfALetterWins) {
  // The fields are letter, quantity and width. The row without a letter is skipped before its
  // numbers are read, or its x and y would be refused. "Abc" counts as its first character A,
  // which is already taken, and is dropped. "Sx" becomes S, whereas the word SPACE stands for the
  // blank.
  const std::vector<TStampGridRow> rows = {{QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("5")},
                                           {QString(), QStringLiteral("x"), QStringLiteral("y")},
                                           {QStringLiteral("SPACE"), QStringLiteral("5"), QStringLiteral("3.2")},
                                           {QStringLiteral("Abc"), QStringLiteral("9"), QStringLiteral("9")},
                                           {QStringLiteral("Sx"), QStringLiteral(" 1 "), QStringLiteral("1e1")}};
  const std::vector<TLetterStamp> stamps = stampsFromGrid(rows);
  ASSERT_EQ(stamps.size(), 3u);
  EXPECT_EQ(stamps[0].FLetter, QStringLiteral("A"));
  EXPECT_EQ(stamps[0].FQuantity, 2);
  EXPECT_EQ(stamps[1].FLetter, QStringLiteral(" "));
  EXPECT_EQ(stamps[1].FWidth, 3.2f);
  EXPECT_EQ(stamps[2].FLetter, QStringLiteral("S"));
  // Numbers may have blanks around them and may use an exponent, so 1e1 is read as 10.
  EXPECT_EQ(stamps[2].FWidth, 10.0f);
  // The grid shows them back as typed.
  EXPECT_EQ(stampGridLetter(stamps[1]), QStringLiteral("SPACE"));
  // The grid shows a whole width without decimals, unlike the file, which writes 3.0.
  EXPECT_EQ(stampGridWidth(3.0f), QStringLiteral("3"));
  EXPECT_EQ(stampGridWidth(3.2f), QStringLiteral("3.20000004768372"));

  struct Bad {
    const char *quantity, *width;
  };
  // Quantities must be whole and not negative, and widths finite and not negative. A decimal comma
  // is refused. INF and NAN are listed because many number readers accept them, and 1e300 because
  // it overflows single precision.
  for (const Bad &b : {Bad{"1.5", "3"}, Bad{"", "3"}, Bad{"-1", "3"}, Bad{"x", "3"}, Bad{"1", "3,5"}, Bad{"1", ""},
                       Bad{"1", "-2"}, Bad{"1", "INF"}, Bad{"1", "NAN"}, Bad{"1", "1e300"}}) {
    std::vector<TStampGridRow> bad = rows;
    // The faulty row comes after five usable ones, so it is the sixth.
    bad.push_back({QStringLiteral("Z"), QString::fromLatin1(b.quantity), QString::fromLatin1(b.width)});
    try {
      stampsFromGrid(bad);
      // Reached only when the row was taken without an exception.
      ADD_FAILURE() << b.quantity << " / " << b.width << " accepted";
    } catch (const std::invalid_argument &e) {
      // Rows are numbered from 1 as in the grid, and the skipped and the dropped ones count too.
      EXPECT_NE(std::string(e.what()).find("Row 6"), std::string::npos) << e.what();
    }
  }
}

TEST(LetterStampGrid, DefaultLettersMakeNinetyFiveStamps) {
  const QStringList letters = defaultStampLetters();
  // The sum is 26 capitals, 26 small letters, 10 digits, 32 signs and the blank, which makes 95.
  // This also explains the positions checked below: small letters start at 26, digits at 52 and
  // signs at 62.
  ASSERT_EQ(letters.size(), 95);
  EXPECT_EQ(letters[0], QStringLiteral("A"));
  EXPECT_EQ(letters[26], QStringLiteral("a"));
  EXPECT_EQ(letters[52], QStringLiteral("0"));
  EXPECT_EQ(letters.mid(62, 32).join(QString()), QStringLiteral("~`!@#$%^&*()-+_=[]{}\\|:;'\",./<>?"));
  EXPECT_EQ(letters.back(), QStringLiteral("SPACE"));
  std::vector<TStampGridRow> rows;
  for (const QString &l : letters) rows.push_back({l, QStringLiteral("0"), QStringLiteral("3.0")});
  const std::vector<TLetterStamp> stamps = stampsFromGrid(rows);
  // No row may be lost on the way. Since repeated letters are dropped, 95 stamps also prove that
  // the default letters are all different.
  ASSERT_EQ(stamps.size(), 95u);
  for (const TLetterStamp &s : stamps) {
    // A quantity of 0 is valid and does not remove the stamp.
    EXPECT_EQ(s.FQuantity, 0);
    EXPECT_EQ(s.FWidth, 3.0f);
  }
  EXPECT_EQ(stamps.back().FLetter, QStringLiteral(" "));
}

class LetterStampFrame : public test::EditorTest {};

TEST_F(LetterStampFrame, FourGroupedSelectedLinesAtTheCornerFollowThePointer) {
  TQN_Path *other = addLine({0, 0}, {50, 50});
  // An already selected line shows that placing the frame clears the old selection. Otherwise it
  // would be dragged along with the frame.
  other->FSelected = true;
  const std::size_t before = undoStates();
  const std::vector<TQN_Path *> lines = placeLetterStampFrame(editor, TPointF(10.0f, 20.0f), 18.0f, 16.0f);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(doc().Count(), 5);
  EXPECT_FALSE(other->FSelected);
  // With the corner at (10, 20) and a size of 18 by 16, the opposite corner is (28, 36). Each line
  // starts where the one before ended, and the last returns to the corner, so the frame is closed.
  const TPointF ends[4][2] = {{{10, 20}, {28, 20}}, {{28, 20}, {28, 36}}, {{28, 36}, {10, 36}}, {{10, 36}, {10, 20}}};
  for (int i = 0; i < 4; ++i) {
    const TQN_Path *l = lines[static_cast<std::size_t>(i)];
    EXPECT_TRUE(l->isKind(TShapeKind::Line));
    EXPECT_EQ(l->StartPt(), ends[i][0]) << i;
    EXPECT_EQ(l->EndPt(), ends[i][1]) << i;
    EXPECT_TRUE(l->FSelected);
    EXPECT_EQ(l->FGroupID, lines[0]->FGroupID);
    // The group needs a number of its own, shared by the four lines but different from each line's
    // ID and from 0.
    EXPECT_NE(l->FGroupID, l->ID());
    EXPECT_NE(l->FGroupID, 0);
  }
  EXPECT_TRUE(editor.pointer().FIsShapeDragging);
  EXPECT_TRUE(editor.display().FShow_intersections);
  // Four lines, the grouping and the new selection together count as one step.
  EXPECT_EQ(undoStates(), before + 1);

  // No block, no frame and no undo step.
  editor.pointer().FIsShapeDragging = false;
  // Either side being zero or negative is enough for a refusal. NaN needs care, because comparing
  // it with 0 is false both ways and a plain "not greater than zero" test must be written so that
  // it is caught.
  for (TPointF size : {TPointF(0, 16), TPointF(18, 0), TPointF(18, -2), TPointF(std::nanf(""), 3)})
    EXPECT_TRUE(placeLetterStampFrame(editor, TPointF(0, 0), size.X, size.Y).empty());
  EXPECT_EQ(doc().Count(), 5);
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_FALSE(editor.pointer().FIsShapeDragging);
}

}  // namespace
}  // namespace quillon
