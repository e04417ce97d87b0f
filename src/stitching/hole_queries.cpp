/*
 * Picks out the stitching holes that lie on given paths by testing each hole's centre against path
 * ends and flattened outlines. The list narrows in steps: all holes, those on visible layers,
 * those on a path; the outermost query also shows the count. The test writes marks on the host
 * paths, so a query changes the shapes it is given.
 */
#include "stitching/hole_queries.h"

#include <QString>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "tools/status_info.h"

namespace quillon {

std::vector<TQN_Path *> allStitchingHoles(const TShapeList &shapes) {
  std::vector<TQN_Path *> holes;
  for (TQN_Path *s : shapes)
    if (s->isKind(TShapeKind::Hole)) holes.push_back(s);
  return holes;
}

bool isHoleOnPaths(const std::vector<TQN_Path *> &paths, const TQN_Path &hole, float tolerance) {
  const TPointF c = hole.Center();
  bool found = false;
  for (TQN_Path *path : paths) {
    if (path->isKind(TShapeKind::Line) || path->isKind(TShapeKind::Arc) || path->isKind(TShapeKind::Bezier)) {
      if (isSamePoint(path->StartPt(), c, 0.0f) || isSamePoint(path->EndPt(), c, 0.0f)) {
        path->FTemp_HasStichingHole = true;
        // Paths later in the list stay unmarked: of two lines joined at this hole, only the first
        // gets its mark.
        return true;
      }
    }
    for (const TRectF &segment : path->getIntervals(false)) {
      // The rectangle carries a segment from (Left, Top) to (Right, Bottom), so Right may be less
      // than Left.
      const TPointF a{segment.Left, segment.Top}, b{segment.Right, segment.Bottom};
      if (a.X == b.X && a.Y == b.Y) continue;
      float cross = 0.0f;
      if (isPointOnSegment(a, b, c, cross, tolerance)) {
        path->FTemp_HasStichingHole = true;
        found = true;
        // Leaves only this path's segments; the remaining paths are still tested, so a hole where
        // two outlines cross marks both.
        break;
      }
    }
  }
  return found;
}

std::vector<TQN_Path *> holesOnPaths(const TShapeList &shapes, const std::vector<TQN_Path *> &paths) {
  std::vector<TQN_Path *> result;
  for (TQN_Path *hole : allStitchingHoles(shapes)) {
    if (!shapes.GetlayerVisible(hole->FLayerID)) continue;
    if (isHoleOnPaths(paths, *hole, kHoleOnPathTolerance)) result.push_back(hole);
  }
  return result;
}

std::vector<TQN_Path *> getHolesOnPaths(TEditor &editor, const std::vector<TQN_Path *> &paths) {
  std::vector<TQN_Path *> result = holesOnPaths(editor.doc().PathList(), paths);
  setInfoNumOfStitchesText(editor, editor.tr(QStringLiteral("SelectedHoles")) + QString::number(result.size()) +
                                       QStringLiteral("  "));
  return result;
}

}  // namespace quillon
