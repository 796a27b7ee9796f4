#pragma once
#include <functional>
#include <memory>
#include <string>

#include "server/score_service.h"

namespace httplib {
class Server;
}

namespace krantovar::scores {

// One line per request goes here (the program writes them to stderr).
using LogSink = std::function<void(const std::string& line)>;

// Text fit for one log line: bytes outside printable ASCII as \xNN, cut to `limit` bytes.
std::string LogSafe(std::string_view text, std::size_t limit = 120);

// The service over HTTP (cpp-httplib): every GET goes to ScoreService::Handle, and every
// request, answered by the service or not, leaves one line in the log.
class HttpFront {
 public:
  // With `trustForwardedFor`, the client's address is the last entry of X-Forwarded-For (the
  // one a reverse proxy in front adds); otherwise the connection's address.
  HttpFront(ScoreService& service, LogSink log, bool trustForwardedFor);
  ~HttpFront();

  // The port bound (a free one for port 0), or -1 when the address cannot be bound.
  int Bind(const std::string& host, int port);
  // Serves until Stop(); false when it could not.
  bool Run();
  void Stop();

 private:
  ScoreService& service_;
  LogSink log_;
  bool trustForwardedFor_;
  std::unique_ptr<httplib::Server> server_;
};

}  // namespace krantovar::scores
