// The font families of the text tool: the installed list, the edited list and the preview.
#include <gtest/gtest.h>

#include "shell/font_list.h"

namespace quillon {
namespace {

TEST(FontList, InstalledFamiliesAreSortedOnceWithoutVerticalVariants) {
  const QStringList families{QStringLiteral("Noto Sans"), QStringLiteral("@MS Gothic"), QStringLiteral("arial"),
                             QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("MS Gothic")};
  EXPECT_EQ(sortedFontFamilies(families),
            (QStringList{QStringLiteral("arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("MS Gothic"),
                         QStringLiteral("Noto Sans")}));
  const QStringList installed = GetSystemFonts();
  EXPECT_FALSE(installed.isEmpty());
  EXPECT_EQ(sortedFontFamilies(installed), installed);
}

// A family that several foundries install is one entry, under its family name; a text
// saved with a foundry's tagged name finds that entry.
TEST(FontList, AFamilyOfSeveralFoundriesIsListedOnceAndFoundByItsTaggedName) {
  const QStringList families{QStringLiteral("Nimbus Sans [UKWN]"), QStringLiteral("DejaVu Sans"),
                             QStringLiteral("Nimbus Sans [URW ]"), QStringLiteral("Nimbus Sans [urw]"),
                             QStringLiteral("Nimbus Sans Narrow [URW ]"), QStringLiteral("Nimbus Sans Narrow [urw]")};
  const QStringList listed = sortedFontFamilies(families);
  EXPECT_EQ(listed, (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans"),
                                 QStringLiteral("Nimbus Sans Narrow")}));

  const struct {
    const char *Saved;
    qsizetype Index;
  } cases[] = {
      {"Nimbus Sans [URW ]", 1}, {"Nimbus Sans [urw]", 1}, {"nimbus sans narrow [URW ]", 2},
      {"Nimbus Sans", 1},        {"DejaVu Sans", 0},       {"Nimbus Sans Mono [URW ]", -1},
      {"[URW ]", -1},            {"Nimbus [Sans] Narrow", -1},
  };
  for (const auto &c : cases) EXPECT_EQ(indexOfFontFamily(listed, QString::fromUtf8(c.Saved)), c.Index) << c.Saved;
  // A list that holds the tagged name itself finds that entry first.
  EXPECT_EQ(indexOfFontFamily({QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans [urw]")},
                              QStringLiteral("Nimbus Sans [urw]")),
            1);
}

TEST(FontList, AnEditedListKeepsTheTrimmedNamesInOrder) {
  EXPECT_EQ(fontListFromText(QStringLiteral("  Arial \n\n\tDejaVu Sans\nArial\n   \n")),
            (QStringList{QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")}));
  EXPECT_TRUE(fontListFromText(QString()).isEmpty());
}

TEST(FontList, ThePreviewHasAJapaneseLineOnlyInJapanese) {
  const QStringList en = fontPreviewText(QStringLiteral("en")).split(QLatin1Char('\n'));
  ASSERT_EQ(en.size(), 4);
  EXPECT_EQ(en[3].size(), 28);
  EXPECT_FALSE(en[3].contains(QLatin1Char(' ')));
  EXPECT_EQ(fontPreviewText(QStringLiteral("ja")).split(QLatin1Char('\n')).size(), 5);
}

}  // namespace
}  // namespace quillon
