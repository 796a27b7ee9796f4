// krantovar-scores: the online score table the game sends its scores to.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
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

int Serve(const Command& c) {
  const KeyResult key = LoadKey(c.keyFile, std::getenv("KRANTOVAR_SCORE_KEY"));
  if (!key.error.empty()) return Fail(key.error);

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
  ScoreService service(*store, clock, settings);
  std::mutex logMutex;
  HttpFront front(
      service,
      [&](const std::string& line) {
        const std::lock_guard lock(logMutex);
        std::cerr << line << "\n";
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
