/*
 * ManualClock implements scores::Clock with steady and wall times that move only when Advance is
 * called, and Advance moves both by the same amount. ServiceRig builds a SqliteScoreStore in a
 * temporary folder and a ScoreService from that store, the clock and the settings. Its members are
 * declared folder, clock, store, service, the order they are constructed in, because the store
 * opens a file in the folder and the service is built from the store and clock. Get hands a target
 * and client address straight to Handle.
 */
#pragma once
// A score service over a fresh SQLite file, on a clock the test moves by hand.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "server/score_service.h"
#include "server/sqlite_score_store.h"
#include "test_files.h"

namespace kvtest {

class ManualClock final : public krantovar::scores::Clock {
 public:
  std::chrono::steady_clock::time_point Steady() const override { return steady_; }
  std::chrono::system_clock::time_point Wall() const override { return wall_; }
  void Advance(std::chrono::milliseconds s) {
    steady_ += s;
    wall_ += s;
  }

 private:
  std::chrono::steady_clock::time_point steady_{std::chrono::hours(1)};
  // 2024-03-01 12:00:00 UTC
  std::chrono::system_clock::time_point wall_{std::chrono::seconds(1709294400)};
};

// The key is "Key42"; no rate limit unless asked.
inline krantovar::scores::ServiceSettings RigSettings(int ratePerMinute = 0) {
  krantovar::scores::ServiceSettings s;
  s.acceptUnverified = true;
  s.key = "Key42";
  s.ratePerMinute = ratePerMinute;
  return s;
}

struct ServiceRig {
  explicit ServiceRig(krantovar::scores::ServiceSettings settings = RigSettings())
      : store(folder.File("scores.db")),
        service(std::make_unique<krantovar::scores::ScoreService>(store, clock, settings)) {}

  krantovar::scores::Answer Get(const std::string& target, const std::string& from = "10.0.0.1") {
    return service->Handle(target, from);
  }

  TempFolder folder;
  ManualClock clock;
  krantovar::scores::SqliteScoreStore store;
  std::unique_ptr<krantovar::scores::ScoreService> service;
};

}  // namespace kvtest
