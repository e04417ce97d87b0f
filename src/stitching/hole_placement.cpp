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
#include "stitching/stitch_state.h"

namespace quillon {

namespace {

// Grid cells about the size of a pitch: a query of half a pitch visits a few cells.
constexpr float kHoleCellSize = 4.0f;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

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

TQN_Path *THoleFinder::nearestHole(TPointF p, float listed, float added) const {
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
