#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A piece of work running on a thread of its own while the game goes on. The thread is
// detached when it starts and holds its own share of everything it touches, so a game that
// quits while work runs neither waits for it nor leaves it anything already freed.
class Job {
 public:
  struct State;
  Job() = default;
  bool Started() const { return state_ != nullptr; }
  // The work has finished and its results may be taken now. On live time that is as soon as
  // it finishes; on held (virtual) time only once the loop has waited for it between passes,
  // so that the pass that sees it does not depend on how fast the work was.
  bool Ready() const;
  // The work has finished (whether or not its result may be taken yet).
  bool Finished() const;

 private:
  friend class Workers;
  std::shared_ptr<State> state_;
};

// Starts jobs and, on virtual time, holds the time until they are done.
class Workers {
 public:
  explicit Workers(bool held) : held_(held) {}
  // Runs `work` on a new thread. Whatever it writes for the game must be read only once the
  // job is Ready.
  Job Start(std::function<void()> work);
  // Held: blocks until every job started so far has finished and makes their results ready.
  // The loop calls it between passes, before virtual time moves on. Live: does nothing.
  void HoldTimeForJobs();
  bool Held() const { return held_; }
  // Live timing on a virtual clock, for tests of a game that must not wait for its jobs.
  void SetHeld(bool held) { held_ = held; }

 private:
  bool held_;
  std::vector<std::shared_ptr<Job::State>> pending_;
};

}  // namespace platform
