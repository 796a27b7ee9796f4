// The server's clock held still for the fuzzers: every input meets the same time, so a fault
// found once is found again.
#pragma once
#include <chrono>

#include "server/clock.h"

namespace fuzzing {

class FixedClock final : public krantovar::scores::Clock {
 public:
  std::chrono::steady_clock::time_point Steady() const override { return {}; }
  std::chrono::system_clock::time_point Wall() const override {
    return std::chrono::system_clock::time_point(std::chrono::seconds(1709294400));
  }
};

}  // namespace fuzzing
