#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/tape.h"

namespace platform {
namespace {
uint64_t SteadyNanos() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
}  // namespace

RealClock::RealClock() : start_(SteadyNanos()) {}

uint32_t RealClock::Read() const {
  return static_cast<uint32_t>((SteadyNanos() - start_) / 1000000ULL);
}

void RealClock::BeginPass() {
  now_ = Read();
  if (tape_) tape_->Reading(TapeReading::Time, now_);
}

uint32_t RealClock::Remaining(uint32_t ms) const {
  // The reading a wait ends at is a whole millisecond: reached once Read() gets there.
  const uint32_t spent = Read() - now_;
  return spent >= ms ? 0 : ms - spent;
}

uint64_t RealClock::PerformanceCounter() {
  const uint64_t value = SteadyNanos();
  if (tape_) tape_->Reading(TapeReading::Counter, value);
  return value;
}

void RealClock::Sleep(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  now_ = Read();
  if (tape_) tape_->Reading(TapeReading::Slept, now_);
}

uint64_t VirtualClock::PerformanceCounter() {
  // A fixed start and a fixed step pattern: the same demo rolls the same on every run.
  // It counts at 3,579,545 Hz, the rate of the PC's ACPI power-management timer that such
  // counters often run on.
  constexpr uint64_t kStart = 0x4B52414EULL;
  const uint64_t byTime = kStart + now_ * 3579545ULL / 1000ULL;
  uint32_t h = static_cast<uint32_t>(++reads_) * 2654435761u;
  h ^= h >> 15;
  counter_ = std::max<uint64_t>(counter_, byTime) + 1 + (h & 0x3FF);
  if (tape_) counter_ = tape_->Reading(TapeReading::Counter, counter_);
  return counter_;
}

void VirtualClock::Sleep(uint32_t ms) {
  now_ += ms;
  if (tape_) now_ = tape_->Reading(TapeReading::Slept, now_);
}

void VirtualClock::BeginPass() {
  if (tape_) now_ = tape_->Reading(TapeReading::Time, now_);
}

}  // namespace platform
