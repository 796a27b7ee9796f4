// The best run of the online table, fetched to watch here: the server hands out the run of its
// best verified score. The fetch goes off the game thread; a recording carries what it came to,
// the run's bytes included, so that its replay watches the same run without the network.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "persist/score_protocol.h"
#include "platform/application.h"
#include "platform/worker.h"
#include "race/run_file.h"

namespace krantovar {

// What a fetch came to. The values are written into recordings: never renumber them.
enum class BestRunOutcome : uint64_t {
  CannotReach = 0,  // no answer, or not one the server should give
  NoneYet = 1,      // the table has no verified run
  Damaged = 2,      // an answer that is no run file
  OtherLogic = 3,   // a run of another version's race, which this one cannot show
  Fetched = 4,
};

struct BestRunResult {
  BestRunOutcome outcome = BestRunOutcome::CannotReach;
  std::optional<Run> run;   // fetched
  std::string gameVersion;  // another logic's: the version that recorded it
};

// What the player reads when the run cannot be shown.
std::string BestRunNote(const BestRunResult& result);

class BestOnlineRun {
 public:
  // Asks the server for its best run; a fetch on its way is not asked again.
  void Fetch(platform::Application& app, const ScoreServerSettings& server);
  bool Fetching() const { return fetching_; }
  // What the fetch came to, in the pass it arrives (once), else none.
  std::optional<BestRunResult> Poll(platform::Application& app);

 private:
  struct Answer {
    bool reached = false;
    int status = 0;
    std::string body;
  };
  std::shared_ptr<Answer> answer_;
  platform::Job job_;
  bool fetching_ = false;
};

}  // namespace krantovar
