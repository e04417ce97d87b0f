/*
 * Fills the pen's list of line types from a built-in table and finds the current entry and the one
 * a shape is drawn with. Position ties it together: table row i, list entry i and a shape's
 * FPalletIndex i mean the same line type, so reordering either list changes how shapes look. The
 * index lookups do the work, and their pointer variants turn -1 into nullptr. Entries are
 * dereferenced unchecked, so the list must not hold null pointers.
 */
#include "model/draw_palette.h"

#include <algorithm>
#include <optional>

#include "model/shape.h"

namespace quillon {

// The selection flag is copied too: after copying the current line type over another entry both
// carry it, and getCurrentPaletteIndex returns the higher index. A field added to the class has to
// be added here as well.
void TDrawPallet::copyFrom(const TDrawPallet &palette) {
  FThickness = palette.FThickness;
  FDash = palette.FDash;
  FIsSelected = palette.FIsSelected;
  FIgnoreInPrinting = palette.FIgnoreInPrinting;
  FIsVisible = palette.FIsVisible;
  FIsBlackBackgroundMode = palette.FIsBlackBackgroundMode;
  FColor_BlackMode = palette.FColor_BlackMode;
  FColor_WhiteMode = palette.FColor_WhiteMode;
}

namespace {

// One row of the built-in line types. `Dash` is empty for the rows whose dash is Solid
// only when the line types are created, so that a reset keeps the user's dash there.
struct TDefaultPalette {
  const char *Hint;
  float Thickness;
  TAlphaColor DarkColor;
  TAlphaColor LightColor;
  std::optional<TStrokeDash> Dash;
};

constexpr std::optional<TStrokeDash> kKeepDash;

// A row's place is its index, so #37 has to stay at index 36, where kStitchingHolePaletteIndex
// looks for it.
const TDefaultPalette kDefaultPalettes[kPaletteCount] = {
    {"#01", 1.5f, 0xFF00FFFF, 0xFF00008B, kKeepDash},
    {"#02", 1.5f, 0xFF00FF00, 0xFF006400, kKeepDash},
    {"#03", 1.2f, 0xFFFFFFFF, 0xFF000000, kKeepDash},
    {"#04", 1.1f, 0xFFFFFF00, 0xFFBDB76B, TStrokeDash::Dash},
    {"#05", 1.5f, 0xFFEE82EE, 0xFF9400D3, TStrokeDash::Dot},
    {"#06", 1.8f, 0xFF808080, 0xFFA9A9A9, TStrokeDash::DashDot},
    {"#07", 1.8f, 0xFF808080, 0xFFA9A9A9, TStrokeDash::DashDotDot},
    {"#08", 1.5f, 0xFFFFA500, 0xFFFF8C00, kKeepDash},
    {"#09", 1.8f, 0xFFA52A2A, 0xFFE9967A, TStrokeDash::Dash},
    {"#10", 1.5f, 0xFFFFC0CB, 0xFF8B008B, TStrokeDash::Dash},
    {"#11", 1.5f, 0xFFFF0000, 0xFFFF0000, kKeepDash},
    {"#12", 1.5f, 0xFF000077, 0xFF000077, kKeepDash},
    {"#13", 1.5f, 0xFF0000BB, 0xFF0000BB, kKeepDash},
    {"#14", 1.5f, 0xFF0000FF, 0xFF0000FF, kKeepDash},
    {"#15", 1.5f, 0xFF007700, 0xFF007700, kKeepDash},
    {"#16", 1.5f, 0xFF0077BB, 0xFF0077BB, kKeepDash},
    {"#17", 1.5f, 0xFF00BB00, 0xFF00BB00, kKeepDash},
    {"#18", 1.5f, 0xFF00BB77, 0xFF00BB77, kKeepDash},
    {"#19", 1.5f, 0xFF00BBBB, 0xFF00BBBB, kKeepDash},
    {"#20", 1.5f, 0xFF770000, 0xFF770000, kKeepDash},
    {"#21", 1.5f, 0xFF770077, 0xFF770077, kKeepDash},
    {"#22", 1.5f, 0xFF7700BB, 0xFF7700BB, kKeepDash},
    {"#23", 1.5f, 0xFF777700, 0xFF777700, kKeepDash},
    {"#24", 1.5f, 0xFF777777, 0xFF777777, kKeepDash},
    {"#25", 1.5f, 0xFF7777BB, 0xFF7777BB, kKeepDash},
    {"#26", 1.5f, 0xFF77BB00, 0xFF77BB00, kKeepDash},
    {"#27", 1.5f, 0xFF77BB77, 0xFF77BB77, kKeepDash},
    {"#28", 1.5f, 0xFF77BBBB, 0xFF77BBBB, kKeepDash},
    {"#29", 1.5f, 0xFFBB0000, 0xFFBB0000, kKeepDash},
    {"#30", 1.5f, 0xFFBB0077, 0xFFBB0077, kKeepDash},
    {"#31", 1.5f, 0xFFBB00BB, 0xFFBB00BB, kKeepDash},
    {"#32", 1.5f, 0xFFBB7700, 0xFFBB7700, kKeepDash},
    {"#33", 1.5f, 0xFFBB7777, 0xFFBB7777, kKeepDash},
    {"#34", 1.5f, 0xFFBB77BB, 0xFFBB77BB, kKeepDash},
    {"#35", 1.5f, 0xFFBBBB77, 0xFFBBBB77, kKeepDash},
    {"#36", 1.5f, 0xFFBBBBBB, 0xFFBBBBBB, kKeepDash},
    {"#37 Stitching Hole", 1.0f, 0xFFFFFFFF, 0xFFD2691E, TStrokeDash::Dot},
    {"#38 Boundary", 1.5f, 0xFFEE82EE, 0xFFEE82EE, TStrokeDash::Dash},
    {"#39 Scale", 2.0f, 0xFFFFFFFF, 0xFF000000, TStrokeDash::Solid},
    {"#40 Offset Preview", 1.5f, 0xFFFF00FF, 0xFFFF40FF, TStrokeDash::Solid},
};

// Number of line types the lookups scan: the list, at most 40.
int scannedCount(const TPenState &pen) {
  // A list of 12 gives 12 and one of 45 gives 40, so a loop up to this count stays inside both the
  // list and the table.
  return static_cast<int>(std::min<std::size_t>(pen.FPalletList.size(), kPaletteCount));
}

}  // namespace

QString paletteHint(int index) {
  if (index < 0 || index >= kPaletteCount) return QString();
  return QString::fromLatin1(kDefaultPalettes[index].Hint);
}

void setDefaultPalettes(TPenState &pen, bool create) {
  if (create) {
    for (int i = 0; i < kPaletteCount; ++i) {
      auto palette = std::make_unique<TDrawPallet>();
      palette->FIsSelected = (i == 0);
      pen.FPalletList.push_back(std::move(palette));
    }
  }
  // Counted after the appending, so that entries just created get their values; an empty list
  // without create gives 0 and nothing is written.
  const int count = scannedCount(pen);
  for (int i = 0; i < count; ++i) {
    const TDefaultPalette &row = kDefaultPalettes[i];
    TDrawPallet &palette = *pen.FPalletList[i];
    palette.FColor_BlackMode = row.DarkColor;
    palette.FColor_WhiteMode = row.LightColor;
    palette.FThickness = row.Thickness;
    // If the user set #01 and #04 to Dot, a reset leaves #01 at Dot and puts #04 back to Dash.
    if (row.Dash) palette.FDash = *row.Dash;
  }
}

int getCurrentPaletteIndex(const TPenState &pen) {
  int result = -1;
  const int count = scannedCount(pen);
  // There is no early exit, so a later flag overrides an earlier one: flags at 3 and 7 give 7.
  for (int i = 0; i < count; ++i)
    if (pen.FPalletList[i]->FIsSelected) result = i;
  return result;
}

TDrawPallet *getCurrentPalette(const TPenState &pen) {
  const int index = getCurrentPaletteIndex(pen);
  return index < 0 ? nullptr : pen.FPalletList[index].get();
}

int getPaletteIndexOfPath(const TPenState &pen, const TQN_Path &path) {
  const int count = scannedCount(pen);
  // A hole's own FPalletIndex is ignored, and in a list too short to reach #37 it gets -1 without
  // a search by colour.
  if (path.isKind(TShapeKind::Hole)) return kStitchingHolePaletteIndex < count ? kStitchingHolePaletteIndex : -1;
  if (path.FPalletIndex >= 0 && path.FPalletIndex < count) return path.FPalletIndex;

  // A shape without a line type: the first one that shows its colour and dash, else the
  // first that shows its colour.
  for (int i = 0; i < count; ++i) {
    // Color() follows the entry's background mode, so the match can change with the background.
    // With the built-in values in dark mode, a shape of colour 0xFF808080 and dash DashDotDot
    // gives 6 (#07); with dash Solid this pass finds nothing and the next one gives 5 (#06).
    const TDrawPallet &palette = *pen.FPalletList[i];
    if (palette.Color() == path.FColor && palette.FDash == path.FDash) return i;
  }
  for (int i = 0; i < count; ++i)
    if (pen.FPalletList[i]->Color() == path.FColor) return i;
  return -1;
}

TDrawPallet *getPaletteOfPath(const TPenState &pen, const TQN_Path &path) {
  const int index = getPaletteIndexOfPath(pen, path);
  return index < 0 ? nullptr : pen.FPalletList[index].get();
}

void choosePen(TPenState &pen, int lineType) {
  if (lineType < 0 || lineType >= static_cast<int>(pen.FPalletList.size())) return;
  // Every flag is written, in the whole list and not just the first 40, so exactly one entry stays
  // selected.
  for (std::size_t i = 0; i < pen.FPalletList.size(); ++i)
    pen.FPalletList[i]->FIsSelected = static_cast<int>(i) == lineType;
  const TDrawPallet &palette = *pen.FPalletList[static_cast<std::size_t>(lineType)];
  // The pen holds copies: a later change to the line type reaches it only when the line type is
  // chosen again.
  pen.FCurrentColor = palette.Color();
  pen.FCurrentThickness = palette.FThickness;
  pen.FCurrentDash = palette.FDash;
  pen.FSelectedPalette = lineType;
}

}  // namespace quillon
