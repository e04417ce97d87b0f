// libFuzzer target: the automation routes. An input holds up to kMaxRequests requests
// separated by NUL bytes; each is its request line "METHOD PATH", a line break and its
// body. A request line that names no row of the route table gives way to the row that the
// line's first byte picks from the table (for a row of the "/shapes/<id>" paths, with the
// ID that the line's last byte picks), so every row the table holds is fuzzed, rows added
// later included, whatever the seed inputs name.
//
// Every input starts from the seeded drawing. The requests run through the dispatcher as
// the server hands them on, on this (the UI) thread; after each one the document must
// still write and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/mcp_routes.h"
#include "fuzz_world.h"

namespace {

quillon::fuzz::TFuzzWorld *world = nullptr;

// Requests per input: enough for a few edits in a row and their undo, while runs stay
// short.
constexpr std::size_t kMaxRequests = 8;
// IDs the fallback picks for the "/shapes/<id>" rows: those of the seeded drawing and a
// few beyond.
constexpr int kFallbackIds = 40;

// The request of one piece of the input.
quillon::fuzz::TFuzzRequest requestOf(std::string_view piece) {
  const std::size_t lineEnd = piece.find('\n');
  const std::string_view line = piece.substr(0, lineEnd);
  const std::string body(lineEnd == std::string_view::npos ? std::string_view() : piece.substr(lineEnd + 1));
  const std::size_t space = line.find(' ');
  if (space != std::string_view::npos) {
    quillon::fuzz::TFuzzRequest named{std::string(line.substr(0, space)), std::string(line.substr(space + 1)), body};
    const quillon::TMcpRoute *row = quillon::findMcpRoute(named.Method, named.Path);
    if (row && row->Kind == quillon::TMcpRowKind::Route) return named;
  }
  const std::vector<quillon::TMcpRoute> &table = quillon::mcpRouteTable();
  const auto first = static_cast<unsigned char>(line.empty() ? 0 : line.front());
  const quillon::TMcpRoute &row = table[first % table.size()];
  std::string path = row.Path;
  if (row.Match != quillon::TMcpPathMatch::Exact) {
    const auto last = static_cast<unsigned char>(line.empty() ? 0 : line.back());
    path += std::to_string(last % kFallbackIds);
  }
  return {row.Method, path, body};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  world = new quillon::fuzz::TFuzzWorld(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  world->startFromSeed();
  std::string_view rest(reinterpret_cast<const char *>(data), size);
  for (std::size_t n = 0; n < kMaxRequests && !rest.empty(); ++n) {
    const std::size_t end = rest.find('\0');
    const quillon::fuzz::TFuzzRequest request = requestOf(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    int status = 0;
    // Routes answer every failure with a reply; nothing may escape.
    world->send(request, status);
    world->checkRoundTrip(request.Method + " " + request.Path);
  }
  return 0;
}
