/*
 * Models dye mixtures on leather as sums in K/S space and inverts that model to find recipes for a
 * colour. Swatches become pigments whose A holds the K/S that the undiluted dye adds to the bare
 * leather, kept in tables that later calls share. PredictMix runs forward from weights to a
 * colour. InverseSearch turns the target into the same kind of excess, lets ForEachCombination
 * feed sets of dyes to evaluateCombination, which solves for weights, and judges each solved set
 * by passing it back through PredictMix.
 */
#include "maker/dye_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillon {

namespace {

// The map sorts by id, so Order keeps the sequence in which pigments were added. Both arrays are
// indexed by systemIndex.
struct TDyeTables {
  TDyePigmentDict Dict[2];
  std::vector<QString> Order[2];
};

int systemIndex(TDyeSystem system) { return system == TDyeSystem::dsCrafters ? 1 : 0; }

TDyeLin ksOf(const TDyeLin &lin) { return {DyeKS(lin[0]), DyeKS(lin[1]), DyeKS(lin[2])}; }

void addPigment(TDyeTables &t, int index, const TDyePigment &p) {
  // The lookup must come before the insertion below, or a new id would never reach Order. A
  // repeated id replaces the pigment but keeps its first position.
  if (t.Dict[index].find(p.Id) == t.Dict[index].end()) t.Order[index].push_back(p.Id);
  t.Dict[index][p.Id] = p;
}

// The tables depend on the bare leather's K/S, which PigmentFromSwatch reads through
// BareLeatherKS; the bare leather is therefore computed apart from the pigments.
const TDyeLin &bareLinear() {
  static const TDyeLin lin = SrgbToLinear({187, 142, 123});
  return lin;
}

const TDyeLin &bareKS() {
  static const TDyeLin ks = ksOf(bareLinear());
  return ks;
}

TDyeTables makeTables() {
  TDyeTables t;
  const QString diluentJa = QStringLiteral("希釈液");
  const QString diluentEn = QStringLiteral("Diluent");

  const int ren = systemIndex(TDyeSystem::dsREN);
  for (const TDyeSwatch &s : RenSwatches()) {
    TDyePigment p = PigmentFromSwatch(s, ChartDilutionOf(TDyeSystem::dsREN));
    // The bare-leather swatch doubles as the diluent of this system: it takes up weight in a
    // mixture but adds no K/S.
    if (p.Id == QLatin1String("natural")) {
      p.LabelJa = diluentJa;
      p.LabelEn = diluentEn;
      p.A = {0, 0, 0};
    }
    addPigment(t, ren, p);
  }

  const int crafters = systemIndex(TDyeSystem::dsCrafters);
  // CraftersSwatches has no bare-leather entry, so the diluent is made from bareLinear(), under
  // the id that DiluentId returns.
  TDyePigment diluent;
  diluent.Id = QStringLiteral("diluent");
  diluent.LabelJa = diluentJa;
  diluent.LabelEn = diluentEn;
  diluent.RGBLinear = bareLinear();
  diluent.RGB = LinearToSrgb(diluent.RGBLinear);
  diluent.A = {0, 0, 0};
  addPigment(t, crafters, diluent);
  for (const TDyeSwatch &s : CraftersSwatches())
    addPigment(t, crafters, PigmentFromSwatch(s, ChartDilutionOf(TDyeSystem::dsCrafters)));
  return t;
}

const TDyeTables &tables() {
  // A function-local static is initialised once even if several threads arrive together.
  // makeTables and what it calls must not come back to this function, because re-entering the
  // initialisation is undefined behaviour.
  static const TDyeTables t = makeTables();
  return t;
}

void linearToLab(const TDyeLin &lin, double &L, double &a, double &b) {
  const double r = lin[0], g = lin[1], bl = lin[2];
  const double X = 0.4124564 * r + 0.3575761 * g + 0.1804375 * bl;
  const double Y = 0.2126729 * r + 0.7151522 * g + 0.072175 * bl;
  const double Z = 0.0193339 * r + 0.119192 * g + 0.9503041 * bl;
  // Dividing by the D65 white makes linear (1, 1, 1) come out with L near 100 and a and b near 0.
  const double fx = LabF(X / 0.95047);
  const double fy = LabF(Y / 1.0);
  const double fz = LabF(Z / 1.08883);
  L = 116.0 * fy - 16.0;
  a = 500.0 * (fx - fy);
  b = 200.0 * (fy - fz);
}

// The search state of one InverseSearch call: the target and the best result of the
// current size.
struct TInverseSearchState {
  TDyeRGB TargetRGB{};
  TDyeSystem System = TDyeSystem::dsREN;
  bool AllowDilution = true;
  const TDyePigmentDict *Dict = nullptr;
  QString DilId;
  TDyeLin Y{};
  TInverseResult Best;
};

// Solves the weights for one set of dyes and stores the outcome in st.Best if its colour is
// closer. It returns true on every path, skipped sets included, so the enumeration runs to its
// end.
bool evaluateCombination(TInverseSearchState &st, const std::vector<QString> &combo) {
  const int K = static_cast<int>(combo.size());
  TDyeMatrix A{};
  std::vector<const TDyePigment *> pigments;
  pigments.reserve(combo.size());
  for (int j = 0; j < K; ++j) {
    const auto it = st.Dict->find(combo[j]);
    if (it == st.Dict->end()) return true;
    pigments.push_back(&it->second);
    for (int c = 0; c < 3; ++c) A[c][j] = it->second.A[c];
  }
  const std::vector<double> w = BestNonNegativeWeights(A, K, st.Y);
  if (w.empty()) return true;
  double S = 0.0;
  for (double v : w) S += v;

  std::vector<TDyeRecipeEntry> mixture;
  mixture.reserve(K + 1);
  double dilution = 1.0;
  bool outOfGamut = false;
  // Weights count undiluted dye, so a sum S below 1 leaves 1 - S for diluent: S = 0.25 gives 0.75
  // diluent and a dilution of 4. The margin of 0.001 tolerates a slight excess.
  if (st.AllowDilution && S <= 1.001) {
    for (int j = 0; j < K; ++j) mixture.push_back({combo[j], w[j]});
    const double e = std::max(0.0, 1.0 - S);
    if (e > 1e-6) mixture.push_back({st.DilId, e});
    dilution = S > 1e-6 ? 1.0 / S : 1.0;
  } else {
    // This branch scales the weights to sum to 1, either because dilution is not allowed or
    // because S is too large: S = 1.6 divides each weight by 1.6 and marks the result out of
    // gamut. A sum near 0 has no proportions to scale, so the set is skipped.
    if (S <= 1e-6) return true;
    for (int j = 0; j < K; ++j) mixture.push_back({combo[j], w[j] / S});
    outOfGamut = S > 1.001;
  }
  const TDyeMixResult predicted = PredictMix(mixture, st.System);
  // The solver minimises the error in K/S, which is not the visible difference, so sets are ranked
  // by the Delta E of the rounded 8-bit colour. The strict comparison below keeps the earlier set
  // on a tie.
  const double dE = DeltaE76(predicted.RGB, st.TargetRGB);
  if (dE < st.Best.DeltaE) {
    st.Best.HasResult = true;
    st.Best.DeltaE = dE;
    st.Best.PredictedRGB = predicted.RGB;
    st.Best.Dilution = dilution;
    st.Best.OutOfGamut = outOfGamut;
    st.Best.Recipe.clear();
    for (int j = 0; j < K; ++j)
      st.Best.Recipe.push_back({combo[j], pigments[j]->LabelJa, S > 1e-9 ? w[j] / S : 0.0});
  }
  return true;
}

}  // namespace

TDyeSwatch MakeSwatch(const QString &id, const QString &labelJa, const QString &labelEn, int r, int g, int b) {
  return {id, labelJa, labelEn,
          {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b)}};
}

// The order of the rows becomes the table order and so the order of ListPigments. The natural
// colour repeats the numbers in bareLinear(), and the two must change together.
std::vector<TDyeSwatch> RenSwatches() {
  return {
      MakeSwatch(QStringLiteral("natural"), QStringLiteral("ベース革・ナチュラル"), QStringLiteral("Natural"), 187, 142, 123),
      MakeSwatch(QStringLiteral("navy_blue"), QStringLiteral("ネイビーブルー"), QStringLiteral("Navy Blue"), 39, 39, 53),
      MakeSwatch(QStringLiteral("lemon_yellow"), QStringLiteral("レモンイエロー"), QStringLiteral("Lemon Yellow"), 193, 151, 50),
      MakeSwatch(QStringLiteral("cherry_red"), QStringLiteral("チェリーレッド"), QStringLiteral("Cherry Red"), 133, 31, 29),
      MakeSwatch(QStringLiteral("maron_brown"), QStringLiteral("マロンブラウン"), QStringLiteral("Maron Brown"), 117, 41, 35),
      MakeSwatch(QStringLiteral("banana_yellow"), QStringLiteral("バナナイエロー"), QStringLiteral("Banana Yellow"), 177, 99, 32),
      MakeSwatch(QStringLiteral("wine_red"), QStringLiteral("ワインレッド"), QStringLiteral("Wine Red"), 124, 44, 49),
      MakeSwatch(QStringLiteral("cocoa_brown"), QStringLiteral("ココアブラウン"), QStringLiteral("Cocoa Brown"), 50, 33, 34),
      MakeSwatch(QStringLiteral("carrot_orange"), QStringLiteral("キャロットオレンジ"), QStringLiteral("Carrot Orange"), 165, 39, 30),
      MakeSwatch(QStringLiteral("sky_blue"), QStringLiteral("スカイブルー"), QStringLiteral("Sky Blue"), 21, 57, 125),
      MakeSwatch(QStringLiteral("deep_black"), QStringLiteral("ディープブラック"), QStringLiteral("Deep Black"), 35, 36, 38),
  };
}

std::vector<TDyeSwatch> CraftersSwatches() {
  const auto row = [](const char *id, const QString &ja, int r, int g, int b) {
    const QString key = QString::fromLatin1(id);
    return MakeSwatch(key, ja, key, r, g, b);
  };
  return {
      row("yellow", QStringLiteral("イエロー"), 188, 110, 47),
      row("orange", QStringLiteral("オレンジ"), 166, 51, 37),
      row("magenta", QStringLiteral("マゼンタ"), 166, 38, 48),
      row("red", QStringLiteral("レッド"), 132, 41, 40),
      row("turquoise", QStringLiteral("ターコイズ"), 13, 77, 101),
      row("blue", QStringLiteral("ブルー"), 27, 51, 100),
      row("navy", QStringLiteral("ネイビー"), 29, 40, 67),
      row("choco", QStringLiteral("チョコ (ブラウン50/ネイビー50)"), 70, 41, 47),
      row("brown", QStringLiteral("ブラウン"), 143, 40, 37),
      row("black", QStringLiteral("ブラック"), 35, 34, 35),
  };
}

TDyeLin SrgbToLinear(const TDyeRGB &rgb) {
  TDyeLin out{};
  for (int i = 0; i < 3; ++i) {
    // Bytes 0 to 10 fall in the linear segment, since 10 / 255 is about 0.039. From 11 on the
    // power curve applies.
    const double c = rgb[i] / 255.0;
    out[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return out;
}

TDyeRGB LinearToSrgb(const TDyeLin &lin) {
  TDyeRGB out{};
  for (int i = 0; i < 3; ++i) {
    const double x = lin[i];
    double v = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
    v = std::clamp(v * 255.0, 0.0, 255.0);
    // Halves go to the even neighbour (the default rounding mode of nearbyint).
    out[i] = static_cast<unsigned char>(std::nearbyint(v));
  }
  return out;
}

QString RgbToHex(const TDyeRGB &rgb) {
  return QString::asprintf("#%.2x%.2x%.2x", rgb[0], rgb[1], rgb[2]);
}

double DyeKS(double reflectance) {
  // The clamp prevents a division by zero for black and bounds the result: reflectance 0 gives
  // about 4999, while 0.1 gives 0.81 / 0.2 = 4.05.
  const double a = std::clamp(reflectance, 0.0001, 0.9999);
  return (1.0 - a) * (1.0 - a) / (2.0 * a);
}

TDyePigment PigmentFromSwatch(const TDyeSwatch &swatch, double chartDilution) {
  TDyePigment p;
  p.Id = swatch.Id;
  p.LabelJa = swatch.LabelJa;
  p.LabelEn = swatch.LabelEn;
  p.RGB = swatch.RGB;
  p.RGBLinear = SrgbToLinear(swatch.RGB);
  const TDyeLin &bare = bareKS();
  // The swatch shows the dye already thinned, so its excess is scaled back up. For the red channel
  // of navy_blue, 39 has a K/S of about 23.7; less 0.25 for the leather and times 2, that is about
  // 46.8. The excess is negative where a dye is lighter than the leather, as with 193 against 187
  // in the red of lemon_yellow.
  for (int c = 0; c < 3; ++c) p.A[c] = chartDilution * (DyeKS(p.RGBLinear[c]) - bare[c]);
  return p;
}

std::vector<TDyeSystemInfo> GetDyeSystems() {
  return {{TDyeSystem::dsREN, QStringLiteral("Lized REN"), 2.0},
          {TDyeSystem::dsCrafters, QStringLiteral("Crafters Ink"), 2.0}};
}

double ChartDilutionOf(TDyeSystem system) {
  for (const TDyeSystemInfo &info : GetDyeSystems())
    if (info.System == system) return info.ChartDilution;
  return 1.0;
}

void BuildPigmentTables() { tables(); }

const TDyePigmentDict &GetPigmentDict(TDyeSystem system) { return tables().Dict[systemIndex(system)]; }

std::vector<QString> GetPigmentOrder(TDyeSystem system) { return tables().Order[systemIndex(system)]; }

QString DiluentId(TDyeSystem system) {
  return system == TDyeSystem::dsCrafters ? QStringLiteral("diluent") : QStringLiteral("natural");
}

bool TryGetPigment(TDyeSystem system, const QString &id, TDyePigment &out) {
  out = TDyePigment{};
  const TDyePigmentDict &dict = GetPigmentDict(system);
  const auto it = dict.find(id);
  if (it == dict.end()) return false;
  out = it->second;
  return true;
}

void ListPigments(TDyeSystem system, std::vector<TDyePigment> &list) {
  list.clear();
  const TDyeTables &t = tables();
  const int index = systemIndex(system);
  const QString diluent = DiluentId(system);
  for (const QString &id : t.Order[index]) {
    if (id == diluent || id == QLatin1String("natural")) continue;
    list.push_back(t.Dict[index].at(id));
  }
}

TDyeLin BareLeatherLinear() { return bareLinear(); }
TDyeLin BareLeatherKS() { return bareKS(); }

TDyeMixResult PredictMix(const std::vector<TDyeRecipeEntry> &entries, TDyeSystem system) {
  TDyeMixResult out;
  double S = 0.0;
  for (const TDyeRecipeEntry &e : entries) S += e.Weight;
  // The negated test also catches a NaN sum, besides an empty or all-zero mixture. These give the
  // bare leather and never reach the division by S.
  if (!(S > 0.0)) {
    out.RGBLinear = bareLinear();
    out.RGB = LinearToSrgb(out.RGBLinear);
    return out;
  }
  const TDyePigmentDict &dict = GetPigmentDict(system);
  TDyeLin ks = bareKS();
  for (const TDyeRecipeEntry &e : entries) {
    const auto it = dict.find(e.PigmentId);
    // An unknown id adds no K/S, but its weight is already in S, so it thins the mixture just as
    // diluent does.
    if (it == dict.end()) continue;
    for (int c = 0; c < 3; ++c) ks[c] += e.Weight / S * it->second.A[c];
  }
  for (int c = 0; c < 3; ++c) {
    // The next line inverts DyeKS: k = 4.05 gives 5.05 - sqrt(24.5025) = 0.1. Clamping at 0 keeps
    // the root real when negative excesses add up.
    const double k = std::max(0.0, ks[c]);
    out.RGBLinear[c] = 1.0 + k - std::sqrt(k * k + 2.0 * k);
  }
  out.RGB = LinearToSrgb(out.RGBLinear);
  return out;
}

double LabF(double t) {
  // Both branches give about 0.2069 at the threshold. The linear one avoids the unbounded slope of
  // the cube root near 0.
  return t > 0.008856451679035631 ? std::cbrt(t) : (903.2962962962963 * t + 16.0) / 116.0;
}

void RgbToLab(const TDyeRGB &rgb, double &L, double &a, double &b) { linearToLab(SrgbToLinear(rgb), L, a, b); }

double DeltaE76(const TDyeRGB &p, const TDyeRGB &q) {
  double L1, a1, b1, L2, a2, b2;
  RgbToLab(p, L1, a1, b1);
  RgbToLab(q, L2, a2, b2);
  return std::sqrt((L1 - L2) * (L1 - L2) + (a1 - a2) * (a1 - a2) + (b1 - b2) * (b1 - b2));
}

bool SolveLeastSquares(const TDyeMatrix &A, const TDyeLin &target, const std::vector<int> &columns,
                       std::vector<double> &x) {
  const int m = static_cast<int>(columns.size());
  x.assign(m, 0.0);
  if (m == 0 || m > 4) return false;
  double M[4][4];
  double v[4];
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) {
      double s = 0.0;
      for (int c = 0; c < 3; ++c) s += A[c][columns[i]] * A[c][columns[j]];
      M[i][j] = s;
    }
    double s = 0.0;
    for (int c = 0; c < 3; ++c) s += A[c][columns[i]] * target[c];
    v[i] = s;
  }
  for (int i = 0; i < m; ++i) {
    int pivot = i;
    for (int r = i + 1; r < m; ++r)
      if (std::fabs(M[r][i]) > std::fabs(M[pivot][i])) pivot = r;
    // Proportional columns make a pivot vanish. With four columns the matrix has rank 3 at most,
    // as there are only three channels, so its last pivot is zero apart from rounding. On failure
    // x stays all zeros.
    if (std::fabs(M[pivot][i]) < 1e-12) return false;
    if (pivot != i) {
      for (int k = 0; k < m; ++k) std::swap(M[i][k], M[pivot][k]);
      std::swap(v[i], v[pivot]);
    }
    for (int j = i + 1; j < m; ++j) {
      const double factor = M[j][i] / M[i][i];
      for (int k = i; k < m; ++k) M[j][k] -= factor * M[i][k];
      v[j] -= factor * v[i];
    }
  }
  for (int j = m - 1; j >= 0; --j) {
    double s = v[j];
    for (int k = j + 1; k < m; ++k) s -= M[j][k] * x[k];
    x[j] = s / M[j][j];
  }
  return true;
}

std::vector<double> BestNonNegativeWeights(const TDyeMatrix &A, int n, const TDyeLin &target) {
  std::vector<double> result;
  if (n <= 0 || n > 4) return result;
  double best = std::numeric_limits<double>::infinity();
  std::vector<int> columns;
  std::vector<double> x;
  std::vector<double> w(n);
  // Each bit of the mask picks a column: with n = 3, mask 5 solves for columns 0 and 2 and leaves
  // column 1 at weight 0. The best non-negative solution is the plain least-squares solution of
  // the columns it uses, so trying the subsets, 15 at most, reaches it without an iterative
  // solver.
  for (int mask = 1; mask < (1 << n); ++mask) {
    columns.clear();
    for (int bit = 0; bit < n; ++bit)
      if (mask & (1 << bit)) columns.push_back(bit);
    if (!SolveLeastSquares(A, target, columns, x)) continue;
    bool negative = false;
    // Coefficients just below 0 count as rounding and are set to 0 below. The residual is computed
    // after that, so it belongs to the weights that are returned.
    for (double coefficient : x)
      if (coefficient < -1e-6) negative = true;
    if (negative) continue;
    std::fill(w.begin(), w.end(), 0.0);
    for (std::size_t i = 0; i < columns.size(); ++i) w[columns[i]] = x[i] > 0.0 ? x[i] : 0.0;
    double residual = 0.0;
    for (int c = 0; c < 3; ++c) {
      double s = -target[c];
      for (int l = 0; l < n; ++l) s += A[c][l] * w[l];
      residual += s * s;
    }
    if (residual < best) {
      best = residual;
      result = w;
    }
  }
  return result;
}

void ForEachCombination(const std::vector<QString> &ids, int k,
                        const std::function<bool(const std::vector<QString> &)> &callback) {
  const int count = static_cast<int>(ids.size());
  if (k <= 0 || k > count) return;
  std::vector<int> idx(k);
  for (int i = 0; i < k; ++i) idx[i] = i;
  std::vector<QString> combo(k);
  for (;;) {
    // The same buffer is overwritten at each step, so a callback that wants to keep a set must
    // copy it.
    for (int i = 0; i < k; ++i) combo[i] = ids[idx[i]];
    if (!callback(combo)) return;
    // Finds the rightmost position that can still advance. With count 4 and k 2, after (0, 3)
    // position 1 is at its limit, so position 0 moves to 1 and the reset below gives (1, 2).
    int j = k - 1;
    while (j >= 0 && idx[j] >= count - k + j) --j;
    if (j < 0) return;
    ++idx[j];
    for (int i = j + 1; i < k; ++i) idx[i] = idx[i - 1] + 1;
  }
}

TInverseResults InverseSearch(const TDyeRGB &target, TDyeSystem system, bool allowDilution) {
  TInverseSearchState st;
  st.TargetRGB = target;
  st.System = system;
  st.AllowDilution = allowDilution;
  st.Dict = &GetPigmentDict(system);
  st.DilId = DiluentId(system);
  const TDyeLin lin = SrgbToLinear(target);
  const TDyeLin &bare = bareKS();
  // The target becomes an excess over the bare leather, the same quantity as A, so the weights can
  // be solved directly. A component is negative where the target is lighter than the leather.
  for (int c = 0; c < 3; ++c) st.Y[c] = DyeKS(lin[c]) - bare[c];

  std::vector<TDyePigment> pigments;
  ListPigments(system, pigments);
  std::vector<QString> ids;
  for (const TDyePigment &p : pigments) ids.push_back(p.Id);

  TInverseResults results;
  for (int i = 0; i < 3; ++i) {
    results[i] = TInverseResult{};
    results[i].K = i + 2;
  }
  for (int K = 2; K <= 4 && static_cast<int>(ids.size()) >= K; ++K) {
    st.Best = TInverseResult{};
    st.Best.K = K;
    // Starting at infinity lets the first evaluated set win. If every set is skipped, DeltaE stays
    // infinite, so HasResult has to be checked before the value is used.
    st.Best.DeltaE = std::numeric_limits<double>::infinity();
    ForEachCombination(ids, K, [&st](const std::vector<QString> &combo) { return evaluateCombination(st, combo); });
    results[K - 2] = st.Best;
  }
  return results;
}

}  // namespace quillon
