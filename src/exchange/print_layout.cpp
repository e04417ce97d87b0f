/*
 * Places print pages over a drawing and works out their size, preview scale, tiling and response
 * to the mouse. applyPageSetup brings paper, margins and a first DPI, without which layout refuses
 * to run; layout then fits drawing and paper to the preview surface. Page offsets are millimetres
 * held in the document's three parallel lists, and previewScale turns them into pixels for page
 * rectangles and hit tests. With tiling on, only page 1 is placed freely: resetTile derives the
 * other offsets from it, so adding or dragging a page ends with that call.
 */
#include "exchange/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/shape_list.h"
#include "platform/number_text.h"
#include "shell/editor.h"

namespace quillon {

namespace {

constexpr double kMmPerInch = 25.4;

}  // namespace

bool TPrintPreview::applyPageSetup(const TPageSetupValues &setup, double surfaceWidth, double surfaceHeight) {
  FMargin.Left = int(std::trunc(setup.MarginLeft));
  FMargin.Top = int(std::trunc(setup.MarginTop));
  FMargin.Right = int(std::trunc(setup.MarginRight));
  FMargin.Bottom = int(std::trunc(setup.MarginBottom));
  FPageWidth = float(setup.PaperWidth);
  FPageHeight = float(setup.PaperHeight);
  FPrintAreaWidth = int(roundHalfEven(double(FPageWidth) - FMargin.Left - FMargin.Right));
  const double printHeight = roundHalfEven(double(FPageHeight) - FMargin.Top - FMargin.Bottom);
  // Paper 297 x 210 with 15 mm margins leaves 267 x 180 mm; on an 800 x 600 surface that gives
  // 76.1 and 84.7 DPI, and the larger is kept. Margins that use up the paper leave the earlier DPI
  // in place, which also avoids a division by zero.
  if (FPrintAreaWidth > 0 && printHeight > 0)
    FDPI = float(std::max(surfaceWidth / (FPrintAreaWidth / kMmPerInch), surfaceHeight / (printHeight / kMmPerInch)));
  return FPageWidth > FPageHeight;
}

// Margins come back as whole numbers, so a setup of 12.7 mm is offered as 12 the next time, and
// passing these values in again changes nothing.
TPageSetupValues TPrintPreview::pageSetupValues() const {
  TPageSetupValues v;
  v.PaperWidth = FPageWidth;
  v.PaperHeight = FPageHeight;
  v.MarginLeft = FMargin.Left;
  v.MarginTop = FMargin.Top;
  v.MarginRight = FMargin.Right;
  v.MarginBottom = FMargin.Bottom;
  return v;
}

bool TPrintPreview::layout(double surfaceWidth, double surfaceHeight, double barsHeight) {
  // The DPI is only tested here for having been set; its value is replaced below.
  if (FDPI == 0.0f || !Project || surfaceWidth <= 0 || surfaceHeight <= 0) return false;
  const double w = std::max(double(Boundary.width()), double(FPageWidth));
  const double h = std::max(double(Boundary.height()), double(FPageHeight));
  const double sx = w / surfaceWidth;
  const double sy = (h + barsHeight) / surfaceHeight;
  // The direction needing more millimetres per pixel decides, so both fit. With no bars, 297 x 210
  // mm on 800 x 600 pixels needs 0.371 and 0.35 mm per pixel, which gives k = 2.69 pixels per
  // millimetre and a DPI of 68.4.
  const double k = 1.0 / std::max(sx, sy);
  FDPI = float(k * kMmPerInch);
  // The grid's steps depend on paper, margins and calibration, so they are worked out again here.
  // With tiling on this also marks the document as changed.
  resetTile();
  return true;
}

// Factors of zero or below count as 1. A printable width of 267 mm with a factor of 1.02 covers
// 261.76 mm of drawing, which the enlarged printout stretches back to 267 mm.
TPointF TPrintPreview::printAreaSize() const {
  const float cx = CalibrationRatio.X > 0 ? CalibrationRatio.X : 1.0f;
  const float cy = CalibrationRatio.Y > 0 ? CalibrationRatio.Y : 1.0f;
  return {(FPageWidth - float(FMargin.Left + FMargin.Right)) / cx,
          (FPageHeight - float(FMargin.Top + FMargin.Bottom)) / cy};
}

TRectF TPrintPreview::PrintAreaRect() const {
  const TPointF s = printAreaSize();
  const double k = previewScale();
  return {0.0f, 0.0f, float(s.X * k), float(s.Y * k)};
}

// The offset list stands for all three page lists, so they must keep the same length.
int TPrintPreview::pageCount() const { return Project ? int(Project->PrintOffset().size()) : 0; }

TPointF TPrintPreview::getOffsetRealPt(int pageIdx) const {
  // An index out of range yields the corner of the drawing area instead of reading past the list.
  if (!Project || pageIdx < 0 || pageIdx >= pageCount()) return Boundary.topLeft();
  return Boundary.topLeft() + Project->PrintOffset()[std::size_t(pageIdx)];
}

TRectF TPrintPreview::getPrintPageRect(int pageIdx) const {
  const TPointF t = getOffsetRealPt(pageIdx);
  return {t, t + printAreaSize()};
}

// Measured from the corner of the drawing area, which is pixel (0, 0), so Boundary is not added.
// With a document attached, the index must be that of an existing page.
TRectF TPrintPreview::pageRectPixels(int pageIdx) const {
  const double k = previewScale();
  const TPointF o = Project ? Project->PrintOffset()[std::size_t(pageIdx)] : TPointF();
  const TPointF s = printAreaSize();
  return {float(o.X * k), float(o.Y * k), float((o.X + s.X) * k), float((o.Y + s.Y) * k)};
}

int TPrintPreview::getNumTileX() const {
  bool ok = false;
  // Typed text wins over the box's value: "3" gives 3 columns, while an empty or non-numeric text
  // falls back to the rounded TileXValue.
  const int typed = Options.nbPreview_TileX.trimmed().toInt(&ok);
  const int n = ok ? typed : int(std::lround(Options.TileXValue));
  // A column count being typed may pass through 0; the grid needs at least one column.
  return std::max(1, n);
}

void TPrintPreview::getTileColRow(int index, int &col, int &row) const {
  const int n = getNumTileX();
  // Pages fill the grid row by row: index 5 in 3 columns is row 1, column 2.
  row = index / n;
  col = index - row * n;
}

bool TPrintPreview::isEdgeLeft(int index) const {
  int col = 0, row = 0;
  getTileColRow(index, col, row);
  return col == 0;
}

bool TPrintPreview::isEdgeTop(int index) const {
  int col = 0, row = 0;
  getTileColRow(index, col, row);
  return row == 0;
}

bool TPrintPreview::isEdgeRight(int index) const {
  int col = 0, row = 0;
  getTileColRow(index, col, row);
  return col == std::max(1, int(std::lround(Options.TileXValue))) - 1;
}

bool TPrintPreview::isEdgeBottom(int index) const {
  int col = 0, row = 0;
  getTileColRow(index, col, row);
  const int n = std::max(1, int(std::lround(Options.TileXValue)));
  // The last page's index gives the last row, so a partly filled row counts too: 5 pages in 2
  // columns end in row (5 - 1) / 2 = 2.
  return row == (pageCount() - 1) / n;
}

void TPrintPreview::resetTile() {
  if (!Project || !Options.chkTilePrint) return;
  std::vector<TPointF> &offsets = Project->PrintOffset();
  const TPointF s = printAreaSize();
  const float ov = float(Options.nbTileOverlapLen);
  // Starts at 1 because page 0 is the anchor and keeps its offset.
  for (int i = 1; i < int(offsets.size()); ++i) {
    int col = 0, row = 0;
    getTileColRow(i, col, row);
    // Neighbours share a strip as wide as the overlap. With a 180 x 267 mm print area, 10 mm
    // overlap and 2 columns, page index 3 lies 170 mm right of and 257 mm below the anchor.
    offsets[std::size_t(i)] = offsets[0] + TPointF(float(col) * (s.X - ov), float(row) * (s.Y - ov));
  }
  markChanged();
}

int TPrintPreview::getPageIndexAt(double x, double y) const {
  if (!Project) return -1;
  const TRectF area = PrintAreaRect();
  // Searches from the last page back, so where pages overlap the later one is hit. Left and top
  // edges belong to a page, right and bottom edges do not.
  for (int i = pageCount() - 1; i >= 0; --i) {
    const TRectF r = pageRectPixels(i);
    const double dx = x - r.Left, dy = y - r.Top;
    if (dx >= 0 && dx < area.width() && dy >= 0 && dy < area.height()) return i;
  }
  return -1;
}

void TPrintPreview::cycleScalePos(int index) {
  if (!Project || index < 0 || index >= pageCount()) return;
  std::vector<int> &pos = Project->PrintScalePos();
  int &p = pos[std::size_t(index)];
  ++p;
  markChanged();
  if (p == spNone) {
    // p refers into the list, so this count already sees the page's new spNone. When no other page
    // has a ruler either, the page skips spNone and returns to the bottom right, so a ruler
    // remains somewhere.
    const auto withScale = std::count_if(pos.begin(), pos.end(), [](int v) { return v < spNone; });
    if (withScale == 0) p = spBottomRight;
  } else if (p > spNone) {
    p = spBottomRight;
  }
}

int TPrintPreview::fillTileGrid() {
  if (!Project || !Options.chkTilePrint || pageCount() < 1) return 0;
  // The document may hold fewer pages than when the grid added them, and page 1 is never counted
  // as the grid's own.
  FTilePagesAdded = std::min(FTilePagesAdded, pageCount() - 1);
  // Rows of the grid from page 1 down: each further row starts a page height less the
  // overlap lower, until one reaches the drawing's bottom edge.
  const TPointF s = printAreaSize();
  const double step = double(s.Y) - Options.nbTileOverlapLen;
  // The height of drawing left under page 1. For a 600 mm drawing, a 267 mm print area, page 1 at
  // the top and 10 mm overlap, 333 mm remain; at 257 mm a step that takes 2 further rows, 3 in
  // all.
  const double below = double(Boundary.Bottom - Boundary.Top) - double(Project->PrintOffset()[0].Y) - double(s.Y);
  int rows = 1;
  // The small deduction keeps rounding noise from adding a row when the pages fit exactly. An
  // overlap as large as the page gives no step forward, so one row stays.
  if (step > 0.0 && below > 0.0) rows += int(std::ceil(below / step - 1e-9));
  rows = std::clamp(rows, 1, kMaxTileRows);
  const int wanted = getNumTileX() * rows;
  int added = 0;
  // New pages start on the last page's offset; resetTile below gives them their places.
  for (; pageCount() < wanted; ++added) appendPage(Project->PrintOffset().back());
  // Pages this grid added before and a smaller grid no longer needs go again (the user's
  // own pages stay).
  bool removed = false;
  while (pageCount() > wanted && FTilePagesAdded > 0 && removePage()) removed = true;
  // Removals need no correction here, since removePage lowers the counter itself.
  FTilePagesAdded += added;
  if (added > 0 || removed) markChanged();
  resetTile();
  return added;
}

// The three lists grow together, as removePage shrinks them together. Project must be set.
void TPrintPreview::appendPage(TPointF offset) {
  Project->PrintOffset().push_back(offset);
  Project->PrintTarget().push_back(true);
  Project->PrintScalePos().push_back(spBottomRight);
}

void TPrintPreview::addPage() {
  if (!Project) return;
  std::vector<TPointF> &offsets = Project->PrintOffset();
  const TPointF s = printAreaSize();
  // The new page goes to the right of the last one, so the document must already have a page.
  TPointF next = offsets.back() + TPointF(s.X, 0.0f);
  appendPage(next);
  // The user's page comes last: every page is the user's now.
  FTilePagesAdded = 0;
  // A page that would start beyond the drawing's right edge opens a new row instead, under page
  // 1's left edge.
  if (getOffsetRealPt(int(offsets.size()) - 1).X > Boundary.Right)
    offsets.back() = TPointF(offsets[0].X, next.Y + s.Y);
  markChanged();
  resetTile();
}

bool TPrintPreview::removePage() {
  if (!Project || pageCount() < 2) return false;
  // The last page goes: one fewer of the grid's own when it was one.
  if (FTilePagesAdded > 0) --FTilePagesAdded;
  Project->PrintOffset().pop_back();
  Project->PrintTarget().pop_back();
  Project->PrintScalePos().pop_back();
  markChanged();
  std::vector<int> &pos = Project->PrintScalePos();
  // The removed page may have carried the only ruler; the page that is now last then gets one.
  if (std::none_of(pos.begin(), pos.end(), [](int v) { return v < spNone; })) pos.back() = spBottomRight;
  return true;
}

int TPrintPreview::mouseDown(bool rightButton, double x, double y) {
  FDraggingPageIdx = getPageIndexAt(x, y);
  if (FDraggingPageIdx < 0) return -1;
  if (rightButton) {
    auto &targets = Project->PrintTarget();
    targets[std::size_t(FDraggingPageIdx)] = !targets[std::size_t(FDraggingPageIdx)];
    return FDraggingPageIdx;
  }
  // When tiling, page 1's offset is remembered whichever tile was pressed, since dragging moves
  // the whole grid.
  FOrgOffset = Project->PrintOffset()[std::size_t(Options.chkTilePrint ? 0 : FDraggingPageIdx)];
  FMouseDownPos = TPointF(float(x), float(y));
  FIsMouseDown = true;
  return FDraggingPageIdx;
}

bool TPrintPreview::mouseMove(double x, double y) {
  if (!FIsMouseDown || !Project || FDraggingPageIdx < 0 || FDraggingPageIdx >= pageCount()) return false;
  const int dragged = Options.chkTilePrint ? 0 : FDraggingPageIdx;
  const double k = previewScale();
  if (k <= 0) return false;
  // Measured from the press point and not from the previous move, so rounding does not add up. At
  // 2.7 pixels per millimetre, 27 pixels move the page 10 mm.
  const TPointF moved(float((x - FMouseDownPos.X) / k), float((y - FMouseDownPos.Y) / k));
  Project->PrintOffset()[std::size_t(dragged)] = FOrgOffset + moved;
  markChanged();
  resetTile();
  return true;
}

void TPrintPreview::mouseUp(double x, double y) {
  // Compares only press and release, so a drag that comes back to its start also counts as a
  // click.
  if (FIsMouseDown && std::abs(x - FMouseDownPos.X) <= 1.0 && std::abs(y - FMouseDownPos.Y) <= 1.0) {
    const int page = getPageIndexAt(x, y);
    if (page >= 0) cycleScalePos(page);
  }
  FIsMouseDown = false;
}

void TPrintPreview::optionsChanged() {
  // Works one way: switching tiling off does not bring the margin option back.
  if (Options.chkTilePrint) Options.chkPrintIntoMergin = false;
}

void TPrintPreview::markChanged() { FEditor.setDocumentChanged(true); }

// The resolutions 150, 300, 600 give 1; 150, 200 give 2, which is one past the end, so the result
// must be checked before it is used as an index.
int pickPageSetupResolution(const std::vector<TPointF> &resolutions) {
  int i = 0;
  for (; i < int(resolutions.size()); ++i)
    if (resolutions[std::size_t(i)].X >= 300.0f) break;
  return i;
}

int pickPrintJobResolution(const std::vector<TPointF> &resolutions) {
  int best = -1;
  double bestScore = 0.0;
  for (int i = 0; i < int(resolutions.size()); ++i) {
    const TPointF r = resolutions[std::size_t(i)];
    const double score = std::abs(double(r.X) - 300.0) * std::abs(double(r.Y) - 300.0);
    // The strict comparison keeps the earlier entry on a tie. 200 x 200 scores 10000 and beats 600
    // x 600 with 90000.
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

QString activeDpiText(int index, int count, TPointF dpi, int pageWidthPx, int pageHeightPx) {
  return QStringLiteral("Active DPI[%1 of %2]=%3, %4; Printer=[%5, %6]")
      .arg(index)
      .arg(count - 1)
      .arg(double(dpi.X), 0, 'f', 2)
      .arg(double(dpi.Y), 0, 'f', 2)
      .arg(pageWidthPx)
      .arg(pageHeightPx);
}

}  // namespace quillon
