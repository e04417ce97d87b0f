// The view routes (fit the drawing, set scale and centre) and the click route, which runs
// the drawing box's own pointer handlers with the active tool.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "automation/mcp_routes.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/json_text.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "model/point_helpers.h"
#include "tools/hit_test.h"
#include "tools/pointer.h"
#include "tools/snapping.h"
#include "tools/view_commands.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

// The sign is judged on the rounded text, not on the value: with two decimals -0.004 becomes
// "-0.00" and then "0.00", while -0.006 stays "-0.01".
std::string fixed(double value, int decimals) {
  QString text = QString::number(value, 'f', decimals);
  // "-0.00" and the like are written without the sign.
  bool nonZero = false;
  // One digit other than 0, before or after the point, is enough to keep the sign.
  for (QChar c : text) nonZero = nonZero || (c.isDigit() && c != QLatin1Char('0'));
  if (!nonZero && text.startsWith(QLatin1Char('-'))) text.remove(0, 1);
  return text.toStdString();
}

// The "0.###" pattern: at most three decimals, no trailing zeros, no point for a whole
// number.
std::string upToThreeDecimals(double value) {
  std::string text = fixed(value, 3);
  // Zeros are stripped only from a text with a point, and the loop stops at that point, so 100
  // goes "100.000", "100.", "100" and keeps its own zeros.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

// An optional number member: absent gives false; another JSON type throws (a 500 reply).
bool optionalNumber(const TJson &body, const char *name, double &out) {
  // When the member is absent `out` is left untouched, so callers preset it with the value to fall
  // back on, as mcpSetViewport does with the current scale.
  const TJson *member = mcpMember(body, name);
  if (!member) return false;
  out = mcpRequiredNumber(body, name);
  return true;
}

// Only the JSON value true counts. The string "true" or the number 1 reads as a key that is not
// pressed, without an error.
bool literalTrue(const TJson &body, const char *name) {
  const TJson *member = mcpMember(body, name);
  return member && member->is_boolean() && member->get<bool>();
}

// The distance of a shape from a point: a dot's or hole's centre, else the nearest
// straight piece of its outline; shapes without outline line points are infinitely far.
double probeDistance(const TQN_Path &shape, TPointF p) {
  // The largest float rather than a real infinity, because the distance is written into the reply
  // and JSON has no way to write infinity.
  constexpr double kFar = 3.4028235e38;
  const TPathData &data = shape.Data();
  if (data.Count() == 0) return kFar;
  if (shape.isKind(TShapeKind::Dot) || shape.isKind(TShapeKind::Hole)) return calcDistance(shape.Center(), p);
  double best = kFar;
  // Begins at 1 because a line runs from the previous point to this one.
  for (int i = 1; i < data.Count(); ++i) {
    // Curved pieces are passed over, so for a shape that mixes both the distance is to its
    // straight parts alone.
    if (data[i].Kind != TPathPointKind::LineTo) continue;
    const TPointF a = data[i - 1].Point, b = data[i].Point;
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    // L is the squared length of the piece. When it is 0 both ends coincide and the distance to
    // `a` is used, which also avoids dividing by zero below.
    const double L = dx * dx + dy * dy;
    // The dot product is not divided by L, so the foot of the perpendicular lies on the piece when
    // u is between 0 and L. From (0,0) to (10,0), L is 100: the point (4,3) has u = 40 and
    // distance 30 / 10 = 3, while (13,4) has u = 130, lies past the end and measures 5 to `b`.
    const double u = (double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy;
    double d;
    if (L == 0.0 || u < 0.0)
      d = std::hypot(double(p.X) - a.X, double(p.Y) - a.Y);
    else if (u > L)
      d = std::hypot(double(p.X) - b.X, double(p.Y) - b.Y);
    else
      d = std::fabs(dx * (double(a.Y) - p.Y) - dy * (double(a.X) - p.X)) / std::sqrt(L);
    best = std::min(best, d);
  }
  return best;
}

// The scale is in pixels per millimetre, so the same distance is given in both units; the pixel
// value is the one that changes with the zoom.
std::string hitEntry(const TEditor &editor, const TQN_Path &shape, double mm) {
  return "{\"id\":" + std::to_string(shape.ID()) + ",\"type\":" + mcpJsonString(shape.kindName().toStdString()) +
         ",\"distMm\":" + fixed(mm, 4) + ",\"distPx\":" + fixed(mm * editor.view().FScale, 2) + "}";
}

// The text of any JSON value: a string's content, else its literal JSON text.
std::string valueText(const TJson &value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string asciiLower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// The body of the click and hit-test routes: the point "x", "y" in millimetres (required)
// and the pixel offset "dxPx", "dyPx". Returns the refusal reply, or nothing when read.
std::optional<std::string> readPointRequest(const TMcpRequest &request, const TJson *&body, TPointF &point,
                                            double &dx, double &dy) {
  // `body` is set for the caller, who may dereference it once nothing was returned. Members of a
  // wrong type throw instead of giving a refusal.
  body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  if (!mcpMember(*body, "x") || !mcpMember(*body, "y")) return mcpErrorReply("x and y are required");
  if (auto refusal = mcpCheckLimits(*body, {{"x", kMcpMaxCoordinate},
                                            {"y", kMcpMaxCoordinate},
                                            {"dxPx", kMcpMaxCoordinate},
                                            {"dyPx", kMcpMaxCoordinate}}))
    return mcpErrorReply(*refusal);
  point = {mcpRequiredFloat(*body, "x"), mcpRequiredFloat(*body, "y")};
  // Both offsets are optional and keep the 0 the callers start them with.
  optionalNumber(*body, "dxPx", dx);
  optionalNumber(*body, "dyPx", dy);
  return std::nullopt;
}

}  // namespace

// Reports what a press at this place would meet: the shapes picked, the selected shape nearby, and
// the nearest shapes whether or not they were picked. It does not call the pointer handlers, which
// is what mcpClick is for.
std::string mcpHitTest(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = nullptr;
  TPointF point;
  double dx = 0.0, dy = 0.0;
  if (auto refusal = readPointRequest(request, body, point, dx, dy)) return *refusal;
  const TJson *modeMember = mcpMember(*body, "mode");
  const std::string mode = modeMember ? valueText(*modeMember) : std::string("click");
  // Lower case is used for the comparison only; the reply repeats the mode as it was sent.
  const std::string lowered = asciiLower(mode);

  const TPointF v = realToVirtual(editor.view(), point);
  // The offset is added in pixels between the two conversions, so its size in millimetres depends
  // on the zoom: 5 px at a scale of 10 move the probe by 0.5 mm.
  const TPointF screen{v.X + float(dx), v.Y + float(dy)};
  const TPointF probe = virtualToReal(editor, screen);

  TQN_Path *near = nullptr;
  const bool selectedNear = selectedShapeAt(editor, screen.X, screen.Y, near);
  TPointF end;
  // `near` may be null when no selected shape was found, so the endpoint test runs only after
  // selectedNear.
  const bool onEndPoint = selectedNear && lineEndpointAt(editor, near, screen.X, screen.Y, end);

  // A mode other than these two is treated as a click.
  const bool drag = lowered == "drag", multi = lowered == "multi";
  const std::vector<TQN_Path *> picked =
      hitTestShapes(editor, editor.doc().PathList(), drag, probe, !drag && !multi, false, false);
  // Every shape is measured, not just the picked ones, so the reply can show how far off a missed
  // shape was.
  std::vector<std::pair<double, TQN_Path *>> all;
  for (TQN_Path *shape : editor.doc().PathList()) all.emplace_back(probeDistance(*shape, probe), shape);
  // Only the distances are compared, and the sort is stable, so shapes at equal distance, such as
  // those without straight pieces, stay in document order.
  std::stable_sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  // Cut after sorting, so the five kept are the nearest; a shorter list stays whole.
  if (all.size() > 5) all.resize(5);

  std::string pickedText, nearestText;
  for (const TQN_Path *shape : picked) {
    if (!pickedText.empty()) pickedText += ',';
    pickedText += hitEntry(editor, *shape, probeDistance(*shape, probe));
  }
  for (const auto &[d, shape] : all) {
    if (!nearestText.empty()) nearestText += ',';
    nearestText += hitEntry(editor, *shape, d);
  }
  // Without a selected shape nearby, selectedNearId is -1, which also keeps `near` from being
  // dereferenced.
  return "{\"ok\":true,\"mode\":" + mcpJsonString(mode) + ",\"scale\":" + fixed(editor.view().FScale, 4) +
         ",\"probe\":{\"x\":" + fixed(probe.X, 4) + ",\"y\":" + fixed(probe.Y, 4) +
         ",\"screenX\":" + fixed(screen.X, 2) + ",\"screenY\":" + fixed(screen.Y, 2) +
         "},\"dragDecision\":{\"selectedNear\":" + (selectedNear ? "true" : "false") +
         ",\"selectedNearId\":" + std::to_string(selectedNear ? near->ID() : -1) +
         ",\"onEndPoint\":" + (onEndPoint ? "true" : "false") +
         ",\"stickyExists\":" + (editor.snap().FStickyExists ? "true" : "false") + "},\"picked\":[" + pickedText +
         "],\"nearest\":[" + nearestText + "]}";
}

std::string mcpFitViewport(TEditor &editor, const TMcpRequest &) {
  // The view is read after the command has run, so the reply describes the fitted state.
  actResetViewExecute(editor);
  return "{\"ok\":true,\"scale\":" + upToThreeDecimals(editor.view().FScale) +
         ",\"offsetX\":" + upToThreeDecimals(editor.view().FOffset.X) +
         ",\"offsetY\":" + upToThreeDecimals(editor.view().FOffset.Y) + "}";
}

// The body may be missing: scale and centre then stay as they are, and the view is set again from
// its own values.
std::string mcpSetViewport(TEditor &editor, const TMcpRequest &request) {
  double scale = editor.view().FScale;
  bool haveCentre = false;
  TPointF centre;
  if (const TJson *body = request.BodyObject.get()) {
    if (auto refusal = mcpCheckLimits(*body, {{"scale", kMcpMaxLength},
                                              {"centerX", kMcpMaxCoordinate},
                                              {"centerY", kMcpMaxCoordinate}}))
      return mcpErrorReply(*refusal);
    optionalNumber(*body, "scale", scale);
    double cx = 0.0, cy = 0.0;
    const bool hasX = optionalNumber(*body, "centerX", cx);
    const bool hasY = optionalNumber(*body, "centerY", cy);
    // The centre changes only if both coordinates are sent. A single one is still read, so a wrong
    // type fails the request, but otherwise it has no effect.
    if (hasX && hasY) {
      haveCentre = true;
      centre = {float(cx), float(cy)};
    }
  }
  // A scale out of range is brought to the nearer limit instead of being refused; the reply gives
  // the scale really used.
  if (scale < kMinScale)
    scale = kMinScale;
  else if (scale > kMaxScale)
    scale = kMaxScale;
  // Must be worked out before FScale and FOffset are overwritten, because the conversion uses the
  // present view. Done later, it would give a different point and the drawing would jump during a
  // plain zoom.
  if (!haveCentre) centre = virtualToReal(editor, {editor.view().FBoxWidth / 2.0f, editor.view().FBoxHeight / 2.0f});

  editor.view().FScale = float(scale);
  // Solves screen = real * scale + offset for the offset that puts the centre in the middle of the
  // box. With a width of 800, a centre X of 50 and a scale of 4, it is 400 - 200 = 200, and 50 * 4
  // + 200 is again 400.
  editor.view().FOffset = {editor.view().FBoxWidth / 2.0f - centre.X * editor.view().FScale,
                    editor.view().FBoxHeight / 2.0f - centre.Y * editor.view().FScale};
  editor.ui().refreshCanvas();
  return "{\"ok\":true,\"scale\":" + fixed(editor.view().FScale, 4) +
         ",\"offsetX\":" + fixed(editor.view().FOffset.X, 2) + ",\"offsetY\":" + fixed(editor.view().FOffset.Y, 2) +
         ",\"canvasW\":" + fixed(editor.view().FBoxWidth, 0) + ",\"canvasH\":" + fixed(editor.view().FBoxHeight, 0) +
         ",\"centerX\":" + fixed(centre.X, 3) + ",\"centerY\":" + fixed(centre.Y, 3) + "}";
}

// Presses and releases at one spot with whichever tool is active, so the effect on the document is
// that of the tool; the reply then lists what is selected afterwards.
std::string mcpClick(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = nullptr;
  TPointF point;
  double dx = 0.0, dy = 0.0;
  if (auto refusal = readPointRequest(request, body, point, dx, dy)) return *refusal;
  // The left button's flag is part of the state during the press; the modifier keys are added to
  // it.
  TShiftState shift = ssLeft;
  if (literalTrue(*body, "shift")) shift |= ssShift;
  if (literalTrue(*body, "alt")) shift |= ssAlt;
  if (literalTrue(*body, "ctrl")) shift |= ssCtrl;

  const TPointF v = realToVirtual(editor.view(), point);
  const TPointF screen{v.X + float(dx), v.Y + float(dy)};
  pointerDown(editor, TMouseButton::Left, shift, screen.X, screen.Y);
  // The button's flag is removed for the release, since the button is no longer held, while the
  // modifier keys stay down through both events.
  pointerUp(editor, TMouseButton::Left, shift & ~ssLeft, screen.X, screen.Y);
  editor.ui().refreshCanvas();

  // Gathered after the release, because tools may change the selection in either handler.
  std::string selected;
  for (const TQN_Path *shape : editor.doc().PathList()) {
    if (!shape->FSelected) continue;
    if (!selected.empty()) selected += ',';
    selected += "{\"id\":" + std::to_string(shape->ID()) +
                ",\"type\":" + mcpJsonString(shape->kindName().toStdString()) +
                ",\"groupId\":" + std::to_string(shape->FGroupID) + "}";
  }
  // The count the window shows: every member of a radial repeat counts.
  const int count = countSelected(editor, false, false);
  return "{\"ok\":true,\"screenX\":" + fixed(screen.X, 2) + ",\"screenY\":" + fixed(screen.Y, 2) +
         ",\"scale\":" + fixed(editor.view().FScale, 4) + ",\"selectedCount\":" + std::to_string(count) +
         ",\"selected\":[" + selected + "]}";
}

}  // namespace quillon
