#pragma once
// Small servers on 127.0.0.1 for the score exchange's tests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

// A listening socket on 127.0.0.1, on a port the system picks, and the thread that takes its
// connections one by one until it is destroyed. `serve` gets each connection, which is its to
// close, and whether the listener is being stopped.
class LoopbackListener {
 public:
  using Serve = std::function<void(int fd, const std::atomic<bool>& stopping)>;

  explicit LoopbackListener(Serve serve) : serve_(std::move(serve)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_, 8);
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const int fd = accept(listen_, nullptr, nullptr);
        if (fd >= 0) serve_(fd, stop_);
      }
    });
  }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  ~LoopbackListener() {
    stop_ = true;
    thread_.join();
    close(listen_);
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  Serve serve_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A one-thread HTTP server on 127.0.0.1 that answers each request with what the test's
// handler returns for its target (raw response bytes, written after an optional delay).
class TinyServer {
 public:
  struct Reply {
    std::string raw;
    int delayMs = 0;
  };
  using Handler = std::function<Reply(const std::string& target)>;

  explicit TinyServer(Handler handler) : handler_(std::move(handler)) {}
  std::string Address() const { return listener_.Address(); }
  std::vector<std::string> Targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  // The same without the run tickets, which the menus keep asking for on their own thread, at
  // no set pass.
  std::vector<std::string> TargetsBesideTickets() {
    std::vector<std::string> targets = Targets();
    std::erase(targets, "/runs");
    return targets;
  }
  // Every request's head (request line and headers), in order.
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  static Reply Ok(const std::string& body) {
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
  }

 private:
  void Serve(int fd, const std::atomic<bool>& stopping) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, std::size_t(n));
    }
    const std::size_t start = request.find(' ') + 1;
    const std::string target = request.substr(start, request.find(' ', start) - start);
    {
      std::lock_guard lock(mutex_);
      targets_.push_back(target);
      requests_.push_back(request.substr(0, request.find("\r\n\r\n")));
    }
    const Reply reply = handler_(target);
    for (int waited = 0; waited < reply.delayMs && !stopping; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (std::size_t done = 0; done < reply.raw.size();) {
      const ssize_t n = send(fd, reply.raw.data() + done, reply.raw.size() - done, MSG_NOSIGNAL);
      if (n <= 0) break;
      done += std::size_t(n);
    }
    close(fd);
  }

  Handler handler_;
  std::mutex mutex_;
  std::vector<std::string> targets_;
  std::vector<std::string> requests_;
  // Last: its thread stops before the members it uses go.
  LoopbackListener listener_{[this](int fd, const std::atomic<bool>& s) { Serve(fd, s); }};
};

// A server that takes every connection and never says a word: a request to it ends only by
// its time-out.
class SilentServer {
 public:
  SilentServer() = default;
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  ~SilentServer() {
    listener_.reset();  // no connection comes in while they are closed
    for (const int fd : open_) close(fd);
  }
  std::string Address() const { return listener_->Address(); }
  int Accepted() const { return accepted_; }

 private:
  std::atomic<int> accepted_{0};
  std::vector<int> open_;  // the listener's thread alone touches it until it stops
  std::unique_ptr<LoopbackListener> listener_ =
      std::make_unique<LoopbackListener>([this](int fd, const std::atomic<bool>&) {
        open_.push_back(fd);
        accepted_ = accepted_ + 1;
      });
};

}  // namespace kvtest
