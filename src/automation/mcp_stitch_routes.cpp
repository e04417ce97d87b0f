// The stitching routes: one stitching hole at a point, holes all around the closed loop
// at a point (driving the pricking tab's settings, as the stitching tool's click does),
// and holes along the shortest route between two points.
//
// Placement here never opens a message box: a request must get its answer without a
// person at the screen, so a walk that runs away is reported in the reply instead.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "automation/mcp_routes.h"
#include "edit/closed_chains.h"
#include "edit/shape_geometry.h"
#include "model/draw_palette.h"
#include "model/intersection.h"
#include "model/route_network.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/json_text.h"
#include "platform/number_text.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/undo.h"
#include "stitching/chain_distribution.h"
#include "stitching/corner_distribution.h"
#include "stitching/hole_placement.h"
#include "stitching/hole_queries.h"
#include "stitching/loop_pricking.h"
#include "model/pricking_iron.h"
#include "stitching/route_pricking.h"
#include "stitching/sewing_order.h"
#include "stitching/stitch_state.h"
#include "tools/hit_test.h"

namespace quillon {

namespace {

// The pitch box's range, and the hole-count box's.
constexpr double kMinPitchMm = 0.5;
// The reply of checkPitch spells out both pitch bounds as text, so a change here needs the same
// change there.
constexpr double kMaxPitchMm = 1000.0;
// Applies to the loop route in count mode; the path route instead asks for more than one hole,
// since it divides by holeCount - 1.
constexpr int kMinLoopHoles = 3;
constexpr int kMaxHoles = 1000;
// Shared by the loop route, which first takes the new holes out again, and the path route, which
// gives it when its trial walks left no points to place.
constexpr const char *kRunawayError = "the hole walk did not end (endless loop); no holes were made";

// Bytes outside A to Z pass through unchanged, so UTF-8 text stays intact and the result does not
// depend on the locale.
std::string lowerAscii(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A string member in lower case, or `def` when it is missing; another JSON type fails.
std::string lowerStringMember(const TJson &body, const char *name, const char *def) {
  const TJson *value = mcpMember(body, name);
  if (!value) return def;
  if (!value->is_string()) throw std::runtime_error(std::string(name) + " must be a string");
  return lowerAscii(value->get<std::string>());
}

// The default stands in for a missing member; one that is present goes through mcpRequiredNumber,
// so a wrong type is not silently replaced by `def`.
double numberMember(const TJson &body, const char *name, double def) {
  return mcpMember(body, name) ? mcpRequiredNumber(body, name) : def;
}

int integerMember(const TJson &body, const char *name, int def) {
  const TJson *value = mcpMember(body, name);
  return value ? mcpInteger(*value, name) : def;
}

// A point member {"x","y"} within the coordinate limit; the refusal otherwise.
std::optional<std::string> checkPoint(const TJson &point, const char *name) {
  if (!point.is_object()) return std::nullopt;  // mcpRequiredPoint fails the request
  // The member's name is put in front because the path route checks two points that both have "x"
  // and "y"; the prefix tells the caller which of them was refused.
  if (auto refusal = mcpCheckLimits(point, {{"x", kMcpMaxCoordinate}, {"y", kMcpMaxCoordinate}}))
    return std::string(name) + ": " + *refusal;
  return std::nullopt;
}

// Both ends of the range are allowed. The test runs on the double as it was sent, before the
// routes narrow the pitch to float for the placement code.
std::optional<std::string> checkPitch(double pitch) {
  if (std::isfinite(pitch) && pitch >= kMinPitchMm && pitch <= kMaxPitchMm) return std::nullopt;
  return "pitchMm must be a number from 0.5 to 1000";
}

// "0.###": at most three decimals, no trailing zeros, "." as separator.
std::string pitchText(double value) {
  // With three decimals always written, the zeros stripped below are decimals and the loop stops
  // at the point at the latest: 3.85 goes "3.850", "3.85"; 100 goes "100.000", "100.", "100".
  std::string text = formatFixed(roundHalfAwayFromZero(value, 3), 3);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative value that rounds to zero may leave a bare sign behind once its decimals are
  // stripped.
  if (text == "-0") text = "0";
  return text;
}

// An unknown stitch type is not refused but gives the diamond letter. Flat is 'L' because 'F'
// already means french. The letter serves twice: it selects the hole shape in mcpCreateStitchHole,
// and TBladeOverride writes it to the iron for the routes that place rows.
char bladeLetter(const std::string &stitchType) {
  if (stitchType == "french") return 'F';
  if (stitchType == "flat") return 'L';
  if (stitchType == "round") return 'R';
  return 'D';
}

// The selected iron's blade letter for the lifetime of the object.
class TBladeOverride {
 public:
  // The iron is looked up once and kept as a plain pointer, so the destructor restores the same
  // iron that was changed, even if another becomes the selected one meanwhile. The iron has to
  // outlive this object. With no iron the object does nothing, and the routes report that case
  // themselves.
  TBladeOverride(TEditor &editor, const std::string &stitchType) : FIron(prickingIron(editor)) {
    if (!FIron) return;
    FSaved = FIron->BladeType;
    FIron->BladeType = std::string(1, bladeLetter(stitchType));
  }
  ~TBladeOverride() {
    if (FIron) FIron->BladeType = FSaved;
  }
  // A copy would write the saved letter back when it ended, while the first object's placement
  // could still be running; TPanelOverride bars copies for the same reason.
  TBladeOverride(const TBladeOverride &) = delete;
  TBladeOverride &operator=(const TBladeOverride &) = delete;

 private:
  TPrickingIron *FIron;
  std::string FSaved;
};

// Builds a JSON array without spaces: IDs 3 and 7 give "[3,7]", an empty list gives "[]".
std::string idList(const std::vector<int> &ids) {
  std::string text = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(ids[i]);
  }
  return text + "]";
}

// The holes of the document whose IDs are not in `before`, in document order.
std::vector<TQN_Path *> newHoles(const TEditor &editor, const std::unordered_set<int> &before) {
  // The pointers refer to shapes the document owns, so they are of use only as long as those
  // shapes stay in it. The answer is right only if `before` was taken ahead of the placement.
  std::vector<TQN_Path *> holes;
  for (TQN_Path *s : editor.doc().PathList())
    if (s->isKind(TShapeKind::Hole) && !before.count(s->ID())) holes.push_back(s);
  return holes;
}

std::vector<int> idsOf(const std::vector<TQN_Path *> &shapes) {
  std::vector<int> ids;
  for (const TQN_Path *s : shapes) ids.push_back(s->ID());
  return ids;
}

// Takes the IDs of every shape, not just of holes; newHoles filters by kind when it compares.
std::unordered_set<int> documentIds(const TEditor &editor) {
  std::unordered_set<int> ids;
  for (const TQN_Path *s : editor.doc().PathList()) ids.insert(s->ID());
  return ids;
}

// The pricking tab's values and the active layer, put back when the object ends (also
// when the placement fails); writes go through the controls' own change commands.
class TPanelOverride {
 public:
  // The constructor only records the present values. The route then writes its own through the
  // same controls, and the destructor puts these back on each way out of the block, early returns
  // and exceptions included.
  explicit TPanelOverride(TEditor &editor)
      : FEditor(editor), FLayer(editor.activeLayer()), FPitchMode(editor.panel().PitchMode),
        FPitch(editor.panel().FixedPitchLen), FCornerMode(editor.panel().CornerModeIndex) {}
  ~TPanelOverride() {
    FEditor.setActiveLayer(FLayer);
    nbFixedPitchLen1Change(FEditor, FPitch);
    prickPitchChange(FEditor, FPitchMode);
    cmbCornerModeChange(FEditor, FCornerMode);
  }
  TPanelOverride(const TPanelOverride &) = delete;
  TPanelOverride &operator=(const TPanelOverride &) = delete;

 private:
  TEditor &FEditor;
  int FLayer;
  TPitchMode FPitchMode;
  float FPitch;
  int FCornerMode;
};

// The refusal of a point whose shape is on no closed loop, with the reason.
std::string loopBreakText(const TClosedLoop &found) {
  // A break of another kind leaves this sentence without a reason. An open end at 12.5, 40 adds ":
  // the outline is open at (12.5, 40)"; pitchText serves here for coordinates.
  std::string text = "shape at pointOnLoop is not part of a closed loop";
  const std::string at = "(" + pitchText(found.At.X) + ", " + pitchText(found.At.Y) + ")";
  if (found.Break == TLoopBreak::OpenEnd) text += ": the outline is open at " + at;
  if (found.Break == TLoopBreak::NoWayBack) text += ": the outline comes back to " + at + " without closing";
  return text;
}

}  // namespace

// Makes one hole directly from the selected iron, without a THolePlacer. The members are read and
// the layer and iron checked before the hole is built, so a refused request leaves the document as
// it was.
std::string mcpCreateStitchHole(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  if (auto refusal = mcpCheckLimits(*body, {{"cx", kMcpMaxCoordinate}, {"cy", kMcpMaxCoordinate}, {"angle", 1e6}},
                                    {"layerId"}))
    return mcpErrorReply(*refusal);
  const TPointF center{mcpRequiredFloat(*body, "cx"), mcpRequiredFloat(*body, "cy")};
  const float angle = float(numberMember(*body, "angle", 0.0));
  const std::string type = lowerStringMember(*body, "stitchType", "diamond");
  const std::optional<int> layer = mcpLayerFromBody(editor, *body);
  if (!layer) return mcpUnknownLayerReply(*body);
  // The iron is dereferenced by whichever setAs call is chosen below, so it must be known to exist
  // first.
  const TPrickingIron *iron = prickingIron(editor);
  if (!iron) return mcpErrorReply("no pricking iron is available");

  // The hole takes the palette index and colour of stitching holes but the pen's current thickness
  // and dash, as well as the next free ID of the list.
  auto hole = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, editor.display().FColor_StitchingHole,
                                         editor.pen().FCurrentThickness, editor.pen().FCurrentDash,
                                         editor.doc().PathList().getNextID());
  const bool inverted = editor.tool().FIsInvertedStitchMode;
  // Switching on the letter rather than on the text sends an unknown stitchType to the diamond
  // case. The inverted mode is passed for french and diamond holes; flat and round ones are made
  // without it.
  switch (bladeLetter(type)) {
    case 'F': hole->setAsFrenchHole(center, *iron, inverted, angle, 0.0f); break;
    case 'L': hole->setAsFlatHole(center, *iron, angle, 0.0f); break;
    case 'R': hole->setAsRoundHole(center, *iron, angle, 0.0f); break;
    default: hole->setAsDiamondHole(center, *iron, inverted, angle, 0.0f); break;
  }
  // The start point and the centre are both set to the requested point, so code that reads either
  // finds the hole there.
  hole->setStartPt(center);
  hole->setCenter(center);
  hole->SetRotation(angle);
  // The ID is read now because `hole` is empty once it has been moved into the document.
  const int id = hole->ID();
  editor.doc().add(std::move(hole), *layer);
  commandFinished(editor);
  editor.ui().refreshCanvas();
  return "{\"ok\":true,\"id\":" + std::to_string(id) + "}";
}

// Validates the request, finds the closed loop through the hit shape, then sets the panel for a
// moment and lets placeHolesOnLoop work from it. Nothing in the document or the panel changes
// until the checks and the loop search have passed.
std::string mcpStitchLoop(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  const TJson *pointValue = mcpMember(*body, "pointOnLoop");
  if (!pointValue) return mcpErrorReply("pointOnLoop is required");
  if (auto refusal = checkPoint(*pointValue, "pointOnLoop")) return mcpErrorReply(*refusal);
  if (auto refusal = mcpCheckLimits(*body, {}, {"layerId", "holeCount", "cornerMode"})) return mcpErrorReply(*refusal);
  const TPointF point = mcpRequiredPoint(*pointValue, "pointOnLoop");
  // Compared in lower case. A mode other than "count" and "fixed", a misspelt one included, ends
  // up as Auto when the pitch mode is set below.
  const std::string mode = lowerStringMember(*body, "mode", "auto");
  const double pitch = numberMember(*body, "pitchMm", 4.0);
  const int holeCount = integerMember(*body, "holeCount", 10);
  const std::string type = lowerStringMember(*body, "stitchType", "diamond");
  // Presence is kept apart from the value because a request without cornerMode leaves the panel's
  // own corner setting in force; the 0 read on the next line is then unused.
  const bool hasCornerMode = mcpMember(*body, "cornerMode") != nullptr;
  const int cornerMode = integerMember(*body, "cornerMode", 0);
  const std::optional<int> layer = mcpLayerFromBody(editor, *body);
  if (!layer) return mcpUnknownLayerReply(*body);
  if (auto refusal = checkPitch(pitch)) return mcpErrorReply(*refusal);
  // The range matters in count mode alone: a holeCount of 2 is refused there, yet passes with mode
  // "auto", where the number is not used.
  if (mode == "count" && (holeCount < kMinLoopHoles || holeCount > kMaxHoles))
    return mcpErrorReply("holeCount must be an integer from 3 to 1000");
  if (hasCornerMode && (cornerMode < 0 || cornerMode > 2)) return mcpErrorReply("cornerMode must be 0, 1 or 2");

  // These are the flags mcpHitTest passes in its click mode, so the "picked" list of that route
  // shows what would be found here. The first hit is the one taken.
  const std::vector<TQN_Path *> hits = hitTestShapes(editor, editor.doc().PathList(), false, point, true, false, false);
  if (hits.empty()) return mcpOkFalseReply("no shape found near pointOnLoop");
  TQN_Path *shape = hits.front();
  std::vector<TQN_Path *> loop;
  // For an ordinary outline the walk begins at the start point of the hit shape, not at the point
  // that was sent.
  TPointF start = shape->StartPt();
  // An ellipse is closed by itself, so it forms the loop alone and the search for neighbours is
  // skipped. Its starting point comes from getFirstTwoPoints; the second point is not needed.
  if (shape->isKind(TShapeKind::Ellipse)) {
    TPointF second;
    shape->getFirstTwoPoints(start, second);
    loop = {shape};
  } else {
    const TClosedLoop found = findClosedLoop(editor.doc().PathList(), shape);
    if (found.Shapes.empty()) return mcpOkFalseReply(loopBreakText(found));
    loop = found.Shapes;
  }

  // Must be taken before the placement: both the removal after a runaway and the createdIds of the
  // reply are worked out as the difference from this set.
  const std::unordered_set<int> before = documentIds(editor);
  TLoopPricking result;
  bool ranAway = false;
  {
    // The overrides live in this inner block so that the blade and the panel are back to their
    // former values before the reply is built. They end in reverse order: placer, panel, blade.
    TBladeOverride blade(editor, type);
    TPanelOverride panel(editor);
    // The placer below is built without a layer, so the active layer is what directs the new holes
    // to the requested one.
    editor.setActiveLayer(*layer);
    nbFixedPitchLen1Change(editor, float(pitch));
    if (mode == "count") nbNumOfStitchingHolesChange(editor, holeCount);
    // The mode is switched after the pitch and the hole count are written, so their values are
    // already in the panel when the change command runs.
    prickPitchChange(editor, mode == "count"   ? TPitchMode::NumOfHoles
                             : mode == "fixed" ? TPitchMode::Fixed
                                               : TPitchMode::Auto);
    if (hasCornerMode) cmbCornerModeChange(editor, cornerMode);
    THolePlacer placer(editor, loopPrickingArea(loop, float(pitch)));
    // Returning from here still runs both destructors, so the panel and the blade are restored on
    // this path too.
    if (!placer.Ready()) return mcpErrorReply("no pricking iron is available");
    // Has to come before the placement; a walk that does not end then shows up in ranAway()
    // instead of on the screen.
    placer.setQuiet(true);
    result = placeHolesOnLoop(placer, loop, start);
    // Copied out because the placer ends with this block, while the reply is chosen after it.
    ranAway = placer.ranAway();
    if (ranAway) {
      // Takes out what the broken walk had already placed. The command is not finished on this
      // branch, as there is no result to keep.
      editor.doc().remove(newHoles(editor, before));
    } else {
      commandFinished(editor);
      editor.ui().refreshCanvas();
    }
  }
  if (ranAway) return mcpOkFalseReply(kRunawayError);
  // newHoles is asked after the placement has ended, so the IDs come in document order, which need
  // not be the order along the loop.
  return "{\"ok\":true,\"holeCount\":" + std::to_string(result.Count) +
         ",\"actualPitchMm\":" + pitchText(result.ActualPitch) + ",\"createdIds\":" +
         idList(idsOf(newHoles(editor, before))) + "}";
}

// Finds the shortest route, then places holes in one of two ways. Corner modes below 2 work on the
// sorted chain of pieces; if that yields no seam, or with the default cornerMode 2, a trial search
// finds an even pitch and its points are placed one by one.
std::string mcpStitchAlongPath(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  const TJson *startValue = mcpMember(*body, "startPoint");
  const TJson *endValue = mcpMember(*body, "endPoint");
  if (!startValue || !endValue) return mcpErrorReply("startPoint and endPoint are required");
  if (auto refusal = checkPoint(*startValue, "startPoint")) return mcpErrorReply(*refusal);
  if (auto refusal = checkPoint(*endValue, "endPoint")) return mcpErrorReply(*refusal);
  if (auto refusal = mcpCheckLimits(*body, {}, {"layerId", "holeCount", "cornerMode"})) return mcpErrorReply(*refusal);
  const TPointF startPoint = mcpRequiredPoint(*startValue, "startPoint");
  const TPointF endPoint = mcpRequiredPoint(*endValue, "endPoint");
  const std::string mode = lowerStringMember(*body, "mode", "auto");
  const double pitch = numberMember(*body, "pitchMm", 4.0);
  const int cornerMode = integerMember(*body, "cornerMode", 2);
  const int holeCount = integerMember(*body, "holeCount", 10);
  const std::string type = lowerStringMember(*body, "stitchType", "diamond");
  const std::optional<int> layer = mcpLayerFromBody(editor, *body);
  if (!layer) return mcpUnknownLayerReply(*body);
  if (auto refusal = checkPitch(pitch)) return mcpErrorReply(*refusal);
  // Only the upper bound is tested here; a count of 1 or less is refused further down, where the
  // pitch is derived from the route's length.
  if (mode == "count" && holeCount > kMaxHoles) return mcpErrorReply("holeCount must be at most 1000");

  const TQN_Options &options = editor.options();
  TVertexNetwork network(editor.doc().PathList(), editor.doc().intersections());
  // Declared at function level so that the letter holds for both ways of placing and is restored
  // on whichever return is reached. It accepts a missing iron, which is reported later.
  TBladeOverride blade(editor, type);
  if (!network.dpConnect(startPoint, endPoint))
    return mcpOkFalseReply("no route found between startPoint and endPoint");
  // Looked up after dpConnect has succeeded, since the pieces are collected starting from this
  // vertex.
  const TRouteVertex *destination = network.GetVertex(endPoint);
  if (!destination) return mcpOkFalseReply("destination vertex not found in network");
  const TRoutePieces route = collectRoutePieces(network, destination, startPoint, endPoint);

  if (!prickingIron(editor)) return mcpErrorReply("no pricking iron is available");
  const std::unordered_set<int> before = documentIds(editor);

  // On this path the spacing comes from pitchMm; `mode` and holeCount have no influence unless the
  // code falls through to the uniform placement.
  if (cornerMode < 2 && !route.Pieces.empty()) {
    // The corner modes make their holes on the active layer and share its holes.
    THolePlacer placer(editor);
    placer.setQuiet(true);
    // The pieces are listed from the destination back, so reading them in reverse gives the order
    // from startPoint on.
    const std::vector<TQN_Path *> fromStart(route.Pieces.rbegin(), route.Pieces.rend());
    std::vector<TQN_Path *> chain;
    // Owns the shapes that sortChain may make. The chain holds plain pointers, so this list has to
    // stay alive for as long as the chain is used.
    std::vector<std::unique_ptr<TQN_Path>> created;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (sortChain(fromStart, chain, created, {nan, nan}) && !chain.empty()) {
      THoleTally tally;
      if (cornerMode == 0)
        distributeHolesSmartCorner(placer, chain, false, float(pitch), options.CornerAngleThreshold, tally);
      else
        distributeHolesPerSegment(placer, chain, false, float(pitch), tally);
      // Without a seam nothing is returned here and control passes on to the uniform placement,
      // whose reply has no "cornerMode" member. That member therefore tells the caller which way
      // was taken.
      if (tally.Seam() > 0) {
        commandFinished(editor);
        editor.ui().refreshCanvas();
        // The reported pitch is a mean taken over the length of the chain, so it may differ from
        // the pitchMm that was asked for.
        const float spacing = tally.meanSpacing(calcChainLength(chain), false, float(pitch));
        return "{\"ok\":true,\"holeCount\":" + std::to_string(tally.Made()) +
               ",\"actualPitchMm\":" + pitchText(spacing) +
               ",\"cornerMode\":" + std::to_string(cornerMode) + ",\"createdIds\":" +
               idList(idsOf(newHoles(editor, before))) + "}";
      }
    }
  }

  // Uniform placement, on the request's layer, sharing the holes there.
  THolePlacer placer(editor, *layer);
  placer.setQuiet(true);
  // The pitch of the first trial: pitchMm itself, or in count mode the one derived from the
  // route's length.
  float first = float(pitch);
  if (mode == "count") {
    const TRouteVertex *end = network.EndVertex();
    if (!end || holeCount <= 1) return mcpOkFalseReply("cannot compute pitch: no route or holeCount <= 1");
    // A route open at both ends has one gap fewer than holes: 90 mm with 10 holes gives 90 / 9 =
    // 10 mm. The check above keeps the divisor at 1 or more.
    first = end->FMinDist / float(holeCount - 1);
  }
  TRouteTrialSearch search(placer, route.Pieces, startPoint, endPoint, route.Second, {});
  // Set ahead of the trial so that `best` below has the requested pitch to start from, whatever
  // the trial does with it.
  search.BestPitch = first;
  search.tryPitch(first);
  const float best = search.BestPitch;
  // Fixed mode keeps the result of the single trial. Auto and count go on to refine it, so in
  // count mode the derived pitch is a starting value and the final number of holes can differ from
  // holeCount.
  if (mode != "fixed" && best > 0.0f)
    search.search(best, options.AutoPitchPrecision, options.AutoPitchSteps, options.AutoPitchStopGap);
  // A runaway counts as failure only if no walk was kept; when one trial ran away but another left
  // points, those points are still used.
  if (search.BestPoints.empty() && placer.ranAway()) return mcpOkFalseReply(kRunawayError);

  // Each point of the best walk takes or makes its hole by the rule of the stitching tool's
  // walks: a row whose spacing is the walk's step, along the route's pieces.
  const TRowLine line(route.Pieces, false);
  std::vector<int> created;
  for (std::size_t k = 0; k < search.BestPoints.size(); ++k) {
    const TPointF point = search.BestPoints[k];
    // A false make() means that no new hole is due at this point, for instance because one already
    // there serves; the point still counts in the reply's holeCount.
    if (!placer.choose(point, search.BestStep, search.BestStep, &line).make()) continue;
    float rotation = 0.0f;
    // The direction is treated as a point seen from the origin, which turns it into the angle the
    // new hole is given.
    unitDirectionAndAngle({0.0f, 0.0f}, search.BestDirections[k], rotation);
    created.push_back(placer.addUnlinkedHole(placer.newHole(point, rotation))->ID());
  }
  // If no hole was made the document is unchanged, so no command is ended.
  if (!created.empty()) {
    commandFinished(editor);
    editor.ui().refreshCanvas();
  }
  // holeCount is the number of points in the row, while createdIds lists the holes made: ten
  // points of which two needed no new hole give 10 with eight IDs.
  return "{\"ok\":true,\"holeCount\":" + std::to_string(search.BestPoints.size()) +
         ",\"actualPitchMm\":" + pitchText(search.BestPitch) + ",\"createdIds\":" + idList(created) + "}";
}

// Hands the document's stitching holes to the reordering as one set. The command is ended only if
// something moved, so a request that finds nothing to do replies with 0 and leaves no step behind.
std::string mcpFixStitchOrder(TEditor &editor, const TMcpRequest &) {
  const int reordered = reorderStitchesAlongShapes(editor.doc(), allStitchingHoles(editor.doc().PathList()));
  if (reordered > 0) {
    commandFinished(editor);
    editor.ui().refreshCanvas();
  }
  return "{\"ok\":true,\"reordered\":" + std::to_string(reordered) + "}";
}

}  // namespace quillon
