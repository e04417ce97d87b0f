#pragma once
// The recipe the dye simulator edits: the dye line, two to four dyes with their amounts in
// percent or in millilitres, and an overall dilution. It holds the rules for editing the
// amounts (a percent share typed in spreads the rest over the other rows, adding and
// deleting rows keeps equal or proportional shares, the unit switch converts and
// remembers the millilitres of each dye) and the texts that describe the diluent. The
// colours are the dye model's (maker/dye_mixer.h). No window: the simulator window shows
// this state and calls these commands.
#include <QString>

#include <map>
#include <optional>
#include <vector>

#include "maker/dye_mixer.h"

namespace quillon {

class TDyeRecipeState {
 public:
  // The first dye line's two first dyes, 60 % and 40 %, at its chart dilution.
  TDyeRecipeState();

  TDyeSystem System() const { return FSystem; }
  const std::vector<TDyeRecipeEntry> &Recipe() const { return FRecipe; }
  double Dilution() const { return FDilution; }
  bool UnitIsML() const { return FUnitIsML; }

  // Another dye line: its default recipe and its chart dilution. False (and nothing
  // changes) when it is the current one.
  bool SelectSystem(TDyeSystem system);
  // The dilution as typed, at least 1.
  void SetDilution(double dilution);
  // Switches between percent and millilitres. To percent, the millilitres of each dye are
  // remembered and the amounts become shares of 100; back to millilitres, the remembered
  // amounts return (1 for a dye without one), or, when none is remembered, every share
  // is divided by 10. False when the unit is already that one.
  bool ToggleUnit(bool toML);
  // Adds the first dye not in the recipe (1 mL; in percent every row gets an equal
  // share). False at four rows or when every dye is in.
  bool AddDye();
  // The default recipe and the chart dilution; the remembered millilitres are forgotten.
  void Reset();
  // The dye of a row, by its index in the list of the line's dyes; its amount stays.
  bool SetPigment(int row, int pigmentIndex);
  // Deletes a row when more than two are left; in percent its share goes to the others
  // in proportion to theirs.
  bool DeleteRow(int row);
  // The amount of a row as typed (negative as 0). In percent the share is at most 100
  // and the other rows share the rest in proportion to theirs (equally when theirs are
  // all 0).
  bool SetWeight(int row, double value);
  // Loads a result of the wanted-colour search: percent, its shares and its dilution. The
  // remembered millilitres stay.
  void ApplyInverseResult(const TInverseResult &result);

  // The recipe with the diluent added as a dye: total amount x (dilution - 1).
  std::vector<TDyeRecipeEntry> RecipeWithDiluent() const;
  // The first dye of the line not in the recipe.
  std::optional<TDyePigment> FindUnusedPigment() const;
  bool CanAddDye() const { return FRecipe.size() < 4 && FindUnusedPigment().has_value(); }
  // The predicted colour of the recipe, diluent included.
  TDyeMixResult Predict() const { return PredictMix(RecipeWithDiluent(), FSystem); }
  // The line under the dilution: how much diluent the recipe takes.
  QString DiluentInfoText() const;

 private:
  void SetDefaultRecipe();

  TDyeSystem FSystem = TDyeSystem::dsREN;
  std::vector<TDyeRecipeEntry> FRecipe;
  double FDilution = 1.0;
  bool FUnitIsML = false;
  std::map<QString, double> FLastMLByPigment;
};

// The number of dyes (2, 3 or 4) of the result with the smallest colour difference, the
// first of equally good ones; 0 when no result was found.
int BestInverseK(const TInverseResults &results);

// Reads "#RRGGBB" or "RRGGBB" (blanks around it allowed); nothing for any other text.
std::optional<TDyeRGB> TryParseHexColor(const QString &text);

}  // namespace quillon
