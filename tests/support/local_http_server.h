// An HTTP server on a free port of 127.0.0.1 for tests and benchmarks of the update check:
// each path gives its body with status 200, an unknown path 404; it records the paths asked.
#pragma once

#include <httplib.h>

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillon::test {

class TLocalServer {
 public:
  TLocalServer() {
    FServer.Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
      std::lock_guard lock(FMutex);
      FAsked.push_back(req.path);
      const auto it = FBodies.find(req.path);
      if (it == FBodies.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "text/plain");
    });
    FPort = FServer.bind_to_any_port("127.0.0.1");
    FThread = std::thread([this] { FServer.listen_after_bind(); });
    while (!FServer.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TLocalServer() {
    FServer.stop();
    FThread.join();
  }
  TLocalServer(const TLocalServer &) = delete;
  TLocalServer &operator=(const TLocalServer &) = delete;

  void serve(const std::string &path, const std::string &body) {
    std::lock_guard lock(FMutex);
    FBodies[path] = body;
  }
  std::vector<std::string> asked() {
    std::lock_guard lock(FMutex);
    return FAsked;
  }
  QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort); }
  std::string url(const std::string &path) const { return host().toStdString() + path; }

 private:
  httplib::Server FServer;
  int FPort = 0;
  std::thread FThread;
  std::mutex FMutex;
  std::map<std::string, std::string> FBodies;
  std::vector<std::string> FAsked;
};

}  // namespace quillon::test
