#include "stitching/hole_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/draw_palette.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "stitching/corner_distribution.h"
#include "stitching/stitch_state.h"

namespace quillon {

namespace {

// Grid cells about the size of a pitch: a query of half a pitch visits a few cells.
constexpr float kHoleCellSize = 4.0f;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// How near the line a hole's centre lies when it is a hole of the line's seam, mm.
constexpr float kSeamReach = 0.5f;
// How near two ends of a chain lie, in x and in y, when they are joined, mm.
constexpr double kSeamChainGap = 0.5;
// How near the line a shape passes where the two lie on each other, or where a free end
// of the line runs into it, mm; and for how long a shape lies on the line, at the least,
// when the two are one seam there.
constexpr float kOnEachOther = 0.05f;
constexpr double kAlongEachOther = 1.0;

}  // namespace

THoleSeam::THoleSeam(const TEditor &editor, const std::vector<TQN_Path *> &shapes) {
  const auto addOutline = [this](const TQN_Path &shape) {
    const std::vector<TRectF> pieces = shape.getIntervals(false);
    FPieces.insert(FPieces.end(), pieces.begin(), pieces.end());
  };
  std::vector<TPointF> ends;
  for (const TQN_Path *shape : shapes)
    if (shape) {
      addOutline(*shape);
      ends.push_back(shape->StartPt());
      ends.push_back(shape->EndPt());
    }
  // The free ends and the directions the line leaves them in. The ends in order of x: an
  // end is joined to another only within the chain's gap of it in x.
  std::vector<std::size_t> byX(ends.size());
  for (std::size_t i = 0; i < byX.size(); ++i) byX[i] = i;
  std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) { return ends[a].X < ends[b].X; });
  std::vector<std::size_t> rank(ends.size());
  for (std::size_t i = 0; i < byX.size(); ++i) rank[byX[i]] = i;
  const auto joined = [&](std::size_t at) {
    const auto near = [&](std::size_t other) {
      return std::fabs(double(ends[other].Y) - ends[at].Y) <= kSeamChainGap;
    };
    for (std::size_t k = rank[at] + 1; k < byX.size() && double(ends[byX[k]].X) - ends[at].X <= kSeamChainGap; ++k)
      if (near(byX[k])) return true;
    for (std::size_t k = rank[at]; k-- > 0 && double(ends[at].X) - ends[byX[k]].X <= kSeamChainGap;)
      if (near(byX[k])) return true;
    return false;
  };
  std::size_t at = 0;
  for (const TQN_Path *shape : shapes) {
    if (!shape) continue;
    const bool chainKind =
        shape->isKind(TShapeKind::Line) || shape->isKind(TShapeKind::Arc) || shape->isKind(TShapeKind::Bezier);
    if (chainKind && !joined(at)) FRunsOn.push_back({shape->StartPt(), -startTangent(*shape)});
    if (chainKind && !joined(at + 1)) FRunsOn.push_back({shape->EndPt(), endTangent(*shape)});
    at += 2;
  }
  FGrid.Clear(TRectGrid::chooseCellSize(FPieces));
  for (std::size_t i = 0; i < FPieces.size(); ++i) FGrid.insert(static_cast<int>(i), FPieces[i]);
  if (FPieces.empty()) return;

  // The shapes of the drawing that lie on the line, or that it runs into at a free end.
  TRectF box(FPieces.front().topLeft(), FPieces.front().topLeft());
  for (const TRectF &piece : FPieces)
    for (const TPointF q : {piece.topLeft(), piece.bottomRight()})
      box = {std::min(box.Left, q.X), std::min(box.Top, q.Y), std::max(box.Right, q.X), std::max(box.Bottom, q.Y)};
  const auto onLine = [this](TPointF q) {
    FGrid.query(TRectF(q, q), kOnEachOther, FCandidates);
    return std::any_of(FCandidates.begin(), FCandidates.end(), [&](int i) {
      const TRectF &piece = FPieces[static_cast<std::size_t>(i)];
      return segmentDistance(q, piece.topLeft(), piece.bottomRight()) <= kOnEachOther;
    });
  };
  // Whether the outline runs along the line for kAlongEachOther or more: walked in steps of
  // a quarter millimetre, the steps whose ends both lie on the line add up.
  const auto liesOn = [&](const std::vector<TRectF> &outline) {
    double along = 0.0;
    for (const TRectF &piece : outline) {
      const TPointF a = piece.topLeft(), b = piece.bottomRight();
      const double length = std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
      const int steps = std::max(1, int(std::ceil(length / 0.25)));
      bool previous = onLine(a);
      for (int k = 1; k <= steps; ++k) {
        const double t = double(k) / steps;
        const bool here = onLine({float(a.X + t * (double(b.X) - a.X)), float(a.Y + t * (double(b.Y) - a.Y))});
        along = previous && here ? along + length / steps : 0.0;
        if (along >= kAlongEachOther) return true;
        previous = here;
      }
    }
    return false;
  };
  const auto runsInto = [&](const std::vector<TRectF> &outline) {
    return std::any_of(FRunsOn.begin(), FRunsOn.end(), [&](const TRunOn &r) {
      return std::any_of(outline.begin(), outline.end(), [&](const TRectF &piece) {
        return segmentDistance(r.End, piece.topLeft(), piece.bottomRight()) <= kOnEachOther;
      });
    });
  };
  std::vector<TRectF> others;
  for (const TQN_Path *shape : editor.doc().PathList()) {
    if (!shape->isKind(TShapeKind::Line) && !shape->isKind(TShapeKind::Arc) && !shape->isKind(TShapeKind::Bezier) &&
        !shape->isKind(TShapeKind::Ellipse))
      continue;
    if (std::find(shapes.begin(), shapes.end(), shape) != shapes.end()) continue;
    const TRectF b = shape->getMinMaxRect();
    if (b.Left > box.Right + kOnEachOther || b.Right < box.Left - kOnEachOther || b.Top > box.Bottom + kOnEachOther ||
        b.Bottom < box.Top - kOnEachOther)
      continue;
    const std::vector<TRectF> outline = shape->getIntervals(false);
    if (runsInto(outline) || liesOn(outline)) others.insert(others.end(), outline.begin(), outline.end());
  }
  for (const TRectF &piece : others) {
    FGrid.insert(static_cast<int>(FPieces.size()), piece);
    FPieces.push_back(piece);
  }
}

bool THoleSeam::holds(TPointF p) const {
  for (const TRunOn &r : FRunsOn) {
    // Beyond the end, as far from the line straight on as across it.
    const double dx = double(p.X) - r.End.X, dy = double(p.Y) - r.End.Y;
    const double along = dx * r.Direction.X + dy * r.Direction.Y;
    if (along > 0.0 && std::fabs(dx * r.Direction.Y - dy * r.Direction.X) <= kSeamReach) return true;
  }
  FGrid.query(TRectF(p, p), kSeamReach, FCandidates);
  return std::any_of(FCandidates.begin(), FCandidates.end(), [&](int i) {
    const TRectF &piece = FPieces[static_cast<std::size_t>(i)];
    return segmentDistance(p, piece.topLeft(), piece.bottomRight()) <= kSeamReach;
  });
}

THoleFinder::THoleFinder(const TEditor &editor) : THoleFinder(editor, {-kInfinity, -kInfinity, kInfinity, kInfinity}) {}

THoleFinder::THoleFinder(const TEditor &editor, const TRectF &area) : FGrid(kHoleCellSize), FArea(area) {
  for (TQN_Path *shape : editor.doc().PathList())
    if (shape->isKind(TShapeKind::Hole) && shape->FLayerID == editor.activeLayer()) addHole(shape);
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
}

TQN_Path *THoleFinder::nearestHole(TPointF p, float listed, float added, const THoleSeam *seam) const {
  const float reach = std::max(listed, added);
  const bool withinArea = p.X - reach >= FArea.Left && p.X + reach <= FArea.Right && p.Y - reach >= FArea.Top &&
                          p.Y + reach <= FArea.Bottom;
  if (!withinArea) listEveryHole();
  FGrid.query(TRectF(p, p), reach, FCandidates);
  TQN_Path *best = nullptr;
  float bestDistance = reach;
  for (const int i : FCandidates) {
    TQN_Path *hole = FHoles[static_cast<std::size_t>(i)];
    const float d = calcDistance(hole->Center(), p);
    const bool wasThere = static_cast<std::size_t>(i) < FListedAtStart;
    if (d < bestDistance && d < (wasThere ? listed : added) && !(wasThere && seam && !seam->holds(hole->Center()))) {
      best = hole;
      bestDistance = d;
    }
  }
  return best;
}

TQN_Path *THoleFinder::findHoleNear(TPointF p, float distance) const {
  return nearestHole(p, distance, distance, nullptr);
}

TQN_Path *THoleFinder::findHoleNear(TPointF p, float distance, const THoleSeam &seam) const {
  return nearestHole(p, distance, distance, &seam);
}

TQN_Path *THoleFinder::findHoleToTake(TPointF p, float spacing, const THoleSeam &seam) const {
  return nearestHole(p, spacing * 0.75f, spacing / 2.0f, &seam);
}

THolePlacer::THolePlacer(TEditor &editor) : FEditor(editor), FIron(prickingIron(editor)), FFinder(editor) {}

THolePlacer::THolePlacer(TEditor &editor, const TRectF &area)
    : FEditor(editor), FIron(prickingIron(editor)), FFinder(editor, area) {}

std::unique_ptr<TQN_Path> THolePlacer::newHole(TPointF center, float rotation) const {
  auto hole = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, FEditor.display().FColor_StitchingHole, 1.0f,
                                         TStrokeDash::Dot, FEditor.doc().PathList().getNextID());
  hole->createStichPath(center, FEditor.tool().FIsInvertedStitchMode, FIron, rotation, 0.0f);
  return hole;
}

TQN_Path *THolePlacer::addHole(std::unique_ptr<TQN_Path> hole) {
  TQN_Path *added = FEditor.doc().add(std::move(hole), FEditor.activeLayer());
  FEditor.tool().FLastStitch = added;
  FFinder.addHole(added);
  return added;
}

TQN_Path *THolePlacer::addUnlinkedHole(std::unique_ptr<TQN_Path> hole, int layer) {
  TQN_Path *added = FEditor.doc().add(std::move(hole), layer);
  if (layer == FEditor.activeLayer()) FFinder.addHole(added);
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

float THoleTally::meanSpacing(float length, bool closed, float otherwise) const {
  const int holes = Seam();
  if (holes < 2) return otherwise;
  return length / float(closed ? holes : holes - 1);
}

}  // namespace quillon
