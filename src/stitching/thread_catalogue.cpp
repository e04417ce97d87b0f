/*
 * Loads the built-in thread catalogue from a JSON resource into one shared store, then answers
 * look-ups by series key and thread code, works out colours along a thread and builds labels.
 * Small typed readers turn the JSON into nested records and throw at the first fault;
 * parseThreadCatalog turns that throw into false and a message. Look-ups by key, code or index go
 * through builtCatalog, which loads the store on first use, while functions given a record work on
 * that record alone. Returned references and pointers lead into the store's vectors, so the series
 * must stay unchanged once loaded. The store and the remembered last look-up are unlocked statics.
 */
#include "stitching/thread_catalogue.h"

#include <QFile>
#include <QHash>
#include <QUrl>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/json_text.h"
#include "platform/json_values.h"
#include "platform/number_text.h"

namespace quillon {

namespace {

const char *const kCatalogResource = ":/threads/thread_catalogue.json";

// A parse failure: the message names the record and field at fault.
struct TCatalogFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Never returns, so a reader may end in a call to it without a return value, and code after a
// failed check may rely on that check. The text travels as UTF-8 and parseThreadCatalog decodes it
// as UTF-8, so a series key outside ASCII survives in the message.
[[noreturn]] void fail(const QString &where, const char *what) {
  throw TCatalogFault((where + QStringLiteral(": ") + QLatin1String(what)).toStdString());
}

// The result refers into the parsed tree, so the root must outlive its use; parseThreadCatalog
// holds the root until every series is read.
const TJson &member(const TJson &object, const char *name, const QString &where) {
  if (!object.is_object()) fail(where, "not an object");
  auto it = object.find(name);
  // The temporary string lives until the end of this full expression, long enough for fail to copy
  // the characters into the exception.
  if (it == object.end()) fail(where, (std::string("missing \"") + name + "\"").c_str());
  return *it;
}

QString text(const TJson &object, const char *name, const QString &where) {
  auto read = readJsonText(member(object, name, where));
  if (!read) fail(where + QLatin1Char('.') + QLatin1String(name), "not a text");
  return QString::fromUtf8(read.Value.data(), qsizetype(read.Value.size()));
}

// A text member that may be left out (then empty).
QString optionalText(const TJson &object, const char *name, const QString &where) {
  return object.contains(name) ? text(object, name, where) : QString();
}

// Zero passes. For lengths such as cycleMm it later counts as not given, just like a member left
// out.
float number(const TJson &value, const QString &where) {
  auto read = readJsonFloat(value, TNonFinite::Refuse);
  if (!read || read.Value < 0.0f) fail(where, "not a number of 0 or more");
  return read.Value;
}

float optionalNumber(const TJson &object, const char *name, const QString &where) {
  return object.contains(name) ? number(object[name], where + QLatin1Char('.') + QLatin1String(name))
                               : 0.0f;
}

int optionalCount(const TJson &object, const char *name, const QString &where) {
  if (!object.contains(name)) return 0;
  auto read = readJsonInt(object[name]);
  if (!read || read.Value < 0) fail(where + QLatin1Char('.') + QLatin1String(name), "not a count");
  return read.Value;
}

const TJson &array(const TJson &object, const char *name, const QString &where) {
  const TJson &value = member(object, name, where);
  if (!value.is_array()) fail(where + QLatin1Char('.') + QLatin1String(name), "not an array");
  return value;
}

// "AARRGGBB", eight hexadecimal digits.
TAlphaColor argb(const TJson &value, const QString &where) {
  auto read = readJsonText(value);
  // The length is checked first because the conversion below reads exactly 8 bytes, and because
  // toUInt alone would accept fewer digits. "FF102030" becomes 0xFF102030: alpha FF, red 10, green
  // 20, blue 30.
  if (!read || read.Value.size() != 8) fail(where, "not an AARRGGBB colour");
  bool ok = false;
  const uint color = QByteArray(read.Value.data(), 8).toUInt(&ok, 16);
  if (!ok) fail(where, "not an AARRGGBB colour");
  return color;
}

// Names match exactly, including case: "z" is refused.
TThreadTwist seriesTwist(const QString &name, const QString &where) {
  if (name == QLatin1String("Z")) return twZ;
  if (name == QLatin1String("S")) return twS;
  if (name == QLatin1String("braid")) return twBraid;
  fail(where, "twist is not Z, S or braid");
}

// An empty name is what optionalText gives for a missing member, so a size without a twist
// inherits the one of its series.
TThreadTwistOverride sizeTwist(const QString &name, const QString &where) {
  if (name.isEmpty() || name == QLatin1String("inherit")) return tiInherit;
  if (name == QLatin1String("Z")) return tiZ;
  if (name == QLatin1String("S")) return tiS;
  if (name == QLatin1String("braid")) return tiBraid;
  fail(where, "twist is not inherit, Z, S or braid");
}

TThreadKind colorKind(const QString &name, const QString &where) {
  if (name == QLatin1String("solid")) return tkSolid;
  if (name == QLatin1String("gradient")) return tkGradient;
  if (name == QLatin1String("sequence")) return tkSequence;
  fail(where, "kind is not solid, gradient or sequence");
}

TThreadColorInfo readColor(const TJson &value, const QString &where) {
  TThreadColorInfo c;
  c.Code = text(value, "code", where);
  if (c.Code.isEmpty()) fail(where, "empty colour code");
  c.Name = optionalText(value, "name", where);
  c.Color = argb(member(value, "color", where), where + QStringLiteral(".color"));
  c.Kind = colorKind(text(value, "kind", where), where);
  if (value.contains("cycle")) {
    const TJson &cycle = array(value, "cycle", where);
    for (const TJson &each : cycle) c.Cycle.push_back(argb(each, where + QStringLiteral(".cycle")));
  }
  // Spans pair with Cycle by position. Their counts are not compared here; ThreadSpansTotal gives
  // 0 when they differ, and the spans then go unused.
  if (value.contains("spans")) {
    const TJson &spans = array(value, "spans", where);
    for (const TJson &each : spans) c.Spans.push_back(number(each, where + QStringLiteral(".spans")));
  }
  c.CycleMm = optionalNumber(value, "cycleMm", where);
  c.BlendMm = optionalNumber(value, "blendMm", where);
  // ThreadColorAt picks from the cycle for these kinds, so one without cycle colours is refused. A
  // solid colour may carry a cycle, but its Kind makes ThreadColorAt ignore it.
  if (c.Kind != tkSolid && c.Cycle.empty()) fail(where, "a variegated colour without cycle colours");
  return c;
}

// `at` names the series by its position in the list and serves until the key is known; later
// messages name the key instead.
TThreadSeriesInfo readSeries(const TJson &value, const QString &at) {
  TThreadSeriesInfo s;
  s.Key = text(value, "key", at);
  const QString where = QStringLiteral("series ") + s.Key;
  // A thread code is split at its first colon, so a key "A:B" could never be found: "A:B:1" would
  // be looked up as series "A". Colour codes may contain colons for the same reason.
  if (s.Key.isEmpty() || s.Key.contains(QLatin1Char(':'))) fail(at, "key empty or with a colon");
  s.Brand = text(value, "brand", where);
  s.BrandJa = optionalText(value, "brandJa", where);
  s.Series = optionalText(value, "series", where);
  s.SeriesJa = optionalText(value, "seriesJa", where);
  s.Material = optionalText(value, "material", where);
  s.MaterialJa = optionalText(value, "materialJa", where);
  s.Twist = seriesTwist(text(value, "twist", where), where);
  s.Strands = optionalCount(value, "strands", where);
  // The order of the file is kept, and it matters: where two sizes share a diameter, the look-ups
  // by diameter take the first.
  for (const TJson &each : array(value, "sizes", where)) {
    const QString w = where + QStringLiteral(" size");
    TThreadSizeInfo size;
    size.Name = optionalText(each, "name", w);
    size.Diameter = number(member(each, "diameter", w), w + QStringLiteral(".diameter"));
    size.Twist = sizeTwist(optionalText(each, "twist", w), w);
    size.Strands = optionalCount(each, "strands", w);
    size.CodePrefix = optionalText(each, "codePrefix", w);
    s.Sizes.push_back(size);
  }
  for (const TJson &each : array(value, "sites", where)) {
    const QString w = where + QStringLiteral(" site");
    s.Sites.push_back({text(each, "name", w), optionalText(each, "nameJa", w), text(each, "url", w)});
  }
  for (const TJson &each : array(value, "colors", where))
    s.Colors.push_back(readColor(each, where + QStringLiteral(" colour ") +
                                           QString::number(s.Colors.size() + 1)));
  return s;
}

// ASCII upper case; other characters stay as they are, so only ASCII letters fold.
QString asciiUpper(QStringView s) {
  // The buffer may start uninitialized because the loop writes every position; folding ASCII
  // letters never changes the length.
  QString out(s.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    out[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
  }
  return out;
}

// The hashes hold positions in Series and Colors, so neither may be reordered or shortened after
// the hashes are filled.
struct TCatalog {
  // Set once loading has been tried, whether or not it succeeded.
  bool Built = false;
  std::vector<TThreadSeriesInfo> Series;
  // Upper-cased key to series index; upper-cased "KEY:CODE" to series and colour index.
  QHash<QString, int> SeriesByKey;
  QHash<QString, std::pair<int, int>> ColorByCode;
};

// A function-local static is constructed on the first call, so use does not depend on the
// initialization order of other statics.
TCatalog &catalog() {
  static TCatalog instance;
  return instance;
}

// InitThreadCatalog itself must use catalog() directly, as calling this from there would recurse.
const TCatalog &builtCatalog() {
  InitThreadCatalog();
  return catalog();
}

float clampedUnit(float t) { return std::clamp(t, 0.0f, 1.0f); }

}  // namespace

// The list is built in a local vector and moved out only when complete, so a fault in the last
// series still leaves `out` empty. `error` may be null and is not touched on success.
bool parseThreadCatalog(const QByteArray &json, std::vector<TThreadSeriesInfo> &out, QString *error) {
  out.clear();
  try {
    const TJson root = parseJsonText(std::string_view(json.constData(), size_t(json.size())));
    std::vector<TThreadSeriesInfo> series;
    const TJson &list = array(root, "series", QStringLiteral("catalogue"));
    for (const TJson &each : list)
      series.push_back(readSeries(each, QStringLiteral("series ") + QString::number(series.size() + 1)));
    out = std::move(series);
    return true;
  } catch (const std::exception &e) {
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
}

void InitThreadCatalog() {
  TCatalog &c = catalog();
  if (c.Built) return;
  // Set before reading, so a failed load is not repeated: the warning appears once and later
  // look-ups find an empty catalogue.
  c.Built = true;
  QFile file(QString::fromLatin1(kCatalogResource));
  QString error;
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning("Thread catalogue: the resource %s cannot be read", kCatalogResource);
    return;
  }
  if (!parseThreadCatalog(file.readAll(), c.Series, &error)) {
    qWarning("Thread catalogue: %s", qPrintable(error));
    return;
  }
  // Indexing starts only after the whole list is in place. Key "Meisi_sf" with colour "ms101" is
  // entered as "MEISI_SF:MS101", pointing to its series and colour positions.
  for (int s = 0; s < int(c.Series.size()); ++s) {
    const QString key = asciiUpper(c.Series[size_t(s)].Key);
    // Skipping also leaves out the repeated series' colours. That series can still be reached by
    // index through GetThreadSeries, but not by key or thread code.
    if (c.SeriesByKey.contains(key)) continue;  // a key listed twice keeps its first series
    c.SeriesByKey.insert(key, s);
    const auto &colors = c.Series[size_t(s)].Colors;
    for (int i = 0; i < int(colors.size()); ++i) {
      const QString code = key + QLatin1Char(':') + asciiUpper(colors[size_t(i)].Code);
      // A colour code listed twice in a series keeps its first record.
      if (!c.ColorByCode.contains(code)) c.ColorByCode.insert(code, {s, i});
    }
  }
}

int ThreadSeriesCount() { return int(builtCatalog().Series.size()); }

// A bad index throws std::out_of_range. This includes the -1 of FindThreadSeries, which becomes a
// huge size_t, so test for it first.
const TThreadSeriesInfo &GetThreadSeries(int index) { return builtCatalog().Series.at(size_t(index)); }

int FindThreadSeries(QStringView key) {
  const TCatalog &c = builtCatalog();
  return c.SeriesByKey.value(asciiUpper(key), -1);
}

namespace {

// The first series with the key, then its first colour with the code; null when none.
const TThreadColorInfo *lookUpThreadColor(const TCatalog &c, QStringView code) {
  // Only the first colon separates: "A:B:C" means series "A", colour "B:C".
  const qsizetype colon = code.indexOf(QLatin1Char(':'));
  if (colon < 0) return nullptr;
  const int series = c.SeriesByKey.value(asciiUpper(code.left(colon)), -1);
  if (series < 0) return nullptr;
  const QString full = asciiUpper(c.Series[size_t(series)].Key) + QLatin1Char(':') +
                       asciiUpper(code.mid(colon + 1));
  auto it = c.ColorByCode.constFind(full);
  if (it == c.ColorByCode.constEnd()) return nullptr;
  return &c.Series[size_t(it->first)].Colors[size_t(it->second)];
}

}  // namespace

const TThreadColorInfo *findThreadColorInfo(QStringView code) {
  const TCatalog &c = builtCatalog();
  // The simulation asks for the same code stitch after stitch: the last answer is kept.
  static bool asked = false;
  // An owned copy, since the caller's view may point to text that is gone by the next call.
  static QString lastCode;
  static const TThreadColorInfo *lastInfo = nullptr;
  // The comparison is exact, so the same code in another case is merely looked up again. An
  // unknown code is remembered as null and also skips the search when repeated.
  if (asked && code == lastCode) return lastInfo;
  lastInfo = lookUpThreadColor(c, code);
  lastCode = code.toString();
  asked = true;
  return lastInfo;
}

bool FindThreadColor(QStringView code, TThreadColorInfo &info) {
  info = TThreadColorInfo{};
  const TThreadColorInfo *found = findThreadColorInfo(code);
  if (!found) return false;
  info = *found;
  return true;
}

// Spans of 10, 20 and 10 mm with three cycle colours give 40; with two colours they give 0, which
// callers take as having no spans.
float ThreadSpansTotal(const TThreadColorInfo &info) {
  if (info.Spans.size() != info.Cycle.size()) return 0.0f;
  float total = 0.0f;
  for (float span : info.Spans) total += span;
  return total;
}

// The order of preference must match the choice of length in ThreadColorAt, or the reported cycle
// would differ from the one drawn.
float ThreadCycleLength(QStringView code, float defaultMm) {
  const TThreadColorInfo *info = findThreadColorInfo(code);
  if (!info) return defaultMm;
  const float spans = ThreadSpansTotal(*info);
  if (spans > 0.0f) return spans;
  if (info->CycleMm > 0.0f) return info->CycleMm;
  return defaultMm;
}

// Each channel is mixed on its own and the alpha of both inputs is ignored. From 16 to 32 at t =
// 0.5 gives 24; from 0 to 1 gives 0.5, which rounds to the even 0.
TAlphaColor BlendThreadColor(TAlphaColor a, TAlphaColor b, float t) {
  TAlphaColor out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int ca = int((a >> shift) & 0xFF);
    const int cb = int((b >> shift) & 0xFF);
    const double mixed = roundHalfEven(double(ca) + double(cb - ca) * double(t));
    // Without the clamp, a t outside 0..1 could spill one channel into the next: 0 to 200 at t = 2
    // gives 400, held at 255.
    out |= TAlphaColor(std::clamp(int(mixed), 0, 255)) << shift;
  }
  return out;
}

// The fallback is for unknown codes only; a known colour without a usable length shows its swatch
// colour.
TAlphaColor ThreadColorAt(QStringView code, float distanceMm, float cycleMm, TAlphaColor fallback) {
  const TThreadColorInfo *info = findThreadColorInfo(code);
  return info ? ThreadColorAt(*info, distanceMm, cycleMm) : fallback;
}

// Reduces the distance to a fraction f of one cycle, then picks the colour by spans, hard steps or
// gradient. Usable spans take precedence over the difference between sequence and gradient.
TAlphaColor ThreadColorAt(const TThreadColorInfo &colour, float distanceMm, float cycleMm) {
  const TThreadColorInfo *info = &colour;
  const auto &cycle = info->Cycle;
  const size_t n = cycle.size();
  if (info->Kind == tkSolid || n == 0) return info->Color;
  const float spans = ThreadSpansTotal(*info);
  const float length = spans > 0.0f ? spans : info->CycleMm > 0.0f ? info->CycleMm : cycleMm;
  // Written as a negation so that a NaN length is caught too. An infinite distance would make the
  // fraction below NaN.
  if (!(length > 0.0f) || !std::isfinite(distanceMm)) return info->Color;
  const float t = distanceMm / length;
  // Using floor makes negative distances wrap: -10 mm in a 40 mm cycle gives t = -0.25 and f =
  // 0.75.
  float f = t - std::floor(t);
  if (!(f >= 0.0f && f < 1.0f)) f = 0.0f;  // rounding of a tiny negative t can give 1
  if (spans > 0.0f) {
    // Shifts by half the first span. With spans 10, 20, 10, distance 0 gives p = 5 and distance 38
    // gives 43, which wraps to 3. One subtraction is enough because the shift is at most half the
    // length.
    float p = f * length + info->Spans[0] / 2.0f;
    if (p >= length) p -= length;
    const float h = info->BlendMm / 2.0f;
    // Distance 0 lies in the middle of the first span; the blend across the wrap from the
    // last colour to the first comes before the first boundary.
    if (h > p) return BlendThreadColor(cycle[n - 1], cycle[0], clampedUnit((p + h) / info->BlendMm));
    // s is the end of span i, and each blend covers h on both sides of it. With spans 10, 20, 10
    // and a 4 mm blend, p = 9 lies between 8 and 12 and mixes the first two colours at t = 0.25.
    // At p = 39 the last colour mixes with the first at 0.25, and the wrap case above carries on
    // from 0.5 at p = 0. With BlendMm 0 both tests compare with s itself, so the division by it is
    // never reached.
    float s = 0.0f;
    for (size_t i = 0; i < n; ++i) {
      s += info->Spans[i];
      if (p < s - h) return cycle[i];
      if (p < s + h)
        return BlendThreadColor(cycle[i], cycle[(i + 1) % n], clampedUnit((p - (s - h)) / info->BlendMm));
    }
    return cycle[n - 1];
  }
  if (info->Kind == tkSequence) {
    // Hard steps, each colour holding 1/n of the cycle.
    const size_t i = std::min(size_t(f * float(n)), n - 1);
    // With three colours, f = 0.7 gives 2.1 and so the last colour.
    return cycle[i];
  }
  // A gradient runs through its colours and back within one cycle.
  float g = 2.0f * f;
  // Folds the second half back onto the first. With three colours, f = 0.625 gives 1.25, folded to
  // 0.75; then v = 1.5, halfway between the second and third colours.
  if (g > 1.0f) g = 2.0f - g;
  const float v = g * float(n - 1);
  const size_t i = size_t(v);
  // At the turning point v equals n - 1 and no next colour exists, so the last one is returned
  // plain. A cycle of one colour ends there too.
  if (i < n - 1) return BlendThreadColor(cycle[i], cycle[i + 1], v - float(i));
  return cycle[n - 1];
}

// Only the series key has to be known; the colour code after the colon is not checked.
bool ThreadTwistAndStrands(QStringView code, float diameterMm, TThreadTwist &twist, int &strands) {
  twist = twZ;
  strands = 0;
  const qsizetype colon = code.indexOf(QLatin1Char(':'));
  if (colon < 0) return false;
  const int index = FindThreadSeries(code.left(colon));
  if (index < 0) return false;
  const TThreadSeriesInfo &series = GetThreadSeries(index);
  twist = series.Twist;
  strands = series.Strands;
  if (diameterMm > 0.0f) {
    for (const TThreadSizeInfo &size : series.Sizes) {
      if (std::fabs(size.Diameter - diameterMm) >= 0.001f) continue;
      switch (size.Twist) {
        case tiZ: twist = twZ; break;
        case tiS: twist = twS; break;
        case tiBraid: twist = twBraid; break;
        case tiInherit: break;
      }
      if (size.Strands > 0) strands = size.Strands;
      // Leaves the loop at the first matching size, even when that size inherits everything; the
      // breaks inside the switch leave only the switch.
      break;
    }
  }
  return true;
}

namespace {

// Matches the whole tag, so "JA" counts but "ja-JP" does not.
bool isJapanese(QStringView langID) { return langID.compare(u"ja", Qt::CaseInsensitive) == 0; }

QString millimetres(float diameter) {
  return QString::number(double(diameter), 'f', 2) + QStringLiteral(" mm");
}

// The first size within 0.001 mm of the diameter, -1 when none.
int sizeIndexAt(const TThreadSeriesInfo &series, float diameterMm) {
  // Uses the same tolerance as ThreadTwistAndStrands, so label, code prefix and twist come from
  // the same size.
  for (size_t i = 0; i < series.Sizes.size(); ++i)
    if (std::fabs(series.Sizes[i].Diameter - diameterMm) < 0.001f) return int(i);
  return -1;
}

}  // namespace

QString ThreadBrandLabel(const TThreadSeriesInfo &series, QStringView langID) {
  if (!series.BrandJa.isEmpty() && isJapanese(langID))
    return series.BrandJa + QStringLiteral(" (") + series.Brand + QLatin1Char(')');
  return series.Brand;
}

QString ThreadSeriesTitle(const TThreadSeriesInfo &series, QStringView langID) {
  const QString name =
      isJapanese(langID) && !series.SeriesJa.isEmpty() ? series.SeriesJa : series.Series;
  QString title = ThreadBrandLabel(series, langID);
  if (!name.isEmpty()) title += QLatin1Char(' ') + name;
  return title;
}

QString ThreadSiteLabel(const TThreadSiteInfo &site, QStringView langID) {
  return !site.NameJa.isEmpty() && isJapanese(langID) ? site.NameJa : site.Name;
}

QString ThreadTwistName(TThreadTwist twist, QStringView langID) {
  if (isJapanese(langID)) {
    switch (twist) {
      case twZ: return QStringLiteral("左撚り／Z撚り");
      case twS: return QStringLiteral("右撚り／S撚り");
      case twBraid: return QStringLiteral("編み込み");
    }
  }
  switch (twist) {
    case twZ: return QStringLiteral("Z-twist");
    case twS: return QStringLiteral("S-twist");
    case twBraid: return QStringLiteral("Braided");
  }
  // Reached only by a value outside the enumeration, in either language.
  return {};
}

QString ThreadSizeLabel(const TThreadSizeInfo &size) {
  if (size.Name.isEmpty()) return millimetres(size.Diameter);
  return size.Name + QStringLiteral(" (") + millimetres(size.Diameter) + QLatin1Char(')');
}

TThreadTwist ThreadSizeTwist(const TThreadSeriesInfo &series, int sizeIndex) {
  if (sizeIndex < 0 || sizeIndex >= int(series.Sizes.size())) return series.Twist;
  switch (series.Sizes[size_t(sizeIndex)].Twist) {
    case tiZ: return twZ;
    case tiS: return twS;
    case tiBraid: return twBraid;
    case tiInherit: break;
  }
  return series.Twist;
}

QString ThreadSizeLabelWithTwist(const TThreadSeriesInfo &series, int sizeIndex, QStringView langID) {
  if (sizeIndex < 0 || sizeIndex >= int(series.Sizes.size())) return {};
  QString label = ThreadSizeLabel(series.Sizes[size_t(sizeIndex)]);
  const TThreadTwist first = ThreadSizeTwist(series, 0);
  bool mixed = false;
  // Effective twists are compared: in a Z series, a size that inherits and a size marked Z count
  // as equal. One S size among them makes every size's label show its twist.
  for (int i = 1; i < int(series.Sizes.size()); ++i) mixed = mixed || ThreadSizeTwist(series, i) != first;
  if (mixed) {
    const QString name = ThreadTwistName(ThreadSizeTwist(series, sizeIndex), langID);
    label += isJapanese(langID) ? QStringLiteral("（") + name + QStringLiteral("）")
                                : QStringLiteral(" (") + name + QLatin1Char(')');
  }
  return label;
}

QString ThreadSizeLabelFor(QStringView seriesKey, float diameterMm, QStringView langID) {
  // No series can have an empty key, as readSeries refuses it, so the look-up is skipped.
  if (!seriesKey.isEmpty()) {
    const int index = FindThreadSeries(seriesKey);
    if (index >= 0) {
      const TThreadSeriesInfo &series = GetThreadSeries(index);
      const int size = sizeIndexAt(series, diameterMm);
      if (size >= 0) return ThreadSizeLabelWithTwist(series, size, langID);
    }
  }
  return millimetres(diameterMm);
}

QString ThreadCodeWithPrefix(const TThreadSeriesInfo &series, int sizeIndex, const QString &colorCode) {
  if (sizeIndex >= 0 && sizeIndex < int(series.Sizes.size()) &&
      !series.Sizes[size_t(sizeIndex)].CodePrefix.isEmpty())
    return series.Sizes[size_t(sizeIndex)].CodePrefix + colorCode;
  return colorCode;
}

QString ThreadDisplayCode(QStringView seriesKey, const QString &colorCode, float diameterMm) {
  const int index = FindThreadSeries(seriesKey);
  if (index < 0) return colorCode;
  const TThreadSeriesInfo &series = GetThreadSeries(index);
  const int size = sizeIndexAt(series, diameterMm);
  return size >= 0 ? ThreadCodeWithPrefix(series, size, colorCode) : colorCode;
}

QString ThreadSiteSearchURL(const TThreadSeriesInfo &series, int siteIndex, const QString &colorCode) {
  if (siteIndex < 0 || siteIndex >= int(series.Sites.size())) return {};
  const QString &url = series.Sites[size_t(siteIndex)].URL;
  if (colorCode.isEmpty()) return url;
  // The site address must end inside a query for this to extend it, with "+" standing for a space.
  // Percent-encoding keeps characters of the code from being read as URL syntax: "#8" becomes
  // "%238".
  return url + QLatin1Char('+') + QString::fromLatin1(QUrl::toPercentEncoding(colorCode));
}

}  // namespace quillon
