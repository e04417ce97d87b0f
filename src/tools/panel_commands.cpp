/*
 * Carries values from the ribbon's boxes to the selected lines and ellipses, or to the text being
 * typed. The line and ellipse commands read the panel and pass the sizes straight on, while
 * rebuildEditedText first compares the panel with the text and stops when nothing differs.
 */
#include "tools/panel_commands.h"

#include "edit/size_commands.h"
#include "model/shape.h"
#include "platform/number_text.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "tools/draw_tools.h"
#include "tools/status_info.h"

namespace quillon {

void applyLineLengthToSelection(TEditor &editor) { setSelectedLinesLength(editor, editor.panel().nbLineLength1); }

TPointF ellipseSizeOfPanel(const TPanelValues &panel) {
  // Four decimals: 12.34567 becomes 12.3457.
  const auto rounded = [](float mm) { return float(roundHalfAwayFromZero(mm, 4)); };
  const float x = rounded(panel.nbEllipseXlen1), y = rounded(panel.nbEllipseYlen1);
  // Both boxes must be tested first, or the width test below would catch this case and drop the
  // height.
  if (panel.chkEllipseXlen && panel.chkEllipseYlen) return {x, y};
  if (panel.chkEllipseXlen) return {x, x};
  if (panel.chkEllipseYlen) return {y, y};
  return {0.0f, 0.0f};
}

void applyEllipseSizeToSelection(TEditor &editor) {
  const TPointF size = ellipseSizeOfPanel(editor.panel());
  setSelectedEllipsesSize(editor, size.X, size.Y);
}

bool rebuildEditedText(TEditor &editor) {
  TQN_Path *text = editor.tool().FEditingText.get();
  if (!text || !text->isKind(TShapeKind::Text)) return false;
  const TPanelValues &panel = editor.panel();
  // With no valid font index the text keeps its own family, so the font then never counts as a
  // change.
  const bool listed = panel.SelectedFontIndex >= 0 && panel.SelectedFontIndex < panel.FontNames.size();
  const QString family = listed ? panel.FontNames[panel.SelectedFontIndex] : text->FFontFamily;
  const float radius = getSignedTextRadius(editor);
  if (panel.TextFontSize == text->FFontSize && panel.nbTextRotation == text->Rotation() &&
      family == text->FFontFamily && panel.nbTextTracking == text->FTextStretch && radius == text->FTextRadius &&
      panel.chkTextFill == text->FTextFill)
    return false;

  editor.doc().modifyIfHeld(text, [&](TQN_Path &typed) {
    typed.drawTextPath(typed.FText, typed.StartPt(), panel.TextFontSize, panel.nbTextRotation, family, radius,
                       panel.nbTextTracking);
  });
  // drawTextPath takes no fill, so the flag is set separately.
  text->FTextFill = panel.chkTextFill;
  // Each change raises the pending count, but only the step from 0 to 1 refreshes the selection
  // info.
  if (++editor.FUndoStore.FRequireSnapshotText == 1) updateSelectionInfo(editor);
  editor.ui().refreshCanvas();
  return true;
}

}  // namespace quillon
