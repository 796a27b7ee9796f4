#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "server/score_store.h"

namespace krantovar::scores {

// Group commit: rows that arrive while another commit is on its way to the disk wait, and are
// then stored together in one transaction (one flush for all). Each Add returns only once the
// commit holding its row is durable, or throws what made that commit fail.
class CommitQueue {
 public:
  struct Waiting {
    const NewScore* score = nullptr;
    std::int64_t id = 0;
    std::exception_ptr error;
    bool done = false;
  };
  // Stores every waiting row in one transaction: sets each one's id, or its error.
  using CommitFunction = std::function<void(const std::vector<Waiting*>&)>;

  std::int64_t Add(const NewScore& score, const CommitFunction& commit) {
    Waiting me;
    me.score = &score;
    std::unique_lock lock(mutex_);
    queue_.push_back(&me);
    while (!me.done) {
      if (committing_) {
        committed_.wait(lock);
        continue;
      }
      // Nobody is writing: this thread commits everything waiting, its own row included.
      committing_ = true;
      const std::vector<Waiting*> batch = std::move(queue_);
      queue_.clear();
      lock.unlock();
      commit(batch);
      lock.lock();
      for (Waiting* w : batch) w->done = true;
      committing_ = false;
      committed_.notify_all();
    }
    if (me.error) std::rethrow_exception(me.error);
    return me.id;
  }

 private:
  std::mutex mutex_;
  std::condition_variable committed_;
  std::vector<Waiting*> queue_;
  bool committing_ = false;
};

}  // namespace krantovar::scores
