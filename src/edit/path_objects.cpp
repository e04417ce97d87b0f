#include "edit/path_objects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

#include "model/intersection.h"
#include "model/path_text.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/shape_pieces.h"
#include "platform/input.h"
#include "platform/number_text.h"
#include "platform/path_data.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/new_shapes.h"
#include "shell/selection.h"
#include "shell/throttle.h"
#include "shell/undo.h"
#include "construct/radial_repeat.h"
#include "tools/dragging.h"

namespace quillon {

namespace {

// Two chain ends meet when they lie less than this apart (mm).
constexpr float kJoinDistance = 0.2f;

// LINE, BEZIER or ARC: the kinds a chain is made of. Dimension lines take no part.
bool isChainable(const TQN_Path &shape) {
  return (shape.isKind(TShapeKind::Line) || shape.isKind(TShapeKind::Bezier) || shape.isKind(TShapeKind::Arc)) &&
         !shape.FIsDimensionLine;
}

bool contains(const std::vector<TQN_Path *> &list, const TQN_Path *shape) {
  return std::find(list.begin(), list.end(), shape) != list.end();
}

// Walks back from `current` to the first shape of its chain within `list`, over shapes
// of the same stroke not yet visited; a shape met the wrong way round is reversed.
TQN_Path *findChainStartForPath(TQN_Path *current, const std::vector<TQN_Path *> &list,
                                std::vector<TQN_Path *> &visited) {
  while (isChainable(*current)) {
    TQN_Path *before = nullptr;
    for (TQN_Path *x : list) {
      if (!isChainable(*x) || contains(visited, x) || !hasSameStroke(*x, *current)) continue;
      if (calcDistance(x->StartPt(), current->StartPt()) < kJoinDistance ||
          calcDistance(x->EndPt(), current->StartPt()) < kJoinDistance) {
        before = x;
        break;
      }
    }
    if (!before) break;
    if (calcDistance(before->EndPt(), current->StartPt()) > calcDistance(before->StartPt(), current->StartPt()))
      before->reversePath();
    visited.push_back(before);
    current = before;
  }
  return current;
}

// The shape of `list` that goes on from the end of `current` (reversed when it meets it
// with its end), or none. The stroke is not compared here.
TQN_Path *findNextForPath(const TQN_Path *current, const std::vector<TQN_Path *> &list) {
  if (!isChainable(*current)) return nullptr;
  for (TQN_Path *x : list) {
    if (x == current || !isChainable(*x)) continue;
    const float toStart = calcDistance(x->StartPt(), current->EndPt());
    const float toEnd = calcDistance(x->EndPt(), current->EndPt());
    if (toStart < kJoinDistance || toEnd < kJoinDistance) {
      if (toStart > toEnd) x->reversePath();
      return x;
    }
  }
  return nullptr;
}

// The selection split into the lists whose shapes may chain: one per group, in the order
// of the document's groups, then the ungrouped shapes.
std::vector<std::vector<TQN_Path *>> chainLists(const TEditor &editor, std::vector<TQN_Path *> shapes) {
  const TShapeList &doc = editor.doc().PathList();
  std::vector<std::vector<TQN_Path *>> lists;
  for (int group : getGroupIDs(std::vector<TQN_Path *>(doc.begin(), doc.end()))) {
    std::vector<TQN_Path *> members;
    std::erase_if(shapes, [&](TQN_Path *s) {
      if (s->FGroupID != group) return false;
      members.push_back(s);
      return true;
    });
    if (!members.empty()) lists.push_back(std::move(members));
  }
  lists.push_back(std::move(shapes));
  return lists;
}

// Two points of path data that stand for one point: each coordinate within one step of
// the path text's fourth decimal and four steps of a single at its size. A sub-path that
// ends on its start is written with both rounded to four decimals and read back as
// singles, so far from the origin its last point may differ from its start in the last
// place.
bool sameStoredPoint(TPointF a, TPointF b) {
  const auto same = [](float u, float v) {
    const float size = std::max(std::fabs(u), std::fabs(v));
    const float singleStep = std::nextafter(size, std::numeric_limits<float>::infinity()) - size;
    return std::fabs(u - v) <= 1e-4f + 4.0f * singleStep;
  };
  return same(a.X, b.X) && same(a.Y, b.Y);
}

std::unique_ptr<TQN_Path> convertSelection(TEditor &editor, bool keepSources) {
  if (isThrottled(editor, QStringLiteral("F9"), 400)) return nullptr;
  std::vector<TQN_Path *> shapes = getSelectedPaths(editor, false, true);
  if (shapes.empty()) return nullptr;
  deselectAll(editor);
  std::vector<TQN_Path *> turned;
  const std::string text = chainedPathText(editor, shapes, true, keepSources ? &turned : nullptr);
  if (text.empty()) return nullptr;
  std::unique_ptr<TQN_Path> object = newPathObject(editor, text, false);

  // Kept sources that ran against their chain are turned round in the drawing too, so
  // that they run the way the new object does; a turned member of a radial repeat takes
  // its copies with it.
  for (TQN_Path *s : turned) {
    editor.modify(s, [](TQN_Path &shape) { shape.reversePath(); });
    if (s->FMandalaID > 0) syncMandalaCopies(editor, *s, true);
  }

  if (!keepSources) {
    std::vector<int> radialRepeats;
    std::vector<TQN_Path *> plain;
    for (TQN_Path *s : shapes) {
      if (s->FMandalaID == 0)
        plain.push_back(s);
      else if (std::find(radialRepeats.begin(), radialRepeats.end(), s->FMandalaID) == radialRepeats.end())
        radialRepeats.push_back(s->FMandalaID);
    }
    editor.doc().remove(plain);
    for (int id : radialRepeats) deleteMandalaMembers(editor, id);
  }
  object->resetBoundary();
  object->getBoundary(true);
  object->SetSelected(true);
  return object;
}

// Places the new object: in radial-repeat mode as its turned copies in every section (the
// object itself goes), otherwise as it is on the active layer.
void finishConversion(TEditor &editor, std::unique_ptr<TQN_Path> object) {
  if (!object) return;
  if (editor.display().IsRadialRepeatMode)
    createMandalaShapeCopies(editor, *object, false, false);
  else
    editor.doc().add(std::move(object), editor.activeLayer());
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

}  // namespace

std::string chainedPathText(const TEditor &editor, std::vector<TQN_Path *> &shapes, bool closeNear,
                            std::vector<TQN_Path *> *turned) {
  std::vector<std::vector<TQN_Path *>> lists = chainLists(editor, shapes);
  shapes.clear();
  // The chains are found among copies, which the search may turn round; the caller's
  // shapes keep their direction. `originalOf` leads back to them.
  std::vector<std::unique_ptr<TQN_Path>> copies;
  std::unordered_map<const TQN_Path *, TQN_Path *> originalOf;
  for (std::vector<TQN_Path *> &list : lists)
    for (TQN_Path *&s : list) {
      copies.emplace_back(s->createCopy());
      originalOf.emplace(copies.back().get(), s);
      s = copies.back().get();
    }

  std::vector<std::string> subPaths;
  for (std::vector<TQN_Path *> &list : lists) {
    TQN_Path *previous = nullptr, *next = nullptr;
    std::string chain;
    TPointF chainStart;
    while (!list.empty()) {
      TQN_Path *current = next;
      if (!current) {
        current = list.front();
        if (current->isKind(TShapeKind::Other) || current->FIsDimensionLine) {
          list.erase(list.begin());
          continue;
        }
        std::vector<TQN_Path *> visited{current};
        current = findChainStartForPath(current, list, visited);
        chainStart = current->StartPt();
      }
      next = findNextForPath(current, list);

      if ((!previous && !next) || !(isChainable(*current) || current->isKind(TShapeKind::Ellipse))) {
        subPaths.push_back(shapeToPathString(*current, false, closeNear));
      } else {
        chain += shapeToPathString(*current, previous != nullptr, closeNear);
        if (next) {
          previous = current;
        } else {
          if (closeNear && calcDistance(chainStart, current->EndPt()) < kJoinDistance) chain += 'z';
          subPaths.push_back(std::move(chain));
          chain.clear();
          previous = nullptr;
        }
      }
      list.erase(std::find(list.begin(), list.end(), current));
      shapes.push_back(originalOf.at(current));
    }
  }
  // A copy that differs from its shape was turned round an odd number of times.
  if (turned)
    for (const std::unique_ptr<TQN_Path> &copy : copies) {
      TQN_Path *original = originalOf.at(copy.get());
      if (!copy->sameContent(*original)) turned->push_back(original);
    }
  return joinSubPaths(subPaths);
}

std::unique_ptr<TQN_Path> convertSelectionToPathObject(TEditor &editor, std::vector<TQN_Path *> &shapes,
                                                       bool moveToOrigin, bool closeNear) {
  const std::string text = chainedPathText(editor, shapes, closeNear);
  if (text.empty()) return nullptr;
  return newPathObject(editor, text, moveToOrigin);
}

void actConvertToPathExecute(TEditor &editor) {
  finishConversion(editor, convertSelection(editor, hasShift(editor.pointer().FLastShiftState)));
}

void actConvertACopyToPathExecute(TEditor &editor) { finishConversion(editor, convertSelection(editor, true)); }

void pathDataToShapes(TEditor &editor, const TPathData &data, std::vector<std::unique_ptr<TQN_Path>> &out,
                      int groupId, float scale) {
  const auto scaled = [scale](TPointF p) { return TPointF(p.X * scale, p.Y * scale); };
  const auto append = [&](auto draw) {
    std::unique_ptr<TQN_Path> shape(newShapeWithCurrentPen(editor));
    draw(*shape);
    shape->FGroupID = groupId;
    out.push_back(std::move(shape));
  };
  TPointF current, subPathStart;
  for (int i = 0; i < data.Count(); ++i) {
    const TPathPoint &e = data[i];
    switch (e.Kind) {
      case TPathPointKind::MoveTo:
        current = subPathStart = scaled(e.Point);
        break;
      case TPathPointKind::LineTo: {
        const TPointF to = scaled(e.Point);
        append([&](TQN_Path &s) { s.drawLinePath(current, to); });
        current = to;
        break;
      }
      case TPathPointKind::CurveTo: {
        if (i + 2 >= data.Count()) return;  // a cubic step needs its three points
        const TPointF cp1 = scaled(e.Point), cp2 = scaled(data[i + 1].Point), to = scaled(data[i + 2].Point);
        append([&](TQN_Path &s) { s.drawBezierPath(current, cp1, cp2, to); });
        current = to;
        i += 2;
        break;
      }
      case TPathPointKind::Close:
        // The closing side is a shape of its own unless the sub-path already ends on its
        // start, to the precision its points are kept in.
        if (!sameStoredPoint(current, subPathStart)) {
          append([&](TQN_Path &s) { s.drawLinePath(current, subPathStart); });
          current = subPathStart;
        }
        break;
    }
  }
}

void actSeparateTemplateIntoShapesExecute(TEditor &editor) {
  if (isThrottled(editor, QStringLiteral("F8"), 400)) return;
  std::vector<int> handledRepeats;
  int separated = 0;
  for (TQN_Path *shape : getSelectedPaths(editor, true, true)) {
    // A whole radial repeat may have gone with an earlier object.
    if (!editor.doc().contains(shape) || !shape->isKind(TShapeKind::Other)) continue;
    std::vector<std::unique_ptr<TQN_Path>> made;
    const int repeat = shape->FMandalaID;
    if (repeat < 1) {
      const std::unique_ptr<TQN_Path> object = editor.doc().take(shape);
      pathDataToShapes(editor, object->Data(), made, 0, 1.0f);
    } else if (std::find(handledRepeats.begin(), handledRepeats.end(), repeat) != handledRepeats.end()) {
      continue;
    } else {
      pathDataToShapes(editor, shape->Data(), made, 0, 1.0f);
      handledRepeats.push_back(repeat);
      deleteMandalaMembers(editor, repeat);
    }
    // In radial-repeat mode each new shape is the source of a new repeat.
    for (std::unique_ptr<TQN_Path> &s : made) {
      if (editor.display().IsRadialRepeatMode) {
        addAsNewRadialRepeat(editor, std::move(s));
        continue;
      }
      s->SetSelected(true);
      editor.addShape(std::move(s), editor.activeLayer());
    }
    ++separated;
  }
  if (separated == 0) return;
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void actConvertArcToBezierExecute(TEditor &editor) {
  int converted = 0;
  for (TQN_Path *arc : getSelectedPaths(editor, true, true)) {
    if (!arc->isKind(TShapeKind::Arc)) continue;
    ++converted;
    if (!(std::fabs(arc->SweepAngle()) > 90.0f)) {
      editor.modify(arc, [](TQN_Path &shape) { shape.convertArcToBezier(); });
      continue;
    }
    std::vector<std::unique_ptr<TQN_Path>> pieces;
    editor.modify(arc, [&](TQN_Path &shape) {
      for (TQN_Path *piece : shape.splitArc()) pieces.emplace_back(piece);
      shape.convertArcToBezier();
    });
    // The pieces are copies of the arc: each gets an ID and a GUID of its own, and stays
    // on the arc's layer.
    for (std::unique_ptr<TQN_Path> &piece : pieces) {
      piece->updateId(editor.doc().PathList().getNextID());
      piece->FGUID = TGUID::newGuid();
      piece->convertArcToBezier();
      const int layer = arc->FLayerID;
      editor.addShape(std::move(piece), layer);
    }
  }
  if (converted == 0) return;
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

}  // namespace quillon
