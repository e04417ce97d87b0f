/*
 * Turns a request's text into checked values for the route handlers and builds the short replies
 * they send back. A request parses its body once, when it is constructed, and handlers read
 * members from that shared object. Bad input is reported in two ways: the check functions return
 * the refusal text and pass over members that are missing or of another type, while the required
 * and integer readers throw. A handler therefore runs the checks first and the readers after them,
 * as mcpPrepareRuler does, so a value is known to be in range before it is narrowed to float.
 */
#include "automation/mcp_request.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/json_text.h"
#include "platform/json_values.h"
#include "platform/number_text.h"
#include "model/draw_palette.h"
#include "model/shape_list.h"
#include "shell/editor.h"

namespace quillon {

namespace {

// Throws std::runtime_error, so a reader needs no error value of its own; whoever calls one must
// expect the exception.
[[noreturn]] void fail(const std::string &message) { throw std::runtime_error(message); }

std::string limitText(double max) { return floatToTextNoDotZero(static_cast<float>(max)); }

}  // namespace

// ---------------------------------------------------------------------------------
// Text-built replies

std::string mcpJsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char ch : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character; as unsigned it is copied unchanged below.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

std::string mcpErrorReply(std::string_view message) { return "{\"error\":" + mcpJsonString(message) + "}"; }

std::string mcpOkFalseReply(std::string_view message) {
  return "{\"ok\":false,\"error\":" + mcpJsonString(message) + "}";
}

// ---------------------------------------------------------------------------------
// Request helpers

TMcpRequest::TMcpRequest(std::string method, std::string path, std::string body)
    : Method(std::move(method)), Path(std::move(path)), Body(std::move(body)) {
  // BodyObject stays null for a body that is not a JSON object, so handlers test it before use.
  // Copies of the request share the one parsed, constant object.
  if (std::optional<TJson> object = mcpParseBodyObject(Body))
    BodyObject = std::make_shared<const TJson>(std::move(*object));
}

// Reads what follows the last slash: "/shapes/12" gives 12. Text that is no number gives -1, which
// mcpGetShape refuses along with every other negative id.
int mcpIdFromPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view tail = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return parseInt32(tail).value_or(-1);
}

std::optional<TJson> mcpParseBodyObject(const std::string &body) {
  try {
    TJson value = parseJsonText(body);
    if (!value.is_object()) return std::nullopt;
    return value;
  } catch (const std::exception &) {
    // Malformed text ends up like valid JSON of another type, such as an array: no object, and no
    // exception for the caller.
    return std::nullopt;
  }
}

// `index` is written even when the result is null. The palette entry still belongs to the editor's
// pen, so the caller must not free it.
TDrawPallet *mcpPaletteFromBody(const TEditor &editor, const TJson *body, int &index) {
  index = getCurrentPaletteIndex(editor.pen());
  const int count = static_cast<int>(editor.pen().FPalletList.size());
  if (body && body->is_object()) {
    if (const TJson *asked = mcpMember(*body, "paletteIdx"); asked && asked->is_number()) {
      // A fraction such as 2.5 throws, but a whole number out of range is ignored: with 4 line
      // types, 4 selects index 3, while 0 and 5 keep the current one.
      if (!asked->is_number_integer()) fail("paletteIdx must be an integer");
      // 1-based in requests; anything outside 1..count keeps the current line type.
      if (const TJsonRead<int> asked1 = readJsonInt(*asked); asked1 && asked1.Value >= 1 && asked1.Value <= count)
        index = asked1.Value - 1;
    }
  }
  // The current index is tested too, since with an empty palette no index is valid.
  if (index < 0 || index >= count) return nullptr;
  return editor.pen().FPalletList[static_cast<std::size_t>(index)].get();
}

// Without a numeric layerId the active layer is used. Empty means the number asked for is not
// among the document's layers; a fraction throws.
std::optional<int> mcpLayerFromBody(const TEditor &editor, const TJson &body) {
  const TJson *asked = mcpMember(body, "layerId");
  if (!asked || !asked->is_number()) return editor.activeLayer();
  const int layer = mcpInteger(*asked, "layerId");
  const std::vector<int> &layers = editor.doc().PathList().Layers();
  if (std::find(layers.begin(), layers.end(), layer) == layers.end()) return std::nullopt;
  return layer;
}

// Needs a body that has a layerId, as it does once mcpLayerFromBody has returned empty; the member
// is dereferenced untested.
std::string mcpUnknownLayerReply(const TJson &body) {
  return mcpErrorReply("layerId " + mcpMember(body, "layerId")->dump() + " names no layer of the document");
}

TJson mcpPointJson(TPointF point) {
  TJson o = TJson::object();
  o["x"] = static_cast<double>(point.X);
  o["y"] = static_cast<double>(point.Y);
  return o;
}

const char *mcpPathCommandLetter(TPathPointKind kind) {
  switch (kind) {
    case TPathPointKind::MoveTo: return "M";
    case TPathPointKind::LineTo: return "L";
    case TPathPointKind::CurveTo: return "C";
    case TPathPointKind::Close: return "Z";
  }
  return "?";
}

// ---------------------------------------------------------------------------------
// Members

const TJson *mcpMember(const TJson &object, const char *name) {
  // The result points into `object` and lives no longer than it. A member holding JSON null is
  // still found, so callers check the type as well.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

double mcpRequiredNumber(const TJson &object, const char *name) {
  const TJson *value = mcpMember(object, name);
  if (!value) fail(std::string("missing member ") + name);
  if (!value->is_number()) fail(std::string(name) + " must be a number");
  return value->get<double>();
}

float mcpRequiredFloat(const TJson &object, const char *name) {
  return static_cast<float>(mcpRequiredNumber(object, name));
}

TPointF mcpRequiredPoint(const TJson &value, const char *name) {
  if (!value.is_object()) fail(std::string(name) + " must be an object with x and y");
  return {mcpRequiredFloat(value, "x"), mcpRequiredFloat(value, "y")};
}

int mcpInteger(const TJson &value, const char *name) {
  if (!value.is_number_integer()) fail(std::string(name) + " must be an integer");
  const TJsonRead<int> n = readJsonInt(value);
  if (!n) fail(std::string(name) + " is out of range");
  return n.Value;
}

std::optional<std::string> mcpCheckLimits(const TJson &object, std::initializer_list<TMcpLimit> limits,
                                          std::initializer_list<const char *> integers) {
  for (const TMcpLimit &limit : limits) {
    const TJson *value = mcpMember(object, limit.Name);
    if (!value || !value->is_number()) continue;
    const double v = value->get<double>();
    // NaN compares false with any limit, so it needs the finite test. The limit itself is allowed.
    if (!std::isfinite(v) || std::fabs(v) > limit.Max)
      return std::string(limit.Name) + " must be a finite number from -" + limitText(limit.Max) + " to " +
             limitText(limit.Max);
  }
  for (const char *name : integers) {
    const TJson *value = mcpMember(object, name);
    // Only whole numbers that do not fit an int are refused here; a fraction is left to
    // mcpInteger.
    if (value && value->is_number_integer() && !readJsonInt(*value))
      return std::string(name) + " is out of range";
  }
  return std::nullopt;
}

std::optional<std::string> mcpCheckPointArray(const TJson &object, const char *name) {
  const TJson *array = mcpMember(object, name);
  if (!array || !array->is_array()) return std::nullopt;
  for (const TJson &element : *array) {
    // Elements that are not objects are passed over; the first bad coordinate ends the scan, named
    // like "points.x" for an array called points.
    if (!element.is_object()) continue;
    for (const char *axis : {"x", "y"}) {
      const TJson *value = mcpMember(element, axis);
      if (!value || !value->is_number()) continue;
      const double v = value->get<double>();
      if (!std::isfinite(v) || std::fabs(v) > kMcpMaxCoordinate)
        return std::string(name) + "." + axis + " must be a finite number from -" + limitText(kMcpMaxCoordinate) +
               " to " + limitText(kMcpMaxCoordinate);
    }
  }
  return std::nullopt;
}

std::optional<std::string> mcpCheckIntegerArray(const TJson &object, const char *name) {
  const TJson *array = mcpMember(object, name);
  if (!array || !array->is_array()) return std::nullopt;
  for (const TJson &element : *array)
    if (element.is_number_integer() && !readJsonInt(element)) return std::string(name) + " holds an id out of range";
  return std::nullopt;
}

}  // namespace quillon
