/*
 * Answers which shapes lie under a point by comparing distances with a tolerance. The pixel-based
 * shape queries convert their position to millimetres and end in hitTestShapes, which walks the
 * list, measures outlines first and then tries tests that depend on the kind of shape.
 * selectedShapeAt and shapeOnOtherLayerAt ask it up to twice and then pick the first hit that
 * fits. lineEndpointAt goes the other way and measures in pixels, while hole searches are handed
 * to THoleFinder. The editor is not changed, but hit shapes can have their clicked index
 * rewritten.
 */
#include "tools/hit_test.h"

#include "stitching/hole_placement.h"

#include <algorithm>
#include <cmath>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "shell/editor.h"
#include "shell/view_transform.h"
#include "tools/snapping.h"

namespace quillon {

namespace {

// A shape without a palette entry counts as visible, and so does one with a catalogue GUID, even
// when its line type is switched off.
bool hiddenLineType(const TEditor &editor, const TQN_Path &shape) {
  const TDrawPallet *palette = getPaletteOfPath(editor.pen(), shape);
  return palette && !palette->FIsVisible && shape.FCatalogGUID.isEmpty();
}

}  // namespace

std::vector<TQN_Path *> hitTestShapes(const TEditor &editor, const TShapeList &shapes, bool probe, TPointF point,
                                      bool loose, bool insideOther, bool allLayers) {
  const float px = probe ? kProbeTolerancePx : (loose ? kLooseTolerancePx : kStrictTolerancePx);
  // At 2 pixels per millimetre the strict 7.52 pixels become 3.76 mm.
  const double t = pixelsToMm(editor.view(), px);
  std::vector<TQN_Path *> result;
  TQN_Path *nearest = nullptr;
  double best = 0.0;

  // Walking backwards puts the topmost shape first, which callers rely on when they take the first
  // match.
  for (int k = shapes.Count() - 1; k >= 0; --k) {
    TQN_Path *shape = shapes[k];
    if (hiddenLineType(editor, *shape)) continue;
    if (!shapes.GetlayerVisible(shape->FLayerID)) continue;
    if (!allLayers && shape->FLayerID != editor.activeLayer()) continue;

    // Cheap rejection: a point farther than the tolerance from the outline's bounds can
    // hit no segment (the inside tests and the dot distance still run below).
    const TPathData &data = shape->Data();
    bool added = false;
    const TRectF &bounds = shape->getBoundary(false);
    const bool nearBounds = point.X >= bounds.Left - t && point.X <= bounds.Right + t &&
                            point.Y >= bounds.Top - t && point.Y <= bounds.Bottom + t;
    if (nearBounds && data.Count() > 0) {
      // A point that is not a LineTo gives no segment, but it still becomes the start of the next
      // one.
      TPointF prev = data[0].Point;
      for (int i = 1; i < data.Count(); ++i) {
        const TPathPoint &pp = data[i];
        if (pp.Kind == TPathPointKind::LineTo) {
          const double d = segmentDistance(point, prev, pp.Point);
          if (t > d) {
            if (!added) {
              result.push_back(shape);
              added = true;
            }
            // The record runs across all shapes: after a hit at 0.5 mm, a segment at 0.8 mm adds
            // its shape but leaves that shape's index alone. On a tie the upper shape stays
            // nearest.
            if (!nearest || d < best) {
              nearest = shape;
              best = d;
              shape->FClickedPathIndex = i;
            }
          }
        }
        prev = pp.Point;
      }
    }
    // Without this a shape hit on its outline could be listed again by the tests below.
    if (added) continue;

    if (shape->isKind(TShapeKind::Dot) || shape->isKind(TShapeKind::Hole)) {
      const double d = calcDistance(shape->GetCenter(), point);
      if (t > d) {
        result.push_back(shape);
        if (!nearest || best > d) {
          nearest = shape;
          best = d;
        }
      }
    } else if (shape->isKind(TShapeKind::Ellipse)) {
      // Centre and inside hits do not compete for nearest, so that can still be null after the
      // loop.
      if (isSamePoint(point, shape->GetCenter(), 0.0f)) result.push_back(shape);
    } else if (shape->isKind(TShapeKind::Text) || (insideOther && shape->isKind(TShapeKind::Other))) {
      if (shape->isAPointInsideShape(point)) result.push_back(shape);
    }
  }

  // Loose filter: of several hits keep the nearest and those ending at the snapped point.
  if (!probe && loose && result.size() >= 2) {
    const TPointF s = virtualToReal(editor, realToVirtual(editor.view(), point), true);
    // Going backwards keeps the remaining indexes valid after an erase, and the size check leaves
    // at least one hit. If nearest is null and no hit ends at the snapped point, the topmost one
    // survives.
    for (int i = static_cast<int>(result.size()) - 1; i >= 0 && result.size() >= 2; --i) {
      TQN_Path *shape = result[static_cast<std::size_t>(i)];
      if (shape == nearest) continue;
      if (!isSamePoint(shape->StartPt(), s, 0.0f) && !isSamePoint(shape->EndPt(), s, 0.0f))
        result.erase(result.begin() + i);
    }
  }
  return result;
}

std::vector<TQN_Path *> shapesAtScreenPoint(const TEditor &editor, const TShapeList &shapes, bool probe, float x,
                                            float y, bool loose, bool insideOther, bool allLayers) {
  return hitTestShapes(editor, shapes, probe, virtualToRealXY(editor, x, y), loose, insideOther, allLayers);
}

bool selectedShapeAt(const TEditor &editor, float x, float y, TQN_Path *&shape) {
  // The inside pass runs only when the first finds nothing, so an unselected outline under the
  // pixel prevents it. `shape` is written only on success.
  std::vector<TQN_Path *> hits = shapesAtScreenPoint(editor, editor.doc().PathList(), true, x, y, false, false, true);
  if (hits.empty()) hits = shapesAtScreenPoint(editor, editor.doc().PathList(), true, x, y, false, true, true);
  for (TQN_Path *hit : hits) {
    if (hit->FSelected) {
      shape = hit;
      return true;
    }
  }
  return false;
}

bool shapeOnOtherLayerAt(const TEditor &editor, float x, float y, TQN_Path *&shape) {
  std::vector<TQN_Path *> hits = shapesAtScreenPoint(editor, editor.doc().PathList(), false, x, y, false, false, true);
  if (hits.empty()) hits = shapesAtScreenPoint(editor, editor.doc().PathList(), false, x, y, false, true, true);
  for (TQN_Path *hit : hits) {
    if (hit->FLayerID != editor.activeLayer()) {
      shape = hit;
      return true;
    }
  }
  return false;
}

bool lineEndpointAt(const TEditor &editor, const TQN_Path *shape, float x, float y, TPointF &point) {
  if (!shape) return false;
  if (!shape->isKind(TShapeKind::Line) && !shape->isKind(TShapeKind::Bezier) && !shape->isKind(TShapeKind::Arc))
    return false;
  const TPointF pointer{x, y};
  for (TPointF end : {shape->StartPt(), shape->EndPt()}) {
    if (calcDistance(realToVirtual(editor.view(), end), pointer) <= kLineEndTolerancePx) {
      // The caller gets the exact end in millimetres, not the pointer position.
      point = end;
      return true;
    }
  }
  return false;
}

TQN_Path *findHoleNear(const TEditor &editor, TPointF point, float distance) {
  return THoleFinder(editor).findHoleNear(point, distance);
}

TQN_Path *holeAtScreenPoint(const TEditor &editor, float x, float y, float distance) {
  return findHoleNear(editor, virtualToRealXY(editor, x, y), distance);
}

}  // namespace quillon
