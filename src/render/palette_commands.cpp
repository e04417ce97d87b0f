/*
 * Carries out what the user does on the palette bar and in the line-type editor, and paints both
 * their pictures. Clicks and digit keys meet in paletteBoxMouseDown, which either remembers a line
 * type for the menu, toggles its visibility, or makes it the pen and passes it to the selection.
 * Shapes hold their own copy of a line type's stroke next to its index, so a changed line type
 * reaches a shape only when it is applied again. The state shared by these commands is the
 * editor's pen, with FPalletList and FSelectedPalette.
 */
#include "render/palette_commands.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <optional>
#include <set>

#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "render/shape_painters.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "tools/dragging.h"

namespace quillon {

namespace {

// FPalletList is indexed without a bounds check, so the commands that take a line type ask here
// first. With ten line types 0 to 9 pass, while -1 and 10 are refused.
bool validIndex(const TEditor &editor, int lineType) {
  return lineType >= 0 && lineType < static_cast<int>(editor.pen().FPalletList.size());
}

// The tools during which a palette click only changes the pen.
bool toolKeepsSelectionStroke(const TEditor &editor) {
  return editor.tool().FTool == TTool::Stitch || editor.tool().FTool == TTool::Offset ||
         editor.tool().FTool == TTool::TracingImage;
}

// Copies the values besides the index. Editing the line type later through applyEditPaletteResult
// therefore leaves this shape's colour, thickness and dash as they are.
void takeStroke(TQN_Path &shape, int lineType, const TDrawPallet &palette) {
  shape.FPalletIndex = lineType;
  shape.FColor = palette.Color();
  shape.FThickness = palette.FThickness;
  shape.FDash = palette.FDash;
}

// The other members of a radial repeat follow the stroke of the member that changed.
void carryStrokeToRepeat(TEditor &editor, const TQN_Path &source) {
  // The source must have an FMandalaID above 0, which the caller checks: with 0, every shape that
  // also has 0 would match. Members follow whether they are selected or not.
  for (TQN_Path *member : editor.doc().PathList()) {
    if (member == &source || member->FMandalaID != source.FMandalaID) continue;
    member->FPalletIndex = source.FPalletIndex;
    member->FColor = source.FColor;
    member->FThickness = source.FThickness;
    member->FDash = source.FDash;
  }
}

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// A pair of hexadecimal digits; 0 when either is not one.
int hexByte(QChar high, QChar low) {
  const int h = hexDigit(high), l = hexDigit(low);
  return h < 0 || l < 0 ? 0 : h * 16 + l;
}

}  // namespace

void selectPalette(TEditor &editor, int lineType, bool repaintBar) {
  if (!validIndex(editor, lineType)) return;
  choosePen(editor.pen(), lineType);
  if (repaintBar) editor.ui().repaintPalettes();
}

void togglePaletteVisibility(TEditor &editor, int lineType) {
  if (!validIndex(editor, lineType)) return;
  TDrawPallet &palette = *editor.pen().FPalletList[lineType];
  palette.FIsVisible = !palette.FIsVisible;
  // applyPaletteToSelection looks at FSelected and not at visibility, so shapes left selected here
  // would still be changed while hidden. Showing the line type again does not bring the selection
  // back.
  if (!palette.FIsVisible)
    for (TQN_Path *s : editor.doc().PathList())
      if (s->FSelected && s->FPalletIndex == lineType) s->SetSelected(false);
  editor.ui().repaintPalettes();
  editor.ui().refreshCanvas();
}

bool applyPaletteToSelection(TEditor &editor, int lineType) {
  if (!validIndex(editor, lineType)) return false;
  // Pasted shapes that follow the pointer are placed where they are first: the line type
  // leaves them unselected, with nothing to follow. Placing and line type are one undo step.
  std::optional<TUndoGroup> group;
  // The group is opened before the shapes are dropped and lives until the function returns, so it
  // spans both the placing and commandFinished below.
  if (editor.pointer().pasteFollows()) {
    group.emplace(editor);
    dropPastedShapes(editor);
  }
  const TDrawPallet &palette = *editor.pen().FPalletList[lineType];
  std::set<int> handledRepeats;
  bool changed = false;
  for (TQN_Path *s : editor.doc().PathList()) {
    // A repeat is done once its first selected member has passed its stroke to all the others.
    // With members A, B and C selected, A is handled and B and C are skipped, which saves walking
    // the whole list for each.
    if (s->FMandalaID > 0 && handledRepeats.count(s->FMandalaID)) continue;
    if (!s->FSelected || s->isKind(TShapeKind::Hole)) continue;
    takeStroke(*s, lineType, palette);
    changed = true;
    if (s->FMandalaID > 0) {
      carryStrokeToRepeat(editor, *s);
      handledRepeats.insert(s->FMandalaID);
    }
  }
  // Deselecting waits until the walk is over, because the walk finds its shapes by FSelected. With
  // nothing changed, the selection stays and commandFinished is not called.
  if (changed) {
    deselectAll(editor);
    commandFinished(editor);
  }
  return changed;
}

bool paletteBoxMouseDown(TEditor &editor, int lineType, TMouseButton button, TShiftState shift) {
  if (!validIndex(editor, lineType)) return false;
  switch (button) {
    case TMouseButton::Right:
      // Neither the pen nor any shape changes; actLinePaletteShowHideExecute later reads the index
      // stored here.
      editor.pen().FSelectedPalette = lineType;
      return true;
    case TMouseButton::Left:
      if (hasCtrl(shift)) {
        editor.tool().FShowDblClickLilneTypeChangeWarning = false;
        editor.tool().FSplitNotSelectedWarning = false;
        togglePaletteVisibility(editor, lineType);
        editor.ui().refreshCanvas();
        return false;
      }
      // The pen changes before the tool is looked at, so the stitching, offset and tracing-image
      // tools get the new pen too, and only the selection is spared.
      selectPalette(editor, lineType, true);
      if (toolKeepsSelectionStroke(editor)) return false;
      applyPaletteToSelection(editor, lineType);
      editor.ui().refreshCanvas();
      return false;
    case TMouseButton::Middle: break;
  }
  return false;
}

void pbPallet00DblClick(TEditor &editor) {
  editor.tool().FShowDblClickLilneTypeChangeWarning = true;
  editor.ui().refreshCanvas();
}

void selectPaletteByDigitKey(TEditor &editor, QChar keyChar, TShiftState shift) {
  const char16_t c = keyChar.unicode();
  if (c < u'0' || c > u'9') return;
  // The keys follow the order on a keyboard: "1" gives index 0, "9" gives 8 and "0" gives 9. An
  // index beyond a shorter list is refused by paletteBoxMouseDown.
  const int lineType = c == u'0' ? 9 : c - u'1';
  paletteBoxMouseDown(editor, lineType, TMouseButton::Left, shift);
}

void actLinePaletteShowHideExecute(TEditor &editor) { togglePaletteVisibility(editor, editor.pen().FSelectedPalette); }

void copyPaletteList(const TPaletteList &from, TPaletteList &to) {
  // Fills the existing line types instead of exchanging them, so pointers to the entries of the
  // target list stay valid. With 10 entries in one list and 8 in the other, the first 8 are
  // copied.
  const std::size_t n = std::min(from.size(), to.size());
  for (std::size_t i = 0; i < n; ++i) to[i]->copyFrom(*from[i]);
}

void applyEditPaletteResult(TEditor &editor, TEditPaletteResult result, const TPaletteList &workingCopies) {
  switch (result) {
    case TEditPaletteResult::Cancel: return;
    case TEditPaletteResult::OK: copyPaletteList(workingCopies, editor.pen().FPalletList); break;
    case TEditPaletteResult::Default: setDefaultPalettes(editor.pen(), false); break;
  }
  // The pen holds copies of its line type's values, so it would go on drawing with the old ones
  // after the list has changed. Without a current line type the pen is left alone.
  if (const TDrawPallet *current = getCurrentPalette(editor.pen())) {
    editor.pen().FCurrentColor = current->Color();
    editor.pen().FCurrentThickness = current->FThickness;
    editor.pen().FCurrentDash = current->FDash;
  }
  editor.ui().repaintPalettes();
  editor.ui().refreshCanvas();
}

// Each channel is padded to two digits: 0xFF0A64C8 gives "#0A64C8". Without the padding the text
// would have five digits, which hexTextToColor rejects for its length.
QString colorToHexText(TAlphaColor color) {
  return QStringLiteral("#%1%2%3")
      .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

bool hexTextToColor(const QString &text, TAlphaColor &color) {
  const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
  if (digits.size() != 6) return false;
  const int r = hexByte(digits[0], digits[1]);
  const int g = hexByte(digits[2], digits[3]);
  const int b = hexByte(digits[4], digits[5]);
  // "12G4FF" gives red 18, green 0 because G is no digit, and blue 255, so the colour is
  // 0xFF1200FF.
  color = 0xFF000000u + TAlphaColor(r) * 65536u + TAlphaColor(g) * 256u + TAlphaColor(b);
  return true;
}

TStrokeDash dashOfChoice(bool solid, bool dash, bool dot, bool dashDot, bool dashDotDot, TStrokeDash current) {
  if (solid) return TStrokeDash::Solid;
  if (dash) return TStrokeDash::Dash;
  if (dot) return TStrokeDash::Dot;
  if (dashDot) return TStrokeDash::DashDot;
  if (dashDotDot) return TStrokeDash::DashDotDot;
  return current;
}

void paintPaletteBox(QPainter &painter, const TDrawPallet &palette, int w, int h, bool blackBackground,
                    float lineFactor) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setOpacity(1.0);
  // Without a brush the red frame below is only an outline and leaves the sample stroke visible.
  painter.setBrush(Qt::NoBrush);
  painter.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(blackBackground ? 0xFF000000u : 0xFFFFFFFFu));

  const qreal mid = h / 2.0;
  setCanvasStroke(painter, palette.Color(), palette.FThickness * lineFactor, palette.FDash);
  // The line runs to x = 999 whatever w is. In a narrower box it is the edge or the clip of the
  // painted surface that ends it, so a caller painting on a larger surface has to clip.
  painter.drawLine(QPointF(0, mid), QPointF(999, mid));

  if (palette.FIsSelected) {
    setCanvasStroke(painter, 0xFFFF0000, 2.0f, TStrokeDash::Solid);
    painter.drawRect(QRectF(0, 0, w, h));
  }
  if (!palette.FIsVisible) {
    // The cross takes the opposite of the background, so it shows on black and on white, and it is
    // painted last, over sample and frame.
    setCanvasStroke(painter, blackBackground ? 0xFFFFFFFFu : 0xFF000000u, 2.0f, TStrokeDash::Solid);
    painter.drawLine(QPointF(0, 0), QPointF(w, h));
    painter.drawLine(QPointF(0, h), QPointF(w, 0));
  }
  painter.restore();
}

// Top line and triangle follow w and h, while the short lines and the curve have fixed pixel
// positions and the circle a fixed radius of 50. A sample of another size therefore changes how
// the figures lie to each other.
void paintPaletteSample(QPainter &painter, const TDrawPallet &palette, int w, int h) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setOpacity(1.0);
  painter.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(0xFF000000u));
  setCanvasStroke(painter, palette.Color(), palette.FThickness, palette.FDash);
  painter.setBrush(Qt::NoBrush);

  painter.drawLine(QPointF(5, 5), QPointF(w - 5, 5));
  const QPolygonF triangle({QPointF(w / 2.0, 10), QPointF(w - 5, h - 5), QPointF(5, h - 5)});
  painter.drawPolygon(triangle);
  painter.drawEllipse(QPointF(w / 2.0, h / 2.0 + 30), 50.0, 50.0);
  // Each line is 10 pixels lower and 6 shorter than the one before: the first ends at x = 95 with
  // y = 15, the last at x = 11 with y = 155.
  for (int i = 0; i < 15; ++i) {
    const qreal y = 15 + 10 * i;
    painter.drawLine(QPointF(5, y), QPointF(95 - 6 * i, y));
  }
  QPainterPath curve(QPointF(130, 20));
  curve.cubicTo(QPointF(280, 80), QPointF(160, 180), QPointF(220, 200));
  painter.drawPath(curve);
  painter.restore();
}

}  // namespace quillon
