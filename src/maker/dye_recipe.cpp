/*
 * Keeps an editable dye recipe together with its unit, dilution and dye system, and turns it into
 * the weighted mixture that the colour model reads. In percent mode an edit to one row rebalances
 * the others towards a total of 100, while in millilitre mode each row stands by itself. Choosing
 * another system, resetting or applying a search result replaces the rows. The rows hold dyes
 * only, and the diluent is worked out from the dilution when RecipeWithDiluent builds its output.
 */
#include "maker/dye_recipe.h"

#include <algorithm>

namespace quillon {

namespace {

double sumOf(const std::vector<TDyeRecipeEntry> &recipe) {
  double s = 0.0;
  for (const TDyeRecipeEntry &e : recipe) s += e.Weight;
  return s;
}

std::vector<TDyePigment> pigmentsOf(TDyeSystem system) {
  std::vector<TDyePigment> list;
  ListPigments(system, list);
  return list;
}

}  // namespace

TDyeRecipeState::TDyeRecipeState() {
  FDilution = ChartDilutionOf(TDyeSystem::dsREN);
  const std::vector<TDyeSystemInfo> systems = GetDyeSystems();
  if (!systems.empty()) {
    FSystem = systems.front().System;
    FDilution = systems.front().ChartDilution;
  }
  // This must follow the choice of FSystem, whose dyes it lists.
  SetDefaultRecipe();
}

void TDyeRecipeState::SetDefaultRecipe() {
  FRecipe.clear();
  const std::vector<TDyePigment> list = pigmentsOf(FSystem);
  if (!list.empty()) FRecipe.push_back({list[0].Id, FUnitIsML ? 1.0 : 60.0});
  if (list.size() > 1) FRecipe.push_back({list[1].Id, FUnitIsML ? 1.0 : 40.0});
}

bool TDyeRecipeState::SelectSystem(TDyeSystem system) {
  if (system == FSystem) return false;
  FSystem = system;
  FDilution = ChartDilutionOf(system);
  SetDefaultRecipe();
  return true;
}

// NaN also ends up as 1, since the comparison inside std::max is then false.
void TDyeRecipeState::SetDilution(double dilution) { FDilution = std::max(1.0, dilution); }

bool TDyeRecipeState::ToggleUnit(bool toML) {
  if (toML == FUnitIsML) return false;
  FUnitIsML = toML;
  if (!toML) {
    // The amounts are stored before the loop below turns them into shares: 3 mL and 1 mL become 75
    // and 25, and switching back restores 3 and 1.
    for (const TDyeRecipeEntry &e : FRecipe) FLastMLByPigment[e.PigmentId] = e.Weight;
    const double T = sumOf(FRecipe);
    for (TDyeRecipeEntry &e : FRecipe)
      e.Weight = T > 0.001 ? e.Weight / T * 100.0 : 100.0 / std::max<std::size_t>(1, FRecipe.size());
  } else {
    // One remembered dye is enough to bring back stored amounts, and rows without one get 1 mL;
    // percentages edited in between are then dropped. With none remembered, 60 % becomes 6 mL.
    const bool remembered = std::any_of(FRecipe.begin(), FRecipe.end(), [this](const TDyeRecipeEntry &e) {
      return FLastMLByPigment.count(e.PigmentId) > 0;
    });
    for (TDyeRecipeEntry &e : FRecipe) {
      if (remembered) {
        const auto it = FLastMLByPigment.find(e.PigmentId);
        e.Weight = it != FLastMLByPigment.end() ? it->second : 1.0;
      } else {
        e.Weight /= 10.0;
      }
    }
  }
  return true;
}

bool TDyeRecipeState::AddDye() {
  if (FRecipe.size() >= 4) return false;
  const std::optional<TDyePigment> p = FindUnusedPigment();
  if (!p) return false;
  if (FUnitIsML) {
    FRecipe.push_back({p->Id, 1.0});
  } else {
    const double n = static_cast<double>(FRecipe.size());
    const double x = 100.0 / (n + 1.0);
    // Every row ends with the same share, whatever it had: 60 and 40 become three times 33.3. With
    // an empty recipe the loop does not run, so nothing is divided by n = 0.
    for (TDyeRecipeEntry &e : FRecipe) e.Weight = (100.0 - x) / n;
    FRecipe.push_back({p->Id, x});
  }
  return true;
}

void TDyeRecipeState::Reset() {
  FLastMLByPigment.clear();
  SetDefaultRecipe();
  FDilution = ChartDilutionOf(FSystem);
}

bool TDyeRecipeState::SetPigment(int row, int pigmentIndex) {
  if (row < 0 || row >= static_cast<int>(FRecipe.size())) return false;
  const std::vector<TDyePigment> list = pigmentsOf(FSystem);
  if (pigmentIndex < 0 || pigmentIndex >= static_cast<int>(list.size())) return false;
  FRecipe[static_cast<std::size_t>(row)].PigmentId = list[static_cast<std::size_t>(pigmentIndex)].Id;
  return true;
}

bool TDyeRecipeState::DeleteRow(int row) {
  const int count = static_cast<int>(FRecipe.size());
  if (row < 0 || row >= count || count <= 2) return false;
  const double d = FRecipe[static_cast<std::size_t>(row)].Weight;
  FRecipe.erase(FRecipe.begin() + row);
  if (!FUnitIsML) {
    // Summed after the erase, so the deleted share is spread in proportion to what remains:
    // removing 20 from 50, 30 and 20 gives 62.5 and 37.5.
    const double S = sumOf(FRecipe);
    for (TDyeRecipeEntry &e : FRecipe) e.Weight = S > 0.0 ? e.Weight + d * e.Weight / S : 100.0 / FRecipe.size();
  }
  return true;
}

bool TDyeRecipeState::SetWeight(int row, double value) {
  const int count = static_cast<int>(FRecipe.size());
  if (row < 0 || row >= count) return false;
  double v = std::max(0.0, value);
  if (FUnitIsML) {
    FRecipe[static_cast<std::size_t>(row)].Weight = v;
    return true;
  }
  v = std::min(100.0, v);
  double others = 0.0;
  for (int i = 0; i < count; ++i)
    if (i != row) others += FRecipe[static_cast<std::size_t>(i)].Weight;
  const double rest = 100.0 - v;
  for (int i = 0; i < count; ++i) {
    if (i == row) continue;
    double &w = FRecipe[static_cast<std::size_t>(i)].Weight;
    // Setting the first of 50, 30 and 20 to 70 leaves 30 to share, which gives 18 and 12. Rows
    // near 0 have no proportions to keep and share equally.
    w = others > 0.001 ? w * rest / others : rest / std::max(1, count - 1);
  }
  FRecipe[static_cast<std::size_t>(row)].Weight = v;
  return true;
}

void TDyeRecipeState::ApplyInverseResult(const TInverseResult &result) {
  FUnitIsML = false;
  FRecipe.clear();
  for (const TInverseRecipeEntry &e : result.Recipe) FRecipe.push_back({e.PigmentId, e.Fraction * 100.0});
  // The search can return a dilution just under 1 when its weights sum to slightly more than 1.
  FDilution = std::max(1.0, result.Dilution);
}

std::vector<TDyeRecipeEntry> TDyeRecipeState::RecipeWithDiluent() const {
  std::vector<TDyeRecipeEntry> out = FRecipe;
  const double T = sumOf(FRecipe);
  // With 100 of dye and a dilution of 2 this adds 100 of diluent, so PredictMix counts the dyes as
  // half of the total.
  if (FDilution > 1.0) out.push_back({DiluentId(FSystem), T * (FDilution - 1.0)});
  return out;
}

std::optional<TDyePigment> TDyeRecipeState::FindUnusedPigment() const {
  for (const TDyePigment &p : pigmentsOf(FSystem)) {
    const bool used = std::any_of(FRecipe.begin(), FRecipe.end(),
                                  [&p](const TDyeRecipeEntry &e) { return e.PigmentId == p.Id; });
    if (!used) return p;
  }
  return std::nullopt;
}

QString TDyeRecipeState::DiluentInfoText() const {
  const double T = sumOf(FRecipe);
  const double x = (FDilution - 1.0) * T;
  if (FDilution <= 1.0001) return QStringLiteral("希釈なし");
  if (FUnitIsML) return QString::asprintf("→ 希釈液 %.1f mL  (合計 %.1f mL)", x, T + x);
  return QString::asprintf("→ 希釈液 %.0f%%  (染料の%.1f倍量)", x, FDilution - 1.0);
}

int BestInverseK(const TInverseResults &results) {
  int bestK = 0;
  double bestDE = 0.0;
  // InverseSearch orders its results by rising K, so the strict comparison gives a tie to the
  // recipe with fewer dyes. The return value 0 means that no size has a result.
  for (const TInverseResult &r : results)
    if (r.HasResult && (bestK == 0 || r.DeltaE < bestDE)) {
      bestK = r.K;
      bestDE = r.DeltaE;
    }
  return bestK;
}

std::optional<TDyeRGB> TryParseHexColor(const QString &text) {
  QString s = text.trimmed();
  if (s.startsWith(QLatin1Char('#'))) s.remove(0, 1);
  // Six hexadecimal digits and nothing else: no sign, blank or "0x" inside.
  if (s.size() != 6) return std::nullopt;
  // isDigit accepts decimal digits of other scripts too, so the ok flag of the conversion is still
  // checked afterwards.
  for (QChar c : s)
    if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return std::nullopt;
  bool ok = false;
  const unsigned value = s.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  return TDyeRGB{static_cast<unsigned char>((value >> 16) & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                 static_cast<unsigned char>(value & 0xFF)};
}

}  // namespace quillon
