#include "stitching/stitch_tool.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "edit/closed_chains.h"
#include "edit/shape_geometry.h"
#include "model/draw_palette.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/route_network.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/input.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "stitching/hole_placement.h"
#include "stitching/loop_pricking.h"
#include "model/pricking_iron.h"
#include "stitching/route_pricking.h"
#include "stitching/stitch_state.h"
#include "tools/dragging.h"
#include "tools/hit_test.h"
#include "tools/snapping.h"
#include "tools/status_info.h"
#include "tools/tool_change.h"

namespace quillon {

namespace {

constexpr float kIntersectionPullPx = 10.0f;     // a click this near an intersection acts on it

// The pricking tab's pitch: the closeness and link distance of a press.
float pitchBoxValue(const TEditor &editor) { return editor.panel().FixedPitchLen; }

// The status line says why a click on a line, arc or curve found no loop to prick. The
// message is held, as the pointer's position that the button's release writes would
// otherwise replace it at once.
void showLoopBreak(TEditor &editor, const TClosedLoop &found) {
  const char *key = nullptr;
  switch (found.Break) {
    case TLoopBreak::OpenEnd: key = "loopOpenEnd"; break;
    case TLoopBreak::NoWayBack: key = "loopNoWayBack"; break;
    default: return;
  }
  showHeldMessage(editor, editor.tr(QString::fromLatin1(key))
                              .arg(FormatPoint(found.At.X, found.At.Y, editor.options().LengthFormatSettings)));
}

// A loop click at the pixel: the one shape under it (active layer) and its closed loop.
void prickLoopAt(TEditor &editor, float X, float Y) {
  const std::vector<TQN_Path *> hits =
      shapesAtScreenPoint(editor, editor.doc().PathList(), false, X, Y, true, false, false);
  if (hits.size() != 1) return;
  TQN_Path *shape = hits.front();
  std::vector<TQN_Path *> loop;
  TPointF start;
  if (shape->isKind(TShapeKind::Ellipse)) {
    TPointF second;
    shape->getFirstTwoPoints(start, second);
    loop = {shape};
  } else if (shape->isKind(TShapeKind::Line) || shape->isKind(TShapeKind::Bezier) ||
             shape->isKind(TShapeKind::Arc)) {
    const TClosedLoop found = findClosedLoop(editor.doc().PathList(), shape);
    if (found.Shapes.empty()) {
      showLoopBreak(editor, found);
      return;
    }
    loop = found.Shapes;
    start = shape->StartPt();
  } else if (shape->isKind(TShapeKind::Other)) {
    // An outline (an SVG imported without being taken apart) has no loop of lines and
    // curves to follow: the user is told why no hole came and how to take it apart.
    showHeldMessage(editor, editor.tr(QStringLiteral("prickOutlineNoHoles")));
    return;
  }
  if (loop.empty()) return;
  THolePlacer placer(editor, loopPrickingArea(loop, pitchBoxValue(editor)));
  if (!placer.Ready()) return;
  const TLoopPricking result = placeHolesOnLoop(placer, loop, start);
  // The pricking adds holes; the state stores only them when nothing else changed.
  commandFinishedAddingShapes(editor);
  switchToSelectTool(editor);
  showPrickedHoles(editor, result.Count, QStringLiteral("AutoPitch"), result.ActualPitch);
}

}  // namespace

void pressRange(const TEditor &editor, bool preview, int &first, int &last) {
  const TToolState &tool = editor.tool();
  const int blades = tool.FSelectedNumOfBlades;
  const int count = tool.FStitchingCount;
  if (blades <= 1) {
    if (preview) {
      first = last = count < 2 ? 0 : 1;
    } else {
      first = count <= 2 ? 0 : 1;
      last = 1;
    }
  } else if (preview ? count == 1 : count == 2) {
    first = 0;
    last = blades - 1;
  } else {
    first = 1;
    last = blades;
  }
  if (hasShift(editor.pointer().FLastShiftState) || tool.FSkipFirstStitch) ++first;
}

bool pressPrickingIron(TEditor &editor, TPointF RealPos, float pitch) {
  THolePlacer placer(editor);
  if (!placer.Ready()) return false;
  TToolState &tool = editor.tool();
  const float ironPitch = tool.FSelectedPrickingIron->Pitch;
  float angle = 0.0f;
  const TPointF from = tool.FStitchRealLastPos;
  const TPointF direction = unitDirectionAndAngle(from, RealPos, angle);
  int first = 0, last = 0;
  pressRange(editor, false, first, last);
  bool created = false;
  for (int i = first; i <= std::min(last, tool.FNextHoleCnt); ++i) {
    const TPointF position = from + direction * (float(i) * ironPitch);
    // A press has no line of its own: it takes a hole within half the pitch box's value.
    if (!placer.choose(position, pitch, pitch, nullptr).make()) continue;
    std::unique_ptr<TQN_Path> hole = placer.newHole(position, angle);
    linkToLastStitch(editor, *hole, pitch);
    placer.addHole(std::move(hole));
    tool.FStitchRealLastPos = position;
    created = true;
  }
  return created;
}

void placeStitchingHoles(TEditor &editor, float X, float Y) {
  TToolState &tool = editor.tool();
  TDocument &doc = editor.doc();
  TPointF P = editor.snap().FStickyExists ? editor.snap().FStickyPoint : virtualToRealXY(editor, X, Y, true);
  if (doc.intersections().Count() > 0) {
    const TPointF near = nearestIntersectionPoint(doc.intersections(), P);
    const float scale = editor.view().FScale > 0.0f ? editor.view().FScale : 1.0f;
    if (calcDistance(near, P) <= kIntersectionPullPx / scale) P = near;
  }
  TEdgeDraggingList edges = collectEdgeDragInfos(editor, P);
  // Edge records go on every way out (with them the pointer's snap points).
  struct TRelease {
    TEditor &Editor;
    TEdgeDraggingList &Edges;
    ~TRelease() { clearEdgeDragInfos(Editor, Edges); }
  } release{editor, edges};

  if (tool.FStitchingCount < 1 && edges.empty()) {
    prickLoopAt(editor, X, Y);
    return;
  }

  // The route network from the origin: a click on one of its vertices pricks the route.
  std::unique_ptr<TVertexNetwork> network;
  const TRouteVertex *vertex = nullptr;
  if (tool.FStitchingCount > 0) {
    network = std::make_unique<TVertexNetwork>(doc.PathList(), doc.intersections());
    network->dpConnect(tool.FStitchRealOrigin, P);
    vertex = network->GetVertex(P);
    if (!isOnStitchIntersection(doc.stitchIntersections(), P) && !vertex) return;
  }

  ++tool.FStitchingCount;
  if (tool.FStitchingCount == 1) {
    tool.FStitchRealOrigin = P;
    tool.FStitchRealLastPos = P;
    tool.FSkippedStartStitch = findHoleNear(editor, P, pitchBoxValue(editor) / 2.0f);
    tool.FSkipFirstStitch = tool.FSkippedStartStitch != nullptr;
  } else {
    if (tool.FSelectedNumOfBlades > 1 || tool.FStitchingCount > 2) tool.FSkipFirstStitch = false;
    if (vertex) {
      prickRouteToVertex(editor, *network, vertex, P);
      return;
    }
    if (pressPrickingIron(editor, P, pitchBoxValue(editor))) commandFinished(editor);
  }
  doc.clearStitchIntersections();
  updateIronReach(editor);
}

void stitchBetweenPoints(TEditor &editor, TPointF P1, TPointF P2) {
  const TPointF a = realToVirtual(editor.view(), P1);
  placeStitchingHoles(editor, a.X, a.Y);
  const TPointF b = realToVirtual(editor.view(), P2);
  placeStitchingHoles(editor, b.X, b.Y);
}

}  // namespace quillon
