// krantovar-scores-load: a bounded load loop against a score server on 127.0.0.1, for
// measuring how many submissions a second it stores. Each submission is what the game sends:
// a version request, then the record with the value from its answer. With --addresses N the
// connections come from N source addresses of 127.0.0.0/8 (127.1.0.0 on), as N players would,
// so the per-address limits see many clients.
//
//   KRANTOVAR_SCORE_KEY=k krantovar-scores-load --port N [--count N] [--threads N]
//                                               [--addresses N] [--readers N]
//                                               [--seconds S] [--acknowledged FILE]
// --acknowledged writes the score of every submission answered OK, one a line (each
// submission's score is its own number), so that a crash test can look for each in the table.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "persist/score_protocol.h"
#include "persist/text_codec.h"

namespace {

// Whatever it is told, the loop stops after this many submissions or seconds.
constexpr long kMaxCount = 1'000'000;
constexpr int kMaxSeconds = 300;
constexpr long kMaxAddresses = 1 << 20;

// One kept-alive HTTP/1.1 connection to 127.0.0.1, from a chosen loopback source address.
class Connection {
 public:
  Connection(int port, std::uint32_t source) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval timeout{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    if (source != 0) {
      a.sin_addr.s_addr = htonl(source);
      if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Close();
    }
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Close();
  }
  ~Connection() { Close(); }
  bool Open() const { return fd_ >= 0; }

  // The status and body, or none when the connection failed.
  std::optional<std::pair<int, std::string>> Get(const std::string& target) {
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (fd_ < 0 || send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
                       static_cast<ssize_t>(request.size()))
      return std::nullopt;
    std::size_t headerEnd;
    while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return std::nullopt;
    const std::string head = buffer_.substr(0, headerEnd);
    std::size_t length = 0;
    for (std::size_t at = 0; (at = head.find("\r\n", at)) != std::string::npos;) {
      at += 2;
      if (strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0)
        length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
    }
    while (buffer_.size() < headerEnd + 4 + length)
      if (!Fill()) return std::nullopt;
    const int status = head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
    std::string body = buffer_.substr(headerEnd + 4, length);
    buffer_.erase(0, headerEnd + 4 + length);
    if (head.find("Connection: close") != std::string::npos) Close();
    return std::make_pair(status, body);
  }

 private:
  bool Fill() {
    char chunk[16384];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace

int main(int argc, char** argv) {
  int port = 0, threads = 4, readers = 0, seconds = kMaxSeconds;
  long count = 20000, addresses = 0;
  std::string acknowledgedFile;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--port") port = std::atoi(argv[i + 1]);
    if (a == "--count") count = std::atol(argv[i + 1]);
    if (a == "--threads") threads = std::atoi(argv[i + 1]);
    if (a == "--addresses") addresses = std::atol(argv[i + 1]);
    if (a == "--readers") readers = std::atoi(argv[i + 1]);
    if (a == "--seconds") seconds = std::atoi(argv[i + 1]);
    if (a == "--acknowledged") acknowledgedFile = argv[i + 1];
  }
  const char* key = std::getenv("KRANTOVAR_SCORE_KEY");
  if (port <= 0 || key == nullptr || count <= 0 || threads <= 0 || threads > 64 || addresses < 0 ||
      addresses > kMaxAddresses || readers < 0 || readers > 64 || seconds <= 0 ||
      seconds > kMaxSeconds) {
    std::fprintf(stderr,
                 "usage: KRANTOVAR_SCORE_KEY=k krantovar-scores-load --port N [--count N] "
                 "[--threads N]\n    [--addresses N (source addresses in 127.0.0.0/8, at most "
                 "%ld)] [--readers N (threads reading /scores.json meanwhile)]\n"
                 "    [--seconds S] [--acknowledged FILE (the score of each OK, one a line)]\n"
                 "(only 127.0.0.1; at most %ld submissions and %d seconds)\n",
                 kMaxAddresses, kMaxCount, kMaxSeconds);
    return 2;
  }
  if (count > kMaxCount) count = kMaxCount;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(seconds);
  std::mutex acknowledgedMutex;
  std::vector<long> acknowledged;
  std::atomic<long> next{0}, stored{0}, refused{0}, failed{0}, pages{0};
  std::atomic<bool> done{false};
  auto source = [&](long n) -> std::uint32_t {
    return addresses == 0 ? 0
                          : (127u << 24) + (1u << 16) + static_cast<std::uint32_t>(n % addresses);
  };
  std::vector<std::thread> workers;
  for (int t = 0; t < readers; ++t) {
    workers.emplace_back([&, t] {
      std::optional<Connection> http;
      for (long n = t; !done; n += readers) {
        if (!http || !http->Open()) http.emplace(port, source(n));
        const auto page = http->Get(std::string(krantovar::score_protocol::kJsonPath));
        if (page && page->first == 200)
          ++pages;
        else
          http.reset();
      }
    });
  }
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([&] {
      std::optional<Connection> http;
      for (long n; (n = next++) < count && std::chrono::steady_clock::now() < deadline;) {
        // Spread over addresses, each submission is a player of its own: a new connection.
        if (!http || !http->Open() || addresses != 0) http.emplace(port, source(n));
        const auto version = http->Get(krantovar::score_protocol::VersionRequestTarget());
        if (!version || version->first != 200) {
          ++failed;
          http.reset();
          continue;
        }
        const std::string record =
            krantovar::ScoreRecord("Load" + std::to_string(n % 100000), int32_t(n % 99'999'999),
                                   key, krantovar::EchoValue(version->second), "EE");
        const auto sent =
            http->Get(krantovar::score_protocol::SubmissionTarget(krantovar::EncodeText(record)));
        if (!sent) {
          ++failed;
          http.reset();
        } else if (sent->first == 200 && sent->second == "OK") {
          ++stored;
          const std::lock_guard lock(acknowledgedMutex);
          acknowledged.push_back(n % 99'999'999);
        } else {
          ++refused;
        }
      }
    });
  }
  for (auto& w : writers) w.join();
  done = true;
  if (!acknowledgedFile.empty()) {
    std::ofstream out(acknowledgedFile);
    for (const long score : acknowledged) out << score << "\n";
  }
  for (auto& w : workers) w.join();
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld stored, %ld refused, %ld failed in %.2f s: %.0f submissions/s stored",
              stored.load(), refused.load(), failed.load(), took, stored.load() / took);
  if (readers > 0) std::printf(", %.0f pages/s read", pages.load() / took);
  std::printf("\n");
  return failed.load() + refused.load() == 0 ? 0 : 1;
}
