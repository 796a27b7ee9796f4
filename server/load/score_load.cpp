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
//
// With --run FILE --logic HASH each submission is a ranked run instead: a ticket, its end, the
// run file's bytes sent for it, and the verdict asked for until it comes; it reports runs
// checked a second and the time from submission to verdict. The tickets' seeds are the
// server's, so a committed test run (tests/runs/*.krun) is refused for its seed: it still goes
// through the whole queue and a verifier child.
//
// Two yardsticks for the same machine and moment: --pages PATH only reads PATH (--readers
// threads, spread over --addresses, for --seconds) and prints pages a second, so the score
// page can be set beside a 404 answered through the same handler; --yardstick FILE stores
// --count rows in a new SQLite file with the server's settings (WAL, synchronous=FULL), one row
// a commit, each commit flushed, and prints rows a second.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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
#include "race/run_file.h"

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
      // The port is picked at the connect, for the whole address pair: a bind alone would
      // search for a port free on that address for any peer, which costs more the longer the
      // loop runs (thousands of closed connections wait out their time on these addresses).
      setsockopt(fd_, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
      a.sin_addr.s_addr = htonl(source);
      if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Close();
    }
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Close();
  }
  ~Connection() { Close(); }
  bool Open() const { return fd_ >= 0; }

  std::optional<std::pair<int, std::string>> Get(const std::string& target) {
    return Send("GET", target);
  }
  // The status and body, or none when the connection failed.
  std::optional<std::pair<int, std::string>> Send(const std::string& method,
                                                  const std::string& target,
                                                  const std::string& body = "",
                                                  const std::string& type = "") {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (method == "POST")
      request +=
          "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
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
    std::string answer = buffer_.substr(headerEnd + 4, length);
    buffer_.erase(0, headerEnd + 4 + length);
    if (head.find("Connection: close") != std::string::npos) Close();
    return std::make_pair(status, answer);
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

namespace sp = krantovar::score_protocol;

// The ranked runs' loop: each of `threads` sends runs one after another and waits for each
// verdict.
int SendRuns(int port, int threads, long count, long addresses, int seconds,
             const std::string& runFile, const std::string& logic) {
  std::ifstream in(runFile, std::ios::binary);
  const std::string run((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (run.empty() || run.size() > krantovar::kMaxRunBytes) {
    std::fprintf(stderr, "krantovar-scores-load: %s is not a run file\n", runFile.c_str());
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::seconds(seconds);
  std::atomic<long> next{0}, verified{0}, refused{0}, turnedAway{0}, failed{0};
  std::mutex latencyMutex;
  std::vector<double> latencies;
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([&] {
      for (long n; (n = next++) < count && Clock::now() < deadline;) {
        const std::uint32_t source =
            addresses == 0 ? 0 : (127u << 24) + (1u << 16) + std::uint32_t(n % addresses);
        Connection http(port, source);
        const auto ticket =
            http.Send("POST", std::string(sp::kRunsPath), sp::TicketRequestBody(logic, "load"),
                      "application/x-www-form-urlencoded");
        const auto t =
            ticket && ticket->first == 200 ? sp::ReadTicketAnswer(ticket->second) : std::nullopt;
        const auto ended = t ? http.Send("POST", sp::RunEndTarget(t->runId), "",
                                         "application/x-www-form-urlencoded")
                             : std::nullopt;
        if (!ended || ended->first != 200) {
          ++failed;
          continue;
        }
        const auto sentAt = Clock::now();
        const auto sent = http.Send("POST", sp::RunSubmitTarget(t->runId, "Load", "EE"), run,
                                    krantovar::kRunMimeType);
        if (!sent || sent->first != 202) {
          ++(sent ? turnedAway : failed);
          continue;
        }
        std::optional<sp::RunStatus> status;
        while (Clock::now() < deadline + std::chrono::seconds(60)) {
          const auto asked = http.Get(sp::RunStatusTarget(t->runId));
          status = asked ? sp::ReadRunStatus(asked->second) : std::nullopt;
          if (!status || (status->state != sp::RunStatus::State::Queued &&
                          status->state != sp::RunStatus::State::Received))
            break;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!status || status->state == sp::RunStatus::State::Queued) {
          ++failed;
          continue;
        }
        ++(status->state == sp::RunStatus::State::Verified ? verified : refused);
        const std::lock_guard lock(latencyMutex);
        latencies.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
      }
    });
  }
  for (auto& w : writers) w.join();
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) {
    return latencies.empty() ? 0.0 : latencies[std::size_t(q * double(latencies.size() - 1))];
  };
  std::printf(
      "%ld verified, %ld refused, %ld turned away, %ld failed in %.2f s: %.1f runs/s "
      "checked; submission to verdict p50 %.0f ms, p99 %.0f ms, max %.0f ms\n",
      verified.load(), refused.load(), turnedAway.load(), failed.load(), took,
      double(verified + refused) / took, at(0.5), at(0.99), at(1.0));
  return failed.load() == 0 ? 0 : 1;
}

// Rows a second that SQLite stores alone, one row a commit, with the server's settings.
int Yardstick(const std::string& file, long count) {
  sqlite3* db = nullptr;
  std::remove(file.c_str());
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 2;
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE scores (id INTEGER "
               "PRIMARY KEY, name TEXT NOT NULL, country TEXT NOT NULL, score INTEGER NOT NULL, "
               "created INTEGER NOT NULL)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO scores (name, country, score, created) VALUES (?, ?, ?, ?)",
                     -1, &insert, nullptr);
  const auto start = std::chrono::steady_clock::now();
  long stored = 0;
  for (long n = 0; n < count; ++n) {
    const std::string name = "Load" + std::to_string(n % 100000);
    sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, "EE", -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 3, int(n));
    sqlite3_bind_int64(insert, 4, 1709294400);
    stored += sqlite3_step(insert) == SQLITE_DONE;  // its own commit: autocommit
    sqlite3_reset(insert);
  }
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sqlite3_finalize(insert);
  sqlite3_close(db);
  std::printf("%ld rows stored one a commit in %.2f s: %.0f rows/s\n", stored, took,
              double(stored) / took);
  return stored == count ? 0 : 1;
}

int main(int argc, char** argv) {
  int port = 0, threads = 4, readers = 0, seconds = kMaxSeconds;
  long count = 20000, addresses = 0;
  std::string acknowledgedFile, runFile, logic, pagesPath, yardstickFile;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--port") port = std::atoi(argv[i + 1]);
    if (a == "--count") count = std::atol(argv[i + 1]);
    if (a == "--threads") threads = std::atoi(argv[i + 1]);
    if (a == "--addresses") addresses = std::atol(argv[i + 1]);
    if (a == "--readers") readers = std::atoi(argv[i + 1]);
    if (a == "--seconds") seconds = std::atoi(argv[i + 1]);
    if (a == "--acknowledged") acknowledgedFile = argv[i + 1];
    if (a == "--run") runFile = argv[i + 1];
    if (a == "--logic") logic = argv[i + 1];
    if (a == "--pages") pagesPath = argv[i + 1];
    if (a == "--yardstick") yardstickFile = argv[i + 1];
  }
  if (!yardstickFile.empty()) return Yardstick(yardstickFile, std::clamp(count, 1L, kMaxCount));
  if (!runFile.empty() || !logic.empty()) {
    if (port <= 0 || runFile.empty() || logic.empty() || count <= 0 || threads <= 0 ||
        threads > 64 || addresses < 0 || addresses > kMaxAddresses || seconds <= 0 ||
        seconds > kMaxSeconds) {
      std::fprintf(stderr,
                   "usage: krantovar-scores-load --port N --run FILE --logic HASH [--count N] "
                   "[--threads N] [--addresses N] [--seconds S]\n");
      return 2;
    }
    return SendRuns(port, threads, std::min(count, kMaxCount), addresses, seconds, runFile, logic);
  }
  const bool pagesOnly = !pagesPath.empty();
  if (pagesOnly) {
    count = 0;
    if (readers == 0) readers = threads;
  }
  const char* key = pagesOnly ? "" : std::getenv("KRANTOVAR_SCORE_KEY");
  if (port <= 0 || key == nullptr || (count <= 0 && !pagesOnly) || threads <= 0 || threads > 64 ||
      addresses < 0 || addresses > kMaxAddresses || readers < 0 || readers > 64 || seconds <= 0 ||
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
        const auto page =
            http->Get(pagesOnly ? pagesPath : std::string(krantovar::score_protocol::kJsonPath));
        if (page && (page->first == 200 || (pagesOnly && page->first == 404)))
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
  if (pagesOnly) std::this_thread::sleep_until(deadline);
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
