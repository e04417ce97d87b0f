#include "render/stitch_simulation.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/number_text.h"
#include "render/tool_previews.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/view_transform.h"

namespace quillon {

TAlphaColor shadeColor(TAlphaColor color, double factor) {
  const auto channel = [&](int shift) -> TAlphaColor {
    const double v = std::clamp(double((color >> shift) & 0xFFu) * factor, 0.0, 255.0);
    return static_cast<TAlphaColor>(roundHalfEven(v)) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

double twistMarkPitch(double width, TThreadTwist twist, int strands) {
  if (twist == twBraid) return width * 2.0 * std::numbers::pi / double(strands < 1 ? 16 : strands);
  return 0.28 * width * double(strands < 1 ? 3 : strands);
}

void planThreadSegment(QPointF p1, QPointF p2, double width, TAlphaColor color, double opacity, TThreadTwist twist,
                       int strands, const std::function<void(const TThreadStroke &)> &onStroke) {
  const double e = width;
  if (e < 3.0) {
    onStroke({p1, p2, std::max(e, 1.0), color, opacity});
    return;
  }
  const QPointF d = p2 - p1;
  const double L = std::hypot(d.x(), d.y());
  if (!(L > 0.0)) return;
  const QPointF u = d / L;
  const QPointF n(-u.y(), u.x());
  onStroke({p1, p2, e, shadeColor(color, 0.62), opacity});                                    // shadow
  onStroke({p1, p2, 0.72 * e, color, opacity});                                               // body
  onStroke({p1 - 0.22 * e * n, p2 - 0.22 * e * n, 0.26 * e, shadeColor(color, 1.35), opacity});  // highlight
  const double P = twistMarkPitch(e, twist, strands);
  if (P < 2.0) return;
  const double markWidth = std::max(0.16 * e, 1.0);
  const TAlphaColor markColor = shadeColor(color, 0.78);
  const double markOpacity = 0.8 * opacity;
  const double g = twist == twS ? -1.0 : 1.0;
  const QPointF across = 0.34 * e * n, along = 0.28 * e * u;
  for (double t = P / 2.0; t < L; t += P) {
    const QPointF m = p1 + t * u;
    onStroke({m - across - g * along, m + across + g * along, markWidth, markColor, markOpacity});
    if (twist == twBraid) onStroke({m - across + along, m + across - along, markWidth, markColor, markOpacity});
  }
}

namespace {

// Strokes lines, gathering consecutive ones of the same pen and opacity into one call:
// at a zoomed-out view a whole seam of one thread colour is one call.
class TThreadStrokeBatch {
 public:
  explicit TThreadStrokeBatch(QPainter &canvas) : FCanvas(canvas) {}
  ~TThreadStrokeBatch() { flush(); }

  void add(const TThreadStroke &s) {
    if (!FLines.empty() && (s.Color != FPen.Color || s.Width != FPen.Width || s.Opacity != FPen.Opacity)) flush();
    if (FLines.empty()) FPen = s;
    FLines.emplace_back(s.P1, s.P2);
  }

  void flush() {
    if (FLines.empty()) return;
    applyPen(FPen);
    FCanvas.drawLines(FLines.data(), static_cast<int>(FLines.size()));
    FLines.clear();
  }

  // Sets the canvas' pen and opacity as a stroke of `s` leaves them.
  void applyPen(const TThreadStroke &s) {
    // Lines of a pixel or two gain nothing visible from round caps, which cost the
    // rasteriser a curve per end.
    const Qt::PenCapStyle cap = s.Width <= 2.0 ? Qt::FlatCap : Qt::RoundCap;
    QPen pen(QColor::fromRgba(s.Color), s.Width, Qt::SolidLine, cap, Qt::RoundJoin);
    FCanvas.setPen(pen);
    FCanvas.setOpacity(s.Opacity);
  }

  // The pen of the last stroke added.
  const TThreadStroke &lastPen() const { return FPen; }

 private:
  QPainter &FCanvas;
  std::vector<QLineF> FLines;
  TThreadStroke FPen;
};

// The thread of the holes of one run: the catalogue's answers for the last code and
// diameter asked, since consecutive holes mostly share their thread.
class TThreadLookup {
 public:
  struct TLook {
    TThreadTwist Twist = twZ;
    int Strands = 0;
    float CycleMm = 0.0f;
    const TThreadColorInfo *Info = nullptr;  // null for a code not in the catalogue
  };

  TLook &look(const QString &code, float diameter, float defaultCycleMm) {
    if (FValid && code == FCode && diameter == FDiameter) return FLook;
    FValid = true;
    FCode = code;
    FDiameter = diameter;
    FLook = TLook{};
    if (!ThreadTwistAndStrands(code, diameter, FLook.Twist, FLook.Strands)) {
      FLook.Twist = twZ;
      FLook.Strands = 0;
    }
    FLook.CycleMm = ThreadCycleLength(code, defaultCycleMm);
    FLook.Info = findThreadColorInfo(code);
    return FLook;
  }

 private:
  bool FValid = false;
  QString FCode;
  float FDiameter = 0.0f;
  TLook FLook;
};

// The thread of one step: code and diameter of the hole or the settings' defaults, the
// catalogue's twist, strands and colour at the step's place along the thread, the width
// in pixels at `scale` pixels per millimetre.
TStitchThreadLook lookOf(const TQN_Options &o, const TStitchStep &step, double scale, TThreadLookup &lookup) {
  const TQN_Path &C = *step.From;
  const QString &code = C.FThreadCode.isEmpty() ? o.LastThreadCode : C.FThreadCode;
  const float d = C.FThreadDiameter > 0.0f ? C.FThreadDiameter : o.ThreadDiameterMm;
  TStitchThreadLook out;
  out.Color = C.FThreadColor.value_or(0xFFFFFFFFu);
  if (!code.isEmpty()) {
    const TThreadLookup::TLook &look = lookup.look(code, d, o.ThreadCycleMm);
    out.Twist = look.Twist;
    out.Strands = look.Strands;
    // A code not in the catalogue draws in the hole's own colour; the record found gives
    // the colour at the step's place along the thread, odd steps forwards from the start
    // position and even steps backwards.
    if (look.Info) {
      const double sign = step.Odd ? 1.0 : -1.0;
      const double position = double(o.ThreadStartPhase) * double(look.CycleMm) + sign * step.RunLength;
      out.Color = ThreadColorAt(*look.Info, float(position), look.CycleMm);
    }
  }
  out.Width = d > 0.0f ? std::max(1.0, double(d) * scale) : double(o.StitchThickness);
  return out;
}

}  // namespace

TStitchThreadLook stitchThreadLook(const TQN_Options &options, const TStitchStep &step, double scale) {
  TThreadLookup lookup;
  return lookOf(options, step, scale, lookup);
}

void drawThreadSegment(QPainter &canvas, QPointF p1, QPointF p2, double width, TAlphaColor color, double opacity,
                       TThreadTwist twist, int strands) {
  canvas.save();
  TThreadStrokeBatch batch(canvas);
  planThreadSegment(p1, p2, width, color, opacity, twist, strands, [&](const TThreadStroke &s) { batch.add(s); });
  batch.flush();
  canvas.restore();
}

void drawStitchSimulation(const TEditor &editor, QPainter &canvas, const TViewState &view, QRectF visible) {
  const TQN_Options &o = editor.options();
  TStitchWalkOptions walk;
  walk.ShowAll = o.ShowStitchPattern;
  walk.ShowOdd = editor.panel().chkShowOddStitches;
  walk.ShowEven = editor.panel().chkShowEvenStitches;
  walk.LeatherThicknessMm = o.LeatherThicknessMm;
  const bool arrows = editor.display().SelectNextStitchingHoleMode;
  const TAlphaColor handle = editor.display().FHandleColor;
  const bool pickerOpen = editor.display().ThreadDialogOpen;
  const double scale = view.FScale;

  canvas.save();
  canvas.setBrush(Qt::NoBrush);
  TThreadStrokeBatch batch(canvas);
  TThreadLookup lookup;
  const auto add = [&](const TThreadStroke &s) { batch.add(s); };
  walkStitchChains(editor.doc().PathList(), walk, [&](const TStitchStep &step) {
    const TQN_Path &C = *step.From;
    const TStitchThreadLook look = lookOf(o, step, scale, lookup);
    const double w = look.Width;
    const TPointF a = realToVirtual(view, step.P1), b = realToVirtual(view, step.P2);
    const QPointF p1(a.X, a.Y), p2(b.X, b.Y);
    // Segments wholly outside the canvas (with the width of their halo) are left out.
    const double reach = w + 8.0;
    if (std::max(p1.x(), p2.x()) < visible.left() - reach || std::min(p1.x(), p2.x()) > visible.right() + reach ||
        std::max(p1.y(), p2.y()) < visible.top() - reach || std::min(p1.y(), p2.y()) > visible.bottom() + reach)
      return;
    if (C.FSelected) {
      batch.add({p1, p2, w + 7.0, 0xFF000000u, pickerOpen ? 0.35 : 0.55});
      batch.add({p1, p2, w + 4.0, handle, pickerOpen ? 0.6 : 0.95});
    }
    planThreadSegment(p1, p2, w, look.Color, double(o.StitchOpacity), look.Twist, look.Strands, add);
    if (arrows) {
      // An arrow head at the next hole's end shows the direction of sewing.
      batch.flush();
      batch.applyPen(batch.lastPen());
      drawArrowHead(canvas, view, step.P2, calcUnitVector(step.P2, step.P1), 20.0f, 1.0f);
    }
  });
  batch.flush();
  canvas.restore();
}

double unlinkedHoleRingRadius(float holeLength, float scale) {
  return std::max(5.0, double(holeLength) * 0.5 * double(scale) + 3.0);
}

void drawUnlinkedHoleMarkers(const TEditor &editor, QPainter &canvas, const TViewState &view, bool printing) {
  if (printing) return;
  const TShapeList &doc = editor.doc().PathList();
  canvas.save();
  canvas.setBrush(Qt::NoBrush);
  const QColor black = QColor::fromRgba(0xFF000000u), handle = QColor::fromRgba(editor.display().FHandleColor);
  for (const TQN_Path *s : doc) {
    if (!s->isKind(TShapeKind::Hole) || !s->FSelected) continue;
    if (s->FPrevStitchID >= 0 || s->FNextStitchID >= 0) continue;
    if (!doc.GetlayerVisible(s->FLayerID)) continue;
    const TPointF c = realToVirtual(view, s->Center());
    const double r = unlinkedHoleRingRadius(s->Height(), view.FScale);
    canvas.setOpacity(0.55);
    canvas.setPen(QPen(black, 3.0, Qt::SolidLine));
    canvas.drawEllipse(QPointF(c.X, c.Y), r, r);
    canvas.setOpacity(0.95);
    canvas.setPen(QPen(handle, 1.5, Qt::SolidLine));
    canvas.drawEllipse(QPointF(c.X, c.Y), r, r);
  }
  canvas.restore();
}

}  // namespace quillon
