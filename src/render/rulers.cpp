/*
 * Paints the measuring aids onto a QPainter: the rulers at the canvas edges, the scale bar, the
 * measuring ruler with its route, and the ticks across a shape's outline. The first three take
 * their tick spacing from rulerStep, so they follow the same zoom-dependent grid step. Each reads
 * the editor and the view without changing them and returns a record of what it drew. Work kept
 * between frames belongs to the caller: a label cache for turned text and a TRulerRoute, which
 * must be brought up to date with follow before its results are read.
 */
#include "render/rulers.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>

#include "model/document.h"
#include "model/intersection.h"
#include "model/shape_bounds.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/input.h"
#include "platform/number_text.h"
#include "model/draw_palette.h"
#include "render/grid_cache.h"
#include "render/shape_painters.h"
#include "render/snap_marks.h"
#include "shell/editor.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "shell/view_transform.h"
#include "tools/snapping.h"

namespace quillon {

namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kDarkRulerBackground = 0xFF303030;
constexpr TAlphaColor kSelectionBand = 0xFF0000FF;
constexpr TAlphaColor kPointerMark = 0xFFFFFF00;
constexpr TAlphaColor kOffsetTick = 0xFFFFA500;
// Zero-based index into FPalletList, so the list must hold at least 39 entries before a line type
// is found.
constexpr int kScaleLineType = 38;     // "#39 Scale"
constexpr int kMaxCachedLabels = 256;  // more than this at a miss empties the cache
constexpr float kRulerFontSize = 15.0f;
constexpr double kRulerLabelGap = 5.0;  // pixels at least between two ruler labels

QPointF qp(TPointF p) { return {p.X, p.Y}; }

// Device pixels per logical pixel of what the painter paints on.
double canvasScale(const QPainter &canvas) {
  // Falls back to 1 when there is no device or its ratio is not positive, because callers divide
  // by the result.
  const QPaintDevice *device = canvas.device();
  const double s = device ? device->devicePixelRatioF() : 1.0;
  return s > 0.0 ? s : 1.0;
}

QFont fontOfSize(const QPainter &canvas, float fontSize) {
  QFont f = canvas.font();
  // Keeps the rest of the painter's current font and replaces its size. Qt needs a pixel size
  // above zero, so a size that rounds to 0, such as 0.4, becomes 1.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
  return f;
}

// The line type the scale bar and the measuring ruler are drawn with; null when the
// editor has no line types.
const TDrawPallet *scaleLineType(const TEditor &editor) {
  // The list keeps ownership; callers only borrow the pointer and must handle null.
  if (editor.pen().FPalletList.size() <= static_cast<std::size_t>(kScaleLineType)) return nullptr;
  return editor.pen().FPalletList[kScaleLineType].get();
}

// Restores the pen and the brush when a painter helper ends.
class PenBrushScope {
 public:
  // Takes copies of the pen and brush on entry. Font and opacity are not covered, so a function
  // that changes those has to put them back itself or leave them changed.
  explicit PenBrushScope(QPainter &canvas) : c_(canvas), pen_(canvas.pen()), brush_(canvas.brush()) {}
  ~PenBrushScope() {
    c_.setPen(pen_);
    c_.setBrush(brush_);
  }
  // A copy would restore the same painter a second time, at the end of another lifetime.
  PenBrushScope(const PenBrushScope &) = delete;
  PenBrushScope &operator=(const PenBrushScope &) = delete;

 private:
  // Held by reference, so the painter must outlive the scope.
  QPainter &c_;
  QPen pen_;
  QBrush brush_;
};

// The first of the ruler steps (grid steps) whose screen length is at least 10 pixels.
double rulerStep(const TEditor &editor, const TViewState &view) {
  return gridTickForScale(editor, view.FScale);
}

// The labels' step in ticks: a whole number of `period` ticks (the ticks whose labels are
// wanted; with period 0, the ticks of whole millimetres) times 1, 2, 5, 10, 20, ... (powers
// of two in inches), the first that spans more than `room` pixels; 0 when none does.
int rulerLabelStride(double step, int period, double stepPixels, double room) {
  const bool inches = period > 0;
  // Ticks per whole millimetre: a step of 0.1 gives 10 and 0.5 gives 2, while a step of 1 or more
  // gives 1 because each tick is then already eligible.
  if (!inches) period = step < 1.0 ? std::max(1, static_cast<int>(std::lround(1.0 / step))) : 1;
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // spacing.
  if (!(stepPixels > 0.0)) return 0;
  // Keeps n * period within 2^30, so the cast to int cannot overflow and the search ends even when
  // the ticks are extremely close together.
  constexpr std::int64_t kLimit = std::int64_t(1) << 30;
  std::int64_t n = 1;
  for (int i = 0; n * period <= kLimit; ++i) {
    if (double(n * period) * stepPixels > room) return static_cast<int>(n * period);
    // The division is exact, since n is 2, 20, 200 and so on whenever i % 3 is 1. With period 1,
    // 10 pixels per tick and a room of 37, the spans tried are 10, 20 and 50 pixels, so the stride
    // is 5.
    n = inches || i % 3 != 1 ? n * 2 : n / 2 * 5;  // 1, 2, 5, 10, 20, 50, ...
  }
  return 0;
}

// A ruler label: the length as the local format shows it without unit, with the first
// ".0" taken out ("12.0" -> "12").
QString rulerLabelText(double mm, const TLengthFormatSettings &format) {
  // A fraction such as "1.5" keeps its point, and pbRulerXPaint relies on that to tell millimetre
  // labels that are not whole.
  QString text = FormatLength(mm, format, false);
  const qsizetype dotZero = text.indexOf(QStringLiteral(".0"));
  if (dotZero >= 0) text.remove(dotZero, 2);
  return text;
}

// The selected shapes of the document, in document order.
std::vector<TQN_Path *> selectedShapes(const TEditor &editor) {
  std::vector<TQN_Path *> out;
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FSelected) out.push_back(s);
  return out;
}

// The straight piece of the shape's outline that passes within 0.01 mm of `point`: over
// the line steps (a move-to starts a piece, a degenerate step is passed over, curve and
// close entries are never pieces) the one carrying the point with the smallest signed
// cross product, the first on ties. Its unit direction along the outline goes to
// `direction`; false when no piece carries the point.
bool carryingSegmentDirection(const TQN_Path &shape, TPointF point, TPointF &direction) {
  // Starts above any cross product expected here, so the first piece found replaces it. The later
  // comparison is strict, which is what lets the earlier piece win a tie.
  float best = 2147483648.0f;
  bool found = false;
  TPointF a;
  TPointF bestA, bestB;
  for (const TPathPoint &e : shape.Data().Points()) {
    if (e.Kind == TPathPointKind::MoveTo) {
      a = e.Point;
      continue;
    }
    if (e.Kind != TPathPointKind::LineTo) continue;
    const TPointF b = e.Point;
    // A step without length has no direction, and choosing one would make the division by len
    // below a division by zero.
    if (isSamePoint(a, b, 0.0f)) continue;
    float cross = 0.0f;
    if (isPointOnSegment(a, b, point, cross, 0.01f) && cross < best) {
      best = cross;
      bestA = a;
      bestB = b;
      found = true;
    }
    a = b;
  }
  // The caller's direction is left untouched on failure, so it may be read only after a true
  // result.
  if (!found) return false;
  const float len = calcDistance(bestA, bestB);
  // Dividing by the length gives a unit vector: a piece from (0, 0) to (3, 4) has length 5 and
  // direction (0.6, 0.8).
  direction = TPointF((bestB.X - bestA.X) / len, (bestB.Y - bestA.Y) / len);
  return true;
}

}  // namespace

// ---- Text and the label cache ----

QString TRulerLabelCache::labelKey(const QString &text, float fontSize, TAlphaColor color, double scale) {
  if (!(scale > 0.0)) scale = 1.0;
  // Joins everything that tells two cached images apart: text, size, the colour as eight hex
  // digits and the scale in hundredths. Opaque black gives FF000000 and a scale of 1.5 gives 150.
  // Scales that round to the same hundredth share an image.
  return text + QLatin1Char('|') + QString::fromStdString(floatToTextNoDotZero(fontSize)) + QLatin1Char('|') +
         QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper() + QLatin1Char('|') +
         QString::number(static_cast<long long>(roundHalfEven(scale * 100.0)));
}

// Returns the stored image on a hit; otherwise renders the text turned a quarter, at the
// resolution of the painter's device, and stores it.
QImage TRulerLabelCache::getRulerLabelBitmap(QPainter &canvas, const QString &text, float fontSize,
                                             TAlphaColor color) {
  const double scale = canvasScale(canvas);
  const QString key = labelKey(text, fontSize, color, scale);
  if (const auto it = FItems.constFind(key); it != FItems.constEnd()) return it.value();

  const QFont font = fontOfSize(canvas, fontSize);
  const QFontMetricsF fm(font);
  const double w = fm.horizontalAdvance(text), h = fm.height();
  // Tested only on a miss and before the insert, so the cache can hold 257 entries before it is
  // emptied as a whole.
  if (FItems.size() > kMaxCachedLabels) FItems.clear();

  // Width and height change places because the text is turned. Rounding up avoids cutting the
  // edges, and the minimum of 1 keeps an empty text from making a null image that cannot be
  // painted on. A text 20 wide and 18 high at scale 1.5 gives 27 by 30 pixels.
  const int bw = std::max(1, static_cast<int>(std::ceil(h * scale)));
  const int bh = std::max(1, static_cast<int>(std::ceil(w * scale)));
  QImage bitmap(bw, bh, QImage::Format_ARGB32_Premultiplied);
  // From here the painter works in logical units, so the layout below uses w and h without the
  // scale.
  bitmap.setDevicePixelRatio(scale);
  bitmap.fill(Qt::transparent);
  {
    // The inner block ends this painter before the image is stored and returned.
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    p.setPen(QColor::fromRgba(color));
    // Centre the text on the origin, turn it to read upward, and move it into the bitmap.
    p.translate(h / 2.0, w / 2.0);
    // Qt applies the last transform to a point first. The middle of the text's left edge, (0,
    // h/2), goes to (-w/2, 0), then (0, w/2), then (h/2, w): the text begins at the bottom and
    // reads upward.
    p.rotate(-90.0);
    p.translate(-w / 2.0, -h / 2.0);
    p.drawText(QRectF(0.0, 0.0, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  }
  FItems.insert(key, bitmap);
  return bitmap;
}

// Draws text at a point and returns the rectangle it covers in the painter's coordinates. Level
// text takes the brush colour while turned text takes the pen colour, so callers set whichever
// applies. Opacity is restored, but the painter keeps the font set here.
QRectF drawCanvasText(QPainter &canvas, TPointF point, const QString &text, float fontSize, bool centred,
                      float opacity, bool rotated, TRulerLabelCache *cache) {
  canvas.setFont(fontOfSize(canvas, fontSize));
  const qreal oldOpacity = canvas.opacity();
  canvas.setOpacity(opacity);
  QRectF r;
  if (!rotated) {
    const QFontMetricsF fm(canvas.font());
    const qreal w = fm.horizontalAdvance(text), h = fm.height();
    // The point is the top left corner, or the middle of the top edge when centred; the height is
    // never centred.
    r = QRectF(point.X - (centred ? w / 2.0 : 0.0), point.Y, w, h);
    const QPen oldPen = canvas.pen();
    canvas.setPen(canvas.brush().color());
    canvas.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    canvas.setPen(oldPen);
  } else {
    // Without a caller's cache, a temporary one serves this single call and the image is rendered
    // anew each time.
    TRulerLabelCache scratch;
    TRulerLabelCache &labels = cache ? *cache : scratch;
    const QImage bitmap = labels.getRulerLabelBitmap(canvas, text, fontSize, canvas.pen().color().rgba());
    const double scale = canvasScale(canvas);
    const double W = bitmap.width() / scale;   // the text's height
    const double H = bitmap.height() / scale;  // the text's width
    const double x = point.X;
    double y = point.Y;
    if (!centred) y += W / 2.0;
    // The image stands centred on y, its middle half the text's width to the right of x. With x =
    // 0, a text height of 18 and a text width of 30, it spans x from 6 to 24.
    r = QRectF(QPointF(x + H / 2.0 - W / 2.0, y - H / 2.0), QPointF(x + H / 2.0 + W / 2.0, y + H / 2.0));
    canvas.drawImage(r, bitmap);
  }
  canvas.setOpacity(oldOpacity);
  return r;
}

// ---- The rulers ----

TRulerPaintInfo pbRulerXPaint(const TEditor &editor, QPainter &canvas, const TViewState &view, int width, int height,
                              bool horizontal, TRulerLabelCache &cache) {
  // Painted stays false when there is no area or the painter is not active, and nothing has been
  // saved on the painter by then.
  TRulerPaintInfo info;
  if (width <= 0 || height <= 0 || !canvas.isActive())
    return info;
  info.Painted = true;
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setRenderHint(QPainter::TextAntialiasing, true);
  canvas.setOpacity(1.0);

  // The shorter side is taken as the ruler's thickness; bands and ticks are measured back from
  // that edge.
  const float t = static_cast<float>(std::min(width, height));
  // A copy, so that the display changes below do not reach the user's options.
  TLengthFormatSettings format = editor.options().LengthFormatSettings;
  const bool inches = format.UnitMode == umIN;
  if (inches)
    format.InchDisplayMode = idmFraction;
  else
    format.MmDecimalDigits = 1;
  // Used as a modulus, hence at least 1. The medium interval may be 0 and is checked before it is
  // used as one.
  const int large = std::max(1, format.LargeTickInterval);
  const int medium = format.SmallTickInterval;

  // The sticky point is in millimetres and has to be converted, while the last mouse position is
  // already in pixels.
  const TPointF pointer = editor.snap().FStickyExists ? realToVirtual(view, editor.snap().FStickyPoint)
                                                      : editor.pointer().FLastMousePos;
  const bool dark = editor.display().FIsBlackBackgroundMode;

  {
    canvas.save();
    // Source mode replaces the old pixels, alpha included, so a translucent background does not
    // blend with what was there. The nested save confines the mode to this fill.
    canvas.setCompositionMode(QPainter::CompositionMode_Source);
    canvas.fillRect(QRectF(0, 0, width, height),
                    QColor::fromRgba(dark ? kDarkRulerBackground : editor.options().WhiteBGColor));
    canvas.restore();
  }

  const TAlphaColor ink = dark ? kWhite : kBlack;
  setCanvasStroke(canvas, ink, 0.75f, TStrokeDash::Solid);
  canvas.setBrush(QColor::fromRgba(ink));

  const double step = rulerStep(editor, view);
  info.GridTick = static_cast<float>(step);

  // Origin: the first clicked point, else the selection's near edge, else 0.
  double origin = 0.0;
  if (!editor.tool().Clicked_Points.empty()) {
    origin = horizontal ? editor.tool().Clicked_Points.front().X : editor.tool().Clicked_Points.front().Y;
  } else if (const std::vector<TQN_Path *> sel = selectedShapes(editor); !sel.empty()) {
    // Only this case draws the band marking the selection's extent, from 10 to 1 pixels before the
    // inner edge. A clicked point takes precedence and suppresses it.
    const TRectF b = calcShapesBoundary(sel);
    origin = horizontal ? b.Left : b.Top;
    const TPointF v0 = realToVirtual(view, b.topLeft()), v1 = realToVirtual(view, b.bottomRight());
    const QRectF band = horizontal ? QRectF(QPointF(v0.X, t - 10.0f), QPointF(v1.X, t - 1.0f))
                                   : QRectF(QPointF(t - 10.0f, v0.Y), QPointF(t - 1.0f, v1.Y));
    canvas.setOpacity(0.6);
    canvas.fillRect(band, QColor::fromRgba(kSelectionBand));
    canvas.setOpacity(1.0);
  }
  info.Origin = static_cast<float>(origin);

  // The pointer mark.
  setCanvasStroke(canvas, kPointerMark, 2.0f, TStrokeDash::Solid);
  if (horizontal)
    canvas.drawLine(QPointF(pointer.X, 0.0), QPointF(pointer.X, height));
  else
    canvas.drawLine(QPointF(0.0, pointer.Y), QPointF(width, pointer.Y));
  // Back to the ink colour, which the ticks need and which turned labels read from the pen.
  setCanvasStroke(canvas, ink, 0.75f, TStrokeDash::Solid);

  // The ticks over the ruler's length, counted from the origin.
  const int length = horizontal ? width : height;
  const double offset = horizontal ? view.FOffset.X : view.FOffset.Y;
  const TAxisTicks ticks = axisTicks(view.FScale, offset, origin, step, 0.0, length - 1.0, length + 2);

  // The labels: whole millimetres, or the inch ticks at multiples of SmallTickInterval,
  // every `stride` ticks so that each label ends more than 5 pixels before the next one
  // begins, measured with the font they are drawn with.
  std::vector<QString> texts(static_cast<std::size_t>(ticks.Count));
  double widest = 0.0;
  const QFontMetricsF metrics(fontOfSize(canvas, kRulerFontSize));
  // Labels are gathered before anything is drawn, because the stride depends on the widest of
  // them. When the ticks are not Exact, no text is prepared and the ruler shows bare ticks.
  for (int i = 0; ticks.Exact && i < ticks.Count; ++i) {
    const int counter = ticks.indexModulo(i, large);
    // The value is the distance from the origin, not a document coordinate. With a step of 0.5,
    // index 3 gives 1.5 and is passed over, while index 4 gives 2 and is kept.
    QString text = rulerLabelText((ticks.FirstIndex + i) * step, format);
    const bool wanted =
        inches ? (medium > 0 ? counter % medium == 0 : counter == 0) : !text.contains(QLatin1Char('.'));
    if (!wanted) continue;
    widest = std::max(widest, std::ceil(metrics.horizontalAdvance(text)));
    texts[static_cast<std::size_t>(i)] = std::move(text);
  }
  const int stride = rulerLabelStride(step, inches ? std::max(1, medium > 0 ? medium : large) : 0,
                                      ticks.StepPixels, widest + kRulerLabelGap);

  for (int i = 0; i < ticks.Count; ++i) {
    const int counter = ticks.indexModulo(i, large);
    const float pos = static_cast<float>(ticks.pixel(i));
    // For a thickness of 30 the lines are 30, 10 or 6 pixels long. The large interval is tested
    // first, so it wins when both match.
    const float len = counter == 0 ? t : (counter == medium ? t / 3.0f : t / 5.0f);
    canvas.setOpacity(0.4);
    if (horizontal)
      canvas.drawLine(QPointF(pos, t - 1.0f), QPointF(pos, t - 1.0f - len));
    else
      canvas.drawLine(QPointF(t - 1.0f, pos), QPointF(t - 1.0f - len, pos));
    canvas.setOpacity(1.0);
    ++info.TickCount;

    const QString &text = texts[static_cast<std::size_t>(i)];
    // An empty text marks a tick that is not wanted, and a stride of 0 means no spacing was wide
    // enough, which leaves the ruler without labels.
    if (text.isEmpty() || stride <= 0 || ticks.indexModulo(i, stride) != 0) continue;
    if (horizontal)
      drawCanvasText(canvas, TPointF(pos, 0.0f), text, kRulerFontSize, true, 1.0f, false);
    else
      drawCanvasText(canvas, TPointF(0.0f, pos), text, kRulerFontSize, true, 1.0f, true, &cache);
    info.Labels.push_back({text, pos});
  }

  setCanvasStroke(canvas, ink, 1.0f, TStrokeDash::Solid);
  canvas.restore();
  return info;
}

// ---- The scale bar ----

TScaleBarInfo drawScaleBar(const TEditor &editor, QPainter &canvas, const TViewState &view, float boxWidth,
                           const std::vector<QRectF> &keepClear) {
  TScaleBarInfo info;
  const TDrawPallet *lineType = scaleLineType(editor);
  // Drawn remains false on each early return, so the caller can tell that the other values are
  // unset.
  if (!lineType || !(boxWidth > 0.0f)) return info;
  TLengthFormatSettings format = editor.options().LengthFormatSettings;
  const bool inches = format.UnitMode == umIN;
  if (!inches) format.MmDecimalDigits = 0;
  const double tick = rulerStep(editor, view);
  double k = inches ? 8.0 : 10.0;
  double L = tick * k * view.FScale;
  if (!(L > 0.0)) return info;
  // Halves the number of ticks until the bar fits a quarter of the box. With a 10 mm tick, 4
  // pixels per millimetre and a box of 800, 400 pixels becomes 200 and the bar stands for 50 mm.
  // The counter bounds the loop if the length never gets small enough.
  for (int halvings = 0; L > boxWidth / 4.0 && halvings < 64; ++halvings) {
    k /= 2.0;
    L = tick * k * view.FScale;
  }

  const double x1 = boxWidth - L - 10.0, x2 = boxWidth - 10.0;
  // The band (text included) moves below every rectangle it would cover, top to bottom.
  std::vector<QRectF> clear = keepClear;
  // The single pass below only ever moves the band down, so it must meet the rectangles from the
  // top. The sort works on a copy because the caller's list is const.
  std::sort(clear.begin(), clear.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
  // The band covers top + 3 to top + 27. A rectangle in its way that ends at 20 moves top to 22,
  // so the band then runs from 25 to 49.
  double top = 0.0;
  for (const QRectF &r : clear)
    if (r.intersects(QRectF(QPointF(x1 - 3.0, top + 3.0), QPointF(x2 + 3.0, top + 27.0)))) top = r.bottom() + 2.0;
  info.Top = static_cast<float>(top);
  info.Drawn = true;
  info.X1 = static_cast<float>(x1);
  info.X2 = static_cast<float>(x2);
  info.Length = static_cast<float>(tick * k);
  info.Text = FormatLength(tick * k, format, true);

  PenBrushScope keep(canvas);
  const qreal oldOpacity = canvas.opacity();
  canvas.setOpacity(0.5);
  canvas.fillRect(QRectF(QPointF(x1 - 3.0, top + 3.0), QPointF(x2 + 3.0, top + 27.0)),
                  QColor::fromRgba(editor.display().FIsBlackBackgroundMode ? kBlack : kWhite));
  canvas.setOpacity(oldOpacity);

  const TAlphaColor color = lineType->Color();
  setCanvasStroke(canvas, color, lineType->FThickness, lineType->FDash);
  {
    StrokeScope scope(canvas, 1.0);
    canvas.drawLine(QPointF(x1, top + 15.0), QPointF(x1, top + 5.0));
    canvas.drawLine(QPointF(x2, top + 15.0), QPointF(x2, top + 5.0));
    canvas.drawLine(QPointF(x1, top + 10.0), QPointF(x2, top + 10.0));
  }
  canvas.setFont(fontOfSize(canvas, kRulerFontSize));
  canvas.setPen(QColor::fromRgba(color));
  // A label wider than the bar is still shown whole, centred on it, because clipping is off.
  canvas.drawText(QRectF(QPointF(x1, top + 10.0), QPointF(x2, top + 25.0)), Qt::AlignCenter | Qt::TextDontClip,
                  info.Text);
  return info;
}

// ---- The measuring ruler ----

TMeasuringRulerInfo drawMeasuringRuler(const TEditor &editor, QPainter &canvas, const TViewState &view,
                                       TRulerRoute &route) {
  TMeasuringRulerInfo info;
  const TLengthFormatSettings &format = editor.options().LengthFormatSettings;
  const TDrawPallet *lineType = scaleLineType(editor);
  const TAlphaColor scaleColor =
      lineType ? lineType->Color() : (editor.display().FIsBlackBackgroundMode ? kWhite : kBlack);
  PenBrushScope keep(canvas);

  // The end point: level or plumb with the start under Shift, else the snap or the pointer.
  TPointF end;
  // The larger movement picks the axis. From a start of (10, 10), a pointer at (30, 15) gives an
  // end of (30, 10); equal movements give a plumb ruler.
  if (hasShift(editor.pointer().FLastShiftState)) {
    const TPointF m = settledPointer(editor);
    const TPointF st = editor.tool().FRulerRealSt;
    end = std::fabs(m.X - st.X) > std::fabs(m.Y - st.Y) ? TPointF(m.X, st.Y) : TPointF(st.X, m.Y);
  } else if (editor.snap().FStickyExists) {
    end = editor.snap().FStickyPoint;
  } else {
    end = virtualToReal(editor, editor.pointer().FLastMousePos);
  }
  info.End = end;

  // Until the start is fixed, the ruler sits at the end point with angle and distance 0, so it
  // travels with the pointer.
  TPointF start = end;
  double angle = 0.0, distance = 0.0;
  if (editor.tool().FRulerFixed) {
    start = editor.tool().FRulerRealSt;
    const double dx = double(end.X) - start.X, dy = double(end.Y) - start.Y;
    // Gives an upright ruler 90 or 270 degrees, and 270 when both ends coincide; other directions
    // come from atan2 in the range -180 to 180.
    if (dx == 0.0)
      angle = dy > 0.0 ? 90.0 : 270.0;
    else
      angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    distance = std::hypot(dx, dy);

    // Must run before ReachesEnd, Length, Found and Pieces are read below, since they describe the
    // last ends followed.
    route.follow(editor.doc(), start, end);
    setCanvasStroke(canvas, scaleColor, lineType ? lineType->FThickness : 1.0f,
                    lineType ? lineType->FDash : TStrokeDash::Solid);
    // drawCanvasText colours level text from the brush, so this sets the colour of both length
    // texts.
    canvas.setBrush(QColor::fromRgba(scaleColor));
    const TPointF mouse = editor.pointer().FLastMousePos;
    info.LengthText = FormatLength(distance, format, true);
    drawCanvasText(canvas, mouse + TPointF(20.0f, 0.0f), info.LengthText, 30.0f, false, 1.0f, false);
    if (route.ReachesEnd) {
      info.TotalText = QStringLiteral("(") + editor.tr(QStringLiteral("TotalLen")) +
                       FormatLength(route.Length, format, true) + QStringLiteral(")");
      drawCanvasText(canvas, mouse + TPointF(20.0f, 40.0f), info.TotalText, 25.0f, false, 1.0f, false);
    }
    if (route.Found) {
      info.RouteFound = true;
      info.RoutePieces = drawRoutePath(editor, canvas, view, route.Pieces);
    }
  }
  info.Start = start;
  info.Angle = static_cast<float>(angle);
  info.Distance = static_cast<float>(distance);

  // The ruler extends past the distance to the next ten, with a minimum of 150: 163 gives 170, and
  // exactly 150 gives 160.
  const double R = distance < 150.0 ? 150.0 : (std::floor(distance / 10.0) + 1.0) * 10.0;
  info.RulerLength = static_cast<float>(R);
  // Dividing by the scale turns pixel lengths into millimetres, so ticks stay 36, 18 and 9 pixels
  // long at any ordinary zoom. Tiny scales are replaced to keep the divisors usable.
  const double s = view.FScale < 0.001f ? 1.0 : view.FScale;
  const double major = 36.0 / s, mid = 18.0 / s, minor = 9.0 / s;
  const int large = std::max(1, format.LargeTickInterval);
  const int medium = format.SmallTickInterval;
  const double tick = rulerStep(editor, view);
  // The texts, the route and the ruler length are already done here; only the ticks are left out,
  // which would divide by this step.
  if (!(tick > 0.0)) return info;

  // The ticks in millimetres about the start, turned by the angle, then scaled to pixels
  // and moved to the start's pixel position.
  const double rad = angle * std::numbers::pi / 180.0;
  const double c = std::cos(rad), sn = std::sin(rad);
  const TPointF origin = realToVirtual(view, start);
  auto toScreen = [&](double x, double y) {
    return QPointF(origin.X + (x * c - y * sn) * view.FScale,
                   origin.Y + (x * sn + y * c) * view.FScale);
  };
  // The ticks along the ruler that can reach the canvas: the stretch of the ruler's line
  // within the painted area grown by the longest tick.
  const double slack = tick * 1e-4;  // keeps the last tick of a whole ruler length
  const double lastTick = std::floor((R + slack) / tick);
  info.TickCount = static_cast<int>(std::min(lastTick + 1.0, 2147483647.0));
  const double pixelsPerTick = tick * view.FScale;
  // Both bounds are pixel distances along the ruler from its start, and the clipping below can
  // only narrow them.
  double from = 0.0, to = R * view.FScale;
  // The window is mapped back through the world transform so it is in the coordinates drawn in.
  // The margin of 40 exceeds the longest tick of 36, so a tick whose foot lies just outside is
  // still drawn.
  const QRectF area = canvas.worldTransform().inverted().mapRect(QRectF(canvas.window())).adjusted(-40, -40, 40, 40);
  const auto clip = [&](double p, double d, double low, double high) {
    // With no movement along this axis the ruler is either wholly inside the limits or wholly
    // outside; -1 then makes the range empty, since from is never below 0.
    if (d == 0.0) {
      if (p < low || p > high) to = -1.0;
      return;
    }
    // Solves p + d * distance for both limits. A start at 100 with d = 1 and limits -40 and 840
    // gives -140 and 740, so from stays 0 and to is at most 740.
    double a = (low - p) / d, b = (high - p) / d;
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
  };
  clip(origin.X, c, area.left(), area.right());
  clip(origin.Y, sn, area.top(), area.bottom());
  QPainterPath ticks;
  if (pixelsPerTick > 0.0 && to >= from) {
    const double first = std::ceil(from / pixelsPerTick);
    const double last = std::min(lastTick, std::floor(to / pixelsPerTick));
    // The cap bounds the work of one frame. TickCount still reports the whole ruler, while
    // TicksDrawn counts what was added to the path.
    const int count = last < first ? 0 : static_cast<int>(std::min(last - first + 1.0, 100000.0));
    for (int j = 0; j < count; ++j) {
      const double i = first + j;
      const double x = i * tick;
      // Indices stay in double and use fmod, because a long ruler with a fine step can have more
      // ticks than an int holds.
      const double m = std::fmod(i, double(large));
      const double h = m == 0.0 ? major : (medium > 0 && std::fmod(i, double(medium)) == 0.0 ? mid : minor);
      ticks.moveTo(toScreen(x, 0.0));
      // The negative y puts the ticks on one side of the ruler's line, and that side turns with
      // the angle.
      ticks.lineTo(toScreen(x, -h));
      ++info.TicksDrawn;
    }
  }
  setCanvasStroke(canvas, editor.display().FStrokeDefs.RulerColor, editor.display().FStrokeDefs.RulerThickness,
                  TStrokeDash::Solid);
  StrokeScope scope(canvas, 1.0);
  canvas.drawPath(ticks);
  return info;
}

// Converts each piece from millimetres to pixels and strokes it, returning the number of pieces;
// an empty list draws nothing and gives 0.
int drawRoutePath(const TEditor &editor, QPainter &canvas, const TViewState &view, const std::vector<TPathData> &pieces) {
  PenBrushScope keep(canvas);
  setCanvasStroke(canvas, editor.display().FStrokeDefs.RulerPathColor, editor.display().FStrokeDefs.SelectionThickness,
                  TStrokeDash::Solid);
  StrokeScope scope(canvas, 1.0);
  for (const TPathData &piece : pieces) canvas.drawPath(toPixelPath(piece, view.FScale, view.FOffset));
  return static_cast<int>(pieces.size());
}

// ---- Offset support ticks ----

bool drawPerpendicularTick(QPainter &canvas, const TViewState &view, const TQN_Path &shape, TPointF point,
                           float halfLength) {
  TPointF dir;
  if (!carryingSegmentDirection(shape, point, dir)) return false;
  // A quarter turn of the direction: (1, 0) becomes (0, 1). It keeps unit length, so the tick
  // reaches halfLength millimetres to each side before conversion to pixels.
  const TPointF across(-dir.Y, dir.X);
  const TPointF a = realToVirtual(view, point + across * halfLength);
  const TPointF b = realToVirtual(view, point - across * halfLength);
  PenBrushScope keep(canvas);
  setCanvasStroke(canvas, kOffsetTick, 1.0f, TStrokeDash::Solid);
  StrokeScope scope(canvas, 1.0);
  canvas.drawLine(qp(a), qp(b));
  return true;
}

int drawOffsetSupportTicks(QPainter &canvas, const TViewState &view, const TQN_Path &shape, float halfLength,
                           float minSpacing) {
  int drawn = drawPerpendicularTick(canvas, view, shape, shape.StartPt(), halfLength) ? 1 : 0;
  TPointF last = shape.StartPt();
  for (const TRectF &segment : shape.getIntervals(false)) {
    const TPointF end = segment.bottomRight();
    // Spacing is the straight distance from the last accepted end, not the length along the
    // outline. With a minimum of 5, ends at 3, 6 and 9 on a straight line starting at 0 leave only
    // 6.
    if (calcDistance(end, last) < minSpacing) continue;
    if (drawPerpendicularTick(canvas, view, shape, end, halfLength)) ++drawn;
    // Moves on even when no tick could be drawn there, so a failed end still counts for the
    // spacing.
    last = end;
  }
  // The shape's end is tried whatever its distance from the previous tick.
  if (drawPerpendicularTick(canvas, view, shape, shape.EndPt(), halfLength)) ++drawn;
  return drawn;
}

TRectF realRectToVirtual(const TViewState &view, const TRectF &rect) {
  return TRectF(realToVirtual(view, rect.topLeft()), realToVirtual(view, rect.bottomRight()));
}

}  // namespace quillon
