// The thread catalogue: its series, counts and colour codes in card order, lookups by
// thread code, the colour a thread shows along its length, cycle lengths, twist and
// strands, labels, display codes, shop-site searches and the reading of damaged data.
#include "stitching/thread_catalogue.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

namespace quillon {
namespace {

// "A to B" of the makers' cards: every code between, numbers counted up with one width.
QStringList codeRange(const QString &prefix, int first, int last, int width) {
  QStringList out;
  // The number is padded with leading zeros to the width and both ends are included, so
  // codeRange("MS", 1, 96, 3) runs from MS001 to MS096. A code that stands apart from the run,
  // such as MS101, is appended by the caller.
  for (int i = first; i <= last; ++i) out << prefix + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
  return out;
}

// Splits at each single space. The literals that continue over several lines therefore end in one
// space: without it two codes would fuse, and with two an empty code would appear, and the
// comparison of the lists would fail.
QStringList words(const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); }

QStringList codesOf(const TThreadSeriesInfo &series) {
  QStringList out;
  for (const auto &c : series.Colors) out << c.Code;
  return out;
}

// Rows, counts and catalogue are matched by position, so a series moved, added or left out must be
// changed in both tables here. The position matters elsewhere too: other tests fetch series by
// bare index, such as 0 for MEISI_SF, 9 for VINIMO_PM and 10 for JK_RITZA25.
TEST(ThreadCatalogue, HoldsElevenSeriesOf692ColoursInCardOrder) {
  struct Row {
    const char *key;
    int sizes, sites;
    QStringList codes;
  };
  const std::vector<Row> rows = {
      {"MEISI_SF", 4, 2, codeRange("MS", 1, 96, 3) << QStringLiteral("MS101")},
      {"MEISI_LN", 4, 2, codeRange("MS", 1, 65, 3)},
      {"MEISI_XG", 2, 2, codeRange("MSB", 1, 48, 3)},
      {"MEISI_XT", 2, 2, codeRange("ML", 1, 84, 4)},
      {"MEISI_WX", 3, 2, codeRange("MSW", 401, 469, 3)},
      {"MEISI_NM", 2, 2, codeRange("", 1, 64, 2)},
      {"LIUHUA_WL", 4, 3,
       words("01 02 03 04 56 05 06 00 07 36 35 93 41 08 09 53 11 10 38 54 12 13 14 15 65 55 48 "
             "92 16 17 40 18 19 20 46 21 22 23 24 42 43 49 26 96 25 47 29 39 27 28 30 44 31 32 "
             "33 60 34 45 37")},
      {"LIUHUA_PE", 2, 3, codeRange("", 1, 48, 2)},
      {"VINIMO", 8, 2,
       words("White Black 2 4 6 7 9 11 13 14 15 16 17 18 19 21 23 24 25 26 28 31 32 33 34 35 36 "
             "37 38 39 41 42 45 46 47 48 49 52 53 55 57 61 100 101 102 103 104 105 106 108 109 "
             "113 114 121 123 124 125 126 128 129 132 134 136 137 140 143 144 145 146 147 148 "
             "149 150 151 152 153 154 155 156 157 170 171 172 173 174 175 176 177 178 179 180 181")},
      {"VINIMO_PM", 3, 1,
       words("White Black 4 7 9 13 14 15 17 18 19 32 34 35 39 48 61 100 101 102 104 106 108 123 "
             "124 125 129 132 136 140 143 144 145 146 147 148 151 155 156 157")},
      {"JK_RITZA25", 4, 3,
       words("JK1 JK6 JK85 JK2 JK25 JK56 JK247 JK62 JK79 JK77 JK86 JK11 JK80 JK14 JK16 JK13 JK7 "
             "JK21 JK4 JK23 JKS36 JKN65 JKN63 JKN62 JKN64 JK58")},
  };
  // Written out apart from the code lists as a second check on them: MEISI_SF has 96 codes in its
  // run plus MS101, which makes 97, and MEISI_WX runs from 401 to 469, which makes 69. The eleven
  // numbers add up to 692.
  const std::vector<int> counts = {97, 65, 48, 84, 69, 64, 59, 48, 92, 40, 26};
  // Must stop the test on failure, because the loop below indexes the catalogue and both tables
  // with 0 to 10.
  ASSERT_EQ(ThreadSeriesCount(), 11);
  int total = 0, solid = 0;
  for (int i = 0; i < 11; ++i) {
    const TThreadSeriesInfo &series = GetThreadSeries(i);
    SCOPED_TRACE(rows[size_t(i)].key);
    EXPECT_EQ(series.Key, QLatin1String(rows[size_t(i)].key));
    EXPECT_EQ(FindThreadSeries(series.Key), i);
    EXPECT_EQ(int(series.Colors.size()), counts[size_t(i)]);
    EXPECT_EQ(codesOf(series), rows[size_t(i)].codes);
    EXPECT_EQ(int(series.Sizes.size()), rows[size_t(i)].sizes);
    EXPECT_EQ(int(series.Sites.size()), rows[size_t(i)].sites);
    total += int(series.Colors.size());
    // The prefix matches both VINIMO and VINIMO_PM, whose cards follow the same rule for names.
    const bool numbered = series.Key.startsWith(QLatin1String("VINIMO"));
    for (const auto &c : series.Colors) {
      SCOPED_TRACE(c.Code.toStdString());
      EXPECT_EQ(c.Color >> 24, 0xFFu) << "every swatch is opaque";
      // The checks below describe solid colours, which carry no cycle data. The other 30 (692 less
      // 662) are sequences and gradients, and of these the loop checks just the code and the
      // opaque swatch.
      if (c.Kind != tkSolid) continue;
      ++solid;
      EXPECT_TRUE(c.Cycle.empty());
      EXPECT_TRUE(c.Spans.empty());
      EXPECT_EQ(c.CycleMm, 0.0f);
      // The numbered colours of the Vinimo cards have no names; all others have one.
      const bool named = !numbered || c.Code == QLatin1String("White") || c.Code == QLatin1String("Black");
      // Comparing two truth values catches both mistakes, a missing name and an unexpected one.
      // For VINIMO "2", numbered is true and the code is neither White nor Black, so named is
      // false and the name has to be empty.
      EXPECT_EQ(c.Name.isEmpty(), !named);
    }
    for (const auto &site : series.Sites) {
      // A web search, never a made-up shop page.
      EXPECT_TRUE(site.URL.startsWith(QLatin1String("https://duckduckgo.com/?q="))) << site.URL.toStdString();
      EXPECT_FALSE(site.Name.isEmpty());
    }
  }
  EXPECT_EQ(total, 692);
  EXPECT_EQ(solid, 662);
}

TEST(ThreadCatalogue, FindsCodesWithoutRegardToCase) {
  TThreadColorInfo info;
  // The key and the colour code are typed in lower case, yet the entry comes back with the
  // catalogue's own spelling, MS101.
  ASSERT_TRUE(FindThreadColor(u"meisi_sf:ms101", info));
  EXPECT_EQ(info.Code, QLatin1String("MS101"));
  EXPECT_EQ(info.Name, QLatin1String("Natural"));
  EXPECT_EQ(info.Color, 0xFFE0D4B4u);
  EXPECT_EQ(FindThreadSeries(u"jk_ritza25"), 10);
  EXPECT_EQ(FindThreadSeries(u"NOPE"), -1);
  // The last argument is the colour returned when the code is not found. It is set to a value
  // unlike the expected one, so a failed lookup could not pass for a hit.
  EXPECT_EQ(ThreadColorAt(u"MEISI_SF:MS101", 500.0f, 1260.0f, 0xFF010203u), 0xFFE0D4B4u)
      << "a solid colour whatever the distance";

  // In turn: no colon, no series, an unknown series, no colour, nothing at all, and a surplus
  // colon after a valid code, which is not trimmed away. Each lookup falls back to what the caller
  // passed in, here the colour 0xFF123456 and the cycle of 77 mm.
  for (const char16_t *code : {u"MEISI_SF", u":MS101", u"XYZ:MS101", u"MEISI_SF:", u"", u"MEISI_SF:MS101:"}) {
    SCOPED_TRACE(QString::fromUtf16(code).toStdString());
    // Filled beforehand so that the check below proves a failed lookup clears the result instead
    // of leaving the previous colour in it.
    info.Code = QStringLiteral("left over");
    EXPECT_FALSE(FindThreadColor(code, info));
    EXPECT_TRUE(info.Code.isEmpty());
    EXPECT_EQ(ThreadColorAt(code, 0.0f, 1260.0f, 0xFF123456u), 0xFF123456u);
    EXPECT_EQ(ThreadCycleLength(code, 77.0f), 77.0f);
  }

  // Both series have a colour MS037, so the code alone does not identify a thread. The series key
  // decides which entry is found, and the two differ in their spans as well as in their cycles.
  TThreadColorInfo spans, plain;
  ASSERT_TRUE(FindThreadColor(u"MEISI_SF:MS037", spans));
  ASSERT_TRUE(FindThreadColor(u"MEISI_LN:MS037", plain));
  EXPECT_EQ(spans.Spans.size(), 8u);
  EXPECT_TRUE(plain.Spans.empty());
  EXPECT_NE(spans.Cycle, plain.Cycle);
}

TEST(ThreadCatalogue, ColourAlongTheThread) {
  // The rainbow with spans: distance 0 is the middle of its first 220 mm span.
  EXPECT_EQ(ThreadColorAt(u"MEISI_SF:MS037", 0.0f, 1260.0f, 0), 0xFF9B272Bu);
  // 105 mm on: 5 mm into the 20 mm blend towards the second colour, a quarter of the way
  // from 9B 27 2B to DA BA 1F.
  EXPECT_EQ(ThreadColorAt(u"MEISI_SF:MS037", 105.0f, 1260.0f, 0), 0xFFAB4C28u);
  // Each channel is blended by itself and rounded to the nearest value. Red goes from 155 to 218:
  // 155 + 0.25 * 63 = 170.75, which gives 171 or AB; cutting off the fraction would give AA. Green
  // comes to 75.75, so 4C, and blue to 40, so 28.
  EXPECT_EQ(BlendThreadColor(0xFF9B272Bu, 0xFFDABA1Fu, 0.25f), 0xFFAB4C28u);
  // The spans add up to 1380 mm and that length replaces the 1260 passed in, so -10 is the same
  // place as -10 + 1380 = 1370. Wrapping by 1260 would land on 1250 instead.
  EXPECT_EQ(ThreadColorAt(u"MEISI_SF:MS037", -10.0f, 1260.0f, 0),
            ThreadColorAt(u"MEISI_SF:MS037", 1370.0f, 1260.0f, 0));
  EXPECT_EQ(ThreadColorAt(u"LIUHUA_WL:37", 0.0f, 1260.0f, 0), 0xFF9B272Bu);

  // A sequence without spans over 1260 mm changes every 157.5 mm, in hard steps.
  TThreadColorInfo seq;
  ASSERT_TRUE(FindThreadColor(u"MEISI_LN:MS037", seq));
  ASSERT_EQ(seq.Cycle.size(), 8u);
  struct Case {
    float distance;
    size_t index;
  };
  // The index is the wrapped distance divided by 157.5, rounded down: 157 gives 0, 158 gives 1 and
  // 1259 gives 7. 1261 wraps to 1 and so to index 0. A negative distance has to wrap from the end,
  // so -1 becomes 1259 and shows the last colour.
  for (const Case &c : {Case{0.0f, 0}, Case{157.0f, 0}, Case{158.0f, 1}, Case{1259.0f, 7},
                        Case{1261.0f, 0}, Case{-1.0f, 7}}) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(ThreadColorAt(u"MEISI_LN:MS037", c.distance, 1260.0f, 0), seq.Cycle[c.index]);
  }

  // A gradient without spans runs to its last colour at half the cycle and back.
  TThreadColorInfo gradient;
  gradient.Kind = tkGradient;
  gradient.Color = 0xFF808080u;
  // Three colours over half of 1000 mm make two steps of 250 mm. At 125 the blend is halfway from
  // 00 to 64, which is 32 in hex. At 500 the last colour is reached, at 750 the way back passes
  // the middle one, and at 1000 the cycle starts again.
  gradient.Cycle = {0xFF000000u, 0xFF646464u, 0xFFC8C8C8u};
  EXPECT_EQ(ThreadColorAt(gradient, 0.0f, 1000.0f), 0xFF000000u);
  EXPECT_EQ(ThreadColorAt(gradient, 125.0f, 1000.0f), 0xFF323232u);
  EXPECT_EQ(ThreadColorAt(gradient, 500.0f, 1000.0f), 0xFFC8C8C8u);
  EXPECT_EQ(ThreadColorAt(gradient, 750.0f, 1000.0f), 0xFF646464u);
  EXPECT_EQ(ThreadColorAt(gradient, 1000.0f, 1000.0f), 0xFF000000u);
  EXPECT_EQ(ThreadColorAt(gradient, 10.0f, 0.0f), 0xFF808080u) << "no cycle length: its own colour";
}

TEST(ThreadCatalogue, CycleLengthTwistAndStrands) {
  // A colour with spans has a length of its own and ignores the one passed in: MS037 stays at 1380
  // mm. The MEISI_LN colour of the same code has a sequence but no spans, so it takes the caller's
  // 900 mm.
  EXPECT_EQ(ThreadCycleLength(u"MEISI_SF:MS037", 1260.0f), 1380.0f);
  EXPECT_EQ(ThreadCycleLength(u"MEISI_SF:MS066", 1260.0f), 1385.0f);
  EXPECT_EQ(ThreadCycleLength(u"MEISI_SF:MS001", 900.0f), 900.0f);
  EXPECT_EQ(ThreadCycleLength(u"MEISI_LN:MS037", 900.0f), 900.0f);

  struct Case {
    const char16_t *code;
    float diameter;
    bool found;
    TThreadTwist twist;
    int strands;
  };
  // A size can override the twist of its series: VINIMO_PM is S-twisted at 0.50 mm but braided at
  // 0.70 mm. The series part of the code is enough, so "MEISI_SF:anything" succeeds although no
  // such colour exists, but the colon is required. Diameter 0 still gets the twist of the series.
  for (const Case &c : {Case{u"VINIMO_PM:White", 0.70f, true, twBraid, 0},
                        Case{u"VINIMO_PM:White", 0.50f, true, twS, 0},
                        Case{u"JK_RITZA25:JK1", 0.0f, true, twBraid, 16},
                        Case{u"JK_RITZA25:JK1", 1.2f, true, twBraid, 16},
                        Case{u"MEISI_SF:anything", 0.45f, true, twZ, 3},
                        Case{u"MEISI_XG:MSB001", 0.45f, true, twBraid, 9},
                        Case{u"NOPE:1", 0.45f, false, twZ, 0},
                        Case{u"VINIMO_PM", 0.70f, false, twZ, 0}}) {
    SCOPED_TRACE(QString::fromUtf16(c.code).toStdString());
    // Both results start with values that differ from the expected twZ and 0 of the refused codes,
    // which shows that they are written even when the function returns false.
    TThreadTwist twist = twS;
    int strands = -1;
    EXPECT_EQ(ThreadTwistAndStrands(c.code, c.diameter, twist, strands), c.found);
    EXPECT_EQ(twist, c.twist);
    EXPECT_EQ(strands, c.strands);
  }
}

TEST(ThreadCatalogue, LabelsAndDisplayCodes) {
  const TThreadSeriesInfo &sf = GetThreadSeries(0);
  const TThreadSeriesInfo &pm = GetThreadSeries(9);
  EXPECT_EQ(ThreadSeriesTitle(sf, u"en"), QLatin1String("MeiSi Super Fine Waxed Linen Thread"));
  // The language is compared without regard to case, so "JA" gives the Japanese title. A language
  // without texts of its own, such as "de" further down, gets the English one.
  EXPECT_EQ(ThreadSeriesTitle(pm, u"JA"), QStringLiteral("ビニモ (Vinimo) プレミアム"));
  EXPECT_EQ(ThreadSeriesTitle(GetThreadSeries(8), u"en"), QLatin1String("Vinimo"));
  EXPECT_EQ(ThreadSizeLabelWithTwist(sf, 1, u"en"), QLatin1String("M40 (0.45 mm)"));
  // MEISI_SF has four sizes, so index 4 is one past the end. It yields an empty label, in the same
  // way as site index 2 yields an empty address at the end of this test.
  EXPECT_EQ(ThreadSizeLabelWithTwist(sf, 4, u"en"), QString());
  EXPECT_EQ(ThreadSizeLabelWithTwist(pm, 0, u"en"), QLatin1String("0.50 mm (S-twist)"));
  EXPECT_EQ(ThreadSizeLabelWithTwist(pm, 1, u"en"), QLatin1String("0.70 mm (Braided)"));
  EXPECT_EQ(ThreadSizeLabelWithTwist(pm, 2, u"ja"), QStringLiteral("1.00 mm（編み込み）"));
  EXPECT_EQ(ThreadSizeLabelFor(u"VINIMO", 0.35f, u"en"), QLatin1String("#8 (0.35 mm)"));
  // 0.36 mm is not close enough to the 0.35 mm size to borrow its name #8, so the bare diameter
  // with two decimals is shown. An empty series key ends the same way.
  EXPECT_EQ(ThreadSizeLabelFor(u"VINIMO", 0.36f, u"en"), QLatin1String("0.36 mm"));
  EXPECT_EQ(ThreadSizeLabelFor(u"", 0.35f, u"en"), QLatin1String("0.35 mm"));
  EXPECT_EQ(ThreadSiteLabel(GetThreadSeries(6).Sites[0], u"ja"), QStringLiteral("六花糸ストア（公式）"));
  EXPECT_EQ(ThreadSiteLabel(GetThreadSeries(6).Sites[0], u"de"), QLatin1String("Official shop"));

  // The catalogue lists this colour as "01" for both sizes, while the display code depends on the
  // diameter: 0.65 mm gives MSZ601 and 0.80 mm gives MSZ801. At other diameters, or in an unknown
  // series, the code is shown as it is.
  EXPECT_EQ(ThreadDisplayCode(u"MEISI_NM", QStringLiteral("01"), 0.65f), QLatin1String("MSZ601"));
  EXPECT_EQ(ThreadDisplayCode(u"MEISI_NM", QStringLiteral("01"), 0.80f), QLatin1String("MSZ801"));
  EXPECT_EQ(ThreadDisplayCode(u"MEISI_NM", QStringLiteral("01"), 0.70f), QLatin1String("01"));
  EXPECT_EQ(ThreadDisplayCode(u"NOPE", QStringLiteral("01"), 0.65f), QLatin1String("01"));

  const QString site = sf.Sites[0].URL;
  EXPECT_EQ(ThreadSiteSearchURL(sf, 0, QString()), site);
  // The text is appended to the query after a plus sign and percent-encoded, the space as %20 and
  // the ampersand as %26. Unencoded, the ampersand would end the search text and begin another
  // parameter.
  EXPECT_EQ(ThreadSiteSearchURL(sf, 0, QStringLiteral("MS 1&")), site + QLatin1String("+MS%201%26"));
  EXPECT_EQ(ThreadSiteSearchURL(sf, 2, QStringLiteral("MS001")), QString());
}

TEST(ThreadCatalogue, DamagedDataIsRefusedWithAReason) {
  struct Case {
    const char *json;
    const char *reason;  // part of the message
  };
  // Each text has one fault, so the message can be tied to it. A colon is refused in a key because
  // it separates series and colour in a thread code. "FF12" has four hex digits instead of eight,
  // and a gradient needs a cycle to run through.
  const Case cases[] = {
      {"{", "parse"},
      {"[]", "not an object"},
      {R"({"series": 3})", "not an array"},
      {R"({"series": [{"key": "A", "brand": "B", "twist": "Q", "sizes": [], "sites": [], "colors": []}]})", "twist"},
      {R"({"series": [{"key": "A:B", "brand": "B", "twist": "Z", "sizes": [], "sites": [], "colors": []}]})", "colon"},
      {R"({"series": [{"key": "A", "brand": "B", "twist": "Z", "sizes": [], "sites": [],
           "colors": [{"code": "1", "color": "FF12", "kind": "solid"}]}]})", "AARRGGBB"},
      {R"({"series": [{"key": "A", "brand": "B", "twist": "Z", "sizes": [], "sites": [],
           "colors": [{"code": "1", "color": "FF123456", "kind": "gradient"}]}]})", "cycle"},
      {R"({"series": [{"key": "A", "brand": "B", "twist": "Z", "sizes": [{"diameter": -1}], "sites": [],
           "colors": []}]})", "diameter"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.json);
    // Starts with one series in it, so that finding it empty afterwards proves a refused text
    // clears the list.
    std::vector<TThreadSeriesInfo> out(1);
    QString error;
    EXPECT_FALSE(parseThreadCatalog(QByteArray(c.json), out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(error.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << error.toStdString();
  }
  std::vector<TThreadSeriesInfo> out;
  QString error;
  // The smallest catalogue with one of each part that matters: an empty size name, an empty list
  // of sites and a cycle of a single colour are all accepted. The size's own "braid" is kept
  // beside the "S" of its series and does not change it.
  ASSERT_TRUE(parseThreadCatalog(QByteArray(R"({"series": [{"key": "A", "brand": "B", "twist": "S",
      "sizes": [{"name": "", "diameter": 0.5, "twist": "braid"}], "sites": [],
      "colors": [{"code": "1", "color": "FF123456", "kind": "sequence", "cycle": ["FF000000"]}]}]})"),
                                 out, &error))
      << error.toStdString();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Twist, twS);
  EXPECT_EQ(out[0].Sizes[0].Twist, tiBraid);
  EXPECT_EQ(out[0].Colors[0].Kind, tkSequence);
}

}  // namespace
}  // namespace quillon
