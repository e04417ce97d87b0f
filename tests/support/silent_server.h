#pragma once
// A TCP listener on 127.0.0.1 at a free port that takes connections (into the system's
// backlog) and never answers: a server that has gone silent, for the time-outs of network
// clients.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillon::test {

class TSilentServer {
 public:
  TSilentServer() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (FSocket < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(FSocket, 8) != 0 ||
        ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
      ::close(FSocket);
      FSocket = -1;
      return;
    }
    FPort = ntohs(address.sin_port);
  }
  ~TSilentServer() {
    if (FSocket >= 0) ::close(FSocket);
  }
  TSilentServer(const TSilentServer &) = delete;
  TSilentServer &operator=(const TSilentServer &) = delete;

  bool listening() const { return FSocket >= 0; }
  int port() const { return FPort; }

 private:
  int FSocket = -1;
  int FPort = 0;
};

}  // namespace quillon::test
