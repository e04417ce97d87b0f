#include "render/shape_stroke.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPaintEngine>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <span>

#include "model/shape.h"
#include "model/draw_palette.h"
#include "platform/stroke_dash.h"
#include "shell/editor.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

bool hasValidPaletteIndex(const TEditor &editor, const TQN_Path &path) {
  return path.FPalletIndex >= 0 && path.FPalletIndex < kPaletteCount &&
         static_cast<std::size_t>(path.FPalletIndex) < editor.pen().FPalletList.size();
}

// A shape is left off the page when its own line type is not for print; a shape without
// a line type when some not-for-print line type has its colour, thickness and dash.
bool isNotForPrint(const TEditor &editor, const TQN_Path &path) {
  if (hasValidPaletteIndex(editor, path)) return editor.pen().FPalletList[path.FPalletIndex]->FIgnoreInPrinting;
  for (const auto &palette : editor.pen().FPalletList) {
    if (palette->FIgnoreInPrinting && palette->Color() == path.FColor && palette->FThickness == path.FThickness &&
        palette->FDash == path.FDash)
      return true;
  }
  return false;
}

Qt::PenStyle penStyle(TStrokeDash dash) {
  switch (dash) {
    case TStrokeDash::Dash: return Qt::DashLine;
    case TStrokeDash::Dot: return Qt::DotLine;
    case TStrokeDash::DashDot: return Qt::DashDotLine;
    case TStrokeDash::DashDotDot: return Qt::DashDotDotLine;
    case TStrokeDash::Solid:
    case TStrokeDash::Custom: break;  // no custom pattern is ever set: solid
  }
  return Qt::SolidLine;
}

// The painter's units that one unit of a pen's dash pattern takes when `painter` strokes
// with a pen `width` wide: the pen's width, except on the raster engine (the preview's
// image) for a pen of a device pixel or less, which it steps pixel by pixel, one pattern
// unit a device pixel.
double dashUnit(const QPainter &painter, double width) {
  const QPaintEngine *engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return width;
  const QTransform toDevice = painter.deviceTransform();
  const double scale = std::sqrt(std::abs(toDevice.determinant()));
  if (!(scale > 0.0) || !std::isfinite(scale) || width * scale > 1.0) return width;
  return 1.0 / scale;
}

// The pen of strokePen, given the painter's units a pattern unit takes (dashUnit).
QPen penWithUnit(TAlphaColor color, float thickness, TStrokeDash dash, float pixelsPerMm, double unit) {
  QPen pen(QBrush(QColor::fromRgba(color)), thickness, penStyle(dash), Qt::FlatCap, Qt::MiterJoin);
  const std::span<const double> mm = strokeDashLengthsMm(dash);
  if (!(pixelsPerMm > 0.0f) || mm.empty() || !(unit > 0.0)) return pen;
  // The pattern counts in units of the pen; a list of odd length runs twice to make its
  // ons and offs alternate.
  QList<qreal> pattern;
  for (int pass = 0; pass < (mm.size() % 2 == 0 ? 1 : 2); ++pass)
    for (const double length : mm) pattern.append(length * double(pixelsPerMm) / unit);
  pen.setDashPattern(pattern);
  return pen;
}

}  // namespace

QPen strokePen(const QPainter &painter, TAlphaColor color, float thickness, TStrokeDash dash, float pixelsPerMm) {
  const double unit = pixelsPerMm > 0.0f ? dashUnit(painter, double(thickness)) : 0.0;
  return penWithUnit(color, thickness, dash, pixelsPerMm, unit);
}

TShapeStroke shapeStroke(const TEditor &editor, const TViewState &view, const TQN_Path &path,
                         const TPrintStrokeContext *printing) {
  // The line type the shape is drawn with, holding the shape's own thickness.
  TDrawPallet palette;
  if (hasValidPaletteIndex(editor, path)) {
    palette.copyFrom(*editor.pen().FPalletList[path.FPalletIndex]);
  } else {
    palette.setColor(path.FColor);
    palette.FDash = path.FDash;
  }
  palette.FThickness = path.FThickness;

  TShapeStroke stroke;
  if (printing) {
    const TAlphaColor color = printing->PrintInColor ? palette.Color() : 0xFF000000;
    stroke.StrokeColor = color;
    stroke.FillColor = color;
    stroke.FillSet = true;
    const bool shown = (printing->IsPreviewing && printing->ShowNotForPrintLines) || !isNotForPrint(editor, path);
    stroke.Thickness = shown ? path.FThickness * printing->ThicknessFactor : 0.0f;
    stroke.Dash = path.FDash;
    stroke.PixelsPerMm = view.FScale;
  } else if (path.FIsSymmetryTarget) {
    stroke.StrokeColor = editor.display().FColor_Centerline;
    stroke.Thickness = 2.5f;
    stroke.Dash = TStrokeDash::Dot;
  } else {
    stroke.StrokeColor = path.FSelected ? editor.display().FStrokeDefs.SelectionColor : palette.Color();
    stroke.FillColor = palette.Color();
    stroke.FillSet = true;
    stroke.Thickness = palette.FThickness - 0.5f + static_cast<float>(std::log10(double(view.FScale)) / 2.0);
    stroke.Dash = palette.FDash;
  }
  return stroke;
}

void applyShapeStroke(QPainter &painter, const TShapeStroke &stroke) {
  // The pen and brush of the last stroke are kept: shapes in a row mostly share their line
  // type, and the painter sees an unchanged pen or brush (the same shared data) at once.
  struct TLast {
    TAlphaColor Color = 0;
    float Thickness = -1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
    float PixelsPerMm = 0.0f;
    double DashUnit = 0.0;  // paper dashes depend on the painter (dashUnit)
    QPen Pen;
    TAlphaColor FillColor = 0;
    QBrush Fill;
  };
  thread_local TLast last;
  if (stroke.Thickness > 0.0f) {
    const double unit = stroke.PixelsPerMm > 0.0f ? dashUnit(painter, double(stroke.Thickness)) : 0.0;
    if (last.Thickness != stroke.Thickness || last.Color != stroke.StrokeColor || last.Dash != stroke.Dash ||
        last.PixelsPerMm != stroke.PixelsPerMm || last.DashUnit != unit) {
      last.Pen = penWithUnit(stroke.StrokeColor, stroke.Thickness, stroke.Dash, stroke.PixelsPerMm, unit);
      last.Color = stroke.StrokeColor;
      last.Thickness = stroke.Thickness;
      last.Dash = stroke.Dash;
      last.PixelsPerMm = stroke.PixelsPerMm;
      last.DashUnit = unit;
    }
    painter.setPen(last.Pen);
  } else {
    painter.setPen(Qt::NoPen);
  }
  if (stroke.FillSet) {
    if (last.Fill.style() == Qt::NoBrush || last.FillColor != stroke.FillColor) {
      last.Fill = QBrush(QColor::fromRgba(stroke.FillColor));
      last.FillColor = stroke.FillColor;
    }
    painter.setBrush(last.Fill);
  }
}

}  // namespace quillon
