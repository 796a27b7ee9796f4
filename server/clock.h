#pragma once
#include <chrono>

namespace krantovar::scores {

// Time as the server sees it. Tests hand in their own clock to move time on at will.
class Clock {
 public:
  virtual ~Clock() = default;
  // For lifetimes and rate windows: it never jumps when someone sets the wall clock.
  virtual std::chrono::steady_clock::time_point Steady() const = 0;
  // For the date shown beside a score.
  virtual std::chrono::system_clock::time_point Wall() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::chrono::steady_clock::time_point Steady() const override {
    return std::chrono::steady_clock::now();
  }
  std::chrono::system_clock::time_point Wall() const override {
    return std::chrono::system_clock::now();
  }
};

}  // namespace krantovar::scores
