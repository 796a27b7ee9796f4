// krantovar-scores-load: a bounded load loop against a score server on 127.0.0.1, for
// measuring how many submissions a second it stores. Each submission is what the game sends:
// a version request, then the record with the value from its answer.
//
//   KRANTOVAR_SCORE_KEY=k krantovar-scores-load --port N [--count N] [--threads N]
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "persist/text_codec.h"

namespace {

// Whatever it is told, the loop stops after this many submissions or seconds.
constexpr long kMaxCount = 1'000'000;
constexpr int kMaxSeconds = 300;

std::string FifthField(const std::string& answer) {
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    start = answer.find('|', start);
    if (start == std::string::npos) return "";
    ++start;
  }
  const std::size_t end = answer.find('|', start);
  return end == std::string::npos ? "" : answer.substr(start, end - start);
}

// The game's record layout, filled with '0' to a multiple of 5 bytes.
std::string Record(long n, const std::string& key, const std::string& value) {
  std::string r = "type=0|name=Load" + std::to_string(n % 100000) +
                  "|score=" + std::to_string(n % 99'999'999) + "|key=" + key + "|p=" + value +
                  "|add=EE|z=";
  while (r.size() % 5 != 0) r += '0';
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0, threads = 4;
  long count = 20000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--port") port = std::atoi(argv[i + 1]);
    if (a == "--count") count = std::atol(argv[i + 1]);
    if (a == "--threads") threads = std::atoi(argv[i + 1]);
  }
  const char* key = std::getenv("KRANTOVAR_SCORE_KEY");
  if (port <= 0 || key == nullptr || count <= 0 || threads <= 0 || threads > 64) {
    std::fprintf(stderr,
                 "usage: KRANTOVAR_SCORE_KEY=k krantovar-scores-load --port N [--count N] "
                 "[--threads N]\n(only 127.0.0.1; at most %ld submissions and %d seconds)\n",
                 kMaxCount, kMaxSeconds);
    return 2;
  }
  if (count > kMaxCount) count = kMaxCount;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(kMaxSeconds);
  std::atomic<long> next{0}, stored{0}, refused{0}, failed{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      httplib::Client http("127.0.0.1", port);
      http.set_keep_alive(true);
      http.set_tcp_nodelay(true);
      for (long n; (n = next++) < count && std::chrono::steady_clock::now() < deadline;) {
        const auto version = http.Get("/cgi/version.pl?version&prg=Krantovar");
        if (!version || version->status != 200) {
          ++failed;
          continue;
        }
        const std::string inf = krantovar::EncodeText(Record(n, key, FifthField(version->body)));
        const auto sent = http.Get("/cgi/version.pl?hs&prg=Krantovar&inf=" + inf);
        if (!sent)
          ++failed;
        else if (sent->status == 200 && sent->body == "OK")
          ++stored;
        else
          ++refused;
      }
    });
  }
  for (auto& w : workers) w.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld stored, %ld refused, %ld failed in %.2f s: %.0f submissions/s stored\n",
              stored.load(), refused.load(), failed.load(), seconds, stored.load() / seconds);
  return failed.load() + refused.load() == 0 ? 0 : 1;
}
