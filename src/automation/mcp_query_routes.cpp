// The query routes: the shapes with their outlines, the intersection list, the route
// network's search between two points, the document totals, one shape by id, the
// drawing-check warnings and the host shape of every stitching hole. Only the check
// leaves a trace (its fresh warning list); none takes an undo snapshot or refreshes the
// canvas.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "automation/mcp_routes.h"
#include "edit/drawing_check.h"
#include "model/intersection.h"
#include "model/route_network.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "platform/json_text.h"
#include "platform/number_text.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "stitching/hole_queries.h"
#include "stitching/sewing_order.h"

namespace quillon {

namespace {

TJson number(float value) { return TJson(static_cast<double>(value)); }

// A little wider than the distance at which a joint has a point (0.05 mm).
constexpr float kJointEndMargin = 0.06f;

// One object per outline point: {"kind","x","y"}.
TJson outlineJson(const TQN_Path &shape) {
  TJson data = TJson::array();
  for (const TPathPoint &p : shape.Data().Points()) {
    TJson point = TJson::object();
    point["kind"] = mcpPathCommandLetter(p.Kind);
    point["x"] = number(p.Point.X);
    point["y"] = number(p.Point.Y);
    data.push_back(std::move(point));
  }
  return data;
}

// The path object of GET /paths. Members are read in their order: the centre of a free
// outline is found by a boundary pass that also stores its start and end points, which
// are written before it.
TJson pathJson(TQN_Path &s) {
  TJson o = TJson::object();
  o["id"] = s.ID();
  o["shapeType"] = s.kindName().toStdString();
  o["paletteIdx"] = s.FPalletIndex + 1;
  o["layerId"] = s.FLayerID;
  o["startPt"] = mcpPointJson(s.StartPt());
  o["endPt"] = mcpPointJson(s.EndPt());
  o["center"] = mcpPointJson(s.centerPoint());
  o["width"] = number(s.Width());
  o["height"] = number(s.Height());
  o["rotation"] = number(s.Rotation());
  o["isFreeAngle"] = s.FIsFreeAngle;
  if (s.isKind(TShapeKind::Hole)) {
    o["prevStitchID"] = s.FPrevStitchID;
    o["nextStitchID"] = s.FNextStitchID;
    if (!s.FThreadCode.isEmpty()) o["threadCode"] = s.FThreadCode.toStdString();
  }
  o["data"] = outlineJson(s);
  return o;
}

// The shape object of GET /shapes/{id}.
TJson shapeJson(TQN_Path &s) {
  TJson o = TJson::object();
  o["id"] = s.ID();
  o["shapeType"] = s.kindName().toStdString();
  o["paletteIdx"] = s.FPalletIndex + 1;
  o["layerId"] = s.FLayerID;
  o["selected"] = s.FSelected;
  o["startPt"] = mcpPointJson(s.StartPt());
  o["endPt"] = mcpPointJson(s.EndPt());
  o["center"] = mcpPointJson(s.centerPoint());
  const TRectF box = s.getBoundary(false);
  TJson bbox = TJson::object();
  bbox["x"] = number(box.Left);
  bbox["y"] = number(box.Top);
  bbox["width"] = number(box.width());
  bbox["height"] = number(box.height());
  o["bbox"] = std::move(bbox);
  o["rotation"] = number(s.Rotation());
  o["isFreeAngle"] = s.FIsFreeAngle;
  o["length"] = number(s.calcTotalLength());
  o["prevStitchID"] = s.FPrevStitchID;
  o["nextStitchID"] = s.FNextStitchID;
  const bool bezier = s.isKind(TShapeKind::Bezier);
  o["bezierCp1"] = bezier ? mcpPointJson(s.BezierCp1()) : TJson(nullptr);
  o["bezierCp2"] = bezier ? mcpPointJson(s.BezierCp2()) : TJson(nullptr);
  o["data"] = outlineJson(s);
  return o;
}

TJson shapeIdOrNull(const TQN_Path *shape) { return shape ? TJson(shape->ID()) : TJson(nullptr); }

// The reply of POST /ruler, written straight as text: on a large connected drawing it
// lists hundreds of thousands of vertices and joints.
void appendPoint(std::string &out, TPointF p) {
  out += "{\"x\":";
  appendJsonNumber(out, p.X);
  out += ",\"y\":";
  appendJsonNumber(out, p.Y);
  out += '}';
}

void appendIndexOrNull(std::string &out, int index) { out += index >= 0 ? std::to_string(index) : "null"; }

void appendBoolean(std::string &out, bool value) { out += value ? "true" : "false"; }

// The vertices of a network by the 1 mm cells their points lie in, so that the vertices
// near a point are found without looking at all of them (a point's margin mostly lies in
// one cell).
class TVertexCells {
 public:
  explicit TVertexCells(const TVertexNetwork &network) {
    FByCell.reserve(static_cast<std::size_t>(network.Count()));
    for (int i = 0; i < network.Count(); ++i) {
      const TPointF p = network[i]->FPoint;
      std::int32_t x = 0, y = 0;
      if (cellOf(p, x, y))
        FByCell.emplace_back(keyOf(x, y), i);
      else if (std::isfinite(p.X) && std::isfinite(p.Y))
        FFar.push_back(i);  // a point that is not a number is near no point
    }
    std::sort(FByCell.begin(), FByCell.end());
  }

  // The positions, ascending and each once, of the vertices within kJointEndMargin of the
  // points on both axes (and maybe a few more).
  void near(const TPointF (&points)[2], std::vector<int> &out) const {
    out = FFar;
    for (const TPointF p : points) {
      std::int32_t x = 0, y = 0;
      if (!cellOf(p, x, y)) continue;  // only far vertices can be near it
      const std::int32_t y0 = cell(double(p.Y) - kJointEndMargin), y1 = cell(double(p.Y) + kJointEndMargin);
      for (x = cell(double(p.X) - kJointEndMargin); x <= cell(double(p.X) + kJointEndMargin); ++x) {
        const std::uint64_t last = keyOf(x, y1);
        auto it = std::lower_bound(FByCell.begin(), FByCell.end(), std::make_pair(keyOf(x, y0), -1));
        for (; it != FByCell.end() && it->first <= last; ++it) out.push_back(it->second);
      }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

 private:
  static std::int32_t cell(double v) { return static_cast<std::int32_t>(std::floor(v)); }
  // Floats beyond this are 8 or more apart, so a point near one is the same float; the
  // cells within it fit in 32 bits.
  static bool cellOf(TPointF p, std::int32_t &x, std::int32_t &y) {
    constexpr double kReach = 1e8;
    if (!(std::fabs(p.X) <= kReach && std::fabs(p.Y) <= kReach)) return false;
    x = cell(p.X);
    y = cell(p.Y);
    return true;
  }
  // Ordered by x, then y: the cells of one column lie together.
  static std::uint64_t keyOf(std::int32_t x, std::int32_t y) {
    return (std::uint64_t(std::uint32_t(x) ^ 0x80000000u) << 32) | (std::uint32_t(y) ^ 0x80000000u);
  }

  std::vector<std::pair<std::uint64_t, int>> FByCell;  // (cell, position), in that order
  std::vector<int> FFar;                                // finite points beyond the cells
};

// The position of a vertex or a joint in the network's list, or -1 for one it does not hold.
int vertexIndex(const TVertexNetwork &network, const TRouteVertex *v) {
  const auto count = static_cast<std::size_t>(network.Count());
  return v && v->FOrder < count && network[static_cast<int>(v->FOrder)] == v ? static_cast<int>(v->FOrder) : -1;
}
int jointIndex(const TVertexNetwork &network, const TJointInfo *j) {
  const auto &joints = network.Joints();
  return j && j->FOrder < joints.size() && joints[j->FOrder].get() == j ? static_cast<int>(j->FOrder) : -1;
}

void appendVertex(std::string &out, const TVertexNetwork &network, int i) {
  const TRouteVertex *v = network[i];
  out += "{\"idx\":" + std::to_string(i) + ",\"point\":";
  appendPoint(out, v->FPoint);
  out += ",\"minDist\":";
  appendJsonNumber(out, v->FMinDist);
  out += ",\"minDistJointIdx\":";
  appendIndexOrNull(out, jointIndex(network, v->FMinDistJoint));
  out += ",\"minDistFromVertexIdx\":";
  appendIndexOrNull(out, vertexIndex(network, v->FMinDistFromVertex));
  out += ",\"isStart\":";
  appendBoolean(out, v == network.StartVertex());
  out += ",\"isEnd\":";
  appendBoolean(out, v == network.EndVertex());
  out += '}';
}

// A joint with its shape, its length and its ends: the first vertex (in creation order) it
// has as an end on its own shape, then the next such vertex at another point.
void appendJoint(std::string &out, const TVertexNetwork &network, std::size_t j, const TVertexCells &cells,
                 std::vector<int> &near) {
  const TJointInfo &joint = *network.Joints()[j];
  cells.near({joint.FPoints[0].FPoint, joint.FPoints[1].FPoint}, near);
  const TRouteVertex *first = nullptr;
  const TRouteVertex *second = nullptr;
  for (std::size_t k = 0; k < near.size() && !second; ++k) {
    const TRouteVertex *v = network[near[k]];
    if (!joint.hasPoint(joint.FPath, v->FPoint)) continue;
    if (!first)
      first = v;
    else if (v->FPoint.X != first->FPoint.X || v->FPoint.Y != first->FPoint.Y)
      second = v;
  }
  out += "{\"idx\":" + std::to_string(j) + ",\"pathId\":";
  out += joint.FPath ? std::to_string(joint.FPath->ID()) : "null";
  out += ",\"fLength\":";
  appendJsonNumber(out, joint.FLength);
  out += ",\"pt0\":";
  if (first)
    appendPoint(out, first->FPoint);
  else
    out += "null";
  out += ",\"pt1\":";
  if (second)
    appendPoint(out, second->FPoint);
  else
    out += "null";
  out += '}';
}

// The reply of POST /ruler over a network whose search has run.
std::string rulerReplyText(const TVertexNetwork &network, TPointF rp1, TPointF rp2, bool connected) {
  std::string out = "{\"rp1\":";
  appendPoint(out, rp1);
  out += ",\"rp2\":";
  appendPoint(out, rp2);
  out += ",\"connected\":";
  appendBoolean(out, connected);
  out += ",\"totalDistance\":";
  if (network.EndVertex())
    appendJsonNumber(out, network.EndVertex()->FMinDist);
  else
    out += "null";
  out += ",\"vertices\":[";
  for (int i = 0; i < network.Count(); ++i) {
    if (i > 0) out += ',';
    appendVertex(out, network, i);
  }
  out += "],\"joints\":[";
  const TVertexCells cells(network);
  std::vector<int> near;
  for (std::size_t j = 0; j < network.Joints().size(); ++j) {
    if (j > 0) out += ',';
    appendJoint(out, network, j, cells, near);
  }
  // From the end vertex back to the start vertex.
  out += "],\"routeChain\":[";
  const TRouteVertex *v = network.EndVertex();
  for (int written = 0; v && written < 1000; ++written) {
    if (written > 0) out += ',';
    appendIndexOrNull(out, vertexIndex(network, v));
    if (v == network.StartVertex()) break;
    v = v->FMinDistFromVertex;
  }
  out += "]}";
  return out;
}

}  // namespace

std::string mcpGetPaths(TEditor &editor, const TMcpRequest &) {
  TJson paths = TJson::array();
  for (TQN_Path *s : editor.doc().PathList()) paths.push_back(pathJson(*s));
  const std::size_t count = paths.size();
  TJson root = TJson::object();
  root["paths"] = std::move(paths);
  root["count"] = count;
  return writeJsonText(root);
}

std::string mcpGetIntersections(TEditor &editor, const TMcpRequest &) {
  TJson list = TJson::array();
  for (const TIntersection *ict : editor.doc().intersections()) {
    TJson o = TJson::object();
    o["point"] = mcpPointJson(ict->FPoint);
    o["path1Id"] = shapeIdOrNull(ict->FPath1);
    o["path2Id"] = shapeIdOrNull(ict->FPath2);
    list.push_back(std::move(o));
  }
  TJson root = TJson::object();
  const std::size_t count = list.size();
  root["intersections"] = std::move(list);
  root["count"] = count;
  return writeJsonText(root);
}

namespace {

// The shapes and intersection records of the drawing as they were when it was taken, in
// copies of their own, so that a network can be built over them on another thread while
// the document goes on changing. The records' shapes are the copies.
class TDrawingCopy {
 public:
  explicit TDrawingCopy(const TDocument &doc) {
    const TShapeList &list = doc.PathList();
    FShapes.reserve(static_cast<std::size_t>(list.Count()));
    std::vector<TQN_Path *> shapes;
    shapes.reserve(FShapes.size());
    std::unordered_map<const TQN_Path *, TQN_Path *> copyOf;
    copyOf.reserve(static_cast<std::size_t>(list.Count()));
    for (const TQN_Path *shape : list) {
      FShapes.emplace_back(shape->createCopy());
      shapes.push_back(FShapes.back().get());
      copyOf.emplace(shape, FShapes.back().get());
    }
    FList = TShapeList::borrowing(list, shapes);
    // A record whose shape is not in the list (there should be none) keeps no shape. Records
    // come in runs that share a shape, so the last answer for each side is kept.
    struct TLast {
      const TQN_Path *Shape = nullptr;
      TQN_Path *Copy = nullptr;
    };
    const auto copied = [&copyOf](const TQN_Path *shape, TLast &last) -> TQN_Path * {
      if (shape != last.Shape || last.Copy == nullptr) {
        const auto it = copyOf.find(shape);
        last = {shape, it != copyOf.end() ? it->second : nullptr};
      }
      return last.Copy;
    };
    TLast last1, last2;
    FRecords.reserve(static_cast<std::size_t>(doc.intersections().Count()));
    for (const TIntersection *record : doc.intersections()) {
      FRecords.push_back(*record);
      FRecords.back().FPath1 = copied(record->FPath1, last1);
      FRecords.back().FPath2 = copied(record->FPath2, last2);
    }
    FRecordList.reserve(FRecords.size());
    for (TIntersection &record : FRecords) FRecordList.push_back(&record);
  }

  const TShapeList &PathList() const { return *FList; }
  const std::vector<TIntersection *> &Records() const { return FRecordList; }

 private:
  std::vector<std::unique_ptr<TQN_Path>> FShapes;
  std::unique_ptr<TShapeList> FList;  // lends FShapes
  std::vector<TIntersection> FRecords;
  std::vector<TIntersection *> FRecordList;
};

}  // namespace

TMcpWork mcpPrepareRuler(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return [] { return mcpErrorReply(kMcpInvalidJsonBody); };
  if (auto refusal = mcpCheckLimits(*body, {{"x1", kMcpMaxCoordinate},
                                            {"y1", kMcpMaxCoordinate},
                                            {"x2", kMcpMaxCoordinate},
                                            {"y2", kMcpMaxCoordinate}}))
    return [refusal = *refusal] { return mcpErrorReply(refusal); };
  const TPointF rp1{mcpRequiredFloat(*body, "x1"), mcpRequiredFloat(*body, "y1")};
  const TPointF rp2{mcpRequiredFloat(*body, "x2"), mcpRequiredFloat(*body, "y2")};

  // A whole network of a large drawing takes long to build and list;
  // the copy takes a few milliseconds of the UI thread, and the rest runs on the caller's.
  auto drawing = std::make_shared<const TDrawingCopy>(editor.doc());
  return [drawing, rp1, rp2]() -> TMcpText {
    TVertexNetwork network(drawing->PathList(), drawing->Records());
    const bool connected = network.dpConnect(rp1, rp2);
    return rulerReplyText(network, rp1, rp2, connected);
  };
}

std::string mcpRuler(TEditor &editor, const TMcpRequest &request) {
  return mcpPrepareRuler(editor, request)().joined();
}

std::string mcpGetDoc(TEditor &editor, const TMcpRequest &) {
  const TShapeList &doc = editor.doc().PathList();
  constexpr float kFar = std::numeric_limits<float>::max();
  float xMin = kFar, yMin = kFar, xMax = -kFar, yMax = -kFar;
  bool any = false;
  for (TQN_Path *s : doc) {
    const TRectF r = s->getBoundary(false);
    if (!(r.width() + r.height() > 0.0f)) continue;
    any = true;
    if (r.Left < xMin) xMin = r.Left;
    if (r.Top < yMin) yMin = r.Top;
    if (r.Right > xMax) xMax = r.Right;
    if (r.Bottom > yMax) yMax = r.Bottom;
  }
  TJson root = TJson::object();
  root["shapeCount"] = doc.Count();
  root["layerCount"] = doc.Layers().size();
  root["paletteCount"] = editor.pen().FPalletList.size();
  root["activePaletteIdx"] = getCurrentPaletteIndex(editor.pen()) + 1;
  root["activeLayerId"] = editor.activeLayer();
  if (any) {
    TJson bbox = TJson::object();
    bbox["xMin"] = number(xMin);
    bbox["yMin"] = number(yMin);
    bbox["xMax"] = number(xMax);
    bbox["yMax"] = number(yMax);
    root["bbox"] = std::move(bbox);
  } else {
    root["bbox"] = nullptr;
  }
  return writeJsonText(root);
}

std::string mcpGetShape(TEditor &editor, const TMcpRequest &request) {
  const int id = mcpIdFromPath(request.Path);
  if (id < 0) return mcpErrorReply("invalid id");
  TQN_Path *shape = findShapeById(editor.doc().PathList(), id);
  if (!shape) return "{\"error\":\"shape not found\",\"id\":" + std::to_string(id) + "}";
  return writeJsonText(shapeJson(*shape));
}

std::string mcpLint(TEditor &editor, const TMcpRequest &) {
  runDrawingCheck(editor);
  TJson warnings = TJson::array();
  for (const TLintWarning &w : editor.drawingCheck().FLintWarnings) {
    TJson o = TJson::object();
    o["kind"] = drawingCheckKindName(w.Kind);
    o["x"] = number(w.Point.X);
    o["y"] = number(w.Point.Y);
    o["info"] = w.Info.toStdString();
    warnings.push_back(std::move(o));
  }
  TJson root = TJson::object();
  root["ok"] = true;
  root["count"] = warnings.size();
  root["warnings"] = std::move(warnings);
  return writeJsonText(root);
}

std::string mcpStitchHosts(TEditor &editor, const TMcpRequest &) {
  const std::vector<TQN_Path *> holes = allStitchingHoles(editor.doc().PathList());
  // Two passes: a hole between two nearly equally near hosts goes with the one most of
  // the holes chose.
  const std::vector<THolePlace> places = findHoleHosts(editor.doc().PathList(), holes);

  std::string reply = "{\"ok\":true,\"holes\":[";
  for (std::size_t i = 0; i < holes.size(); ++i) {
    if (i > 0) reply += ',';
    reply += "{\"id\":" + std::to_string(holes[i]->ID()) + ",\"host\":";
    if (const TQN_Path *host = places[i].Host)
      reply += std::to_string(host->ID()) + ",\"param\":" + formatFixed(places[i].Param, 4) + "}";
    else
      reply += "-1}";
  }
  reply += "]}";
  return reply;
}

}  // namespace quillon
