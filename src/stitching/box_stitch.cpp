#include "stitching/box_stitch.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "edit/closed_chains.h"
#include "edit/shape_geometry.h"
#include "model/draw_palette.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_bounds.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "stitching/hole_queries.h"
#include "stitching/stitch_state.h"

namespace quillon {

namespace {

// How far below the drawing's lowest point the strip lies (mm).
constexpr float kStripGap = 10.0f;

// A new stitching hole at `center` turned by `rotation`, not yet in the document: the
// stitching-hole line type and colour, the current pen's thickness and dash, the iron in
// use and the tool's "Reverse".
std::unique_ptr<TQN_Path> makeHole(TEditor &editor, TPointF center, float rotation) {
  TPrickingIron *iron = prickingIron(editor);
  auto hole = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, editor.display().FColor_StitchingHole,
                                         editor.pen().FCurrentThickness, editor.pen().FCurrentDash,
                                         editor.doc().PathList().getNextID());
  hole->createStichPath(center, editor.tool().FIsInvertedStitchMode, iron, rotation, 0.0f);
  return hole;
}

// A LINE with the current line type and pen, not in the document.
std::unique_ptr<TQN_Path> makeLine(TEditor &editor, TPointF from, TPointF to, int id) {
  const TPenState &pen = editor.pen();
  auto line = std::make_unique<TQN_Path>(getCurrentPaletteIndex(pen), pen.FCurrentColor, pen.FCurrentThickness,
                                         pen.FCurrentDash, id);
  line->drawLinePath(from, to);
  return line;
}

// Where the probe line crosses the targets, the nearest crossing to `center` first
// choice; none when it crosses none.
std::optional<TPointF> nearestCrossing(TQN_Path &probe, const std::vector<TQN_Path *> &targets, TPointF center) {
  TIntersections crossings;
  for (TQN_Path *target : targets) crossings.AddEach(IntersectShapes(&probe, target));
  std::optional<TPointF> result;
  if (crossings.Count() > 0) result = nearestIntersectionPoint(crossings, center);
  crossings.FreeAll();
  return result;
}

// One straight segment of a gusset walk and the length walked before it.
struct TWalkSegment {
  TPointF A, B;
  double Start = 0.0;
  double Length = 0.0;
  // How far along the segment the foot of p lies, held to the segment.
  double along(TPointF p) const {
    const double dx = double(B.X) - A.X, dy = double(B.Y) - A.Y;
    const double t = ((double(p.X) - A.X) * dx + (double(p.Y) - A.Y) * dy) / Length;
    return std::clamp(t, 0.0, Length);
  }
};

// The sum of the distances of the shape's two ends from p.
float endDistanceSum(const TQN_Path &shape, TPointF p) {
  return calcDistance(shape.StartPt(), p) + calcDistance(shape.EndPt(), p);
}

// Takes the shape of `shapes` with the smallest `measure` from p (the first on ties) out
// of the list; `backward` when its start is farther from p than its end.
template <class Measure>
TQN_Path *takePiece(std::vector<TQN_Path *> &shapes, TPointF p, bool &backward, Measure measure) {
  auto best = shapes.begin();
  float bestMeasure = std::numeric_limits<float>::infinity();
  for (auto it = shapes.begin(); it != shapes.end(); ++it) {
    const float m = measure(**it, p);
    if (m < bestMeasure) {
      bestMeasure = m;
      best = it;
    }
  }
  TQN_Path *piece = *best;
  shapes.erase(best);
  backward = calcDistance(piece->StartPt(), p) > calcDistance(piece->EndPt(), p);
  return piece;
}

// The walk's first piece: the one nearest to the pointer by the sum of its end distances.
TQN_Path *takeNearestPiece(std::vector<TQN_Path *> &shapes, TPointF p, bool &backward) {
  return takePiece(shapes, p, backward, endDistanceSum);
}

// The piece that goes on from where the walk stands at p: the one with an end nearest to
// p, walked from that end. The sum of both end distances would pick a short piece across
// the chain over a long one that starts at p (after a rounded corner, the side beyond the
// corner's other end).
TQN_Path *takeNextPiece(std::vector<TQN_Path *> &shapes, TPointF p, bool &backward) {
  return takePiece(shapes, p, backward, [](const TQN_Path &shape, TPointF q) {
    return std::min(calcDistance(shape.StartPt(), q), calcDistance(shape.EndPt(), q));
  });
}

// Of the pieces' ends that meet no other piece's end (within 0.05 mm), the one nearest to
// p; none when every end meets another (a closed loop).
std::optional<TPointF> freeEndNearest(const std::vector<TQN_Path *> &pieces, TPointF p) {
  std::optional<TPointF> nearest;
  float nearestDistance = std::numeric_limits<float>::infinity();
  for (const TQN_Path *piece : pieces) {
    for (const TPointF end : {piece->StartPt(), piece->EndPt()}) {
      const bool meets = std::any_of(pieces.begin(), pieces.end(), [&](const TQN_Path *other) {
        return other != piece && (isNearPoint(end, other->StartPt()) || isNearPoint(end, other->EndPt()));
      });
      const float d = calcDistance(end, p);
      if (!meets && d < nearestDistance) {
        nearestDistance = d;
        nearest = end;
      }
    }
  }
  return nearest;
}

}  // namespace

TBoxStitchResult actBoxStitchExecute(TEditor &editor) {
  TBoxStitchResult result;
  std::vector<TQN_Path *> sources = getSelectedPaths(editor, true, true);
  for (TQN_Path *s : sources) s->FTemp_HasStichingHole = false;
  const std::vector<TQN_Path *> holes = getHolesOnPaths(editor, sources);

  std::vector<TQN_Path *> targets;
  std::erase_if(sources, [&targets](TQN_Path *s) {
    if (s->FTemp_HasStichingHole) return false;
    targets.push_back(s);
    return true;
  });

  const float reach = editor.options().BoxStitchDistance;
  for (TQN_Path *hole : holes) {
    hole->clearTempParams();
    const TPointF c = hole->Center();
    TPointF d;
    TQN_Path *host = nullptr;
    if (!nearestSegmentDirection(sources, c, d, host)) continue;
    hole->FTemp_vector = d;
    hole->FTemp_OnPath = host;
    if (targets.empty()) {
      ++result.Skipped;
      continue;
    }

    const TPointF n = rotateVector(d, 90.0f);
    auto probe = makeLine(editor, c + n * reach, c - n * reach, -1);
    const TPointF q = nearestCrossing(*probe, targets, c).value_or(nearestEndPoint(targets, c));

    TPointF along = d;
    TQN_Path *targetHost = nullptr;
    nearestSegmentDirection(targets, q, along, targetHost);
    float rotation = 0.0f;
    unitDirectionAndAngle({0.0f, 0.0f}, along, rotation);
    editor.addShape(makeHole(editor, q, rotation), editor.activeLayer());
    ++result.Made;
  }

  if (result.Skipped > 0)
    editor.ui().setStatusText(editor.tr(QStringLiteral("boxStitchSkipped")) + QString::number(result.Skipped));
  editor.ui().refreshCanvas();
  if (result.Made > 0) commandFinishedAddingShapes(editor);
  return result;
}

TGussetStrip unrollGusset(TEditor &editor, TPointF pointer) {
  TGussetStrip strip;
  std::vector<TQN_Path *> pieces = getSelectedPaths(editor, true, true);
  if (pieces.empty()) return strip;
  std::vector<TQN_Path *> chain = getClosedChain(editor.doc().PathList(), pieces.front());
  const bool closed = !chain.empty();
  if (closed) pieces = std::move(chain);
  const std::vector<TQN_Path *> holes = getHolesOnPaths(editor, pieces);

  TQN_Path *piece = nullptr;
  bool backward = false;
  if (closed && pieces.front()->isKind(TShapeKind::Ellipse)) {
    piece = pieces.front();
    pieces.erase(pieces.begin());
  } else if (const std::optional<TPointF> end = freeEndNearest(pieces, pointer)) {
    // An open chain is walked from one of its ends: a walk from the middle would come back
    // to the other half by a jump, putting both ends' holes on one spot of the strip.
    piece = takeNextPiece(pieces, *end, backward);
  } else {
    piece = takeNearestPiece(pieces, pointer, backward);
  }

  // The walk: the pieces' outline segments in walking order, each with the length walked
  // before it; segments of no length add nothing.
  std::vector<TWalkSegment> walk;
  double total = 0.0;
  while (piece) {
    TPointF standing = backward ? piece->StartPt() : piece->EndPt();
    for (const TRectF &segment : piece->getIntervals(backward)) {
      const TPointF a = segment.topLeft(), b = segment.bottomRight();
      standing = b;
      const double len = std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
      if (len == 0.0) continue;
      walk.push_back({a, b, total, len});
      total += len;
    }
    piece = pieces.empty() ? nullptr : takeNextPiece(pieces, standing, backward);
  }
  strip.Total = float(total);

  // Each hole is taken once, at the walked length of the point of the walk nearest to it.
  // A hole on a junction or on an end of the chain lies on two segments, or just beyond
  // the last one by a rounding error; the nearest point settles where it belongs. Of
  // segments equally near (within a millionth of a millimetre) the earliest wins: at a
  // junction both give the same length, and the start of a closed loop counts as 0.
  constexpr double kTieSlack = 1e-6;
  std::vector<std::pair<double, TQN_Path *>> placed;
  placed.reserve(holes.size());
  for (TQN_Path *hole : holes) {
    const TWalkSegment *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const TWalkSegment &segment : walk) {
      const double d = segmentDistance(hole->Center(), segment.A, segment.B);
      if (d < nearestDistance - kTieSlack) {
        nearestDistance = d;
        nearest = &segment;
      }
    }
    if (nearest) placed.emplace_back(nearest->Start + nearest->along(hole->Center()), hole);
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
  for (const auto &[offset, hole] : placed) {
    strip.Consumed.push_back(hole);
    strip.Offsets.push_back(float(offset));
  }
  if (!strip.Offsets.empty()) unitDirectionAndAngle({0.0f, 0.0f}, {strip.Offsets.back(), 0.0f}, strip.Rotation);
  return strip;
}

std::optional<double> gussetScale(const TGussetStrip &strip, const TStretchChoice &choice) {
  double scale = 1.0;
  if (choice.Mode == TStretchMode::Length)
    scale = choice.LengthMm / double(strip.Total);
  else if (choice.Mode == TStretchMode::Ratio)
    scale = choice.RatePercent / 100.0 + 1.0;
  if (!std::isfinite(scale) || scale <= 0.0) return std::nullopt;
  return scale;
}

bool placeGussetStrip(TEditor &editor, const TGussetStrip &strip, const TStretchChoice &choice) {
  if (strip.Offsets.empty()) return false;
  const std::optional<double> scale = gussetScale(strip, choice);
  if (!scale) return false;

  const TRectF bounds = calcShapesBoundary(editor.doc().PathList().Items());
  const double y0 = double(bounds.Bottom) + kStripGap;
  const double x0 = bounds.Left;
  const double first = strip.Offsets.front();
  const double span = double(strip.Offsets.back()) - first;
  const double margin = (double(strip.Total) - span) * *scale;

  strip.Consumed.front()->FColor = kGussetFirstHoleColor;
  strip.Consumed.back()->FColor = kGussetLastHoleColor;

  deselectAll(editor);
  const int layer = editor.activeLayer();
  const TPointF start{float(x0), float(y0)};
  const TPointF end{float(x0 + double(strip.Total) * *scale), float(y0)};
  TQN_Path *line = editor.addShape(makeLine(editor, start, end, editor.doc().PathList().getNextID()), layer);
  line->SetSelected(true);
  for (std::size_t i = 0; i < strip.Offsets.size(); ++i) {
    const TPointF at{float(x0 + margin / 2.0 + (double(strip.Offsets[i]) - first) * *scale), float(y0)};
    auto hole = makeHole(editor, at, strip.Rotation);
    if (i == 0) hole->FColor = kGussetFirstHoleColor;
    if (i + 1 == strip.Offsets.size()) hole->FColor = kGussetLastHoleColor;
    hole->SetSelected(true);
    editor.addShape(std::move(hole), layer);
  }
  return true;
}

void actExtractAsBoxStitchLineExecute(TEditor &editor, TPointF pointer, const TAskStretch &ask) {
  if (getSelectedPaths(editor, true, true).empty()) return;
  const TGussetStrip strip = unrollGusset(editor, pointer);
  const std::optional<TStretchChoice> choice = ask(strip.Total);
  if (!choice) return;
  const bool placed = placeGussetStrip(editor, strip, *choice);
  editor.ui().refreshCanvas();
  if (placed) commandFinished(editor);
  actResetViewExecute(editor);
}

}  // namespace quillon
