/*
 * Each job shares one State between its handle and a detached thread, which sets finished under
 * the mutex and wakes any waiters. On held time, Start also queues the state, and HoldTimeForJobs
 * waits for each queued job and marks it released, which Ready then reports.
 */
#include "platform/worker.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

struct Job::State {
  std::mutex mutex;
  std::condition_variable done;
  bool held = false;
  bool finished = false;
  bool released = false;
};

bool Job::Finished() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->finished;
}

bool Job::Ready() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  // A held job answers with released, so one that finishes mid-pass stays unready until the next
  // hold.
  return state_->held ? state_->released : state_->finished;
}

Job Workers::Start(std::function<void()> work) {
  Job job;
  job.state_ = std::make_shared<Job::State>();
  job.state_->held = held_;
  std::thread([state = job.state_, work = std::move(work)] {
    work();
    std::lock_guard lock(state->mutex);
    state->finished = true;
    state->done.notify_all();
  }).detach();
  if (held_) pending_.push_back(job.state_);
  return job;
}

void Workers::HoldTimeForJobs() {
  for (const auto& state : pending_) {
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] { return state->finished; });
    state->released = true;
  }
  pending_.clear();
}

}  // namespace platform
