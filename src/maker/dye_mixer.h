#pragma once
// The dye colour model: predicts the colour a mixture of leather dyes gives on natural
// vegetable-tanned leather and searches, for a wanted colour, the mixtures of two, three or
// four dyes of one dye line that come closest to it.
//
// Each dye is known by a measured swatch (the dye painted on natural leather at its
// vendor's colour-chart dilution). From the swatch the model derives the dye's
// Kubelka-Munk K/S excess over the bare leather; a mixture's colour is the reflectance of
// the bare leather's K/S plus the weighted sum of the excesses. Colours are 8-bit sRGB,
// all arithmetic is double precision, and colour differences are CIE 1976 Delta E in
// CIELAB under D65.
//
// Pure computation with no window; the pigment tables are built once, on first use, and
// read-only afterwards.
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace quillon {

using TDyeRGB = std::array<unsigned char, 3>;  // red, green, blue (sRGB, 0..255)
using TDyeLin = std::array<double, 3>;         // per channel: linear light 0..1, or K/S

struct TDyeSwatch {
  QString Id;
  QString LabelJa;
  QString LabelEn;
  TDyeRGB RGB{};
};

struct TDyePigment {
  QString Id;
  QString LabelJa;
  QString LabelEn;
  TDyeRGB RGB{};
  TDyeLin RGBLinear{};
  TDyeLin A{};  // K/S excess of the undiluted dye over bare leather, per channel
};

struct TDyeRecipeEntry {
  QString PigmentId;
  double Weight = 0.0;  // any non-negative unit
};

enum class TDyeSystem { dsREN, dsCrafters };

struct TDyeSystemInfo {
  TDyeSystem System = TDyeSystem::dsREN;
  QString LabelJa;
  double ChartDilution = 1.0;
};

struct TInverseRecipeEntry {
  QString PigmentId;
  QString LabelJa;
  double Fraction = 0.0;  // 0..1; the fractions of one recipe sum to 1
};

struct TInverseResult {
  bool HasResult = false;
  int K = 0;  // number of dyes searched
  double DeltaE = 0.0;
  TDyeRGB PredictedRGB{};
  double Dilution = 1.0;  // factor by which the dye mixture is thinned, 1 for none
  bool OutOfGamut = false;
  std::vector<TInverseRecipeEntry> Recipe;
};

// Element i holds the result for K = i + 2.
using TInverseResults = std::array<TInverseResult, 3>;

struct TDyeMixResult {
  TDyeRGB RGB{};
  TDyeLin RGBLinear{};
};

using TDyePigmentDict = std::map<QString, TDyePigment>;

// The three rows (red, green, blue) of per-pigment values of a least-squares problem; up to
// four columns.
using TDyeMatrix = std::array<std::array<double, 4>, 3>;

TDyeSwatch MakeSwatch(const QString &id, const QString &labelJa, const QString &labelEn, int r, int g, int b);
std::vector<TDyeSwatch> RenSwatches();
std::vector<TDyeSwatch> CraftersSwatches();

TDyeLin SrgbToLinear(const TDyeRGB &rgb);
TDyeRGB LinearToSrgb(const TDyeLin &lin);
// "#rrggbb" in lower case.
QString RgbToHex(const TDyeRGB &rgb);
// K/S of a reflectance, the reflectance clamped to [0.0001, 0.9999].
double DyeKS(double reflectance);

TDyePigment PigmentFromSwatch(const TDyeSwatch &swatch, double chartDilution);

std::vector<TDyeSystemInfo> GetDyeSystems();
double ChartDilutionOf(TDyeSystem system);
// Builds the pigment tables (once; later calls do nothing). Every function below that needs
// the tables calls it.
void BuildPigmentTables();
const TDyePigmentDict &GetPigmentDict(TDyeSystem system);
std::vector<QString> GetPigmentOrder(TDyeSystem system);
QString DiluentId(TDyeSystem system);
// Clears `out` first; false when the system has no pigment of that id.
bool TryGetPigment(TDyeSystem system, const QString &id, TDyePigment &out);
// The dyes of the system in table order, without its diluent and without "natural".
void ListPigments(TDyeSystem system, std::vector<TDyePigment> &list);
// The bare leather in linear light and its K/S.
TDyeLin BareLeatherLinear();
TDyeLin BareLeatherKS();

TDyeMixResult PredictMix(const std::vector<TDyeRecipeEntry> &entries, TDyeSystem system);

double LabF(double t);
void RgbToLab(const TDyeRGB &rgb, double &L, double &a, double &b);
double DeltaE76(const TDyeRGB &p, const TDyeRGB &q);

// Least squares over the given columns (at most four) by the normal equations and Gaussian
// elimination with partial pivoting; false when a pivot is below 1e-12.
bool SolveLeastSquares(const TDyeMatrix &A, const TDyeLin &target, const std::vector<int> &columns,
                       std::vector<double> &x);
// Non-negative weights of n columns (n <= 4) minimising the residual, found by solving
// every non-empty column subset; empty when no subset has a non-negative solution.
std::vector<double> BestNonNegativeWeights(const TDyeMatrix &A, int n, const TDyeLin &target);
// Calls `callback` with every k-element combination of `ids` in lexicographic order of
// positions; the enumeration stops when the callback returns false.
void ForEachCombination(const std::vector<QString> &ids, int k,
                        const std::function<bool(const std::vector<QString> &)> &callback);
// The best recipes of 2, 3 and 4 dyes of the system for the target colour.
TInverseResults InverseSearch(const TDyeRGB &target, TDyeSystem system, bool allowDilution);

}  // namespace quillon
