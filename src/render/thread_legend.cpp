/*
 * Turns the stitching holes of a document into a painted legend and answers pointer queries about
 * it. Painting tallies the holes into entries, builds a label, swatch and series key for each,
 * wraps the labels to the box and records the rows it shows. The hit tests work on those recorded
 * rows and do no layout of their own, so they match the last paint. The highlighted row is shared
 * through the display state as an index into the rows, which is why it has to be rechecked after a
 * paint that may have fewer of them.
 */
#include "render/thread_legend.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "stitching/thread_catalogue.h"

namespace quillon {

namespace {

constexpr int kFontPixels = 13;
constexpr double kRowHeight = 18.0;
constexpr double kMargin = 10.0;

// The series key of a thread code: its text before the first colon.
QString seriesKeyOf(const QString &code) {
  // A code such as "ab:12" gives "ab". A colon in first place gives an empty key, just like a code
  // without one.
  const qsizetype colon = code.indexOf(QLatin1Char(':'));
  return colon < 0 ? QString() : code.left(colon);
}

// The right and bottom edges are excluded, so a point on the border between two stacked rows
// belongs to the lower one alone.
bool contains(const TRectF &r, float x, float y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

std::vector<TThreadLegendEntry> tallyThreadLegend(const TEditor &editor) {
  std::vector<TThreadLegendEntry> entries;
  const TShapeList &doc = editor.doc().PathList();
  const TQN_Options &o = editor.options();
  for (const TQN_Path *s : doc) {
    if (!s->isKind(TShapeKind::Hole) || !doc.GetlayerVisible(s->FLayerID)) continue;
    const QString &code = s->FThreadCode.isEmpty() ? o.LastThreadCode : s->FThreadCode;
    if (code.isEmpty()) continue;
    // A diameter of zero or less on the hole means the settings' diameter applies.
    const float d = s->FThreadDiameter > 0.0f ? s->FThreadDiameter : o.ThreadDiameterMm;
    // Codes match regardless of case and diameters within 0.001 mm, so 0.8 and 0.8004 share an
    // entry. The entry keeps the spelling and diameter of the first hole that made it.
    const auto same = [&](const TThreadLegendEntry &e) {
      return e.Code.compare(code, Qt::CaseInsensitive) == 0 && std::fabs(e.Diameter - d) < 0.001f;
    };
    const auto it = std::find_if(entries.begin(), entries.end(), same);
    if (it != entries.end())
      ++it->Count;
    else
      entries.push_back({code, d, 1});
  }
  // Counts 3, 5, 3 become 5, 3, 3 with the first 3 still ahead of the second; a plain sort could
  // swap them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TThreadLegendEntry &a, const TThreadLegendEntry &b) { return a.Count > b.Count; });
  return entries;
}

int threadSiteCount(const QString &key) {
  if (key.isEmpty()) return 0;
  // A negative index means an unknown series and must be caught before it is used to fetch one.
  const int series = FindThreadSeries(key);
  return series < 0 ? 0 : static_cast<int>(GetThreadSeries(series).Sites.size());
}

// Items are joined by two blanks and the words inside an item by one. wrapThreadLegendLabel splits
// on that difference, so a new item needs the same two blanks before it.
QString threadLegendLabel(const TThreadLegendEntry &entry, QStringView langID, TAlphaColor &swatch, QString &key) {
  // Set before the catalogue lookup, so the caller gets the key even for a code whose colour is
  // unknown.
  key = seriesKeyOf(entry.Code);
  QString label;
  if (const TThreadColorInfo *color = findThreadColorInfo(entry.Code)) {
    swatch = color->Color;
    const int series = FindThreadSeries(key);
    if (series >= 0) {
      const TThreadSeriesInfo &info = GetThreadSeries(series);
      label = ThreadBrandLabel(info, langID);
      const QString name = langID.compare(u"ja") == 0 && !info.SeriesJa.isEmpty() ? info.SeriesJa : info.Series;
      if (!name.isEmpty()) label += QLatin1Char(' ') + name;
    }
    if (!label.isEmpty()) label += QLatin1Char(' ');
    label += ThreadDisplayCode(key, color->Code, entry.Diameter);
    if (!color->Name.isEmpty()) label += QLatin1Char(' ') + color->Name;
  } else {
    // An unknown code shows as it was entered, beside an opaque grey swatch.
    swatch = 0xFF808080u;
    label = entry.Code;
  }
  if (entry.Diameter > 0.0f) label += QStringLiteral("  ") + ThreadSizeLabelFor(key, entry.Diameter, langID);
  label += QStringLiteral("  x%1").arg(entry.Count);
  if (threadSiteCount(key) > 0) label += QStringLiteral("  [Link]");
  return label;
}

// Fills lines greedily. With room for 10 equally wide characters, "aaaa bbbb  0.8  x5" gives "aaaa
// bbbb", because adding the size would need 14, and then "0.8  x5".
QStringList wrapThreadLegendLabel(const QString &label, const QFontMetricsF &metrics, double width) {
  const auto fits = [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; };
  const QString gap = QStringLiteral("  ");
  QStringList lines;
  QString line;
  // The label's items (name, size, count, link) are separated by two blanks: a line
  // breaks between items, and inside an item (between its words) only when the item
  // alone is wider than the width.
  for (const QString &spaced : label.split(gap)) {
    // Three blanks in a row leave one at the start of the next item, and four leave an empty item;
    // trimming and skipping absorb both.
    const QString item = spaced.trimmed();
    if (item.isEmpty()) continue;
    if (line.isEmpty() ? fits(item) : fits(line + gap + item)) {
      line = line.isEmpty() ? item : line + gap + item;
      continue;
    }
    if (!line.isEmpty()) lines << line;
    line.clear();
    if (fits(item)) {
      line = item;
      continue;
    }
    // An item wider than the width alone breaks between its words; the items after it
    // go on on its last line while they fit there.
    for (const QString &word : item.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      // The first word is taken without measuring, so a word that is too wide still gets a line;
      // it is shortened at the end.
      if (line.isEmpty() || fits(line + QLatin1Char(' ') + word)) {
        line = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        continue;
      }
      lines << line;
      line = word;
    }
  }
  if (!line.isEmpty()) lines << line;
  // A single word wider than the width stands alone, shortened.
  for (QString &l : lines)
    if (!fits(l)) l = metrics.elidedText(l, Qt::ElideRight, width);
  return lines;
}

void drawThreadList(const TEditor &editor, QPainter &canvas, QSize box, TThreadLegendRows &rows,
                    const QRectF &keepClear) {
  const TDisplayState &display = editor.display();
  // Cleared before any early return, so that no row of an earlier paint can still be hit.
  rows.clear();
  const std::vector<TThreadLegendEntry> entries = tallyThreadLegend(editor);
  if (entries.empty()) return;

  canvas.save();
  QFont font = canvas.font();
  font.setPixelSize(kFontPixels);
  canvas.setFont(font);
  // Measured for the canvas's own device, so that the widths agree with the painted text.
  const QFontMetricsF fm(font, canvas.device());
  const QString &lang = editor.language().id();
  // Each label in as many lines as the box's width needs.
  const double widestText = double(box.width()) - 2.0 * kMargin - 44.0;
  std::vector<QStringList> lines;
  std::vector<TAlphaColor> swatches;
  QStringList keys;
  double widest = 0.0;
  for (const TThreadLegendEntry &e : entries) {
    TAlphaColor swatch = 0;
    QString key;
    lines.push_back(wrapThreadLegendLabel(threadLegendLabel(e, lang, swatch, key), fm, std::max(widestText, 1.0)));
    swatches.push_back(swatch);
    keys << key;
    for (const QString &l : lines.back()) widest = std::max(widest, fm.horizontalAdvance(l));
  }

  // The panel: as wide as its widest line, at most the box's width; beside the thread
  // button when it fits there, else above it; as many rows as fit in height.
  const double x0 = kMargin;
  const double W = std::min(widest + 26.0 + 18.0, double(box.width()) - 2.0 * kMargin);
  double bottom = double(box.height()) - kMargin;
  // With W = 194 the panel ends at 204. A button starting at 200 needs it to end by 190, so the
  // panel moves above the button.
  if (!keepClear.isEmpty() && x0 + W > keepClear.left() - kMargin)
    bottom = std::min(bottom, keepClear.top() - kMargin);
  // Takes off the top margin and 6 px of padding above and below the rows. A box 200 high without
  // a button has bottom 190 and room 168, enough for nine rows of one line.
  const double room = bottom - kMargin - 12.0;
  // Counting stops at the first row that does not fit, even if a later one is lower. The rows
  // shown are thus the first entries, and one index serves lines, swatches, keys and recorded
  // rows.
  std::size_t shown = 0;
  double H = 12.0;
  while (shown < entries.size() && H - 12.0 + kRowHeight * double(lines[shown].size()) <= room)
    H += kRowHeight * double(lines[shown++].size());
  // Also catches a box so narrow that not even an average character fits beside the swatch.
  if (shown == 0 || W < 44.0 + fm.averageCharWidth()) {
    canvas.restore();
    return;
  }
  rows.Keys = keys.mid(0, qsizetype(shown));
  const double y0 = bottom - H;
  const bool dark = display.FIsBlackBackgroundMode;
  const QColor panel = QColor::fromRgba(dark ? 0xFF000000u : 0xFFFFFFFFu);
  const QColor ink = QColor::fromRgba(dark ? 0xFFFFFFFFu : 0xFF000000u);

  canvas.setOpacity(0.5);
  canvas.fillRect(QRectF(x0, y0, W, H), panel);
  canvas.setOpacity(1.0);
  canvas.setPen(QPen(ink, 1.0, Qt::SolidLine));
  double top = y0 + 6.0;
  for (std::size_t i = 0; i < shown; ++i) {
    const double height = kRowHeight * double(lines[i].size());
    // Recorded at full panel width and wrapped height, in the coordinates used for painting.
    rows.Rows.push_back(TRectF(float(x0), float(top), float(x0 + W), float(top + height)));
    rows.Lines.push_back(lines[i]);
    if (int(i) == display.FThreadListHover) {
      canvas.setOpacity(0.12);
      canvas.fillRect(QRectF(x0, top, W, height), ink);
      canvas.setOpacity(1.0);
    }
    const QRectF swatch(x0 + 6.0, top + 4.0, 26.0, 10.0);
    canvas.fillRect(swatch, QColor::fromRgba(swatches[i]));
    // Without this the outline would be filled with the canvas's brush, over the swatch.
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(swatch);
    for (qsizetype l = 0; l < lines[i].size(); ++l)
      canvas.drawText(QRectF(x0 + 38.0, top + kRowHeight * double(l), W - 44.0, kRowHeight),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i][l]);
    top += height;
  }
  canvas.restore();
}

// True means that a row was hit, even when its key is empty, so callers must check the key as
// well.
bool threadListKeyAt(const TThreadLegendRows &rows, float x, float y, QString &key) {
  key.clear();
  for (std::size_t i = 0; i < rows.Rows.size(); ++i) {
    if (!contains(rows.Rows[i], x, y)) continue;
    if (i < std::size_t(rows.Keys.size())) key = rows.Keys[qsizetype(i)];
    return true;
  }
  return false;
}

bool updateThreadListHover(TEditor &editor, const TThreadLegendRows &rows, float x, float y) {
  TDisplayState &display = editor.display();
  int hover = -1;
  for (std::size_t i = 0; i < rows.Rows.size(); ++i) {
    if (!contains(rows.Rows[i], x, y)) continue;
    if (i < std::size_t(rows.Keys.size()) && threadSiteCount(rows.Keys[qsizetype(i)]) > 0) {
      hover = int(i);
      break;
    }
  }
  // Moving within the same row ends here, without a repaint.
  if (hover == display.FThreadListHover) return false;
  display.FThreadListHover = hover;
  editor.ui().refreshCanvas();
  return true;
}

bool endThreadListHoverWithoutRow(TEditor &editor, const TThreadLegendRows &rows) {
  // A reference, so the assignment below changes the display state itself. No refresh is requested
  // here.
  int &hover = editor.display().FThreadListHover;
  if (hover < 0 || hover < int(rows.Rows.size())) return false;
  hover = -1;
  return true;
}

std::vector<TThreadSiteEntry> threadSiteEntries(const QString &key, QStringView langID) {
  std::vector<TThreadSiteEntry> out;
  if (key.isEmpty()) return out;
  const int series = FindThreadSeries(key);
  if (series < 0) return out;
  for (const TThreadSiteInfo &site : GetThreadSeries(series).Sites) out.push_back({ThreadSiteLabel(site, langID), site.URL});
  return out;
}

}  // namespace quillon
