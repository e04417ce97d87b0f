#include "stitching/hole_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "model/draw_palette.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "stitching/chain_distribution.h"
#include "stitching/hole_queries.h"
#include "stitching/stitch_state.h"

namespace quillon {

namespace {

// Grid cells about the size of a pitch: a query of half a pitch visits a few cells.
constexpr float kHoleCellSize = 4.0f;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Holes closer than this are one place (the closeness of isNearPoint): a run never makes a
// hole there, however small its spacing (a junction hole of a sliver of line).
constexpr float kOnePlace = 0.05f;

// A stitch runs along a row's line where the line between its holes is no longer than the
// stitch by more than this factor: an arc of a radius down to the stitch's length runs
// along it; a corner runs along it only when one of the holes lies within a twentieth of
// the stitch of the corner.
constexpr double kAlongStitch = 1.05;
}  // namespace

TRowLine::TRowLine(const std::vector<TQN_Path *> &shapes, bool closed) : FClosed(closed) {
  // The places run along the line: its shapes end to end, each the way the line runs (a
  // loop's shapes and a route's pieces come in any order and either way). Shapes that do
  // not make one chain are taken as they come.
  std::vector<TQN_Path *> chain;
  std::vector<std::unique_ptr<TQN_Path>> turned;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  if (!sortChain(shapes, chain, turned, {nan, nan})) chain = shapes;
  std::vector<TRectF> bounds;
  for (const TQN_Path *shape : chain)
    for (const TPathInterval &s : outlineIntervals(*shape)) {
      FSegments.push_back(s);
      FStarts.push_back(FLength);
      FLength += std::hypot(double(s.Ed.X) - s.St.X, double(s.Ed.Y) - s.St.Y);
      bounds.push_back({std::min(s.St.X, s.Ed.X), std::min(s.St.Y, s.Ed.Y), std::max(s.St.X, s.Ed.X),
                        std::max(s.St.Y, s.Ed.Y)});
    }
  if (!FSegments.empty()) {
    FEnds[0] = FSegments.front().St;
    FEnds[1] = FSegments.back().Ed;
  }
  FGrid.Clear(TRectGrid::chooseCellSize(bounds));
  for (std::size_t i = 0; i < bounds.size(); ++i) FGrid.insert(static_cast<int>(i), bounds[i]);
}

double TRowLine::placeOf(TPointF p, double tolerance) const {
  FGrid.query(TRectF(p, p), float(tolerance), FItems);
  double nearest = tolerance, place = std::numeric_limits<double>::quiet_NaN();
  for (const int i : FItems) {
    const TPathInterval &s = FSegments[static_cast<std::size_t>(i)];
    const double d = segmentDistance(p, s.St, s.Ed);
    if (!(d <= nearest)) continue;
    const double dx = double(s.Ed.X) - s.St.X, dy = double(s.Ed.Y) - s.St.Y;
    const double length = std::hypot(dx, dy);
    const double along = length > 0.0 ? ((double(p.X) - s.St.X) * dx + (double(p.Y) - s.St.Y) * dy) / length : 0.0;
    nearest = d;
    place = FStarts[static_cast<std::size_t>(i)] + std::clamp(along, 0.0, length);
  }
  return place;
}

double TRowLine::between(double from, double to) const {
  double d = to - from;
  if (FClosed && FLength > 0.0) {
    d = std::fmod(d, FLength);
    if (d > FLength / 2.0) d -= FLength;
    if (d < -FLength / 2.0) d += FLength;
  }
  return d;
}

bool TRowLine::stitchRunsOver(double at, TPointF a, TPointF b) const {
  const double tolerance = kHoleOnPathTolerance;
  double place[2];
  TPointF end[2];
  for (int k = 0; k < 2; ++k) {
    const TPointF hole = k == 0 ? a : b;
    place[k] = placeOf(hole, tolerance);
    end[k] = hole;
    if (!std::isnan(place[k])) continue;
    if (FClosed) return false;
    // A hole off an open line: the line's end that lies on the stitch, the nearer to the hole.
    double nearest = std::numeric_limits<double>::infinity();
    for (int e = 0; e < 2; ++e) {
      const double d = calcDistance(FEnds[e], hole);
      if (segmentDistance(FEnds[e], a, b) <= tolerance && d < nearest) {
        nearest = d;
        place[k] = e == 0 ? 0.0 : FLength;
        end[k] = FEnds[e];
      }
    }
    if (std::isnan(place[k])) return false;
  }
  const double run = between(place[0], place[1]);
  if (std::fabs(run) <= tolerance || std::fabs(run) > kAlongStitch * calcDistance(end[0], end[1]) + tolerance)
    return false;
  // The place lies on the stretch from the one to the other.
  const double from = between(place[0], at), to = between(at, place[1]);
  const double sign = run > 0.0 ? 1.0 : -1.0;
  return sign * from >= -tolerance && sign * to >= -tolerance && std::fabs(from + to - run) <= tolerance;
}

THoleFinder::THoleFinder(const TEditor &editor) : THoleFinder(editor, {-kInfinity, -kInfinity, kInfinity, kInfinity}) {}

THoleFinder::THoleFinder(const TEditor &editor, const TRectF &area)
    : THoleFinder(editor, editor.activeLayer(), area) {}

THoleFinder::THoleFinder(const TEditor &editor, int layer, const TRectF &area) : FGrid(kHoleCellSize), FArea(area) {
  for (TQN_Path *shape : editor.doc().PathList())
    if (shape->isKind(TShapeKind::Hole) && shape->FLayerID == layer) addHole(shape);
  FListedAtStart = FHoles.size();
}

bool THoleFinder::isNearArea(TPointF c) const {
  // A cell's width of slack: a hole found within a distance lies within it of the point
  // in each axis, whatever the rounding of that distance. A centre that is no place (NaN)
  // is listed too, as it always was.
  return !(c.X < FArea.Left - kHoleCellSize || c.X > FArea.Right + kHoleCellSize || c.Y < FArea.Top - kHoleCellSize ||
           c.Y > FArea.Bottom + kHoleCellSize);
}

void THoleFinder::addHole(TQN_Path *hole) {
  const TPointF c = hole->Center();
  if (isNearArea(c)) FGrid.insert(static_cast<int>(FHoles.size()), TRectF(c, c));
  FHoles.push_back(hole);
}

void THoleFinder::listEveryHole() const {
  for (std::size_t i = 0; i < FHoles.size(); ++i) {
    const TPointF c = FHoles[i]->Center();
    if (!isNearArea(c)) FGrid.insert(static_cast<int>(i), TRectF(c, c));
  }
  FArea = {-kInfinity, -kInfinity, kInfinity, kInfinity};
  FStitchesListed = false;
}

void THoleFinder::listStitches() const {
  FStitchList.clear();
  // The holes listed at the start that lie near the area, by ID; a hole sewn to one beyond
  // the area lies beyond every line within it.
  std::unordered_map<int, TQN_Path *> byId;
  for (std::size_t i = 0; i < FListedAtStart; ++i)
    if (isNearArea(FHoles[i]->Center())) byId.emplace(FHoles[i]->ID(), FHoles[i]);
  std::vector<TRectF> bounds;
  for (const auto &[id, hole] : byId)
    for (const int other : {hole->FNextStitchID, hole->FPrevStitchID}) {
      const auto sewn = other >= 0 && other != id ? byId.find(other) : byId.end();
      if (sewn == byId.end()) continue;
      // Each stitch once: from the hole with the lower ID.
      if (sewn->second->ID() < id && (sewn->second->FNextStitchID == id || sewn->second->FPrevStitchID == id))
        continue;
      const TPointF a = hole->Center(), b = sewn->second->Center();
      // Where a line along the stitch may run (kAlongSway).
      const float sway = float(kAlongSway * calcDistance(a, b) + 2.0 * kHoleOnPathTolerance);
      FStitchList.emplace_back(hole, sewn->second);
      bounds.push_back({std::min(a.X, b.X) - sway, std::min(a.Y, b.Y) - sway, std::max(a.X, b.X) + sway,
                        std::max(a.Y, b.Y) + sway});
    }
  FStitchGrid.Clear(bounds.empty() ? kHoleCellSize : TRectGrid::chooseCellSize(bounds));
  for (std::size_t k = 0; k < bounds.size(); ++k) FStitchGrid.insert(static_cast<int>(k), bounds[k]);
  FStitchesListed = true;
}

void THoleFinder::stitchesBefore(TPointF p, std::vector<std::pair<TQN_Path *, TQN_Path *>> &out) const {
  out.clear();
  if (FListedAtStart == 0) return;
  if (!FStitchesListed) listStitches();
  if (FStitchList.empty()) return;
  FStitchGrid.query(TRectF(p, p), 0.0f, FNearStitches);
  for (const int k : FNearStitches) out.push_back(FStitchList[static_cast<std::size_t>(k)]);
}

const std::vector<int> &THoleFinder::candidates(TPointF p, float reach) const {
  // Every hole within a cell of the area is listed (isNearArea); half a cell of that is left
  // to the rounding of distances.
  const float slack = kHoleCellSize / 2.0f;
  const bool withinArea = p.X - reach >= FArea.Left - slack && p.X + reach <= FArea.Right + slack &&
                          p.Y - reach >= FArea.Top - slack && p.Y + reach <= FArea.Bottom + slack;
  if (!withinArea) listEveryHole();
  FGrid.query(TRectF(p, p), reach, FCandidates);
  return FCandidates;
}

TQN_Path *THoleFinder::nearestHole(TPointF p, float listed, float added) const {
  const float reach = std::max(listed, added);
  candidates(p, reach);
  TQN_Path *best = nullptr;
  float bestDistance = reach;
  for (const int i : FCandidates) {
    TQN_Path *hole = FHoles[static_cast<std::size_t>(i)];
    const float d = calcDistance(hole->Center(), p);
    const bool wasThere = static_cast<std::size_t>(i) < FListedAtStart;
    if (d < bestDistance && d < (wasThere ? listed : added)) {
      best = hole;
      bestDistance = d;
    }
  }
  return best;
}

TQN_Path *THoleFinder::findHoleNear(TPointF p, float distance) const {
  return nearestHole(p, distance, distance);
}

TQN_Path *THoleFinder::findHoleToTake(TPointF p, float before, float own) const {
  return nearestHole(p, before, own);
}

THolePlacer::THolePlacer(TEditor &editor)
    : THolePlacer(editor, {-kInfinity, -kInfinity, kInfinity, kInfinity}) {}

THolePlacer::THolePlacer(TEditor &editor, const TRectF &area)
    : FEditor(editor), FIron(prickingIron(editor)), FLayer(editor.activeLayer()), FFinder(editor, FLayer, area) {}

THolePlacer::THolePlacer(TEditor &editor, int layer)
    : FEditor(editor), FIron(prickingIron(editor)), FLayer(layer),
      FFinder(editor, layer, {-kInfinity, -kInfinity, kInfinity, kInfinity}) {}

THoleChoice THolePlacer::choose(TPointF p, float spacing, float own, const TRowLine *line) const {
  THoleChoice choice;
  choice.Taken = FFinder.findHoleToTake(p, std::max(spacing / 2.0f, kOnePlace), std::max(own / 2.0f, kOnePlace));
  if (choice.Taken || !line) return choice;
  FFinder.stitchesBefore(p, FStitches);
  if (FStitches.empty()) return choice;
  const double at = line->placeOf(p, kHoleOnPathTolerance);
  if (std::isnan(at)) return choice;
  for (const auto &[a, b] : FStitches) {
    // A line along the stitch keeps near it (kAlongStitch): a stitch far from p is passed
    // over before any hole is placed on the line.
    const double reach = kAlongSway * calcDistance(a->Center(), b->Center()) + 2.0 * kHoleOnPathTolerance;
    if (segmentDistance(p, a->Center(), b->Center()) > reach || !line->stitchRunsOver(at, a->Center(), b->Center()))
      continue;
    const bool aNearer = calcDistance(a->Center(), p) <= calcDistance(b->Center(), p);
    choice.Around[0] = aNearer ? a : b;
    choice.Around[1] = aNearer ? b : a;
    return choice;
  }
  return choice;
}

std::unique_ptr<TQN_Path> THolePlacer::newHole(TPointF center, float rotation) const {
  auto hole = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, FEditor.display().FColor_StitchingHole, 1.0f,
                                         TStrokeDash::Dot, FEditor.doc().PathList().getNextID());
  hole->createStichPath(center, FEditor.tool().FIsInvertedStitchMode, FIron, rotation, 0.0f);
  return hole;
}

TQN_Path *THolePlacer::addHole(std::unique_ptr<TQN_Path> hole) {
  TQN_Path *added = addUnlinkedHole(std::move(hole));
  FEditor.tool().FLastStitch = added;
  return added;
}

TQN_Path *THolePlacer::addUnlinkedHole(std::unique_ptr<TQN_Path> hole) {
  TQN_Path *added = FEditor.doc().add(std::move(hole), FLayer);
  FFinder.addHole(added);
  return added;
}

void THolePlacer::reportEndlessLoop() {
  FRanAway = true;
  if (!FQuiet) FEditor.ui().messageBox(QStringLiteral("endlessloop"), FEditor.tr(QStringLiteral("endlessloop")));
}

void THoleTally::made(const TQN_Path *hole) { FMade.insert(hole); }

void THoleTally::found(const TQN_Path *hole) {
  if (!FMade.count(hole)) FFound.insert(hole);
}

void THoleTally::found(const THoleChoice &choice) {
  for (const TQN_Path *hole : {choice.Taken, choice.Around[0], choice.Around[1]})
    if (hole) found(hole);
}

float THoleTally::meanSpacing(float length, bool closed, float otherwise) const {
  const int holes = Seam();
  if (holes < 2) return otherwise;
  return length / float(closed ? holes : holes - 1);
}

}  // namespace quillon
