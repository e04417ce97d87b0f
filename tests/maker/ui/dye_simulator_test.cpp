// The dye simulator window: its amount-editing rules, the unit switch, the dilution texts,
// the wanted-colour tab and its cards, the tinted leather preview and the menu command.
#include "maker/ui/dye_simulator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include "maker/dye_leather_texture.h"
#include "render/ui/color_picker.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "support/settle.h"

namespace quillon {

// Drives a real dye simulator window through its widgets and checks the recipe, texts and preview
// that come out. The fixture gives each windowed case a fresh window and helpers to type amounts
// and read them back; the closing cases call the leather texture functions directly and open the
// window from the main menu. Some results arrive late: posted work needs settle(), while the
// preview and the colour search wait for a debounce, passed by waiting or by FlushTimers().
// Expected colours and search results come from PredictMix and InverseSearch themselves, so those
// checks cover the wiring, not the dye model's numbers.
void writeAnsweredSettings();  // main_window_test.cpp

namespace {

using test::settle;

class DyeSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TfrmDyeSimulator>();
    // Typing cases give a box the focus and later ask hasFocus(), which needs a visible window.
    window->show();
    settle();
  }

  // Types `text` over the whole text of row `row`'s amount box, as a user does.
  void typeAmount(int row, const QString &text) {
    TNumberBox *box = window->RowNumberBoxes().at(row);
    box->setFocus();
    // With the old text selected, the first key replaces it; otherwise "70" would be inserted into
    // "60.0". No Tab or Enter follows, so the box is still being edited when the helper returns.
    box->selectAll();
    QTest::keyClicks(box, text);
    settle();
  }

  // The stored amounts in row order and at full precision: a third share is 33.333... here but
  // "33.3" in boxTexts().
  std::vector<double> weights() const {
    std::vector<double> out;
    for (const TDyeRecipeEntry &e : window->Recipe()) out.push_back(e.Weight);
    return out;
  }

  QStringList boxTexts() const {
    QStringList out;
    for (TNumberBox *box : window->RowNumberBoxes()) out << box->cleanText();
    return out;
  }

  // Sets the recipe's amounts through the boxes (mL mode: each box stands alone).
  void setAmounts(const std::vector<double> &amounts) {
    // May be given fewer amounts than there are rows, which leaves the later rows alone, but not
    // more, since at() needs a valid index.
    for (std::size_t i = 0; i < amounts.size(); ++i) window->RowNumberBoxes().at(int(i))->setExactValue(amounts[i]);
    settle();
  }

  std::unique_ptr<TfrmDyeSimulator> window;
};

void expectWeights(const std::vector<double> &actual, const std::vector<double> &expected) {
  // ASSERT leaves only this helper, not the calling test; it is here to keep the loop from
  // indexing past a shorter list.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "row " << i;
}

TEST_F(DyeSimulator, StartsWithTheFirstTwoRenDyesInPercentAtChartDilution) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("革染料カラーシミュレータ"));
  EXPECT_EQ(window->cmbDyeName->count(), 2);
  EXPECT_EQ(window->cmbDyeName->currentText(), QStringLiteral("Lized REN"));
  EXPECT_EQ(window->System(), TDyeSystem::dsREN);
  EXPECT_FALSE(window->UnitIsML());
  EXPECT_TRUE(window->btnUnitPct->isChecked());
  ASSERT_EQ(window->Recipe().size(), 2u);
  EXPECT_EQ(window->Recipe()[0].PigmentId, QStringLiteral("navy_blue"));
  EXPECT_EQ(window->Recipe()[1].PigmentId, QStringLiteral("lemon_yellow"));
  EXPECT_EQ(boxTexts(), (QStringList{"60.0", "40.0"}));
  // Dilution is the total over the dye: 60 + 40 parts of dye with 100 parts of "natural" make 200,
  // which is 2.0 times the dye. The PredictMix call below uses these same parts.
  EXPECT_EQ(window->Dilution(), 2.0);
  EXPECT_EQ(window->numDilution->cleanText(), QStringLiteral("2.0"));
  EXPECT_FALSE(window->tabMain->isTabEnabled(2));
  // The prediction is the dye model's, diluent included.
  const TDyeMixResult m = PredictMix({{QStringLiteral("navy_blue"), 60.0},
                                      {QStringLiteral("lemon_yellow"), 40.0},
                                      {QStringLiteral("natural"), 100.0}},
                                     TDyeSystem::dsREN);
  EXPECT_EQ(window->lblHex->text(), RgbToHex(m.RGB).toUpper());
  EXPECT_EQ(window->lblRGB->text(), QString::asprintf("rgb(%d, %d, %d)", m.RGB[0], m.RGB[1], m.RGB[2]));
  EXPECT_EQ(window->shpSwatch->color(), QColor(m.RGB[0], m.RGB[1], m.RGB[2]));
  // The wanted colour starts navy and its search has run.
  EXPECT_EQ(window->edtInvHex->text(), QStringLiteral("#000080"));
  EXPECT_EQ(window->lblInvRGB->text(), QStringLiteral("rgb(0, 0, 128)"));
  EXPECT_TRUE(window->chkInvAllowDilution->isChecked());
  // No FlushTimers() was needed, so the first search does not wait for a later edit.
  EXPECT_TRUE(window->InverseResults()[0].HasResult);
}

// In percent mode the rows always total 100: the typed row keeps its share and the others divide
// what is left in the ratio they already had.
TEST_F(DyeSimulator, TypingAPercentShareSpreadsTheRestOverTheOtherRows) {
  typeAmount(0, QStringLiteral("70"));
  expectWeights(weights(), {70, 30});
  EXPECT_EQ(boxTexts(), (QStringList{"70", "30.0"}));  // the typed box keeps the user's text
  // Above 100: leaving the box stores 100 and the others go to 0.
  typeAmount(0, QStringLiteral("120"));
  QTest::keyClick(window->RowNumberBoxes().at(0), Qt::Key_Tab);
  settle();
  expectWeights(weights(), {100, 0});
  // With the others at 0, the rest is shared equally.
  window->DoAddDye();
  // Typing 100 forces both other rows to 0, whatever shares the new row brought, so the next step
  // starts from a known state.
  typeAmount(0, QStringLiteral("100"));
  expectWeights(weights(), {100, 0, 0});
  // The remaining 60 has no ratio to follow, as 0 : 0 would mean dividing by zero, so each row
  // gets 30.
  typeAmount(0, QStringLiteral("40"));
  expectWeights(weights(), {40, 30, 30});
}

TEST_F(DyeSimulator, TypingDoesNotRebuildTheRowsAndThePreviewFollowsAfterTheDebounce) {
  TNumberBox *first = window->RowNumberBoxes().at(0);
  const QString before = window->lblHex->text();
  typeAmount(0, QStringLiteral("10"));
  // The same pointer means the box survived the edit. A rebuild would replace it while the user is
  // typing and lose the focus.
  EXPECT_EQ(window->RowNumberBoxes().at(0), first);
  EXPECT_TRUE(first->hasFocus());
  EXPECT_EQ(window->lblHex->text(), before);  // not yet: the preview waits for a pause
  // The wait has to be longer than the preview's debounce; a longer debounce in the window needs a
  // longer wait here.
  QTest::qWait(250);
  EXPECT_NE(window->lblHex->text(), before);
}

TEST_F(DyeSimulator, AddingAndDeletingKeepsEqualOrProportionalShares) {
  typeAmount(0, QStringLiteral("50"));
  expectWeights(weights(), {50, 50});
  // Two rows are the minimum, so neither can be deleted.
  for (QPushButton *del : window->RowDeleteButtons()) EXPECT_FALSE(del->isEnabled());
  window->btnAddDye->click();
  settle();
  ASSERT_EQ(window->Recipe().size(), 3u);
  // Compares with the exact third: the rounded box text must not flow back into the recipe, or the
  // total would be 99.9.
  for (double w : weights()) EXPECT_NEAR(w, 100.0 / 3.0, 1e-9);
  EXPECT_EQ(boxTexts(), (QStringList{"33.3", "33.3", "33.3"}));
  EXPECT_EQ(window->Recipe()[2].PigmentId, QStringLiteral("cherry_red"));
  for (QPushButton *del : window->RowDeleteButtons()) EXPECT_TRUE(del->isEnabled());

  // 40 / 40 / 20: deleting the 20 % row gives 50 / 50 once the posted rebuild has run.
  typeAmount(2, QStringLiteral("20"));
  // After 20 was typed in the last row the others share 80 equally, giving 40 / 40 / 20. Typing 40
  // here leaves 60 to split 40 : 20, so nothing moves.
  typeAmount(0, QStringLiteral("40"));
  expectWeights(weights(), {40, 40, 20});
  // The clicked button belongs to the row that goes away, so the rows are rebuilt only after the
  // click has been handled; settle() lets that happen.
  window->RowDeleteButtons().at(2)->click();
  settle();
  expectWeights(weights(), {50, 50});
  EXPECT_EQ(boxTexts(), (QStringList{"50.0", "50.0"}));

  // The add button stops at four rows.
  window->btnAddDye->click();
  window->btnAddDye->click();
  settle();
  EXPECT_EQ(window->Recipe().size(), 4u);
  EXPECT_FALSE(window->btnAddDye->isEnabled());
  // Calls the method directly, past the disabled button: the limit of four must hold in DoAddDye()
  // as well.
  window->DoAddDye();
  EXPECT_EQ(window->Recipe().size(), 4u);
}

TEST_F(DyeSimulator, UnitSwitchConvertsAndRemembersMillilitres) {
  window->btnUnitML->click();
  settle();
  EXPECT_TRUE(window->UnitIsML());
  // Before any millilitres were entered, the percentages are taken as shares of 10 mL: 60 % gives
  // 6 and 40 % gives 4.
  expectWeights(weights(), {6, 4});
  EXPECT_EQ(window->RowNumberBoxes().at(0)->maximum(), 9999.0);
  window->btnUnitPct->click();
  settle();
  expectWeights(weights(), {60, 40});
  window->btnUnitML->click();
  settle();
  setAmounts({3, 1});
  expectWeights(weights(), {3, 1});
  window->btnUnitPct->click();
  settle();
  // 3 of 4 mL is 75 % and 1 of 4 mL is 25 %.
  expectWeights(weights(), {75, 25});
  window->btnUnitML->click();
  settle();
  // Converting 75 / 25 afresh as shares of 10 mL would give 7.5 / 2.5; getting 3 / 1 shows that
  // the entered amounts were remembered.
  expectWeights(weights(), {3, 1});
  // A second click on the current mode changes nothing.
  window->btnUnitML->click();
  settle();
  expectWeights(weights(), {3, 1});
  EXPECT_TRUE(window->btnUnitML->isChecked());
}

TEST_F(DyeSimulator, DiluentInformationFollowsModeAndDilution) {
  // Diluent is the dye times (dilution - 1). At 2.0 that is 100 % x 1, or 1.0 times the dye.
  EXPECT_EQ(window->lblDiluentInfo->text(), QStringLiteral("→ 希釈液 100%  (染料の1.0倍量)"));
  window->btnUnitML->click();
  settle();
  setAmounts({6, 4});
  // 6 + 4 = 10 mL of dye needs 10 mL of diluent, 20 mL in total. At dilution 1.0 the diluent is 0
  // and the text changes to a plain "no dilution".
  EXPECT_EQ(window->lblDiluentInfo->text(), QStringLiteral("→ 希釈液 10.0 mL  (合計 20.0 mL)"));
  window->numDilution->setExactValue(1.0);
  settle();
  EXPECT_EQ(window->lblDiluentInfo->text(), QStringLiteral("希釈なし"));
  // Reset: the default recipe (1 mL each in mL mode) and the chart dilution.
  window->btnResetRecipe->click();
  settle();
  // Reset keeps the current unit, so the amounts are 1 mL each and not the 60 / 40 of percent
  // mode.
  expectWeights(weights(), {1, 1});
  EXPECT_EQ(window->Dilution(), 2.0);
}

// The amount belongs to the row, not to the pigment picked in it.
TEST_F(DyeSimulator, ChangingARowsDyeKeepsItsAmount) {
  window->RowComboBoxes().at(1)->setCurrentIndex(9);
  settle();
  EXPECT_EQ(window->Recipe()[1].PigmentId, QStringLiteral("deep_black"));
  expectWeights(weights(), {60, 40});
  EXPECT_EQ(window->RowComboBoxes().at(1)->currentText(), QStringLiteral("ディープブラック"));
}

TEST_F(DyeSimulator, AnotherDyeLineResetsRecipeAndDilution) {
  // Moves the recipe off its defaults first; otherwise the 60 / 40 below would also pass if
  // nothing were reset.
  typeAmount(0, QStringLiteral("10"));
  window->cmbDyeName->setCurrentIndex(1);
  settle();
  EXPECT_EQ(window->System(), TDyeSystem::dsCrafters);
  ASSERT_EQ(window->Recipe().size(), 2u);
  EXPECT_EQ(window->Recipe()[0].PigmentId, QStringLiteral("yellow"));
  EXPECT_EQ(window->Recipe()[1].PigmentId, QStringLiteral("orange"));
  expectWeights(weights(), {60, 40});
  EXPECT_EQ(window->RowComboBoxes().at(0)->count(), 10);
  window->FlushTimers();
  EXPECT_EQ(window->InverseResults()[0].Recipe.empty(), false);
  TDyePigment p;
  // Looks the found pigment up in the new line, so a result left over from the old line fails if
  // its pigment does not exist there.
  EXPECT_TRUE(TryGetPigment(TDyeSystem::dsCrafters, window->InverseResults()[0].Recipe[0].PigmentId, p));
}

TEST_F(DyeSimulator, TypedHexSetsTheTargetAndSearchesAfterTheDebounce) {
  window->tabMain->setCurrentWidget(window->tabInv);
  window->edtInvHex->setFocus();
  window->edtInvHex->selectAll();
  QTest::keyClicks(window->edtInvHex, QStringLiteral("#1F3F7"));
  settle();
  EXPECT_EQ(window->lblInvRGB->text(), QStringLiteral("rgb(0, 0, 128)"));  // five digits: ignored
  QTest::keyClicks(window->edtInvHex, QStringLiteral("D"));
  // Read without settle(): the sixth digit sets the target at once, and only the search is
  // delayed. 1F, 3F and 7D are 31, 63 and 125.
  EXPECT_EQ(window->lblInvRGB->text(), QStringLiteral("rgb(31, 63, 125)"));
  // The picker's value carries alpha in the top byte, FF for opaque, above the RGB digits.
  EXPECT_EQ(window->cbColorInv->color(), 0xFF1F3F7Du);
  EXPECT_EQ(window->edtInvHex->text(), QStringLiteral("#1F3F7D"));  // the user's text stays
  window->FlushTimers();
  // The last argument must match the dilution check box, which is still ticked at this point.
  const TInverseResults expected = InverseSearch({0x1F, 0x3F, 0x7D}, TDyeSystem::dsREN, true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(window->InverseResults()[i].HasResult, expected[i].HasResult);
    EXPECT_DOUBLE_EQ(window->InverseResults()[i].DeltaE, expected[i].DeltaE);
  }
  // Without dilution the search runs again.
  window->chkInvAllowDilution->setChecked(false);
  window->FlushTimers();
  // A dilution of 1.0 means undiluted dye, the only value allowed once the box is cleared.
  EXPECT_EQ(window->InverseResults()[0].Dilution, 1.0);
}

TEST_F(DyeSimulator, CardsShowEachResultAndApplyLoadsIt) {
  for (int i = 0; i < 3; ++i) {
    QFrame *card = window->panInvCards[i];
    // Cards and results share an index, and index i holds the recipe of i + 2 dyes: card 0 shows
    // two colours, card 2 shows four.
    EXPECT_EQ(card->objectName(), QStringLiteral("panInvCard%1").arg(i + 2));
    QStringList texts;
    for (QLabel *l : card->findChildren<QLabel *>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("%1色レシピ").arg(i + 2))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QString::asprintf("ΔE %.1f", window->InverseResults()[i].DeltaE)));
  }
  // Exactly one card carries the best mark.
  int stars = 0;
  for (QFrame *card : window->panInvCards)
    for (QLabel *l : card->findChildren<QLabel *>()) stars += l->text() == QStringLiteral("★ 最適");
  EXPECT_EQ(stars, 1);

  // Starts from millilitres so that the checks below can see Apply switch the window back to
  // percent.
  window->btnUnitML->click();
  settle();
  window->tabMain->setCurrentWidget(window->tabInv);
  // A copy, so the comparison does not depend on what the click does to the window's own results.
  const TInverseResult three = window->InverseResults()[1];
  ASSERT_TRUE(three.HasResult);
  auto *apply = window->panInvCards[1]->findChild<QPushButton *>(QStringLiteral("btnApplyInv3"));
  ASSERT_NE(apply, nullptr);
  apply->click();
  settle();
  EXPECT_FALSE(window->UnitIsML());
  EXPECT_TRUE(window->btnUnitPct->isChecked());
  ASSERT_EQ(window->Recipe().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(window->Recipe()[i].PigmentId, three.Recipe[i].PigmentId);
    // Search results hold fractions of 1, the recipe holds percent: 0.25 becomes 25.
    EXPECT_NEAR(window->Recipe()[i].Weight, three.Recipe[i].Fraction * 100.0, 1e-9);
  }
  // The loaded dilution is never below 1.0, which already means no diluent.
  EXPECT_EQ(window->Dilution(), std::max(1.0, three.Dilution));
  EXPECT_EQ(window->tabMain->currentWidget(), window->tabSim);
  EXPECT_EQ(window->RowNumberBoxes().size(), 3);
}

TEST_F(DyeSimulator, PreviewIsTheLeatherTintedToThePredictedColour) {
  const QImage &preview = window->PreviewImage();
  ASSERT_EQ(preview.size(), QSize(360, 240));
  const TDyeRGB predicted = *TryParseHexColor(window->lblHex->text());
  const std::array<double, 3> avg = LeatherTextureAverage(preview);
  // Tinting works on whole channel values capped at 255, so the average may miss the predicted
  // colour slightly.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(avg[c], predicted[c], 3.0) << "channel " << c;
  // The grain stays: the preview is not one flat colour.
  int distinct = 0;
  const QRgb first = preview.pixel(0, 0);
  // Takes every 7th pixel of the middle row, 52 samples, of which more than 10 must differ from
  // the corner pixel.
  for (int x = 0; x < preview.width(); x += 7) distinct += preview.pixel(x, 120) != first;
  EXPECT_GT(distinct, 10);
}

TEST(DyeLeatherTexture, GeneratedOnceTheSameAndLeatherColoured) {
  const QImage a = MakeNaturalLeatherTexture();
  EXPECT_EQ(a.size(), QSize(279, 114));
  // Compares the pixels of two separate calls, so the texture may not depend on an unseeded random
  // source.
  EXPECT_EQ(a, MakeNaturalLeatherTexture());
  const std::array<double, 3> avg = LeatherTextureAverage(a);
  EXPECT_GT(avg[0], avg[1]);
  EXPECT_GT(avg[1], avg[2]);
  // An image without pixels has nothing to average; a fixed leather colour is returned instead of
  // dividing by zero.
  EXPECT_EQ(LeatherTextureAverage(QImage()), (std::array<double, 3>{187, 142, 123}));
  // A tint to the texture's own average leaves it (within rounding) as it is.
  const QImage same = TintLeatherTexture(a, {200, 100, 50}, {200, 100, 50});
  EXPECT_EQ(same.pixel(10, 10), a.pixel(10, 10));
  // Channels are capped at 255.
  const QImage bright = TintLeatherTexture(a, {1, 1, 1}, {255, 255, 255});
  EXPECT_EQ(bright.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(DyeSimulatorMenu, ToolsMakerToolsOpensTheWindowAndKeepsIt) {
  writeAnsweredSettings();
  TfrmQuil main({QStringLiteral("--instance-id"), QStringLiteral("65")});
  QAction *action = main.findAction(QStringLiteral("actSecret_DyeSimulator"));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QStringLiteral("Dye Simulator..."));
  auto *maker = main.findChild<QMenu *>(QStringLiteral("miMakerTools"));
  ASSERT_NE(maker, nullptr);
  EXPECT_TRUE(maker->actions().contains(action));
  EXPECT_EQ(maker->title(), QStringLiteral("Maker Tools"));

  const auto closeSoon = [] {
    // trigger() blocks while the modal window is open, so the closing call is queued beforehand
    // and runs inside that window's event loop. The cast leaves other modal windows alone.
    QTimer::singleShot(0, [] {
      if (auto *dye = qobject_cast<TfrmDyeSimulator *>(QApplication::activeModalWidget())) dye->reject();
    });
  };
  closeSoon();
  action->trigger();
  auto *dye = main.findChild<TfrmDyeSimulator *>();
  ASSERT_NE(dye, nullptr);
  dye->DoAddDye();  // state kept between showings
  closeSoon();
  action->trigger();
  // One child and three rows after the second showing: the window was hidden and reused, not built
  // again.
  EXPECT_EQ(main.findChildren<TfrmDyeSimulator *>().size(), 1);
  EXPECT_EQ(dye->Recipe().size(), 3u);
}

}  // namespace
}  // namespace quillon
