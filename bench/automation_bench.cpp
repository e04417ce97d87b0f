// Automation requests through the real server, the requests handed to this thread, which
// serves them between its events as the program's UI thread does: requests per second on
// a drawing of 5,000 shapes from one client (an HTTP client on a thread of its own, one
// kept-alive connection), a new client's request beside many slow connections, the hole
// hosts of a drawing of stitched pattern pieces, and eight clients at once on a drawing of
// dense crossings.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "automation/mcp_dispatch.h"
#include "automation/mcp_server.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "bench_editor.h"
#include "many_members.h"
#include "pattern_pieces.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/project_file.h"
#include "tools/document_commands.h"
#include "shell/undo.h"

namespace {

using namespace quillon;

// A drawing made by `build`, its first undo state and the server on a free port.
struct ServedDrawing : bench::TBenchEditor {
  std::unique_ptr<TQNMCPServer> server;

  explicit ServedDrawing(const std::function<void(TEditor &)> &build) {
    build(*editor);
    commandFinished(*editor);
    server = createEditorMcpServer(*editor, 0);
    server->Start();
  }
  ~ServedDrawing() {
    server->Stop();
    server.reset();
    editor.reset();
  }
};

void shapeGrid(TEditor &editor) { bench::addShapeGrid(editor, 5000, true); }

// An HTTP/1.1 client on one kept-alive loopback connection. A request's time ends when the
// last byte of its reply is in. The body is received in reads of up to 1 MiB; a body over
// 1 MiB is counted, not kept, as a client that hands it on to a streaming parser or a file
// would do: taking fresh room for a hundred megabytes costs this machine about 0.3 s of
// page faults, a cost of the client, not of the program. (The HTTP library's own client
// receives 4 KiB per call, each after a poll: about half a second more for such a reply.)
struct Reply {
  int Status = -1;  // -1: no reply
  std::string Body;  // the whole body up to kKeptBody bytes; empty beyond
  std::size_t Size = 0;  // the body's length
};
constexpr std::size_t kKeptBody = std::size_t(1) << 20;

class Connection {
 public:
  explicit Connection(int port) : FPort(port) {}
  ~Connection() { closeSocket(); }
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  Reply fetch(const std::string &method, const std::string &path, const std::string &body = {}) {
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(FPort) + "\r\n";
    if (method == "POST" || method == "PUT")
      request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    // A kept-alive connection the server has closed in the meantime is opened again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (FSocket < 0 && !open()) return {};
      bool anyReply = false;
      Reply reply = exchange(request, anyReply);
      if (reply.Status >= 0 || anyReply) return reply;
      closeSocket();
    }
    return {};
  }

 private:
  bool open() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (FSocket < 0) return false;
    int yes = 1;
    ::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(FPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
      closeSocket();
      return false;
    }
    FBuffer.clear();
    return true;
  }
  void closeSocket() {
    if (FSocket >= 0) ::close(FSocket);
    FSocket = -1;
  }
  // Receives more into FBuffer; false at the connection's end or on an error.
  bool receiveMore() {
    char chunk[64 * 1024];
    const ssize_t n = ::recv(FSocket, chunk, sizeof(chunk), 0);
    if (n <= 0) return false;
    FBuffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  Reply exchange(const std::string &request, bool &anyReply) {
    for (std::size_t sent = 0; sent < request.size();) {
      const ssize_t n = ::send(FSocket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return {};
      sent += static_cast<std::size_t>(n);
    }
    std::size_t headEnd = std::string::npos;
    while ((headEnd = FBuffer.find("\r\n\r\n")) == std::string::npos)
      if (!receiveMore()) return {};
    anyReply = true;
    const std::string head = FBuffer.substr(0, headEnd);
    FBuffer.erase(0, headEnd + 4);
    Reply reply;
    if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0) return {};
    reply.Status = std::atoi(head.c_str() + 9);
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    const bool closes = lower.find("\r\nconnection: close") != std::string::npos;
    if (at == std::string::npos) {  // the body ends with the connection
      while (receiveMore()) {
      }
      reply.Size = FBuffer.size();
      if (reply.Size <= kKeptBody) reply.Body = std::move(FBuffer);
      FBuffer.clear();
      closeSocket();
      return reply;
    }
    const std::size_t length = std::strtoull(lower.c_str() + at + 17, nullptr, 10);
    const bool keep = length <= kKeptBody;
    const std::size_t buffered = std::min(length, FBuffer.size());
    if (keep) reply.Body.assign(FBuffer, 0, buffered);
    FBuffer.erase(0, buffered);
    reply.Size = buffered;
    while (reply.Size < length) {
      const ssize_t n = ::recv(FSocket, FLargeRead.get(), std::min(kLargeRead, length - reply.Size), 0);
      if (n <= 0) {
        reply.Status = -1;
        closeSocket();
        return reply;
      }
      if (keep) reply.Body.append(FLargeRead.get(), static_cast<std::size_t>(n));
      reply.Size += static_cast<std::size_t>(n);
    }
    if (closes) closeSocket();
    return reply;
  }

  static constexpr std::size_t kLargeRead = std::size_t(1) << 20;
  int FPort;
  int FSocket = -1;
  std::string FBuffer;  // received and not yet taken
  std::unique_ptr<char[]> FLargeRead = std::make_unique_for_overwrite<char[]>(kLargeRead);
};

// Posts an empty event to the main thread, whose event loop waits for one.
void wakeMainThread() {
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

// A client thread with one connection: each call hands it a request and serves this
// thread's events until the reply is in.
class ClientThread {
 public:
  explicit ClientThread(int port) : FThread([this, port] { loop(port); }) {}
  ~ClientThread() {
    {
      std::lock_guard<std::mutex> guard(FMutex);
      FQuit = true;
    }
    FChanged.notify_all();
    FThread.join();
  }

  int request(const std::string &method, const std::string &path, const std::string &body) {
    {
      std::lock_guard<std::mutex> guard(FMutex);
      FMethod = method;
      FPath = path;
      FBody = body;
      FPending = true;
      FDone = false;
    }
    FChanged.notify_all();
    // This thread sleeps in its event loop, as the program's UI thread does between
    // events, until the reply is in: the client posts it an empty event then.
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(FMutex);
        if (FDone) return FStatus;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
  }

 private:
  void loop(int port) {
    Connection client(port);
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FChanged.wait(lock, [this] { return FPending || FQuit; });
      if (FQuit) return;
      FPending = false;
      const std::string method = FMethod, path = FPath, body = FBody;
      lock.unlock();
      const int status = client.fetch(method, path, body).Status;
      lock.lock();
      FStatus = status;
      FDone = true;
      wakeMainThread();
    }
  }

  std::mutex FMutex;
  std::condition_variable FChanged;
  std::string FMethod, FPath, FBody;
  bool FPending = false, FDone = false, FQuit = false;
  int FStatus = 0;
  std::thread FThread;
};

void BM_McpGetDoc(benchmark::State &state) {
  ServedDrawing drawing(shapeGrid);
  ClientThread client(drawing.server->Port());
  for (auto _ : state)
    if (client.request("GET", "/doc", {}) != 200) state.SkipWithError("GET /doc failed");
  state.counters["requests/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_McpGetDoc)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_McpPostLine(benchmark::State &state) {
  ServedDrawing drawing(shapeGrid);
  ClientThread client(drawing.server->Port());
  int i = 0;
  for (auto _ : state) {
    // Lines across the drawing, each crossing a few shapes.
    const int x = (i * 7) % 400, y = (i * 13) % 200;
    ++i;
    const std::string body = "{\"x1\":" + std::to_string(x) + ",\"y1\":" + std::to_string(y) +
                             ",\"x2\":" + std::to_string(x + 9) + ",\"y2\":" + std::to_string(y + 5) + "}";
    if (client.request("POST", "/shapes/line", body) != 200) state.SkipWithError("POST /shapes/line failed");
  }
  state.counters["requests/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_McpPostLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

// POST /shapes/line with a body of 1 MB, the most the server takes: the line's four
// numbers and 130,000 members of three-character keys besides. The CPU time is this
// thread's, which serves as the UI thread: what the request costs the window.
void BM_McpPostLineOfManyKeys(benchmark::State &state) {
  ServedDrawing drawing(shapeGrid);
  ClientThread client(drawing.server->Port());
  const std::string body = R"({"x1":1,"y1":2,"x2":30,"y2":40,)" + bench::manyMembers(130000, 3, "0") + "}";
  for (auto _ : state)
    if (client.request("POST", "/shapes/line", body) != 200) state.SkipWithError("POST /shapes/line failed");
  state.counters["body_KB"] = double(body.size()) / 1024;
}
BENCHMARK(BM_McpPostLineOfManyKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new client's GET / (a fresh connection each time) while many connections that sent a
// byte of a request, or nothing, are open: the argument is how many were opened; the server
// holds its cap of them, closing the oldest to make room.
void BM_McpNewClientBesideSlowConnections(benchmark::State &state) {
  ServedDrawing drawing([](TEditor &) {});
  const int port = drawing.server->Port();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<int> slow;
  for (int k = 0; k < state.range(0); ++k) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) break;
    slow.push_back(s);
    if (::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 && k % 2 == 0)
      ::send(s, "P", 1, MSG_NOSIGNAL);
  }
  for (auto _ : state) {
    Connection client(port);
    if (client.fetch("GET", "/").Status != 200) state.SkipWithError("GET / failed");
  }
  for (const int s : slow) ::close(s);
}
BENCHMARK(BM_McpNewClientBesideSlowConnections)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A line from (x, y) to (x + 5, y + 4) with its intersection records, as POST /shapes/line
// adds the eight clients' lines.
void addShortLine(TEditor &editor, float x, float y) {
  auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
  s->drawLinePath({x, y}, {x + 5.0f, y + 4.0f});
  editor.doc().add(std::move(s), 0, TDocument::Records::Compute);
}

// POST /ruler on the drawing of dense crossings from the end of a short line that crosses
// a few of its lines, so the network reaches every line and every crossing; the reply
// lists the whole network.
// The ruler from the end of the short line at (3, 3), on a drawing that has one, as often
// as the benchmark asks.
void runRulerFromTheShortLine(benchmark::State &state, const ServedDrawing &drawing) {
  ClientThread client(drawing.server->Port());
  for (auto _ : state)
    if (client.request("POST", "/ruler", R"({"x1":3,"y1":3,"x2":8,"y2":7})") != 200)
      state.SkipWithError("POST /ruler failed");
}

void BM_McpRulerOnDenseCrossings(benchmark::State &state) {
  const ServedDrawing drawing([](TEditor &editor) {
    bench::addDenseCrossings(editor);
    addShortLine(editor, 3.0f, 3.0f);
  });
  runRulerFromTheShortLine(state, drawing);
}
BENCHMARK(BM_McpRulerOnDenseCrossings)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same ruler on the same drawing with its records listed in an order of no pattern:
// the network is the same, but what the walk reads per record lies wherever the list puts
// it.
void BM_McpRulerOnDenseCrossingsListedInAnyOrder(benchmark::State &state) {
  const ServedDrawing drawing([](TEditor &editor) {
    bench::addDenseCrossingsListed(editor, 3);
    addShortLine(editor, 3.0f, 3.0f);
  });
  runRulerFromTheShortLine(state, drawing);
}
BENCHMARK(BM_McpRulerOnDenseCrossingsListedInAnyOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same ruler on the drawing as the eight clients leave it: two thousand short lines
// added at whole millimetres across the crossings, each splitting the joints of the
// lines it crosses.
void BM_McpRulerOnDenseCrossingsWithShortLines(benchmark::State &state) {
  const ServedDrawing drawing([](TEditor &editor) {
    bench::addDenseCrossings(editor);
    addShortLine(editor, 3.0f, 3.0f);
    std::mt19937 random(7);
    const auto at = [&random] {
      return static_cast<float>(std::uniform_int_distribution<int>(0, bench::kCrossingLinesEachWay - 6)(random));
    };
    for (int i = 1; i < 2000; ++i) {
      const float x = at(), y = at();
      addShortLine(editor, x, y);
    }
  });
  runRulerFromTheShortLine(state, drawing);
  state.counters["records"] = drawing.editor->doc().intersections().Count();
}
BENCHMARK(BM_McpRulerOnDenseCrossingsWithShortLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// POST /ruler on the same drawing from a point on no line, as most rulers of the eight
// clients are: a network of one vertex, so what the request costs besides the network's
// own building (its tables, sized for the whole drawing) shows.
void BM_McpShortRulerOnDenseCrossings(benchmark::State &state) {
  ServedDrawing drawing(bench::addDenseCrossings);
  ClientThread client(drawing.server->Port());
  for (auto _ : state)
    if (client.request("POST", "/ruler", R"({"x1":3,"y1":3,"x2":8,"y2":7})") != 200)
      state.SkipWithError("POST /ruler failed");
}
BENCHMARK(BM_McpShortRulerOnDenseCrossings)->Unit(benchmark::kMicrosecond)->UseRealTime();

// POST /ruler on a sheet of about 200 rounded pieces (1,600 shapes) from the start of a
// piece's top side to the far end of its bottom side: the network is that piece's outline.
void BM_McpRulerOnPatternPieces(benchmark::State &state) {
  ServedDrawing drawing([](TEditor &editor) { bench::addPatternPieces(editor, 1600); });
  ClientThread client(drawing.server->Port());
  for (auto _ : state)
    if (client.request("POST", "/ruler", R"({"x1":365,"y1":300,"x2":395,"y2":330})") != 200)
      state.SkipWithError("POST /ruler failed");
  state.counters["shapes"] = drawing.editor->doc().PathList().Count();
}
BENCHMARK(BM_McpRulerOnPatternPieces)->Unit(benchmark::kMillisecond)->UseRealTime();


// GET /stitch_hosts on a sheet of about 200 rounded pieces (1,600 shapes), the straight
// sides of 195 of them pricked at a 4 mm pitch (4,680 holes): every hole is matched
// against the shapes twice.
void BM_McpStitchHostsOnPatternPieces(benchmark::State &state) {
  ServedDrawing drawing([](TEditor &editor) {
    bench::addPatternPieces(editor, 1600);
    constexpr int kColumns = 15;  // as the pieces are laid out for 1,600 shapes
    for (int piece = 0; piece < 195; ++piece) {
      const float x = static_cast<float>(piece % kColumns) * 60.0f, y = static_cast<float>(piece / kColumns) * 60.0f;
      for (float along = 7.0f; along < 34.0f; along += 4.0f) {
        bench::addHoleAt(editor, x + along, y);
        bench::addHoleAt(editor, x + along, y + 30.0f);
      }
      for (float along = 7.0f; along < 24.0f; along += 4.0f) {
        bench::addHoleAt(editor, x, y + along);
        bench::addHoleAt(editor, x + 40.0f, y + along);
      }
    }
  });
  ClientThread client(drawing.server->Port());
  for (auto _ : state)
    if (client.request("GET", "/stitch_hosts", {}) != 200) state.SkipWithError("GET /stitch_hosts failed");
  state.counters["shapes"] = drawing.editor->doc().PathList().Count();
}
BENCHMARK(BM_McpStitchHostsOnPatternPieces)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kClients = 8;
constexpr int kRequestsEach = 2000;  // the figure to reach; a shorter run is registered too
using Clock = std::chrono::steady_clock;

// One assistant: its requests in a fixed random mix; the time each took; how many did
// not answer 200.
struct ClientRun {
  std::vector<double> Milliseconds;
  double SlowestRuler = 0.0;  // of the POST /ruler requests alone
  double SlowestOther = 0.0;  // of all the others
  std::vector<double> LargeRulers;  // the rulers whose reply lists a large network (8 MiB or more)
  int Failed = 0;
};

std::string number(std::mt19937 &random, int low, int high) {
  return std::to_string(std::uniform_int_distribution<int>(low, high)(random));
}

// A short line somewhere on the drawing, crossing a few of its lines.
std::string shortLine(std::mt19937 &random) {
  const int x = std::uniform_int_distribution<int>(0, bench::kCrossingLinesEachWay - 6)(random);
  const int y = std::uniform_int_distribution<int>(0, bench::kCrossingLinesEachWay - 6)(random);
  return "{\"x1\":" + std::to_string(x) + ",\"y1\":" + std::to_string(y) + ",\"x2\":" + std::to_string(x + 5) +
         ",\"y2\":" + std::to_string(y + 4) + "}";
}

ClientRun runClient(int port, int seed, int requests) {
  std::mt19937 random(static_cast<unsigned>(seed));
  Connection client(port);
  std::vector<int> own;  // lines this client made (some may be gone through others' undo)
  ClientRun run;
  const int shapes = 2 * bench::kCrossingLinesEachWay;
  for (int i = 0; i < requests; ++i) {
    const int pick = std::uniform_int_distribution<int>(0, 99)(random);
    bool ruler = false;
    const Clock::time_point start = Clock::now();
    const Reply result = [&] {
      if (pick < 20) return client.fetch("GET", "/doc");
      if (pick < 35) return client.fetch("GET", "/shapes/" + number(random, 1, shapes));
      if (pick < 50 || own.empty()) {
        Reply made = client.fetch("POST", "/shapes/line", shortLine(random));
        if (made.Status == 200) {
          const std::size_t at = made.Body.find("\"id\":");
          if (at != std::string::npos) own.push_back(std::stoi(made.Body.substr(at + 5)));
        }
        return made;
      }
      if (pick < 60)
        return client.fetch("PUT", "/shapes/" + std::to_string(own[random() % own.size()]), shortLine(random));
      if (pick < 68) {
        const int id = own.back();
        own.pop_back();
        return client.fetch("DELETE", "/shapes/" + std::to_string(id));
      }
      if (pick < 76) return client.fetch("POST", "/undo");
      if (pick < 82) return client.fetch("POST", "/redo");
      if (pick < 92) {
        const std::string x = number(random, 0, bench::kCrossingLinesEachWay);
        const std::string y = number(random, 0, bench::kCrossingLinesEachWay);
        return client.fetch("POST", "/hit_test", "{\"x\":" + x + ",\"y\":" + y + "}");
      }
      if (pick < 97) {
        ruler = true;
        return client.fetch("POST", "/ruler", shortLine(random));
      }
      return client.fetch("GET", "/paths");
    }();
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.Milliseconds.push_back(took);
    if (ruler)
      run.SlowestRuler = std::max(run.SlowestRuler, took);
    else
      run.SlowestOther = std::max(run.SlowestOther, took);
    if (ruler && result.Size >= kMcpLargeReplyBytes) run.LargeRulers.push_back(took);
    if (result.Status != 200) ++run.Failed;
  }
  return run;
}

// The memory the process holds now, in megabytes (0 where it cannot be read): after a run,
// what the heap kept of what the requests took.
double residentMegabytes() {
  std::FILE *statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0.0;
  unsigned long long pages = 0, resident = 0;
  const bool read = std::fscanf(statm, "%llu %llu", &pages, &resident) == 2;
  std::fclose(statm);
  return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

// The memory the program holds after File > New that follows three rulers over the whole
// dense crossings, against what it held with that drawing before the rulers: the counters
// give both, and what the rulers left behind.
void BM_MemoryAfterNewFollowingRulersOnDenseCrossings(benchmark::State &state) {
  for (auto _ : state) {
    const ServedDrawing drawing([](TEditor &editor) {
      bench::addDenseCrossings(editor);
      addShortLine(editor, 3.0f, 3.0f);
    });
    const double startUp = residentMegabytes();
    {
      ClientThread client(drawing.server->Port());
      for (int k = 0; k < 3; ++k)
        if (client.request("POST", "/ruler", R"({"x1":3,"y1":3,"x2":8,"y2":7})") != 200)
          state.SkipWithError("POST /ruler failed");
    }
    const double afterRulers = residentMegabytes();
    newDocument(*drawing.editor);
    const double afterNew = residentMegabytes();
    state.counters["startUpMB"] = startUp;
    state.counters["afterRulersMB"] = afterRulers;
    state.counters["afterNewMB"] = afterNew;
    state.counters["keptMB"] = afterNew - startUp;
  }
}
BENCHMARK(BM_MemoryAfterNewFollowingRulersOnDenseCrossings)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_McpEightClientsOnDenseCrossings(benchmark::State &state) {
  ServedDrawing drawing(bench::addDenseCrossings);
  const int port = drawing.server->Port();
  const int requests = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<std::future<ClientRun>> clients;
    std::atomic<int> finished = 0;
    for (int c = 0; c < kClients; ++c)
      clients.push_back(std::async(std::launch::async, [port, c, requests, &finished] {
        ClientRun run = runClient(port, 20 + c, requests);
        ++finished;
        wakeMainThread();
        return run;
      }));
    // This thread serves the requests between its events and sleeps while it has none, as
    // the program's UI thread does (a thread spinning here would take a core from the
    // server's).
    while (finished < kClients)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    std::vector<double> all;
    int failed = 0;
    double slowestRuler = 0.0, slowestOther = 0.0;
    std::vector<double> largeRulers;
    for (auto &client : clients) {
      const ClientRun run = client.get();
      all.insert(all.end(), run.Milliseconds.begin(), run.Milliseconds.end());
      slowestRuler = std::max(slowestRuler, run.SlowestRuler);
      slowestOther = std::max(slowestOther, run.SlowestOther);
      largeRulers.insert(largeRulers.end(), run.LargeRulers.begin(), run.LargeRulers.end());
      failed += run.Failed;
    }
    std::sort(all.begin(), all.end());
    state.counters["requests"] = static_cast<double>(all.size());
    state.counters["failed"] = failed;
    state.counters["slowest_ms"] = all.back();
    state.counters["over_500ms"] = static_cast<double>(all.end() - std::upper_bound(all.begin(), all.end(), 500.0));
    state.counters["slowest_ruler_ms"] = slowestRuler;
    state.counters["slowest_other_ms"] = slowestOther;
    state.counters["p99_ms"] = all[all.size() * 99 / 100];
    state.counters["median_ms"] = all[all.size() / 2];
    state.counters["records"] = drawing.editor->doc().intersections().Count();
    state.counters["resident_mb"] = residentMegabytes();
    std::sort(largeRulers.begin(), largeRulers.end());
    state.counters["large_rulers"] = static_cast<double>(largeRulers.size());
    if (!largeRulers.empty()) {
      state.counters["large_ruler_median_ms"] = largeRulers[largeRulers.size() / 2];
      state.counters["large_ruler_fastest_ms"] = largeRulers.front();
    }
    if (failed > 0) state.SkipWithError("requests failed");
  }
}
BENCHMARK(BM_McpEightClientsOnDenseCrossings)
    ->Arg(kRequestsEach)
    ->Arg(250)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
