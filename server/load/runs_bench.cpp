// krantovar-runs-bench: measures the ranked runs' checking (not a test). In one process, the
// score service on a SQLite file in a temporary folder, its real krantovar-verify children,
// and a clock this program moves (the races are not waited for in real time):
//   1. the time from a run's submission to its verdict, for a race of --minutes;
//   2. runs verified per second with --workers children at once (and per core);
//   3. the process's memory with --queued runs waiting (no worker taking them).
// Usage: krantovar-runs-bench VERIFIER [--minutes M] [--runs N] [--workers W] [--queued Q]
//                             [--run FILE]
// A made-up race rarely lasts long (its car crashes); with --run, that recorded race (such as
// the long race scripts/bench records) is sent for every ticket instead: its seed is not the
// ticket's, so it is refused, but only after it was played to its end, which is what costs.
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "persist/score_protocol.h"
#include "race/run_check.h"
#include "race/run_file.h"
#include "race_logic.h"
#include "server/score_service.h"
#include "server/sqlite_score_store.h"

using namespace krantovar;
using namespace krantovar::scores;
namespace sp = krantovar::score_protocol;

namespace {

class MovedClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point Steady() const override {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms_.load()));
  }
  std::chrono::system_clock::time_point Wall() const override {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms_.load()));
  }
  void Advance(std::int64_t ms) { ms_ += ms; }

 private:
  std::atomic<std::int64_t> ms_{1'709'294'400'000};
};

// A race of `ticks` ticks from `seed` that drives on, steering now and then; claims what it
// reaches.
Run Race(std::uint64_t seed, std::size_t ticks) {
  Run run;
  run.gameVersion = "bench";
  run.logicHash = kLogicHash;
  run.seed = seed;
  for (std::size_t i = 0; i < ticks; ++i) {
    TickCommand c;
    c.timeMs = std::uint32_t(15 * (i + 1));
    c.held[platform::isUp] = true;
    c.held[(i / 200) % 2 ? platform::isLeft : platform::isRight] = i % 200 < 12;
    run.ticks.push_back(c);
  }
  run.claimed = CheckRun(run).reached;
  return run;
}

Answer Post(ScoreService& s, const std::string& target, const std::string& body,
            const std::string& type) {
  ServiceRequest r;
  r.method = "POST";
  r.target = target;
  r.body = body;
  r.contentType = type;
  r.address = "10.0.0.1";
  return s.Handle(r);
}

// Ticket, race on the moved clock, end, run: the run id. With `made`, that run is sent
// whatever the ticket's seed (for runs that only wait).
std::string Submit(ScoreService& s, MovedClock& clock, std::size_t ticks,
                   const Run* made = nullptr) {
  const auto t = sp::ReadTicketAnswer(
      Post(s, std::string(sp::kRunsPath), sp::TicketRequestBody(kLogicHash, "bench"), "").body);
  if (!t) return "";
  const Run run = made != nullptr ? *made : Race(t->seed, ticks);
  clock.Advance(run.PlayTimeMs());
  Post(s, sp::RunEndTarget(t->runId), "", "");
  if (Post(s, sp::RunSubmitTarget(t->runId, "Bench", "EE"), EncodeRun(run), kRunMimeType).status !=
      202)
    return "";
  return t->runId;
}

bool Done(ScoreService& s, const std::string& id) {
  const auto v = sp::ReadRunStatus(s.Handle(sp::RunStatusTarget(id), "10.0.0.1").body);
  return v && v->state != sp::RunStatus::State::Queued;
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ChildrenCpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: krantovar-runs-bench VERIFIER [--minutes M] [--runs N] [--workers W] "
                 "[--queued Q]\n");
    return 2;
  }
  int minutes = 10, runs = 20, workers = 2, queued = 100;
  std::optional<Run> recorded;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--run")) {
      recorded = ReadRunFile(argv[i + 1]).run;
      if (!recorded) return 2;
      continue;
    }
    const int n = std::atoi(argv[i + 1]);
    if (n < 1 || n > 1000) return 2;
    if (!std::strcmp(argv[i], "--minutes")) minutes = n;
    if (!std::strcmp(argv[i], "--runs")) runs = n;
    if (!std::strcmp(argv[i], "--workers")) workers = n;
    if (!std::strcmp(argv[i], "--queued")) queued = n;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("krantovar-runs-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  ServiceSettings settings;
  settings.ratePerMinute = 0;
  settings.verifiers = {{kLogicHash, argv[1]}};
  settings.maxQueuedRuns = 10'000;
  const std::size_t longTicks = std::size_t(minutes) * 60'000 / 15;
  {
    // 1. One long race, alone.
    MovedClock clock;
    SqliteScoreStore store((folder / "one.db").string());
    settings.verifyWorkers = 1;
    ScoreService service(store, clock, settings);
    const std::string id = Submit(service, clock, longTicks, recorded ? &*recorded : nullptr);
    const auto start = std::chrono::steady_clock::now();
    while (!id.empty() && !Done(service, id))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double took = Seconds(start);
    const std::string verdict = service.Handle(sp::RunStatusTarget(id), "-").body;
    std::printf("submission to verdict, a %s race: %.2f s (%s)\n",
                recorded
                    ? ("recorded " + std::to_string(recorded->PlayTimeMs() / 1000) + " s").c_str()
                    : (std::to_string(minutes) + "-minute").c_str(),
                took, verdict.substr(0, verdict.find('\n')).c_str());
  }
  {
    // 2. Many 1-minute races, `workers` at once.
    MovedClock clock;
    SqliteScoreStore store((folder / "many.db").string());
    settings.verifyWorkers = workers;
    ScoreService service(store, clock, settings);
    std::vector<std::string> ids;
    for (int i = 0; i < runs; ++i)
      ids.push_back(Submit(service, clock, 60'000 / 15, recorded ? &*recorded : nullptr));
    const double cpuBefore = ChildrenCpu();
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& id : ids)
      while (!Done(service, id)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double wall = Seconds(start);
    // Measured from the first run queued: the submissions above were already checked in part.
    const double cpu = ChildrenCpu() - cpuBefore;
    std::printf(
        "%d %s runs, %d workers: %.2f runs/s; verifier CPU per run %.3f s "
        "(%.2f runs/s per core)\n",
        runs, recorded ? "recorded" : "1-minute", workers, runs / wall, cpu / runs,
        cpu > 0 ? runs / cpu : 0.0);
  }
  {
    // 3. Runs waiting, nobody checking them.
    MovedClock clock;
    SqliteScoreStore store((folder / "queued.db").string());
    settings.verifyWorkers = 0;
    ScoreService service(store, clock, settings);
    const Run made = Race(1, longTicks);
    const long before = RssKb();
    for (int i = 0; i < queued; ++i) Submit(service, clock, longTicks, &made);
    std::printf("memory with %d %d-minute runs queued: %ld KB resident (%ld KB before)\n", queued,
                minutes, RssKb(), before);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
