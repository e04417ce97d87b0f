/*
 * Matches a request's method and path against a fixed table and runs the operation of the row
 * found, giving back a status and a reply text. A request takes one of two ways: routeRequest does
 * the lookup, the operation and the reply in one call, while the prepare and work pair splits a
 * long route into a step that touches the editor and a step that receives no editor. Both ways run
 * the operation inside guarded, so an exception ends as a 500 reply. The table and the index text
 * are built on first use and not changed afterwards.
 */
#include "automation/mcp_routes.h"

#include <exception>

#include "shell/editor.h"

namespace quillon {

namespace {

constexpr std::string_view kShapesPrefix = "/shapes/";

// Folds only the bytes A to Z, whatever the locale, so non-ASCII UTF-8 bytes must be equal as
// sent.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The prefix cases compare with kShapesPrefix and don't read row.Path, so changing the path of
// such a row in the table changes nothing here. A path shorter than the prefix is safe to pass:
// substr from 0 just yields the shorter text, which is unequal.
bool pathMatches(const TMcpRoute &row, std::string_view path) {
  switch (row.Match) {
    case TMcpPathMatch::Exact: return equalsIgnoringAsciiCase(path, row.Path);
    case TMcpPathMatch::ShapesPrefix: return path.substr(0, kShapesPrefix.size()) == kShapesPrefix;
    case TMcpPathMatch::ShapesPrefixLonger:
      // "/shapes/" has 8 characters and fails the size test; "/shapes/7" has 9 and matches.
      return path.size() > kShapesPrefix.size() && path.substr(0, kShapesPrefix.size()) == kShapesPrefix;
  }
  return false;
}

using M = TMcpPathMatch;
using K = TMcpRowKind;

}  // namespace

// An exact GET row under "/shapes/" has to stand above the GET prefix row, which would otherwise
// take its requests first.
const std::vector<TMcpRoute> &mcpRouteTable() {
  // Rows of routes that are not built yet are left out (they answer 404 like any unknown
  // request).
  static const std::vector<TMcpRoute> table = {
      {"GET", "/paths", M::Exact, K::Route, mcpGetPaths},
      {"GET", "/intersections", M::Exact, K::Route, mcpGetIntersections},
      {"POST", "/ruler", M::Exact, K::Route, mcpRuler},
      {"GET", "/doc", M::Exact, K::Route, mcpGetDoc},
      {"GET", "/lint", M::Exact, K::Route, mcpLint},
      {"POST", "/undo", M::Exact, K::Route, mcpUndo},
      {"POST", "/redo", M::Exact, K::Route, mcpRedo},
      {"POST", "/resolve_shape", M::Exact, K::Route, mcpResolveShape},
      {"POST", "/split_at_intersection", M::Exact, K::Route, mcpSplitAtIntersection},
      {"GET", "/shapes/", M::ShapesPrefixLonger, K::Route, mcpGetShape},
      {"POST", "/shapes/line", M::Exact, K::Route, mcpCreateLine},
      {"POST", "/shapes/circle", M::Exact, K::Route, mcpCreateCircle},
      {"POST", "/shapes/arc", M::Exact, K::Route, mcpCreateArc},
      {"POST", "/shapes/bezier", M::Exact, K::Route, mcpCreateBezier},
      {"PUT", "/shapes/", M::ShapesPrefix, K::Route, mcpUpdateShape},
      {"POST", "/shapes/stitch_hole", M::Exact, K::Route, mcpCreateStitchHole},
      {"POST", "/stitch/along_path", M::Exact, K::Route, mcpStitchAlongPath},
      {"POST", "/shapes/chamfer", M::Exact, K::Route, mcpChamfer},
      {"POST", "/shapes/offset/smart", M::Exact, K::Route, mcpOffsetSmart},
      {"POST", "/shapes/smooth_chain", M::Exact, K::Route, mcpSmoothChainG1},
      {"POST", "/shapes/smooth_chain_g2", M::Exact, K::Route, mcpSmoothChainG2},
      {"POST", "/shapes/trim", M::Exact, K::Route, mcpTrimAtPoint},
      {"POST", "/shapes/offset", M::Exact, K::Route, mcpOffset},
      {"POST", "/stitch/loop", M::Exact, K::Route, mcpStitchLoop},
      {"POST", "/doc/new", M::Exact, K::Route, mcpNewDocument},
      {"POST", "/viewport/fit", M::Exact, K::Route, mcpFitViewport},
      {"POST", "/viewport", M::Exact, K::Route, mcpSetViewport},
      {"POST", "/hit_test", M::Exact, K::Route, mcpHitTest},
      {"POST", "/click", M::Exact, K::Route, mcpClick},
      {"POST", "/regularize", M::Exact, K::Route, mcpRegularize},
      {"POST", "/fix_stitch_order", M::Exact, K::Route, mcpFixStitchOrder},
      {"GET", "/stitch_hosts", M::Exact, K::Route, mcpStitchHosts},
      {"POST", "/thread", M::Exact, K::Route, mcpSetThread},
      {"GET", "/threads", M::Exact, K::Route, mcpGetThreads},
      {"POST", "/mirror", M::Exact, K::Route, mcpMirror},
      {"POST", "/center_line", M::Exact, K::Route, mcpCenterLine},
      {"POST", "/distance_marking", M::Exact, K::Route, mcpDistanceMarking},
      {"DELETE", "/shapes", M::Exact, K::Route, mcpDeleteShapes},
      {"DELETE", "/shapes/", M::ShapesPrefixLonger, K::Route, mcpDeleteShape},
      {"GET", "/", M::Exact, K::Index, nullptr},
  };
  return table;
}

// The pointer refers to the static table, so it stays valid after the call. For "delete" and
// "/shapes/12" the exact "/shapes" row fails on length (10 against 7), and the DELETE prefix row
// is returned.
const TMcpRoute *findMcpRoute(std::string_view method, std::string_view path) {
  for (const TMcpRoute &row : mcpRouteTable())
    if (equalsIgnoringAsciiCase(method, row.Method) && pathMatches(row, path)) return &row;
  return nullptr;
}

const std::string &mcpIndexReply() {
  // The text is written by hand, not built from the table, so a new row doesn't appear here by
  // itself. The idx delimiter is needed because the last piece contains a parenthesis followed by
  // a quotation mark, which would end a plain raw string early.
  static const std::string text =
      R"idx({"name":"Quillon MCP","phase":1,"endpoints":["GET /paths","GET /intersections","POST /ruler",)idx"
      R"idx("GET /doc","GET /shapes/{id}","POST /shapes/line","POST /shapes/circle","POST /shapes/arc",)idx"
      R"idx("POST /shapes/bezier","PUT /shapes/{id}","POST /shapes/stitch_hole","POST /stitch/along_path",)idx"
      R"idx("POST /shapes/chamfer","POST /shapes/offset","POST /shapes/offset/smart","POST /shapes/smooth_chain",)idx"
      R"idx("POST /stitch/loop","POST /doc/new","POST /viewport/fit","POST /viewport","POST /hit_test",)idx"
      R"idx("POST /click","POST /regularize","POST /fix_stitch_order","GET /stitch_hosts","POST /thread",)idx"
      R"idx("GET /threads","POST /resolve_shape","POST /split_at_intersection","GET /lint","POST /mirror",)idx"
      R"idx("POST /center_line","POST /distance_marking","DELETE /shapes/{id}",)idx"
      R"idx("DELETE /shapes (body:{ids:[...]} for bulk, no body = clear all)"]})idx";
  return text;
}

std::string mcpUnknownEndpointReply(std::string_view method, std::string_view path) {
  return "{\"error\":\"unknown endpoint\",\"method\":" + mcpJsonString(method) + ",\"path\":" + mcpJsonString(path) +
         "}";
}

namespace {

// Turns what a route operation throws into status 500.
template <class Reply = TMcpReply, class Op>
Reply guarded(const Op &op) {
  try {
    return {200, op()};
  } catch (const std::exception &e) {
    return {500, mcpErrorReply(e.what())};
  } catch (...) {
    // Catches thrown values not derived from std::exception, which carry no message to pass on.
    return {500, mcpErrorReply("unexpected failure")};
  }
}

}  // namespace

// Op is called without a null test, and the index row has none, so callers check Kind first, as
// routeRequest does.
TMcpReply runMcpRoute(TEditor &editor, const TMcpRoute &route, const TMcpRequest &request) {
  return guarded([&] { return route.Op(editor, request); });
}

TMcpPrepareOp mcpPrepareOpOf(const TMcpRoute &route) {
  // The row is recognised by its operation's address, so another route that gets a preparing
  // operation needs its own test here.
  if (route.Kind == TMcpRowKind::Route && route.Op == mcpRuler) return mcpPrepareRuler;
  return nullptr;
}

TMcpReply prepareMcpRoute(TEditor &editor, TMcpPrepareOp prepare, const TMcpRequest &request, TMcpWork &work) {
  return guarded([&] {
    // The assignment happens only once prepare has returned; if it throws, work keeps what the
    // caller passed in. On success the reply is 200 with empty text, and the real reply comes from
    // runMcpWork.
    work = prepare(editor, request);
    return std::string();
  });
}

// Calling an empty work throws std::bad_function_call, which guarded also turns into a 500 reply.
TMcpWorkReply runMcpWork(const TMcpWork &work) { return guarded<TMcpWorkReply>(work); }

TMcpReply routeRequest(TEditor &editor, const TMcpRequest &request) {
  const TMcpRoute *route = findMcpRoute(request.Method, request.Path);
  if (route && route->Kind == TMcpRowKind::Route) return runMcpRoute(editor, *route, request);
  if (route && route->Kind == TMcpRowKind::Index) return {200, mcpIndexReply()};
  // Reached with no match, and also for a matched row of kind NotYetServed.
  return {404, mcpUnknownEndpointReply(request.Method, request.Path)};
}

}  // namespace quillon
