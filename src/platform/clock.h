#pragma once
#include <cstdint>

namespace platform {

// The clock of a run: real time when playing, virtual time in demos and tests, so that a demo
// is a pure function of its script.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the run started (wraps like a 32-bit tick count).
  virtual uint32_t Milliseconds() const = 0;
  // High-resolution counter, used only to seed the random generator.
  virtual uint64_t PerformanceCounter() const = 0;
  // Blocking sleep. A virtual clock just moves on by the time asked.
  virtual void Sleep(uint32_t ms) = 0;
  virtual bool IsVirtual() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock();
  uint32_t Milliseconds() const override;
  uint64_t PerformanceCounter() const override;
  void Sleep(uint32_t ms) override;
  bool IsVirtual() const override { return false; }

 private:
  uint64_t start_;
};

class VirtualClock final : public Clock {
 public:
  uint32_t Milliseconds() const override { return static_cast<uint32_t>(now_); }
  // A fixed, non-zero counter: seeding from it gives the same rolls on every run.
  uint64_t PerformanceCounter() const override { return 0x4B52414EULL + now_ * 3579ULL; }
  void Sleep(uint32_t ms) override { now_ += ms; }
  bool IsVirtual() const override { return true; }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  uint64_t now_ = 0;
};

}  // namespace platform
