#pragma once
// The thread legend of the leather simulation: in the bottom-left corner of the canvas,
// one row per thread and diameter used by the stitching holes on visible layers, with a
// colour swatch, the maker and series, the colour code and name, the size, the number of
// holes and a link marker when the thread's series has shop sites. The rows of the last
// paint are kept in the display state for the pointer (hover and click).
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

#include "platform/geometry.h"

class QFontMetricsF;
class QPainter;

namespace quillon {

class TEditor;

// The rows of the legend of the last paint (FThreadListRows: drawing-box pixels) and the
// series key of each row (FThreadListKeys); empty while no legend is shown.
// The lines each row shows (Lines): a label too wide for the box wraps between words.
struct TThreadLegendRows {
  std::vector<TRectF> Rows;
  QStringList Keys;
  std::vector<QStringList> Lines;
  void clear() {
    Rows.clear();
    Keys.clear();
    Lines.clear();
  }
};

// One thread of the legend: its code, its diameter (mm) and the number of holes.
struct TThreadLegendEntry {
  QString Code;
  float Diameter = 0.0f;
  int Count = 0;
};

// The threads of the stitching holes on visible layers, most used first; equal counts
// keep the order in which the threads first appear. A hole without a code counts under
// the settings' last thread code, and is left out when that is empty too.
std::vector<TThreadLegendEntry> tallyThreadLegend(const TEditor &editor);

// The label of one legend row in the language `langID`, and its swatch colour and series
// key (the code's text before its first colon; empty without a colon).
QString threadLegendLabel(const TThreadLegendEntry &entry, QStringView langID, TAlphaColor &swatch, QString &key);

// The number of shop sites of a series key; 0 for an empty key or one not in the catalogue.
int threadSiteCount(const QString &key);

// A legend label broken into lines at most `width` wide: between its items (separated by
// two blanks, kept inside a line) first, so that names, sizes and counts stay whole; an
// item wider than `width` alone breaks between its words. A single word wider than
// `width` stands alone on its line, shortened with an ellipsis.
QStringList wrapThreadLegendLabel(const QString &label, const QFontMetricsF &metrics, double width);

// Draws the legend in the bottom-left corner of a drawing box of size `box` and records
// its rows and keys; without threads in use nothing is drawn and no row is recorded. The
// row of the display state's FThreadListHover is highlighted. The legend keeps clear of
// `keepClear` (the thread button): beside it when it fits there, else above it. Rows are
// never cut at the box's edges: a label too wide for the box wraps to more lines (its row
// as high as they need), and rows that do not fit in height are left out from the last.
void drawThreadList(const TEditor &editor, QPainter &canvas, QSize box, TThreadLegendRows &rows,
                    const QRectF &keepClear = {});

// Whether a legend row lies under the drawing-box point, with its series key (empty for a
// code without a colon).
bool threadListKeyAt(const TThreadLegendRows &rows, float x, float y, QString &key);

// The highlighted row for a pointer position: the first row under it whose series has
// shop sites, else none (-1). When that differs from the display state's FThreadListHover,
// it is stored and the canvas refreshed; the result tells whether it changed.
bool updateThreadListHover(TEditor &editor, const TThreadLegendRows &rows, float x, float y);

// After a frame: a highlighted row that the frame's legend no longer has (no legend shown,
// or fewer rows than before) is let go, FThreadListHover becoming -1. True when a hover
// ended, so that the drawing box gives up the hand cursor.
bool endThreadListHoverWithoutRow(TEditor &editor, const TThreadLegendRows &rows);

// The shop sites of a series key for its menu: labels in the language and addresses;
// empty for an empty key, a key not in the catalogue or a series without sites.
struct TThreadSiteEntry {
  QString Label;
  QString URL;
};
std::vector<TThreadSiteEntry> threadSiteEntries(const QString &key, QStringView langID);

}  // namespace quillon
