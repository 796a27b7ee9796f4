// krantovar-scores: the online score table the game sends its scores to.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "server/http_front.h"
#include "server/options.h"
#include "server/postgres_score_store.h"
#include "server/score_service.h"
#include "server/sqlite_score_store.h"

using namespace krantovar::scores;

namespace {

int Fail(const std::string& message) {
  std::cerr << "krantovar-scores: " << message << "\n";
  return 1;
}

std::unique_ptr<ScoreStore> OpenStore(const std::string& database) {
  if (IsPostgresUrl(database)) return std::make_unique<PostgresScoreStore>(database);
  return std::make_unique<SqliteScoreStore>(database);
}

int Remove(const Command& c) {
  if (!IsPostgresUrl(c.database) && !std::filesystem::exists(c.database))
    return Fail("no database " + c.database);
  const auto store = OpenStore(c.database);
  if (!store->Remove(c.removeId)) return Fail("no score with id " + std::to_string(c.removeId));
  std::cout << "removed score " << c.removeId << " from " << c.database << "\n";
  return 0;
}

// The verifiers named, or the one beside this program; each asked which race logic it plays.
std::vector<Verifier> FindVerifiers(const Command& c, std::string& error) {
  std::vector<std::string> programs = c.verifiers;
  if (programs.empty()) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto beside = self.parent_path() / "krantovar-verify";
    if (!ec && std::filesystem::exists(beside)) programs.push_back(beside.string());
  }
  std::vector<Verifier> found;
  ChildLimits limits;
  limits.wallTime = std::chrono::seconds(10);
  for (const std::string& program : programs) {
    const std::string path = std::filesystem::absolute(program).string();
    const ChildResult r = RunChild(path, {"--logic"}, "", limits);
    std::string logic = r.output.substr(0, r.output.find('\n'));
    if (!r.exited || r.exitCode != 0 || logic.empty() || logic.size() > 128) {
      error = "the verifier " + program + " does not say its race logic (" + r.Describe() + ")";
      return {};
    }
    found.push_back({logic, path});
  }
  return found;
}

int Serve(const Command& c) {
  KeyResult key;
  if (c.acceptUnverified) {
    key = LoadKey(c.keyFile, std::getenv("KRANTOVAR_SCORE_KEY"));
    if (!key.error.empty()) return Fail(key.error);
  } else if (!c.keyFile.empty()) {
    return Fail("--key-file is for --accept-unverified only");
  }
  std::string verifierError;
  const std::vector<Verifier> verifiers = FindVerifiers(c, verifierError);
  if (!verifierError.empty()) return Fail(verifierError);
  if (verifiers.empty())
    std::cerr << "krantovar-scores: no verifier (--verifier PATH): no run can be ranked\n";

  // SIGINT and SIGTERM end the serving through one waiting thread; every other thread,
  // httplib's included, is started with them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // Every connection is a descriptor: room for all the allowed ones and the database's.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    const rlim_t wanted = static_cast<rlim_t>(c.limits.maxConnections) + 64;
    if (files.rlim_cur < wanted) {
      files.rlim_cur = std::min(wanted, files.rlim_max);
      setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < wanted)
      std::cerr << "krantovar-scores: only " << files.rlim_cur
                << " open files allowed; fewer connections than --max-connections will be "
                   "taken\n";
  }

  const auto store = OpenStore(c.database);
  const SystemClock clock;
  ServiceSettings settings;
  settings.key = key.key;
  settings.ratePerMinute = c.ratePerMinute;
  settings.acceptUnverified = c.acceptUnverified;
  settings.verifiers = verifiers;
  settings.verifyWorkers = static_cast<int>(c.verifyWorkers);
  ScoreService service(*store, clock, settings);
  // Each line in one write, which the kernel keeps whole among the other threads' lines: no
  // lock for the serving threads to wait on, and one system call a request.
  HttpFront front(
      service,
      [](const std::string& line) {
        const std::string whole = line + "\n";
        for (std::size_t at = 0; at < whole.size();) {
          const ssize_t n = ::write(STDERR_FILENO, whole.data() + at, whole.size() - at);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return;  // a log that takes nothing more loses lines, not requests
          at += static_cast<std::size_t>(n);
        }
      },
      c.trustForwardedFor, c.limits);
  const int port = front.Bind(c.listen, c.port);
  if (port < 0) return Fail("cannot listen on " + c.listen + " port " + std::to_string(c.port));
  std::cout << "krantovar-scores: serving " << c.database << " on http://" << c.listen << ":"
            << port << "/" << std::endl;

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    front.Stop();
  });
  const bool served = front.Run();
  // Wakes the waiting thread when serving ended by itself.
  kill(getpid(), SIGTERM);
  stopper.join();
  std::cerr << "krantovar-scores: stopped\n";
  return served ? 0 : Fail("serving failed");
}

}  // namespace

int main(int argc, char** argv) {
  // The table, its log and its copies are for this user only, whatever umask started it.
  umask(0077);
  const Command c = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!c.error.empty()) return Fail(c.error + " (see krantovar-scores --help)") + 1;
  try {
    switch (c.kind) {
      case Command::Kind::Help: std::cout << UsageText(); return 0;
      case Command::Kind::Version: std::cout << "krantovar-scores " KV_VERSION "\n"; return 0;
      case Command::Kind::Backup:
        if (IsPostgresUrl(c.database))
          BackupPostgres(c.database, c.backupFile);
        else
          BackupDatabase(c.database, c.backupFile);
        std::cout << "copied " << c.database << " to " << c.backupFile << "\n";
        return 0;
      case Command::Kind::Remove: return Remove(c);
      case Command::Kind::Serve: return Serve(c);
    }
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return 1;
}
