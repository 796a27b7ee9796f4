#pragma once
#include <cstdint>

namespace platform {

class Tape;

// The clock of a run: real time when playing, virtual time in demos and tests, so that a demo
// is a pure function of its script.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the run started (wraps like a 32-bit tick count). Within one pass of the
  // loop it reads the same, so every rule of a pass sees one time, and a recording needs only
  // one time line per pass.
  virtual uint32_t Milliseconds() const = 0;
  // High-resolution counter, used only to seed the random generator. It moves on with every
  // read, even within one pass, like a real one: two reseeds in a row give different rolls.
  virtual uint64_t PerformanceCounter() = 0;
  // Blocking sleep. A virtual clock just moves on by the time asked.
  virtual void Sleep(uint32_t ms) = 0;
  virtual bool IsVirtual() const = 0;
  // The loop starts a pass: the real clock takes its reading for the pass.
  virtual void BeginPass() {}
  // What is left now of a wait of `ms` counted from the pass's reading: the real clock takes
  // off the time the pass has taken so far (rounded so that the wait ends at or just after the
  // reading it waits for), so the loop sleeps until a due time and not past it. Virtual time
  // does not move within a pass. Only the length of a sleep: nothing the game decides.
  virtual uint32_t Remaining(uint32_t ms) const { return ms; }
  // Readings that come from outside (time, counter) go through the tape: written down while
  // recording, taken from the recording while replaying it.
  void SetTape(Tape* tape) { tape_ = tape; }

 protected:
  Tape* tape_ = nullptr;
};

class RealClock final : public Clock {
 public:
  RealClock();
  uint32_t Milliseconds() const override { return now_; }
  uint64_t PerformanceCounter() override;
  void Sleep(uint32_t ms) override;
  bool IsVirtual() const override { return false; }
  void BeginPass() override;
  uint32_t Remaining(uint32_t ms) const override;

 private:
  uint32_t Read() const;
  uint64_t start_;
  uint32_t now_ = 0;
};

class VirtualClock final : public Clock {
 public:
  uint32_t Milliseconds() const override { return static_cast<uint32_t>(now_); }
  // A counter that runs with the time and also steps on by a small, varying amount at every read,
  // as the time spent between two reads of a real one would.
  uint64_t PerformanceCounter() override;
  void Sleep(uint32_t ms) override;
  bool IsVirtual() const override { return true; }
  void BeginPass() override;
  void Advance(uint32_t ms) { now_ += ms; }
  void AdvanceTo(uint32_t ms) { now_ = ms; }

 private:
  uint64_t now_ = 0;
  uint64_t counter_ = 0;
  uint64_t reads_ = 0;
};

}  // namespace platform
