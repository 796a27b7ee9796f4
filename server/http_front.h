#pragma once
#include <functional>
#include <memory>
#include <string>

#include "server/front_rules.h"
#include "server/score_service.h"

namespace krantovar::scores {

// One line per request goes here (the program writes them to stderr).
using LogSink = std::function<void(const std::string& line)>;

// Text fit for one log line: bytes outside printable ASCII as \xNN, cut to `limit` bytes.
std::string LogSafe(std::string_view text, std::size_t limit = 120);

// The service over HTTP with libmicrohttpd: a few threads wait on epoll for all connections,
// so a slow or idle client holds a little memory and no thread. Every request the service
// answers or the front refuses leaves one line in the log; connections the library refuses
// before a request is read (over a connection limit, headers beyond kConnectionMemory) leave
// none.
class HttpFront {
 public:
  // With `trustForwardedFor`, the client's address is the last entry of X-Forwarded-For (the
  // one a reverse proxy in front adds); otherwise the connection's address.
  HttpFront(ScoreService& service, LogSink log, bool trustForwardedFor, FrontLimits limits = {});
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // The port bound (a free one for port 0), or -1 when the address cannot be bound.
  int Bind(const std::string& host, int port);
  // Serves until Stop(); false when it could not.
  bool Run();
  void Stop();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace krantovar::scores
