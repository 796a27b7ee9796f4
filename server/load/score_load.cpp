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

#include "persist/score_protocol.h"
#include "persist/text_codec.h"

namespace {

// Whatever it is told, the loop stops after this many submissions or seconds.
constexpr long kMaxCount = 1'000'000;
constexpr int kMaxSeconds = 300;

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
        const auto version = http.Get(krantovar::score_protocol::VersionRequestTarget());
        if (!version || version->status != 200) {
          ++failed;
          continue;
        }
        const std::string record =
            krantovar::ScoreRecord("Load" + std::to_string(n % 100000), int32_t(n % 99'999'999),
                                   key, krantovar::EchoValue(version->body), "EE");
        const auto sent =
            http.Get(krantovar::score_protocol::SubmissionTarget(krantovar::EncodeText(record)));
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
