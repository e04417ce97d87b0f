// The thread routes: the built-in thread catalogue (GET /threads) and the thread of the
// stitch simulation on the holes (POST /thread).
#include <unordered_set>

#include "automation/mcp_routes.h"
#include "model/shape.h"
#include "platform/json_text.h"
#include "platform/number_text.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "stitching/sewing_order.h"
#include "stitching/thread_catalogue.h"

namespace quillon {

namespace {

// Catalogue texts pass through here so that quotes and other special characters are escaped;
// toStdString gives UTF-8, which carries the Japanese names.
std::string quoted(const QString &text) { return mcpJsonString(text.toStdString()); }

// The switch has no default, so a compiler can warn when a new twist is not handled; the return
// after it covers a value outside the enumeration.
const char *twistName(TThreadTwist twist) {
  switch (twist) {
    case twZ: return "twZ";
    case twS: return "twS";
    case twBraid: return "twBraid";
  }
  return "twZ";
}

// Solid shares the last return with values outside the enumeration, so the reply always holds one
// of three words.
const char *kindName(TThreadKind kind) {
  switch (kind) {
    case tkGradient: return "gradient";
    case tkSequence: return "sequence";
    case tkSolid: break;
  }
  return "solid";
}

// "#RRGGBB", upper case, whatever the alpha.
std::string hexColour(TAlphaColor color) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "#";
  // Takes four bits at a time from bit 23 down to bit 0, six digits in all, and never reaches the
  // alpha in the top byte: 0xFF1A2B3C gives "#1A2B3C".
  for (int shift = 20; shift >= 0; shift -= 4) out += digits[(color >> shift) & 0xF];
  return out;
}

}  // namespace

// Writes the catalogue as JSON by hand, with sizes and colours nested in their series. It uses
// neither the editor nor the request, so the reply is the same whatever drawing is open.
std::string mcpGetThreads(TEditor &, const TMcpRequest &) {
  std::string reply = "{\"ok\":true,\"series\":[";
  for (int i = 0; i < ThreadSeriesCount(); ++i) {
    const TThreadSeriesInfo &s = GetThreadSeries(i);
    if (i > 0) reply += ',';
    reply += "{\"key\":" + quoted(s.Key) + ",\"brand\":" + quoted(s.Brand) + ",\"brandJa\":" + quoted(s.BrandJa) +
             ",\"series\":" + quoted(s.Series) + ",\"seriesJa\":" + quoted(s.SeriesJa) +
             ",\"material\":" + quoted(s.Material) + ",\"materialJa\":" + quoted(s.MaterialJa) +
             ",\"twist\":\"" + twistName(s.Twist) + "\",\"strands\":" + std::to_string(s.Strands) + ",\"sizes\":[";
    for (std::size_t k = 0; k < s.Sizes.size(); ++k) {
      if (k > 0) reply += ',';
      // Two decimals are written even for round values, so 0.8 appears as 0.80, which is still a
      // JSON number.
      reply += "{\"mm\":" + formatFixed(s.Sizes[k].Diameter, 2) + ",\"name\":" + quoted(s.Sizes[k].Name) + "}";
    }
    reply += "],\"colors\":[";
    for (std::size_t k = 0; k < s.Colors.size(); ++k) {
      const TThreadColorInfo &c = s.Colors[k];
      if (k > 0) reply += ',';
      // The hex text and the kind come from fixed sets of plain characters and need no escaping,
      // unlike the code and the name.
      reply += "{\"code\":" + quoted(c.Code) + ",\"name\":" + quoted(c.Name) + ",\"hex\":\"" + hexColour(c.Color) +
               "\",\"kind\":\"" + kindName(c.Kind) + "\"}";
    }
    reply += "]}";
  }
  reply += "]}";
  return reply;
}

// Two kinds of setting are handled: cycle, leather and phase go into the options for the whole
// simulation, while code and diameter are stored on the holes themselves.
std::string mcpSetThread(TEditor &editor, const TMcpRequest &request) {
  const TJson *body = request.BodyObject.get();
  if (!body) return mcpErrorReply(kMcpInvalidJsonBody);
  // Every member is read before anything changes, so a wrong one changes nothing.
  if (auto refusal = mcpCheckLimits(*body, {{"cycleMm", kMcpMaxLength},
                                            {"leatherMm", kMcpMaxLength},
                                            {"startPhase", kMcpMaxLength},
                                            {"diameterMm", kMcpMaxLength}}))
    return mcpErrorReply(*refusal);
  // An absent member gives nullopt, which later means "leave as it is"; this keeps a sent 0 apart
  // from a value that was not sent.
  const auto optionalFloat = [&](const char *name) -> std::optional<float> {
    if (!mcpMember(*body, name)) return std::nullopt;
    return mcpRequiredFloat(*body, name);
  };
  const std::optional<float> cycle = optionalFloat("cycleMm");
  const std::optional<float> leather = optionalFloat("leatherMm");
  const std::optional<float> phase = optionalFloat("startPhase");
  const std::optional<float> diameter = optionalFloat("diameterMm");
  std::optional<QString> code;
  // A code that looks like a number may arrive unquoted: 12 is taken as the text "12".
  if (const TJson *value = mcpMember(*body, "code"))
    code = QString::fromStdString(value->is_string() ? value->get<std::string>() : writeJsonText(*value));
  // Being optional, this tells two cases apart: without shapeIds every hole is meant, with an
  // empty array none is.
  std::optional<std::unordered_set<int>> ids;
  if (const TJson *list = mcpMember(*body, "shapeIds")) {
    if (!list->is_array()) throw std::runtime_error("shapeIds must be an array");
    // The size is tested before the elements are looked at, so an oversized list is turned down
    // without walking through it.
    if (list->size() > kMcpMaxIdCount)
      return mcpErrorReply("shapeIds may hold at most " + std::to_string(kMcpMaxIdCount) + " entries");
    if (auto refusal = mcpCheckIntegerArray(*body, "shapeIds")) return mcpErrorReply(*refusal);
    ids.emplace();
    // A set drops repeats, so [4,4] changes hole 4 once and counts it once in `applied`.
    for (const TJson &element : *list) ids->insert(mcpInteger(element, "shapeIds element"));
  }

  // From here on the request takes effect; options whose members were not sent keep their values.
  TQN_Options &options = editor.changeOptions();
  if (cycle) options.ThreadCycleMm = *cycle;
  if (leather) options.LeatherThicknessMm = *leather;
  if (phase) options.ThreadStartPhase = *phase;
  int applied = 0;
  // A request with just cycleMm, leatherMm or startPhase leaves the holes alone and replies with
  // "applied":0.
  if (code || diameter) {
    // The loop writes to the shapes' fields directly, so the document is told of the change
    // beforehand.
    editor.doc().changedInPlace();
    for (TQN_Path *s : editor.doc().PathList()) {
      // IDs of other shapes, and IDs the document does not hold, are passed over without an error;
      // comparing `applied` with the list sent shows that some did not match.
      if (!s->isKind(TShapeKind::Hole) || (ids && !ids->count(s->ID()))) continue;
      if (code) s->FThreadCode = *code;
      if (diameter) s->FThreadDiameter = *diameter;
      ++applied;
    }
  }
  // The request is one undo step: its end relinks a broken sewing order into its own
  // state, so that undo gives the links back as they were.
  setStitchSimulationSwitch(editor, true);
  editor.ui().refreshCanvas();
  commandFinished(editor);
  // The three values are read back from the options, so the reply also gives the current settings
  // of members that were not sent.
  return "{\"ok\":true,\"applied\":" + std::to_string(applied) + ",\"cycleMm\":" +
         formatFixed(options.ThreadCycleMm, 1) + ",\"leatherMm\":" + formatFixed(options.LeatherThicknessMm, 2) +
         ",\"startPhase\":" + formatFixed(options.ThreadStartPhase, 2) + "}";
}

}  // namespace quillon
