#pragma once
// The built-in thread catalogue: eleven thread series of outside makers, each with its
// sizes, shop sites and colours, and what a thread looks like along its length.
//
// A thread is named by its thread code: the series key, a colon and the colour code
// ("MEISI_SF:MS101"). Keys and colour codes compare without regard to ASCII case.
//
// The catalogue is data: the resource file ":/threads/thread_catalogue.json" (made by
// data/threads/make_thread_catalogue.py), read on first use and never changed afterwards.
// Every access below reads it first. All of it runs on the UI thread.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

enum TThreadKind : std::uint8_t { tkSolid, tkGradient, tkSequence };
// The twist of a series: Z-twisted, S-twisted, braided.
enum TThreadTwist : std::uint8_t { twZ, twS, twBraid };
// The twist of one size; tiInherit keeps the series' twist.
enum TThreadTwistOverride : std::uint8_t { tiInherit, tiZ, tiS, tiBraid };

struct TThreadSizeInfo {
  QString Name;  // the maker's size name ("M40", "#8"), may be empty
  float Diameter = 0.0f;  // mm
  TThreadTwistOverride Twist = tiInherit;
  int Strands = 0;  // 0 keeps the series' strand count
  QString CodePrefix;  // printed before the colour code when this size is chosen
};

struct TThreadSiteInfo {
  QString Name;
  QString NameJa;
  QString URL;  // a web search for the series at this site
};

struct TThreadColorInfo {
  QString Code;
  QString Name;  // may be empty
  TAlphaColor Color = 0;  // the swatch colour and the colour of a solid thread
  TThreadKind Kind = tkSolid;
  std::vector<TAlphaColor> Cycle;  // the colours along one cycle; empty for solid colours
  float CycleMm = 0.0f;  // 0: the caller's default cycle length applies
  std::vector<float> Spans;  // mm per cycle colour; used only when as many as Cycle
  float BlendMm = 0.0f;  // length of the blend centred on each boundary between spans
};

struct TThreadSeriesInfo {
  QString Key;
  QString Brand, BrandJa;
  QString Series, SeriesJa;
  QString Material, MaterialJa;
  TThreadTwist Twist = twZ;
  int Strands = 0;  // 0: not stated
  std::vector<TThreadSizeInfo> Sizes;
  std::vector<TThreadSiteInfo> Sites;
  std::vector<TThreadColorInfo> Colors;
};

// Reads a catalogue file's text into `out`. False, with `error` saying what is wrong and
// `out` left empty, for text that is not a well-formed catalogue.
bool parseThreadCatalog(const QByteArray &json, std::vector<TThreadSeriesInfo> &out,
                        QString *error);

// Reads the built-in catalogue unless it has been read; a damaged resource leaves the
// catalogue empty and logs why.
void InitThreadCatalog();

int ThreadSeriesCount();
// The series at `index` (0 .. ThreadSeriesCount() - 1); it lives as long as the program.
const TThreadSeriesInfo &GetThreadSeries(int index);
// Index of the series whose key equals `key` (ASCII case ignored), -1 when none.
int FindThreadSeries(QStringView key);
// The colour a thread code names, or null when the code has no colon or names no series
// or colour of the catalogue. The record lives as long as the program.
const TThreadColorInfo *findThreadColorInfo(QStringView code);
// Copies the colour a thread code names into `info`; false (and `info` emptied) when the
// code is not found.
bool FindThreadColor(QStringView code, TThreadColorInfo &info);

// The sum of the spans when there are as many as cycle colours, else 0.
float ThreadSpansTotal(const TThreadColorInfo &info);
// The cycle length of a thread: its spans' total, else its own cycle length, else
// `defaultMm` (also for a code not in the catalogue).
float ThreadCycleLength(QStringView code, float defaultMm);
// Red, green and blue each a + (b - a) * t, rounded halves to even; alpha FF.
TAlphaColor BlendThreadColor(TAlphaColor a, TAlphaColor b, float t);
// The colour a thread shows `distanceMm` along its length (negative distances count back
// from the start of the cycle); `fallback` for a code not in the catalogue.
TAlphaColor ThreadColorAt(QStringView code, float distanceMm, float cycleMm, TAlphaColor fallback);
// The same for one colour record.
TAlphaColor ThreadColorAt(const TThreadColorInfo &info, float distanceMm, float cycleMm);
// The twist and strand count of a thread: the series' values, overridden by the first
// size within 0.001 mm of `diameterMm` when it is above 0. False (twZ, 0) when the code
// has no colon or names no series.
bool ThreadTwistAndStrands(QStringView code, float diameterMm, TThreadTwist &twist, int &strands);

// Labels; only the language "ja" selects the Japanese texts.
QString ThreadBrandLabel(const TThreadSeriesInfo &series, QStringView langID);
QString ThreadSeriesTitle(const TThreadSeriesInfo &series, QStringView langID);
QString ThreadSiteLabel(const TThreadSiteInfo &site, QStringView langID);
QString ThreadTwistName(TThreadTwist twist, QStringView langID);
// "M40 (0.45 mm)", or "0.40 mm" for a size without a name.
QString ThreadSizeLabel(const TThreadSizeInfo &size);
// The effective twist of a size; the series' twist for an index out of range.
TThreadTwist ThreadSizeTwist(const TThreadSeriesInfo &series, int sizeIndex);
// The size label, with its twist name when the series' sizes differ in twist; empty for an
// index out of range.
QString ThreadSizeLabelWithTwist(const TThreadSeriesInfo &series, int sizeIndex,
                                 QStringView langID);
// The label of the series' size at `diameterMm`, else the diameter alone.
QString ThreadSizeLabelFor(QStringView seriesKey, float diameterMm, QStringView langID);
// The colour code with the size's code prefix before it, when the size has one.
QString ThreadCodeWithPrefix(const TThreadSeriesInfo &series, int sizeIndex,
                             const QString &colorCode);
// The colour code as the maker prints it for the series' size at `diameterMm`.
QString ThreadDisplayCode(QStringView seriesKey, const QString &colorCode, float diameterMm);
// The address a shop site opens for one colour: the site's web search with the colour
// code added to the query (the site's own address for an empty colour code); empty for a
// site index out of range.
QString ThreadSiteSearchURL(const TThreadSeriesInfo &series, int siteIndex,
                            const QString &colorCode);

}  // namespace quillon
