#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {
uint64_t SteadyNanos() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
}  // namespace

RealClock::RealClock() : start_(SteadyNanos()) {}

uint32_t RealClock::Milliseconds() const {
  return static_cast<uint32_t>((SteadyNanos() - start_) / 1000000ULL);
}

uint64_t RealClock::PerformanceCounter() const { return SteadyNanos(); }

void RealClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform
