// The construction routes: mirrored copies across a line, dividing ticks of a centre
// line, a perpendicular distance mark, a rounded corner between two lines, offsets of
// single shapes and of a connected chain, and the G1 and G2 smoothing of Bezier chains.
// Each uses the editor's own operation and reports the IDs of what it made.
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "automation/mcp_routes.h"
#include "edit/bezier_handles.h"
#include "edit/corner_rounding.h"
#include "edit/curve_chains.h"
#include "edit/mirror_flip.h"
#include "model/draw_palette.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/json_text.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/undo.h"
#include "stitching/chain_distribution.h"
#include "tools/mark_tools.h"
#include "tools/offset_builder.h"
#include "tools/offset_tool.h"

namespace quillon {

namespace {

// Corner radii and tick counts beyond these are mistakes of the sender (the tools' own
// boxes stop there too).
constexpr double kMaxRadius = 1000.0;
constexpr int kMaxDivisions = 1000;

// Gives JSON array text with the comma put before every element but the first: {4, 7} becomes
// [4,7] and an empty vector becomes [].
std::string idList(const std::vector<int> &ids) {
  std::string text = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + std::to_string(ids[i]);
  return text + "]";
}

std::string shapeNotFound(int id) { return R"({"error":"shape not found","id":)" + std::to_string(id) + "}"; }

// The IDs of the array member, in order; throws when it is not an array of integers.
std::vector<int> idsOf(const TJson &value, const char *name) {
  // A wrong type leaves by exception instead of a reply text, so callers need no check of their
  // own. The size is tested before any element is read, so an oversized list is turned down
  // without converting it.
  if (!value.is_array()) throw std::runtime_error(std::string(name) + " must be an array");
  if (value.size() > kMcpMaxIdCount) throw std::runtime_error(std::string(name) + " holds too many ids");
  // Order and duplicates are kept: [5,5] gives two entries, and a caller that looks shapes up from
  // the list gets the same pointer twice.
  std::vector<int> ids;
  for (const TJson &element : value) ids.push_back(mcpInteger(element, name));
  return ids;
}

// The refusal of a point member whose coordinates lie beyond the drawing's limits.
std::optional<std::string> checkPointMember(const TJson &body, const char *name) {
  const TJson *point = mcpMember(body, name);
  // An absent or non-object member passes here without a refusal. The offset routes test for
  // presence beforehand and read the point with mcpRequiredPoint afterwards, so this function only
  // judges the size of the coordinates.
  if (!point || !point->is_object()) return std::nullopt;
  if (auto refusal = mcpCheckLimits(*point, {{"x", kMcpMaxCoordinate}, {"y", kMcpMaxCoordinate}}))
    return std::string(name) + "." + *refusal;
  return std::nullopt;
}

// The 0-based line type a request asks for ("paletteIdx", 1-based); none when absent or
// below 1. One beyond the line types fails the request.
std::optional<int> requestedLineType(const TEditor &editor, const TJson &body) {
  const TJson *asked = mcpMember(body, "paletteIdx");
  if (!asked) return std::nullopt;
  // The request counts from 1 and the palette from 0: paletteIdx 1 gives index 0, while paletteIdx
  // 0 gives -1 and so counts as not asked for. The callers then fall back to the line type of the
  // shape being copied.
  const int index = mcpInteger(*asked, "paletteIdx") - 1;
  if (index < 0) return std::nullopt;
  // Negative values have already returned, so the cast to an unsigned type cannot wrap. With 8
  // line types, paletteIdx 8 gives index 7 and passes, and 9 gives index 8 and throws.
  if (std::size_t(index) >= editor.pen().FPalletList.size()) throw std::runtime_error("paletteIdx is out of range");
  return index;
}

// The shape takes the line type's index, colour, thickness and dash.
void applyLineType(const TEditor &editor, TQN_Path &shape, int index) {
  // The range is tested again because the index may come from a source shape instead of the
  // request. Both offset routes call this before any copy joins the document, so a throw here
  // leaves the drawing unchanged.
  if (index < 0 || std::size_t(index) >= editor.pen().FPalletList.size())
    throw std::runtime_error("line type " + std::to_string(index + 1) + " does not exist");
  const TDrawPallet &p = *editor.pen().FPalletList[std::size_t(index)];
  shape.FPalletIndex = index;
  shape.FColor = p.Color();
  shape.FThickness = p.FThickness;
  shape.FDash = p.FDash;
}

// A snapshot of the IDs in use. mcpChamfer takes it before rounding the corner and finds the new
// arc as the shape whose ID is missing from it, which does not depend on where in the list the arc
// lands.
std::set<int> documentIds(const TEditor &editor) {
  std::set<int> ids;
  for (const TQN_Path *s : editor.doc().PathList()) ids.insert(s->ID());
  return ids;
}

// The IDs of the shapes after position `from` of the document.
std::vector<int> idsAppendedSince(const TEditor &editor, int from) {
  // Works by position, so it holds only if new shapes go to the end of the list and nothing is
  // removed after `from` was counted. With 5 shapes before and 7 after, positions 5 and 6 are
  // reported; with no growth the result is empty.
  std::vector<int> ids;
  const TShapeList &list = editor.doc().PathList();
  for (int i = from; i < list.Count(); ++i) ids.push_back(list[i]->ID());
  return ids;
}

// A positive distance within the drawing's limits, or the refusal.
std::optional<std::string> checkDistance(const TJson &body) {
  if (auto refusal = mcpCheckLimits(body, {{"distanceMm", kMcpMaxLength}})) return refusal;
  // The comparison is negated so that NaN is refused as well as zero and negative values; a plain
  // test for <= 0 would let NaN through.
  if (!(mcpRequiredNumber(body, "distanceMm") > 0.0)) return std::string("distanceMm must be above 0");
  return std::nullopt;
}

// The copies join the layer with new IDs and their intersections; then curve ends are
// welded and one undo step taken when any was made. Returns their IDs in order.
std::vector<int> addOffsetCopies(TEditor &editor, std::vector<std::unique_ptr<TQN_Path>> &copies, int layer) {
  std::vector<int> created;
  for (auto &copy : copies) {
    copy->updateId(editor.doc().PathList().getNextID());
    // The move empties the unique_ptr, so from here on the shape is reached through the returned
    // pointer, not through `copy`.
    TQN_Path *added = editor.addShape(std::move(copy), layer);
    created.push_back(added->ID());
  }
  // Welding comes before commandFinished so that the moved curve ends belong to the same undo step
  // as the copies. When nothing was made, no step is taken and the canvas is left alone.
  if (!created.empty()) {
    weldCurveEnds(editor);
    commandFinished(editor);
    editor.ui().refreshCanvas();
  }
  return created;
}

// Serves both smoothing routes, which differ only in `g2`. shapeIds wins when both members are
// present and is used exactly in the order sent; a lone shapeId is instead grown into a chain by
// collectShapeChain. Every ID is resolved before smoothing starts, so an unknown one ends the
// request with the shapes untouched.
std::string smoothChainRoute(TEditor &editor, const TMcpRequest &request, bool g2) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  std::vector<TQN_Path *> chain;
  if (const TJson *ids = mcpMember(*body, "shapeIds")) {
    for (int id : idsOf(*ids, "shapeIds")) {
      TQN_Path *s = findShapeById(editor.doc().PathList(), id);
      if (!s) return shapeNotFound(id);
      chain.push_back(s);
    }
  } else if (const TJson *one = mcpMember(*body, "shapeId")) {
    const int id = mcpInteger(*one, "shapeId");
    TQN_Path *s = findShapeById(editor.doc().PathList(), id);
    if (!s) return shapeNotFound(id);
    chain = collectShapeChain(editor, s);
  } else {
    return mcpErrorReply("shapeId or shapeIds is required");
  }
  // An empty shapeIds array gets this far, since the loop above simply has nothing to do, and is
  // answered here before smoothChain is called.
  if (chain.empty()) return mcpOkFalseReply("no shapes in chain");
  return smoothReplyText(smoothChain(editor, chain, g2));
}

}  // namespace

// Resolves the axis and every shape before copying anything, so a bad ID cannot leave half the
// copies behind. The new IDs are then read from the tail of the shape list.
std::string mcpMirror(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  const TJson *axisId = mcpMember(*body, "axisId");
  if (!axisId) return mcpErrorReply("axisId is required");
  const int aid = mcpInteger(*axisId, "axisId");
  TQN_Path *axis = findShapeById(editor.doc().PathList(), aid);
  if (!axis) return R"({"error":"axis shape not found","id":)" + std::to_string(aid) + "}";
  if (!axis->isKind(TShapeKind::Line)) return mcpErrorReply("axis must be a LINE");
  const TJson *ids = mcpMember(*body, "shapeIds");
  // Only a missing member or an empty array is answered here. A value of another type, such as a
  // string, goes on to idsOf, which throws for it.
  if (!ids || (ids->is_array() && ids->empty())) return mcpErrorReply("shapeIds is required and must be non-empty");
  std::vector<TQN_Path *> shapes;
  for (int id : idsOf(*ids, "shapeIds")) {
    TQN_Path *s = findShapeById(editor.doc().PathList(), id);
    if (!s) return shapeNotFound(id);
    shapes.push_back(s);
  }
  // The count must be taken before the copies are made, because idsAppendedSince treats everything
  // from this position on as new.
  const int before = editor.doc().PathList().Count();
  mirrorCopyShapes(editor, shapes, *axis);
  const std::vector<int> created = idsAppendedSince(editor, before);
  // If no copy came out, the reply is still ok with an empty createdIds, but no undo step is taken
  // for a command that added nothing.
  if (!created.empty()) {
    commandFinished(editor);
    editor.ui().refreshCanvas();
  }
  return R"({"ok":true,"createdIds":)" + idList(created) + "}";
}

std::string mcpCenterLine(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  // Presence is checked for all five members first, so a request lacking any of them gets one
  // message that names the full set.
  for (const char *key : {"x1", "y1", "x2", "y2", "lengthMm"})
    if (!mcpMember(*body, key)) return mcpErrorReply("x1,y1,x2,y2,lengthMm are required");
  if (auto refusal = mcpCheckLimits(*body,
                                    {{"x1", kMcpMaxCoordinate}, {"y1", kMcpMaxCoordinate}, {"x2", kMcpMaxCoordinate},
                                     {"y2", kMcpMaxCoordinate}, {"lengthMm", kMcpMaxLength}},
                                    {"divisions"}))
    return mcpErrorReply(*refusal);
  const TPointF p1(mcpRequiredFloat(*body, "x1"), mcpRequiredFloat(*body, "y1"));
  const TPointF p2(mcpRequiredFloat(*body, "x2"), mcpRequiredFloat(*body, "y2"));
  const float length = mcpRequiredFloat(*body, "lengthMm");
  // Without a divisions member the value 1 is passed on. The upper limit is inclusive: 1000 is
  // accepted and 1001 is refused.
  int divisions = 1;
  if (const TJson *d = mcpMember(*body, "divisions")) divisions = mcpInteger(*d, "divisions");
  if (divisions > kMaxDivisions)
    return mcpErrorReply("divisions must be at most " + std::to_string(kMaxDivisions));
  bool drawEdges = true;
  if (const TJson *e = mcpMember(*body, "drawEdges")) {
    // Only a JSON boolean is taken; 1 or "true" throws instead of being converted. When the member
    // is absent, drawEdges stays true.
    if (!e->is_boolean()) throw std::runtime_error("drawEdges must be true or false");
    drawEdges = e->get<bool>();
  }
  const int before = editor.doc().PathList().Count();
  addDividingTicks(editor, p1, p2, length, divisions, drawEdges, false);
  editor.ui().refreshCanvas();
  return R"({"ok":true,"createdIds":)" + idList(idsAppendedSince(editor, before)) + "}";
}

std::string mcpDistanceMarking(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  for (const char *key : {"refShapeId", "x", "y"})
    if (!mcpMember(*body, key)) return mcpErrorReply("refShapeId,x,y are required");
  if (auto refusal = mcpCheckLimits(*body, {{"x", kMcpMaxCoordinate}, {"y", kMcpMaxCoordinate}}))
    return mcpErrorReply(*refusal);
  // The loop above has already found refShapeId, so the pointer dereferenced here is not null.
  const int id = mcpInteger(*mcpMember(*body, "refShapeId"), "refShapeId");
  TQN_Path *ref = findShapeById(editor.doc().PathList(), id);
  if (!ref) return R"({"error":"reference shape not found","id":)" + std::to_string(id) + "}";
  const TPointF at(mcpRequiredFloat(*body, "x"), mcpRequiredFloat(*body, "y"));
  TQN_Path *mark = placePerpendicularMark(editor, ref, at, false, nullptr);
  if (!mark) return mcpOkFalseReply("could not create marking line (point not on reference?)");
  // The flag is read once before commandFinished and once after it, so the reply shows whether
  // ending the command changed it. The two reads must stay on either side of that call, and `mark`
  // must still point to the shape afterwards.
  const bool atCreate = mark->FIsFreeAngle;
  commandFinished(editor);
  editor.ui().refreshCanvas();
  const bool afterSnapshot = mark->FIsFreeAngle;
  return R"({"ok":true,"id":)" + std::to_string(mark->ID()) + R"(,"atCreate":)" + (atCreate ? "true" : "false") +
         R"(,"afterSnapshot":)" + (afterSnapshot ? "true" : "false") + "}";
}

// Checks run from cheap to costly: members, radius, both shapes and their kinds, then whether the
// lines meet. filletLines runs only after all of them have passed, and its result is found by
// comparing IDs before and after.
std::string mcpChamfer(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  const TJson *j1 = mcpMember(*body, "lineId1"), *j2 = mcpMember(*body, "lineId2");
  if (!j1 || !j2) return mcpErrorReply("lineId1 and lineId2 are required");
  const int id1 = mcpInteger(*j1, "lineId1"), id2 = mcpInteger(*j2, "lineId2");
  // The radius used when radiusMm is absent. One that is sent must be above 0 and within
  // kMaxRadius.
  float radius = 5.0f;
  if (mcpMember(*body, "radiusMm")) {
    if (auto refusal = mcpCheckLimits(*body, {{"radiusMm", kMaxRadius}})) return mcpErrorReply(*refusal);
    radius = mcpRequiredFloat(*body, "radiusMm");
    if (!(radius > 0.0f)) return mcpErrorReply("radiusMm must be above 0");
  }
  TQN_Path *line1 = nullptr, *line2 = nullptr;
  // One pass looks for both IDs. The two tests are independent, not if/else, so equal IDs set both
  // pointers to the same shape, which is then refused below instead of being reported as not
  // found.
  for (TQN_Path *s : editor.doc().PathList()) {
    if (s->ID() == id1) line1 = s;
    if (s->ID() == id2) line2 = s;
  }
  if (!line1) return mcpOkFalseReply("lineId1 not found");
  if (!line2) return mcpOkFalseReply("lineId2 not found");
  if (!line1->isKind(TShapeKind::Line)) return mcpOkFalseReply("lineId1 is not a line");
  if (!line2->isKind(TShapeKind::Line)) return mcpOkFalseReply("lineId2 is not a line");
  if (line1 == line2) return mcpOkFalseReply("could not compute intersection point");
  {
    // The stored line parameters are brought up to date inside an edit naming the lines.
    TDocument::Edit edit = editor.beginEdit();
    // This must come before the crossing tests below, which are meant to work from current line
    // parameters. FClickedPoint is set to the middle of each line: a line from (0,0) to (10,4)
    // gets (5,2).
    for (TQN_Path *l : {line1, line2}) {
      edit.moved(l);
      l->calcLineParam();
      l->FClickedPoint = (l->StartPt() + l->EndPt()) * 0.5f;
    }
  }
  bool cross = false;
  // Only whether any record exists matters here; the corner itself comes from calcCrossPointWith.
  // The records belong to this function, so the loop runs to the end and deletes each one instead
  // of stopping at the first.
  for (TIntersection *record : calcPathIntersections(line1, line2, nullptr, false)) {
    cross = true;
    delete record;
  }
  if (!cross) return mcpOkFalseReply("lines do not intersect \u2014 cannot chamfer");
  TPointF corner;
  if (!line1->calcCrossPointWith(*line2, corner)) return mcpOkFalseReply("could not compute intersection point");
  // Taken just before filletLines, so that any ID missing from the set belongs to a shape the
  // rounding made.
  const std::set<int> before = documentIds(editor);
  filletLines(editor, line1, line2, radius, corner);
  for (const TQN_Path *s : editor.doc().PathList())
    if (!before.count(s->ID()))
      return R"({"ok":true,"arcId":)" + std::to_string(s->ID()) + R"(,"lineId1":)" + std::to_string(id1) +
             R"(,"lineId2":)" + std::to_string(id2) + "}";
  // Reached when the document holds no shape with a new ID after filletLines.
  return mcpOkFalseReply("chamfer produced no arc");
}

std::string mcpOffset(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  if (!mcpMember(*body, "distanceMm")) return mcpErrorReply("distanceMm is required");
  const TJson *dirJson = mcpMember(*body, "directionPoint");
  if (!dirJson) return mcpErrorReply("directionPoint is required");
  if (auto refusal = checkDistance(*body)) return mcpErrorReply(*refusal);
  if (auto refusal = checkPointMember(*body, "directionPoint")) return mcpErrorReply(*refusal);
  const float distance = mcpRequiredFloat(*body, "distanceMm");
  const TPointF dir = mcpRequiredPoint(*dirJson, "directionPoint");
  const std::optional<int> lineType = requestedLineType(editor, *body);
  const std::optional<int> layer = mcpLayerFromBody(editor, *body);
  if (!layer) return mcpUnknownLayerReply(*body);
  // Three cases: no shapeIds member leaves this unset and every shape is offset; a filled array
  // limits the work to those IDs; an empty array gives an empty set, which matches nothing. Being
  // a set, it drops duplicates, and the copies follow document order, not the order sent.
  std::optional<std::unordered_set<int>> wanted;
  if (const TJson *ids = mcpMember(*body, "shapeIds")) {
    const std::vector<int> list = idsOf(*ids, "shapeIds");
    wanted.emplace(list.begin(), list.end());
  }

  // The copies are collected first: a failure on the way leaves the document as it was.
  TOffsetPen pen = offsetPen(editor, true);  // no IDs yet; each copy gets one when added
  std::vector<std::unique_ptr<TQN_Path>> made;
  std::vector<int> skipped;
  for (TQN_Path *s : editor.doc().PathList()) {
    if (wanted && !wanted->count(s->ID())) continue;
    std::unique_ptr<TQN_Path> copy;
    // Holes, and kinds that none of the branches below handles, leave `copy` null and are reported
    // in skippedIds instead of failing the request.
    if (!s->isKind(TShapeKind::Hole)) {
      const int index = lineType.value_or(s->FPalletIndex);
      if (s->isKind(TShapeKind::Line)) copy = offsetLineShape(pen, *s, dir, distance);
      else if (s->isKind(TShapeKind::Arc)) copy = offsetArcShape(pen, *s, dir, distance);
      else if (s->isKind(TShapeKind::Bezier)) copy = offsetBezierShape(pen, *s, dir, distance);
      else if (s->isKind(TShapeKind::Ellipse)) {
        // A direction point nearer to the centre than half the width means inwards. For width 20,
        // height 10 and distance 3, a point 4 from the centre gives d = -3 and a copy of 14 by 4;
        // a point 12 away gives d = 3 and 26 by 16.
        const float d = calcDistance(dir, s->Center()) < s->Width() / 2.0f ? -distance : distance;
        // Shrinking may leave nothing to draw: the same 20 by 10 ellipse with d = -6 would be 8 by
        // -2, so no copy is made and the shape is listed as skipped.
        if (s->Width() + 2.0f * d > 0.0f && s->Height() + 2.0f * d > 0.0f) {
          copy = newOffsetShape(pen);
          copy->drawEllipsePath(s->Center(), s->Width() + 2.0f * d, s->Height() + 2.0f * d);
        }
      }
      if (copy) applyLineType(editor, *copy, index);
    }
    if (copy)
      made.push_back(std::move(copy));
    else
      skipped.push_back(s->ID());
  }
  // The copies are added only after the loop, since adding one inside it would change the list
  // being walked.
  const std::vector<int> created = addOffsetCopies(editor, made, *layer);
  return R"({"ok":true,"createdIds":)" + idList(created) + R"(,"skippedIds":)" + idList(skipped) + "}";
}

// Treats the shapes as one connected chain, where mcpOffset handles each alone. An unknown ID or
// an unsupported kind therefore refuses the whole request instead of being skipped.
std::string mcpOffsetSmart(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  const TJson *ids = mcpMember(*body, "shapeIds");
  if (!ids || (ids->is_array() && ids->empty())) return mcpErrorReply("shapeIds is required and must be non-empty");
  const TJson *dirJson = mcpMember(*body, "directionPoint");
  if (!dirJson) return mcpErrorReply("directionPoint is required");
  if (!mcpMember(*body, "distanceMm")) return mcpErrorReply("distanceMm is required");
  if (auto refusal = checkDistance(*body)) return mcpErrorReply(*refusal);
  if (auto refusal = checkPointMember(*body, "directionPoint")) return mcpErrorReply(*refusal);
  std::vector<TQN_Path *> shapes;
  for (int id : idsOf(*ids, "shapeIds")) {
    TQN_Path *s = findShapeById(editor.doc().PathList(), id);
    if (!s) return shapeNotFound(id);
    if (!s->isKind(TShapeKind::Line) && !s->isKind(TShapeKind::Arc) && !s->isKind(TShapeKind::Bezier))
      return R"({"error":"shape type not supported for smart offset","id":)" + std::to_string(id) + "}";
    shapes.push_back(s);
  }
  const float distance = mcpRequiredFloat(*body, "distanceMm");
  const TPointF dir = mcpRequiredPoint(*dirJson, "directionPoint");
  bool closed = false;
  if (const TJson *c = mcpMember(*body, "closed")) {
    if (!c->is_boolean()) throw std::runtime_error("closed must be true or false");
    closed = c->get<bool>();
  }
  const std::optional<int> lineType = requestedLineType(editor, *body);
  const std::optional<int> layer = mcpLayerFromBody(editor, *body);
  if (!layer) return mcpUnknownLayerReply(*body);

  std::vector<TQN_Path *> chain = shapes;
  // Owns the shapes sortChain creates, while the chain holds plain pointers. It is declared
  // outside the block below so that they live until offsetChain has read the chain.
  std::vector<std::unique_ptr<TQN_Path>> reversed;
  // A single shape needs no ordering. If sortChain returns false, the chain stays in the order the
  // request gave.
  if (shapes.size() >= 2) {
    std::vector<TQN_Path *> sorted;
    if (sortChain(shapes, sorted, reversed, {std::nanf(""), std::nanf("")})) chain = sorted;
  }
  // Each copy takes the line type of the piece it copies (a bridging line, the piece's
  // before the join).
  if (auto refusal = offsetChainRefusal(chain, distance, dir)) return mcpErrorReply(*refusal);
  // Filled by offsetChain in step with its pieces: entry i belongs to piece i, which the loop
  // below relies on when it indexes both together. A line type named in the request overrides
  // these for every piece.
  std::vector<int> sourceLineTypes;
  std::vector<std::unique_ptr<TQN_Path>> pieces =
      offsetChain(chain, distance, dir, closed, offsetPen(editor, true), &sourceLineTypes);
  for (std::size_t i = 0; i < pieces.size(); ++i) applyLineType(editor, *pieces[i], lineType.value_or(sourceLineTypes[i]));
  // All pieces have their line type by now, so the document is first changed here, after the last
  // step of this route that can refuse the request.
  const std::vector<int> created = addOffsetCopies(editor, pieces, *layer);
  return R"({"ok":true,"createdIds":)" + idList(created) + "}";
}

std::string mcpSmoothChainG1(TEditor &editor, const TMcpRequest &request) {
  return smoothChainRoute(editor, request, false);
}
std::string mcpSmoothChainG2(TEditor &editor, const TMcpRequest &request) {
  return smoothChainRoute(editor, request, true);
}

}  // namespace quillon
