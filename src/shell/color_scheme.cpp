/*
 * Writes the canvas overlay colours and stroke sizes into the editor's display state, choosing
 * between a dark and a light value where the two differ. A background switch stores the mode flag,
 * derives the scheme from it, passes the mode to the line types and then repaints. The hole colour
 * comes from the palette, so the palette list has to be filled before a scheme is applied.
 */
#include "shell/color_scheme.h"

#include "model/draw_palette.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"

namespace quillon {

void applyCanvasColorScheme(TEditor &editor, bool Dark) {
  editor.display().FMandalaSectionColor = Dark ? 0xFFFFFFFF : 0xFFA9A9A9;
  editor.display().FMandalaSectionColor2 = 0xFFFF0000;
  editor.display().FHandleColor = Dark ? 0xFFFFFFFF : 0xFF666666;
  editor.display().FColor_Drawing = Dark ? 0xFF00FFFF : 0xFF00BBBB;
  editor.display().FColor_Centerline = Dark ? 0xFFFFC0CB : 0xFFFF4500;
  // New holes take the colour of the "Stitching Hole" line type for this background.
  if (editor.pen().FPalletList.size() > static_cast<std::size_t>(kStitchingHolePaletteIndex)) {
    // With a shorter palette list this is skipped and the hole colour keeps its previous value.
    const TDrawPallet &hole = *editor.pen().FPalletList[kStitchingHolePaletteIndex];
    editor.display().FColor_StitchingHole = Dark ? hole.FColor_BlackMode : hole.FColor_WhiteMode;
  }
  // This reads the stored background flag, not Dark, so a caller must set the flag to the same
  // value first.
  resetStrokeDefs(editor);
}

void resetStrokeDefs(TEditor &editor) {
  const bool dark = editor.display().FIsBlackBackgroundMode;
  TStrokeDefs &defs = editor.display().FStrokeDefs;
  defs.RulerColor = dark ? 0xFFFFA500 : 0xFFFF8C00;
  defs.RulerTextColor = dark ? 0xFFFFFFFF : 0xFF333333;
  defs.SelectionColor = 0xFFFF5500;
  defs.SelectionThickness = 2.0f;
  defs.DotRadius = 0.45f;
  defs.RulerThickness = 1.0f;
  defs.RulerPathColor = 0xFF0000FF;
  defs.OffsetTempColor = dark ? 0xFFFF00FF : 0xFFBB00BB;
}

void setGridBackground(TEditor &editor, bool black) {
  editor.display().FIsBlackBackgroundMode = black;
  applyCanvasColorScheme(editor, black);
  // Each line type holds its own copy of the mode, which must be updated before the palettes
  // repaint.
  for (const auto &palette : editor.pen().FPalletList) palette->FIsBlackBackgroundMode = black;
  editor.ui().repaintPalettes();
  editor.ui().refreshCanvas();
}

void setAllPalettesVisible(TEditor &editor, bool visible) {
  for (auto &palette : editor.pen().FPalletList) palette->FIsVisible = visible;
  // The pen returns to index 0 when hiding as well as when showing, so the earlier choice is lost.
  choosePen(editor.pen(), 0);
  editor.ui().repaintPalettes();
}

}  // namespace quillon
