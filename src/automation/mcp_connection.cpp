/*
 * Keeps the list of accepted sockets, wraps one socket as the buffered, deadline-bound stream the
 * HTTP library reads and writes, and settles how a request's body is framed. A socket enters
 * through admit as Queued, take hands it to a thread as Reading, beginAnswer and endAnswer switch
 * it to Answering and back, and release forgets and closes it. These calls share the list and its
 * counts under one mutex. On the stream, takeRequestMethod consumes the method from the buffer and
 * leaves one the library knows, which read serves ahead of the buffered bytes.
 */
#include "automation/mcp_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <tuple>

#include "automation/mcp_request.h"

namespace quillon {

namespace {

using std::chrono::milliseconds;

// A wait for the socket polls in slices this long, so a stopping server ends it soon.
constexpr milliseconds kPollSlice{50};

// The address and port of one end of the socket (the peer's or our own).
void socketAddress(socket_t sock, bool peer, std::string &ip, int &port) {
  // The storage is large enough for either address family. When the lookup fails, `ip` and `port`
  // keep what the caller put in them.
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  auto *raw = reinterpret_cast<sockaddr *>(&address);
  if ((peer ? ::getpeername(sock, raw, &length) : ::getsockname(sock, raw, &length)) != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto *v4 = reinterpret_cast<const sockaddr_in *>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

// Only `text` is folded, so `word` must be given in lower case. The folding covers ASCII letters
// alone and does not depend on the locale.
bool equalsIgnoringCase(const std::string &text, const char *word) {
  const std::size_t n = std::strlen(word);
  if (text.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// A Content-Length value: decimal digits only; a number beyond 64 bits saturates (it is
// too large either way). Empty when it is no such number.
std::optional<unsigned long long> contentLengthOf(const std::string &text) {
  if (text.empty()) return std::nullopt;
  unsigned long long value = 0;
  constexpr unsigned long long kMax = std::numeric_limits<unsigned long long>::max();
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<unsigned long long>(c - '0');
    // The test is turned round so that the multiplication cannot overflow. With kMax
    // 18446744073709551615 and value 1844674407370955161, a digit 5 still fits and gives kMax
    // exactly, while a digit 6 lowers the bound to 1844674407370955160 and saturates. Once
    // saturated, the value stays at kMax through further digits.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

// The methods whose body the library reads.
bool libraryReadsBody(const std::string &method) {
  // For other methods a declared body stays unread on the socket, which prepareMcpRequestFraming
  // reports through `bodyUnread`.
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

// Tells a connection the server has no room for why, without reading anything, and
// closes it.
void refuseForLackOfRoom(socket_t sock) {
  // One send that does not wait: makeRoom calls this with the mutex held, so a slow client must
  // not be able to block it. Whatever the socket does not accept at once is dropped.
  const std::string body = mcpErrorReply("too many connections");
  const std::string reply = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: " + std::string(kMcpContentType) +
                            "\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
  ::send(sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

}  // namespace

// ---------------------------------------------------------------------------------
// The connections held

TMcpConnections::~TMcpConnections() {
  // A socket that a thread has taken is closed by release, so only the queued ones are closed
  // here.
  for (const TMcpOpenConnection &connection : FConnections)
    if (connection.State == TMcpOpenConnection::TState::Queued) ::close(connection.Socket);
}

// On true the list holds the socket until release or makeRoom lets it go. On false it has already
// been answered and closed, and the caller must not use it again.
bool TMcpConnections::admit(socket_t sock) {
  const TMcpClock::time_point now = TMcpClock::now();
  {
    const std::lock_guard lock(FMutex);
    // makeRoom lowers FOpen when it succeeds, so the increment below keeps the count within FCap.
    if (FOpen < FCap || makeRoom()) {
      FConnections.push_back({sock, now, now, TMcpOpenConnection::TState::Queued, false});
      ++FOpen;
      ++FAdmitted;
      return true;
    }
  }
  refuseForLackOfRoom(sock);
  return false;
}

// Expects FMutex to be held. Gives up one connection's place, or returns false when each one is
// answering or already closed. False sorts before true in the rank, so a Reading connection that
// has waited 1 second goes before a Queued one that has waited 10.
bool TMcpConnections::makeRoom() {
  using TState = TMcpOpenConnection::TState;
  // Those on a thread before those waiting for one, then the longest waiting.
  const auto rank = [](const TMcpOpenConnection &c) { return std::tuple(c.State != TState::Reading, c.WaitingSince); };
  auto victim = FConnections.end();
  for (auto it = FConnections.begin(); it != FConnections.end(); ++it) {
    // An answer under way is not cut off, and a closed connection has given up its place already:
    // picking it again would lower FOpen twice.
    if (it->Closed || it->State == TState::Answering) continue;
    if (victim == FConnections.end() || rank(*it) < rank(*victim)) victim = it;
  }
  if (victim == FConnections.end()) return false;
  // The place is free from here on, although a Reading victim stays in the list until its thread
  // calls release. FConnections can therefore be longer than FOpen says.
  --FOpen;
  if (victim->State == TState::Queued) {
    refuseForLackOfRoom(victim->Socket);
    FConnections.erase(victim);
  } else {
    // Its thread's wait for the client ends at once, and the thread lets it go.
    victim->Closed = true;
    ::shutdown(victim->Socket, SHUT_RDWR);
  }
  return true;
}

TMcpOpenConnection *TMcpConnections::take() {
  const std::lock_guard lock(FMutex);
  // Searches from the back, so the connection admitted last is served first. The caller keeps the
  // entry's address, which must stay valid while other entries come and go.
  for (auto it = FConnections.rbegin(); it != FConnections.rend(); ++it) {
    if (it->State != TMcpOpenConnection::TState::Queued) continue;
    it->State = TMcpOpenConnection::TState::Reading;
    return &*it;
  }
  return nullptr;
}

void TMcpConnections::release(TMcpOpenConnection &connection) {
  socket_t sock = INVALID_SOCKET;
  {
    const std::lock_guard lock(FMutex);
    // The entry is found by its address, not by socket number; one that is no longer in the list
    // is left alone.
    const auto it = std::find_if(FConnections.begin(), FConnections.end(),
                                 [&](const TMcpOpenConnection &c) { return &c == &connection; });
    if (it == FConnections.end()) return;
    // For a closed connection makeRoom has already taken it off the count.
    if (!it->Closed) --FOpen;
    sock = it->Socket;
    FConnections.erase(it);
  }
  // Once forgotten, no room-making touches the socket, whose number may be reused now.
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

bool TMcpConnections::beginAnswer(TMcpOpenConnection &connection) {
  const std::lock_guard lock(FMutex);
  // False means that makeRoom has shut the socket down and no answer should be started. Check and
  // state change happen under one lock, so makeRoom cannot pick the connection in between.
  if (connection.Closed) return false;
  connection.State = TMcpOpenConnection::TState::Answering;
  return true;
}

void TMcpConnections::endAnswer(TMcpOpenConnection &connection) {
  const std::lock_guard lock(FMutex);
  connection.State = TMcpOpenConnection::TState::Reading;
  // Waiting is counted from the end of the last answer, so a long answer does not make its
  // connection look like the longest waiting.
  connection.WaitingSince = TMcpClock::now();
}

TMcpConnectionCounts TMcpConnections::counts() {
  const std::lock_guard lock(FMutex);
  TMcpConnectionCounts counts;
  counts.Admitted = FAdmitted;
  // Leaves out connections that makeRoom closed but whose threads have not released them yet.
  counts.Held = FOpen;
  for (const TMcpOpenConnection &connection : FConnections)
    counts.WaitingForThread += connection.State == TMcpOpenConnection::TState::Queued;
  return counts;
}

// ---------------------------------------------------------------------------------
// One connection's stream

TMcpConnectionStream::TMcpConnectionStream(socket_t sock, const std::atomic<socket_t> &listening,
                                           milliseconds writeTimeout)
    : FSocket(sock), FListening(listening), FWriteTimeout(writeTimeout), FReadDeadline(TMcpClock::now()) {}

bool TMcpConnectionStream::serverStopping() const { return FListening.load() == INVALID_SOCKET; }

bool TMcpConnectionStream::waitFor(short events, TMcpClock::time_point deadline) const {
  for (;;) {
    // A stopping server reads no more; what it still has to say goes out.
    if (events == POLLIN && serverStopping()) return false;
    // Past the deadline the socket is still looked at once: bytes that came in time are
    // taken even when the connection waited that long for a thread.
    const TMcpClock::time_point now = TMcpClock::now();
    const bool late = now >= deadline;
    // The cast rounds down, so the extra millisecond keeps a remainder below 1 ms from becoming a
    // zero wait that spins. With 120 ms left, the polls last about 50, 50 and 21 ms.
    const milliseconds left =
        late ? milliseconds(0) : std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds(1);
    pollfd entry{FSocket, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min(left, kPollSlice).count()));
    // Readiness, an error or the peer's end: the next recv or send tells which.
    if (ready > 0) return true;
    // An expired slice or an interrupting signal goes round again, which also rechecks for a
    // stopping server.
    if (late || (ready < 0 && errno != EINTR)) return false;
  }
}

// Waits for a request's first byte without consuming it, by lending `deadline` to read. The method
// kept for the library must have been read out before: read would serve that first, and the byte
// put back would not be the buffer's.
bool TMcpConnectionStream::waitForRequest(TMcpClock::time_point deadline) {
  if (FBufferStart != FBufferEnd) return true;
  const TMcpClock::time_point keep = FReadDeadline;
  FReadDeadline = deadline;
  char first = 0;
  const ssize_t n = read(&first, 1);
  FReadDeadline = keep;
  // A connection that merely stayed idle does not count as a request that timed out.
  FTimedOut = false;
  if (n != 1) return false;
  // Put the byte back: the request starts with it.
  --FBufferStart;
  return true;
}

// Ends our side first, then discards what the client still sends until it closes, the limit passes
// or the server stops. Closing with unread bytes pending can make TCP reset the connection and
// cost the client the reply.
void TMcpConnectionStream::lingerBeforeClose(milliseconds limit) {
  ::shutdown(FSocket, SHUT_WR);
  const TMcpClock::time_point deadline = TMcpClock::now() + limit;
  while (waitFor(POLLIN, deadline)) {
    const ssize_t received = ::recv(FSocket, FBuffer, sizeof(FBuffer), 0);
    if (received == 0 || (received < 0 && errno != EINTR)) break;
  }
  FBufferStart = FBufferEnd = 0;
}

// Appends to the unread bytes, after moving them to the front of the buffer. Pointers into FBuffer
// are stale afterwards, while offsets from FBufferStart still hold. False means a full buffer, an
// ended wait, an error or the peer's close.
bool TMcpConnectionStream::receiveMore() {
  if (FBufferStart > 0) {
    std::memmove(FBuffer, FBuffer + FBufferStart, FBufferEnd - FBufferStart);
    FBufferEnd -= FBufferStart;
    FBufferStart = 0;
  }
  if (FBufferEnd == sizeof(FBuffer) || !waitFor(POLLIN, FReadDeadline)) return false;
  ssize_t received = 0;
  do {
    received = ::recv(FSocket, FBuffer + FBufferEnd, sizeof(FBuffer) - FBufferEnd, 0);
  } while (received < 0 && errno == EINTR);
  if (received <= 0) return false;
  FBufferEnd += static_cast<std::size_t>(received);
  return true;
}

// Returns the method as sent, or an empty string with the unread bytes still buffered. For "purge
// /x HTTP/1.1" it returns "purge" while the library reads "GET /x HTTP/1.1"; for "post" the
// library reads "POST".
std::string TMcpConnectionStream::takeRequestMethod() {
  // A method is a token of these characters, ended by the space before the target.
  const auto isTokenChar = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
  };
  constexpr std::size_t kLongestMethod = 32;
  std::size_t length = 0;
  for (;;) {
    const char *at = FBuffer + FBufferStart;
    const std::size_t buffered = FBufferEnd - FBufferStart;
    while (length < buffered && length <= kLongestMethod && isTokenChar(at[length])) ++length;
    if (length < buffered || length > kLongestMethod) break;
    if (!receiveMore()) return {};
  }
  const char *at = FBuffer + FBufferStart;
  if (length == 0 || length > kLongestMethod || at[length] != ' ') return {};

  std::string sent(at, length);
  std::string upper = sent;
  for (char &c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static const char *const kKnown[] = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};
  const bool known = std::any_of(std::begin(kKnown), std::end(kKnown), [&](const char *m) { return upper == m; });
  FMethodForLibrary = known ? upper : std::string("GET");
  // The space stays in the buffer, so it follows directly on the method that read serves from
  // FMethodForLibrary.
  FBufferStart += length;
  return sent;
}

bool TMcpConnectionStream::is_readable() const {
  return !FMethodForLibrary.empty() || FBufferStart != FBufferEnd || waitFor(POLLIN, FReadDeadline);
}

bool TMcpConnectionStream::is_writable() const { return waitFor(POLLOUT, TMcpClock::now() + FWriteTimeout); }

ssize_t TMcpConnectionStream::read(char *ptr, size_t size) {
  if (!FMethodForLibrary.empty()) {
    const std::size_t n = std::min(size, FMethodForLibrary.size());
    std::memcpy(ptr, FMethodForLibrary.data(), n);
    FMethodForLibrary.erase(0, n);
    return static_cast<ssize_t>(n);
  }
  if (FBufferStart == FBufferEnd) {
    if (!waitFor(POLLIN, FReadDeadline)) {
      // Tells a client that was too slow from a server that is stopping or a poll that failed.
      FTimedOut = !serverStopping() && TMcpClock::now() >= FReadDeadline;
      return -1;
    }
    ssize_t received = 0;
    do {
      received = ::recv(FSocket, FBuffer, sizeof(FBuffer), 0);
    } while (received < 0 && errno == EINTR);
    if (received <= 0) return received;  // 0: the peer has closed
    FBufferStart = 0;
    FBufferEnd = static_cast<std::size_t>(received);
  }
  const std::size_t n = std::min(size, FBufferEnd - FBufferStart);
  std::memcpy(ptr, FBuffer + FBufferStart, n);
  FBufferStart += n;
  return static_cast<ssize_t>(n);
}

// Each call gets the full write timeout anew and may send less than `size`. MSG_NOSIGNAL turns a
// write to a closed peer into an error instead of a SIGPIPE that would end the process.
ssize_t TMcpConnectionStream::write(const char *ptr, size_t size) {
  if (!waitFor(POLLOUT, TMcpClock::now() + FWriteTimeout)) return -1;
  ssize_t sent = 0;
  do {
    sent = ::send(FSocket, ptr, size, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent;
}

void TMcpConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const {
  socketAddress(FSocket, true, ip, port);
}

void TMcpConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const {
  socketAddress(FSocket, false, ip, port);
}

// Either returns a refusal or leaves the headers with one unambiguous framing. `bodyUnread` set
// means body bytes may still lie on the connection, where they would be taken for the start of the
// next request.
std::optional<TMcpRefusal> prepareMcpRequestFraming(httplib::Request &req, std::size_t maxBody, bool &bodyUnread) {
  bodyUnread = false;
  // The library parses form and multipart bodies according to this header; without it the body
  // arrives as plain bytes.
  req.headers.erase("Content-Type");
  const auto refuse = [&](int status, const char *message) {
    // A refused request is made to look bodiless, so the library reads nothing more for it, and
    // without Expect it does not invite the client to send the body.
    req.headers.erase("Transfer-Encoding");
    req.headers.erase("Content-Length");
    req.headers.emplace("Content-Length", "0");
    req.headers.erase("Expect");
    bodyUnread = true;
    return TMcpRefusal{status, message};
  };
  const bool read = libraryReadsBody(req.method);
  const std::size_t encodings = req.get_header_value_count("Transfer-Encoding");
  const std::size_t lengths = req.get_header_value_count("Content-Length");

  if (encodings > 0) {
    if (lengths > 0) return refuse(400, "Transfer-Encoding and Content-Length together");
    if (encodings > 1 || !equalsIgnoringCase(req.get_header_value("Transfer-Encoding"), "chunked"))
      return refuse(501, "unsupported transfer coding");
    bodyUnread = !read;
    return std::nullopt;
  }
  if (lengths == 0) {
    // Neither a length nor a coding: the request has no body.
    req.headers.emplace("Content-Length", "0");
    return std::nullopt;
  }

  std::optional<unsigned long long> length;
  const auto range = req.headers.equal_range("Content-Length");
  for (auto it = range.first; it != range.second; ++it) {
    const std::optional<unsigned long long> value = contentLengthOf(it->second);
    if (!value) return refuse(400, "bad Content-Length");
    // Numbers are compared, not texts: "5" and "05" agree and are replaced by a single "5" below.
    if (length && *length != *value) return refuse(400, "conflicting Content-Length headers");
    length = value;
  }
  if (*length > maxBody) return refuse(413, "request body too large");
  if (lengths > 1) {
    // The same length more than once: the library reads one.
    req.headers.erase("Content-Length");
    req.headers.emplace("Content-Length", std::to_string(*length));
  }
  // A GET with a Content-Length of 12 is accepted, but its 12 bytes stay unread.
  bodyUnread = !read && *length > 0;
  return std::nullopt;
}

}  // namespace quillon
