#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "persist/score_protocol.h"
#include "platform/application.h"
#include "platform/worker.h"

namespace krantovar {

// How a score exchange ended. The values are written into recordings: never renumber them.
enum class ExchangeOutcome : uint64_t {
  None = 0,           // nothing has arrived (yet)
  CannotConnect = 1,  // the version request failed or was not answered "OK"
  Sent = 2,           // the server took the submission
  NotSent = 3,        // the version request worked, the submission did not
};

// Sends one score to the score server off the game thread: the version request, then the
// submission, through one cookie store. The game polls for the outcome once per frame.
// Replaying a recording sends nothing: the recording tells the outcome and its pass.
// A score started while another is on its way waits for it: each outcome is polled in turn.
class ScoreExchange {
 public:
  void Start(platform::Application& app, const ScoreServerSettings& server, const std::string& name,
             int32_t score, const std::string& country);
  bool Running() const { return running_; }
  // The outcome in the pass it arrives (once), else None.
  ExchangeOutcome Poll(platform::Application& app);
  // Why the last live exchange failed, for standard error ("" when it did not, or replaying).
  const std::string& Detail() const { return detail_; }
  // The running job (none when replaying), for a look at it after the game has gone.
  const platform::Job& Work() const { return job_; }

 private:
  struct Submission {
    ScoreServerSettings server;
    std::string name;
    int32_t score;
    std::string country;
  };
  void Launch(platform::Application& app, const Submission& submission);
  // Scores entered while an exchange ran, oldest first.
  std::deque<Submission> waiting_;
  // Written by the worker, read by the game once the job is ready.
  struct Answer {
    ExchangeOutcome outcome = ExchangeOutcome::None;
    std::string detail;
  };
  std::shared_ptr<Answer> answer_;
  platform::Job job_;
  bool running_ = false;
  std::string detail_;
};

// A usable score server address is set: without one the game makes no request.
bool ScoreServerSet(const ScoreServerSettings& server);

// The exchange itself, as the worker runs it (blocking; bounded by the settings' time-outs).
ExchangeOutcome ExchangeScore(const ScoreServerSettings& server, const std::string& name,
                              int32_t score, const std::string& country, std::string& detail);

}  // namespace krantovar
