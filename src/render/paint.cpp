#include "render/paint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "render/tracing_image_paint.h"
#include "construct/tangent_scene_tool.h"
#include "library/catalog_commands.h"
#include "model/intersection.h"
#include "model/shape.h"
#include "model/shape_bounds.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "render/hole_batch.h"
#include "render/paint_error_log.h"
#include "render/rulers.h"
#include "render/rubber_bands.h"
#include "render/shape_painters.h"
#include "render/snap_marks.h"
#include "render/stitch_simulation.h"
#include "render/thread_legend.h"
#include "render/tool_previews.h"
#include "shell/view_transform.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "tools/dragging.h"
#include "tools/offset_tool.h"
#include "tools/snapping.h"
#include "render/stitch_tool_preview.h"

namespace quillon {

namespace {

constexpr TAlphaColor kRed = 0xFFFF0000;

// Restores the painter's state when the frame ends, also when it ends by an exception.
class PainterStateGuard {
 public:
  explicit PainterStateGuard(QPainter &canvas) : c_(canvas) { c_.save(); }
  ~PainterStateGuard() { c_.restore(); }
  PainterStateGuard(const PainterStateGuard &) = delete;
  PainterStateGuard &operator=(const PainterStateGuard &) = delete;

 private:
  QPainter &c_;
};

QPointF pixelOf(const TViewState &view, TPointF real) {
  const TPointF p = realToVirtual(view, real);
  return {p.X, p.Y};
}

// Step 1: paper is white, the screen and the preview show the scheme's background.
void paintBackground(const TEditor &editor, QPainter &canvas, const TPaintTarget &target) {
  TAlphaColor color = editor.options().WhiteBGColor;
  if (target.IsPrinting)
    color = 0xFFFFFFFF;
  else if (editor.display().FIsBlackBackgroundMode)
    color = 0xFF000000;
  canvas.save();
  canvas.setCompositionMode(QPainter::CompositionMode_Source);
  canvas.fillRect(QRectF(0, 0, target.Width, target.Height), QColor::fromRgba(color));
  canvas.restore();
}

// The line type a shape is drawn with: the one at its index when that lies in the list,
// else the one getPaletteOfPath finds.
const TDrawPallet *lineTypeOf(const TEditor &editor, const TQN_Path &shape) {
  const int idx = shape.FPalletIndex;
  if (idx >= 0 && idx < kPaletteCount && static_cast<std::size_t>(idx) < editor.pen().FPalletList.size())
    return editor.pen().FPalletList[static_cast<std::size_t>(idx)].get();
  return getPaletteOfPath(editor.pen(), shape);
}

// Step 8.5: whether the shape is painted at all.
bool isShapeShown(const TEditor &editor, const TQN_Path &shape) {
  const bool hole = shape.isKind(TShapeKind::Hole);
  const bool leather = !shape.FCatalogGUID.isEmpty();
  const bool plain = editor.display().HideStrokeLines && !leather && !hole;
  if (plain) return false;
  const bool simulatedHole = hole && (editor.options().ShowStitchPattern || shape.FAlwaysShowStitchSimulator);
  const TDrawPallet *lineType = lineTypeOf(editor, shape);
  const bool visible = simulatedHole || !lineType || lineType->FIsVisible ||
                       (leather && editor.display().SimulatorOn && editor.display().FillOn);
  return visible && editor.doc().PathList().GetlayerVisible(shape.FLayerID);
}

// Paper: whether a shape may paint anything on the sheet's area (millimetres). The shape
// covers its outline's control points, the points its painter draws from (the ends of a
// line or arc, a curve's control points, a hole's dot) and, for the kinds painted about a
// centre, a square as wide as the shape on each side of it. Beyond that reach the pens
// (half again as thick for a selected outline, mitred corners three widths out), the
// path-direction arrows (10 px), the holes' dots (a few pixels) and antialiasing, and
// the tick across a hole found on a line (5 mm). A value that is not finite paints the
// shape.
bool mayPaintOnSheet(const TQN_Path &shape, const TRectF &sheet, const TViewState &view, const TPaintTarget &target) {
  const double scale = view.FScale;
  if (!(scale > 0.0) || !std::isfinite(scale)) return true;
  const TRectF outline = readBoundary(shape);
  double left = std::min(outline.Left, outline.Right), right = std::max(outline.Left, outline.Right);
  double top = std::min(outline.Top, outline.Bottom), bottom = std::max(outline.Top, outline.Bottom);
  const auto take = [&](TPointF p, double around) {
    left = std::min(left, double(p.X) - around);
    right = std::max(right, double(p.X) + around);
    top = std::min(top, double(p.Y) - around);
    bottom = std::max(bottom, double(p.Y) + around);
  };
  switch (shape.FShapeType) {
    case TShapeKind::Line: take(shape.StartPt(), 0.0); take(shape.EndPt(), 0.0); break;
    case TShapeKind::Bezier:
      for (TPointF p : {shape.StartPt(), shape.BezierCp1(), shape.BezierCp2(), shape.EndPt()}) take(p, 0.0);
      break;
    case TShapeKind::Arc:
    case TShapeKind::Ellipse:
    case TShapeKind::Dot:
    case TShapeKind::Hole:
      take(shape.StartPt(), 0.0);
      take(shape.EndPt(), 0.0);
      take(shape.Center(), std::max(std::fabs(double(shape.Width())), std::fabs(double(shape.Height()))));
      break;
    default: break;
  }
  const double factor =
      std::max({1.0, double(target.PrintStroke.ThicknessFactor), double(target.PrintLineFactor)});
  const double pixels = 4.5 * std::fabs(double(shape.FThickness)) * factor + 16.0 + std::max(0.0, std::log10(scale));
  const double reach = pixels / scale + 5.0;
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom) ||
      !std::isfinite(reach))
    return true;
  return left - reach <= sheet.Right && right + reach >= sheet.Left && top - reach <= sheet.Bottom &&
         bottom + reach >= sheet.Top;
}

// Paper: clears the pen and hands the painter's state to the device at once. A PDF writer
// decides whether a pen's strokes are written as strokes or as filled outlines when the
// pen changes, from the opacity it last received; a pen and an opacity changed together
// are taken in that order, so a shape after a translucent fill would be written by the
// fill's opacity. With the pen cleared and the state handed over before each shape, each
// shape is written the same whatever was painted before it, or left out because it lies
// off the sheet.
void resetPrinterPen(QPainter &canvas) {
  canvas.setPen(Qt::NoPen);
  if (QPaintEngine *engine = canvas.paintEngine()) engine->syncState();
}

// Step 11: the crossing (red) and touching (blue) points of the intersections whose
// shapes are shown.
void paintIntersectionDots(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  auto hides = [&](const TQN_Path *s) {
    if (!s) return false;
    if (!editor.doc().PathList().GetlayerVisible(s->FLayerID)) return true;
    const int idx = s->FPalletIndex;
    return idx >= 0 && static_cast<std::size_t>(idx) < editor.pen().FPalletList.size() &&
           !editor.pen().FPalletList[static_cast<std::size_t>(idx)]->FIsVisible;
  };
  for (const TIntersection *ict : editor.doc().intersections()) {
    if (hides(ict->FPath1) || hides(ict->FPath2)) continue;
    const QColor color = QColor::fromRgba(ict->FIsCrossing ? kRed : 0xFF0000FF);
    canvas.setPen(QPen(color));
    canvas.setBrush(color);
    QPainterPath dot;
    dot.addEllipse(pixelOf(view, ict->FPoint), 3.0, 3.0);
    canvas.fillPath(dot, color);
  }
}

// Whether the drawing-check overlay (rings, banner, hint) is shown at all.
bool drawingCheckOverlayShown(const TEditor &editor) {
  return editor.display().FShow_intersections && editor.options().ShowLintWarnings &&
         !editor.drawingCheck().FLintWarnings.empty();
}

// Step 12: a ring of 12 px round each drawing-check warning, coloured by kind, in the
// visible phases of the blink.
void paintDrawingCheckRings(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  if (!drawingCheckOverlayShown(editor) || !drawingCheckRingsVisible(editor)) return;
  canvas.setBrush(Qt::NoBrush);
  for (const TLintWarning &w : editor.drawingCheck().FLintWarnings) {
    TAlphaColor color = 0xFFFFA500;  // gap: orange
    if (w.Kind == TLintKind::lkAxis) color = 0xFFFFFF00;
    if (w.Kind == TLintKind::lkOverlap) color = 0xFF800080;
    if (w.Kind == TLintKind::lkTGap) color = 0xFF00FFFF;
    setCanvasStroke(canvas, color, 3.0f, TStrokeDash::Solid);
    canvas.drawEllipse(pixelOf(view, w.Point), 12.0, 12.0);
  }
  setCanvasStroke(canvas, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid);
}

// Step 16: the points clicked so far by the tool in progress, as yellow rings of 1 px.
void paintClickedPoints(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  if (editor.tool().Clicked_Points.empty()) return;
  setCanvasStroke(canvas, 0xFFFFFF00, 1.0f, TStrokeDash::Solid);
  canvas.setBrush(Qt::NoBrush);
  for (const TPointF &p : editor.tool().Clicked_Points) canvas.drawEllipse(pixelOf(view, p), 1.0, 1.0);
}

// Step 22: the banners stacked from the top-left corner; returns where they lie.
std::vector<QRectF> paintBanners(const TEditor &editor, QPainter &canvas) {
  std::vector<QRectF> placed;
  const std::vector<TBanner> banners = collectBanners(editor);
  if (banners.empty()) return placed;
  QFont font = canvas.font();
  font.setPixelSize(15);
  canvas.setFont(font);
  const QFontMetricsF fm(font, canvas.device());
  qreal y = 0;
  for (const TBanner &b : banners) {
    const qreal tw = fm.horizontalAdvance(b.Text), th = fm.height();
    placed.emplace_back(0, y, tw + 4, th + 4);
    canvas.fillRect(placed.back(), QColor::fromRgba(b.Color | 0xFF000000u));
    canvas.setPen(QColor(Qt::white));
    canvas.drawText(QRectF(2, y + 2, tw, th), Qt::AlignCenter, b.Text);
    y += th + (b.Row == 1 ? 5 : 6);
  }
  return placed;
}

// The line-symmetry command's prompt at the top left of the canvas.
void drawSymmetryPrompt(const TEditor &editor, QPainter &canvas, int width) {
  canvas.save();
  QFont font = canvas.font();
  font.setPixelSize(16);
  canvas.setFont(font);
  canvas.setPen(QColor::fromRgba(editor.display().FColor_Centerline));
  const qreal h = QFontMetricsF(font, canvas.device()).height();
  canvas.drawText(QRectF(5, 5, width - 5, h), Qt::AlignLeft | Qt::AlignTop, editor.tr(QStringLiteral("symmetryMode")));
  canvas.restore();
}

// What the Bezier painter reads of the pointer: the handle being dragged, the button, the
// modifiers of the last pointer event and where it was, with the snapping conversion and
// the neighbour lookup that the release uses too, so the curve is drawn as it will be.
TBezierDragState bezierDragOf(const TEditor &editor) {
  const TPointerState &pointer = editor.pointer();
  TBezierDragState drag;
  drag.EditInfo = pointer.FBezierEditInfo;
  drag.IsMouseDown = pointer.FIsMouseDown;
  drag.ShiftHeld = hasShift(pointer.FLastShiftState);
  drag.CtrlHeld = hasCtrl(pointer.FLastShiftState);
  drag.LastMousePos = pointer.FLastMousePos;
  drag.VirtualToRealSnapped = [&editor](TPointF p) { return virtualToReal(editor, p, true); };
  drag.OpponentBezierInfo = [&editor](const TBezierEditingInfo &info) {
    const TBezierEditingInfo o = getOpponentBezierInfo(editor, info, false);
    return TOpponentBezier{o.p, o.IsCP1};
  };
  return drag;
}

void paintFrame(const TEditor &editor, QPainter &canvas, const TPaintTarget &target, TCanvasState &state) {
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setOpacity(1.0);
  const TViewState &view = target.View;

  // 1. Background.
  paintBackground(editor, canvas, target);

  // 2. The visible drawing area, in millimetres.
  const TRectF visible = visibleDrawingRect(view, float(target.Width), float(target.Height));

  // 3. Tracing images, on screen, in previews and on paper alike.
  drawTracingImages(editor, canvas, view);

  // 4. Grid: on screen and in the preview, never on paper.
  if (editor.display().FShowGrid && !target.IsPrinting)
    state.Grid.drawGrid(editor, canvas, view, float(target.Width), float(target.Height), target.BitmapScale);

  // 5. Stroke reset.
  setCanvasStroke(canvas, 0xFF00FF00, 1.0f, TStrokeDash::Solid);
  canvas.setBrush(QBrush(canvas.brush().color(), Qt::SolidPattern));

  // 6. Print-page frames.
  TPrintAreaState printAreas = state.PrintAreas;
  printAreas.IsPrinting = target.IsPrinting;
  printAreas.IsPrintPreviewing = target.IsPrintPreviewing;
  printAreas.IsPrintAreaAvailable = editor.display().FIsPrintAreaAvailable;
  if (editor.display().FShowPrintAreas && printAreas.IsPrintAreaAvailable)
    drawPrintAreas(editor, canvas, view, printAreas);

  // 7. An empty hole batch.
  resetHoleBatch(state.Holes);
  state.Strokes.discard();

  // 8. Shapes: every shape but the stitching holes in document order, then the holes.
  TShapePaintState shapeState;
  shapeState.IsPrinting = target.IsPrinting;
  shapeState.IsPrintPreviewing = target.IsPrintPreviewing;
  shapeState.PrintStroke = target.PrintStroke;
  shapeState.PrintStroke.IsPreviewing = target.IsPrintPreviewing;
  shapeState.PrintStitchingHoleAsDot = target.PrintStitchingHoleAsDot;
  shapeState.PrintLineFactor = target.PrintLineFactor;
  shapeState.HighlightActiveLayer = editor.display().HighlightActiveLayer;
  shapeState.IgnoreLayer = editor.display().IgnoreLayer;
  shapeState.FillOn = editor.display().FillOn;
  shapeState.SelectNextStitchingHoleMode = editor.display().SelectNextStitchingHoleMode;
  if (target.onScreen()) shapeState.BezierDrag = bezierDragOf(editor);
  shapeState.OnPaintShape = state.OnPaintShape;
  shapeState.Strokes = &state.Strokes;
  shapeState.Holes = &state.Holes;

  const TShapeList &doc = editor.doc().PathList();
  std::vector<const TQN_Path *> order;
  order.reserve(doc.Items().size());
  for (const TQN_Path *s : doc)
    if (!s->isKind(TShapeKind::Hole)) order.push_back(s);
  for (const TQN_Path *s : doc)
    if (s->isKind(TShapeKind::Hole)) order.push_back(s);

  const bool printOrPreview = target.IsPrinting || target.IsPrintPreviewing;
  for (const TQN_Path *shape : order) {
    if (printOrPreview && target.PrintSelectedShapesOnly && !shape->FSelected) continue;
    if (!target.IsPrinting && !readInRange(*shape, visible.topLeft(), visible.bottomRight(), true)) continue;
    if (target.SheetArea && !mayPaintOnSheet(*shape, *target.SheetArea, view, target)) continue;
    if (!isShapeShown(editor, *shape)) continue;
    // A solid brush to start from (set only when it is not so already: a brush made
    // afresh for every shape costs an allocation). On screen the pen needs no reset:
    // paintShape sets the shape's own before anything is drawn. On paper it is cleared
    // first (resetPrinterPen).
    if (canvas.brush().style() != Qt::SolidPattern) canvas.setBrush(QBrush(canvas.brush().color(), Qt::SolidPattern));
    if (target.IsPrinting) resetPrinterPen(canvas);
    try {
      paintShape(editor, canvas, view, *shape, shapeState);
    } catch (const std::exception &e) {
      canvas.setOpacity(1.0);
      logPaintError(state.LastPaintError, e, shape);
    }
  }

  // 9. What the stroke and hole batches still hold.
  state.Strokes.flush(canvas);
  flushHoleBatch(state.Holes, canvas);
  if (target.IsPrinting) resetPrinterPen(canvas);  // the overlays set theirs afresh, as the shapes do

  // 10. Group rectangles, then the radial-repeat guides.
  drawGroupRectangles(editor, canvas, view);
  if (editor.display().IsRadialRepeatMode) drawRadialRepeatGuides(editor, canvas, view, editor.display().Mandala);

  // 11. Intersection dots.
  if (editor.display().FShow_intersections) paintIntersectionDots(editor, canvas, view);

  // 12. The drawing-check rings.
  paintDrawingCheckRings(editor, canvas, view);
  // 13. The extra snap points.
  drawSnapPoints(editor, canvas, view);
  // 14. The pricking-iron preview of the stitching tool.
  if (target.onScreen()) drawPrickingIronPreview(editor, canvas);
  // 15. The current point of the tool previews, with the sticky point marked.
  drawCurrentPoint(editor, canvas, view);

  // 16. The points clicked so far.
  paintClickedPoints(editor, canvas, view);

  // 17. The previews of the marking and dimension tools, the rubber bands of the drawing
  //     tools, the range-selection rectangle, the offset preview and the text-placement
  //     cross.
  drawMarkToolPreviews(editor, canvas, view, currentToolPoint(editor));
  drawDrawingToolRubberBand(editor, canvas, view, currentToolPoint(editor));
  drawRangeSelectionRect(editor, canvas);
  if (editor.tool().FIsOffsetMode) drawOffsetPreview(editor, canvas);
  drawTextPlacementCross(editor, canvas, view);
  // 18. The symmetry prompt.
  if (!target.IsPrinting && editor.tool().FInLineSymmetryMode) drawSymmetryPrompt(editor, canvas, target.Width);
  // 19. The stitch simulation.
  if (editor.options().ShowStitchPattern || doc.NumAlwaysShowStitchSimulator > 0) {
    drawStitchSimulation(editor, canvas, view, QRectF(0, 0, target.Width, target.Height));
    drawUnlinkedHoleMarkers(editor, canvas, view, printOrPreview);
  }
  // 20. The measuring ruler.
  if (editor.display().FShowRuler) drawMeasuringRuler(editor, canvas, view, state.Ruler);
  // 21. The pivot handle of the selected tracing image.
  if (!target.IsPrinting) drawBackdropPivot(editor, canvas, view);

  // 22. Banners.
  const std::vector<QRectF> banners = paintBanners(editor, canvas);

  // 23. The pointer mark and the snap-target highlight.
  if (target.onScreen()) drawPointerMark(editor, canvas, view);
  // 24. The tangent construction scenes.
  if (target.onScreen()) paintTangentScene(editor, canvas);
  // 25. The notch preview of the notch tool.
  drawNotchPreview(editor, canvas, view);
  // 26. The scale bar (not on paper), then the thread legend while the leather simulator is
  //     the tool; without a legend no row stays highlighted.
  if (!target.IsPrinting) drawScaleBar(editor, canvas, view, float(target.Width), banners);
  if (!target.IsPrinting && editor.tool().FTool == TTool::LeatherSimulator)
    drawThreadList(editor, canvas, QSize(target.Width, target.Height), state.ThreadList, state.ThreadButton);
  else
    state.ThreadList.clear();
}

}  // namespace

std::vector<TBanner> collectBanners(const TEditor &editor) {
  std::vector<TBanner> out;
  const TShapeList &doc = editor.doc().PathList();
  if (editor.display().SelectNextStitchingHoleMode)
    out.push_back({1, editor.tr(QStringLiteral("selectNextStitchingHoleMode")), kRed});
  // A drawing tool would draw with a line type whose shapes are not shown.
  if (const TDrawPallet *pen = getCurrentPalette(editor.pen());
      pen && !pen->FIsVisible && editor.tool().FTool != TTool::Select)
    out.push_back({2, editor.tr(QStringLiteral("palletIsNotVisible")), kRed});
  if (editor.display().HideStrokeLines)
    out.push_back({3, editor.tr(QStringLiteral("hideStrokeLinesWarning")), 0xFFA349A4});
  if (editor.tool().FShowDblClickLilneTypeChangeWarning)
    out.push_back({4, editor.tr(QStringLiteral("DblClickLineTypeChangeDisabled")), kRed});
  if (editor.tool().FSplitNotSelectedWarning) out.push_back({5, editor.tr(QStringLiteral("splitSelectFirst")), kRed});
  // The running catalog download of the update check.
  if (const TCatalogState *catalogs = editor.catalogs(); catalogs && !catalogs->BusyMessage.isEmpty())
    out.push_back({6, catalogs->BusyMessage, kRed});
  if (drawingCheckOverlayShown(editor))
    out.push_back({7,
                   editor.tr(QStringLiteral("lintWarningBanner")) + QStringLiteral(" [") +
                       QString::number(editor.drawingCheck().FLintWarnings.size()) + QLatin1Char(']'),
                   kRed});
  if (editor.loadReport().duplicatesRemoved() > 0)
    out.push_back({8,
                   editor.tr(QStringLiteral("duplicates_deleted")) + QString::number(editor.loadReport().duplicatesRemoved()),
                   0xFF4682B4});
  if (!editor.loadReport().unknownKinds().isEmpty()) {
    QStringList names = editor.loadReport().unknownKinds();
    names.removeDuplicates();
    out.push_back({8,
                   editor.tr(QStringLiteral("unknownKindsKept")) + QString::number(editor.loadReport().unknownKinds().size()) +
                       QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'),
                   0xFF4682B4});
  }
  if (!editor.loadReport().shapesOutOfRange().isEmpty())
    out.push_back({8,
                   editor.tr(QStringLiteral("shapesOutOfRangeLeftOut")) +
                       QString::number(editor.loadReport().shapesOutOfRange().size()) + QStringLiteral(" (") +
                       listShapeNames(editor.loadReport().shapesOutOfRange()) + QLatin1Char(')'),
                   kRed});
  const int hovered = editor.display().FLintHoveredIndex;
  if (drawingCheckOverlayShown(editor) && hovered >= 0 && hovered < static_cast<int>(editor.drawingCheck().FLintWarnings.size())) {
    const TLintWarning &w = editor.drawingCheck().FLintWarnings[static_cast<std::size_t>(hovered)];
    TAlphaColor color = 0xFFFFA500;
    if (w.Kind == TLintKind::lkAxis) color = 0xFFB8860B;
    if (w.Kind == TLintKind::lkOverlap) color = 0xFF800080;
    if (w.Kind == TLintKind::lkTGap) color = 0xFF008080;
    out.push_back({9, getLintHint(editor, w.Kind) + QStringLiteral("  ") + w.Info, color});
  }
  if (!doc.GetlayerVisible(editor.activeLayer()))
    out.push_back({10, editor.tr(QStringLiteral("LayerIsNotVisible")), kRed});
  if (editor.display().IgnoreLayer)
    out.push_back({11,
                   editor.tr(QStringLiteral("LayerIgnored")) + QLatin1Char('(') +
                       editor.tr(QStringLiteral("Cancel_LayerIgnored_win")) + QLatin1Char(')'),
                   kRed});
  if (const TTangentTool *tangent = findTangentTool(editor); tangent != nullptr && tangent->Mode) {
    // The guide to choosing the shapes, until two or three of them make a scene.
    if (editor.tool().FTool == TTool::Circle && !tangent->Scene2 && !tangent->Scene3)
      out.push_back({12, editor.tr(QStringLiteral("TangentOperationGuide")), kRed});
    if (!tangent->GeomMessage.isEmpty()) out.push_back({13, tangent->GeomMessage, kRed});
  }
  if (editor.layers().FIsLayerMoveMode) out.push_back({14, editor.tr(QStringLiteral("LayerMoveModeOn")), 0xFFFFA500});
  if (doc.GetIsIndependentLayer(editor.activeLayer()))
    out.push_back({15, QStringLiteral("** ") + editor.tr(QStringLiteral("IndependentLayer")) + QStringLiteral(" **"),
                   0xFF008000});
  return out;
}

void numberUnnumberedShapes(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  for (const bool holes : {false, true})
    for (TQN_Path *s : doc)
      if (s->isKind(TShapeKind::Hole) == holes && s->ID() < 0) s->updateId(doc.getNextID());
}

void paintCanvas(const TEditor &editor, QPainter &canvas, const TPaintTarget &target, TCanvasState &state) {
  if (!canvas.isActive()) return;
  PainterStateGuard guard(canvas);
  try {
    paintFrame(editor, canvas, target, state);
  } catch (const std::exception &e) {
    logPaintError(state.LastPaintError, e, nullptr);
  }
}

}  // namespace quillon
