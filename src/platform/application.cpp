#include "platform/application.h"

#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/quit_signals.h"
#include "platform/series_summary.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace platform {

namespace {

double ThreadCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double WallMicroseconds() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The tick intervals' percentiles and the share within 3 ms of the 15 ms pace.
std::string IntervalSummary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
  const auto near =
      std::count_if(ms.begin(), ms.end(), [](double v) { return v >= 12 && v <= 18; });
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "intervals ms p5 %.2f, p50 %.2f, p95 %.2f, p99 %.2f, max %.2f, within 15+-3 %.1f%%",
                at(0.05), at(0.5), at(0.95), at(0.99), ms.back(),
                100.0 * double(near) / double(ms.size()));
  return buf;
}

}  // namespace

uint32_t LoopWait(const LoopWaitInputs& in) {
  uint32_t frame = in.frameDueIn;
  if (!in.virtualClock && in.stillFor > frame) frame = in.stillFor;
  return std::min({frame, in.timerDueIn, kLongestPassGapMs});
}

std::string TickStats::Report() const {
  if (microseconds.empty()) return "no ticks";
  std::string r = "ticks " + std::to_string(microseconds.size()) + ", wall " +
                  SeriesSummary(microseconds, "ticks");
  if (!cpuMicroseconds.empty()) r += "; cpu " + SeriesSummary(cpuMicroseconds, "ticks");
  if (!intervals.empty()) r += "; " + IntervalSummary(intervals);
  if (firstFrameShown > 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "; first frame shown at %.6f", firstFrameShown);
    r += buf;
  }
  return r;
}

Application::Application(Clock& clock, Window& window)
    : clock_(clock), window_(window), timers_(clock), dxTimer_(clock), workers_(clock.IsVirtual()) {
  clock_.SetTape(&tape_);
}

void Application::RunOnce(EventSink& sink, EventSource& source, Display& draw) {
  const double wallStart = measure_ ? WallMicroseconds() : 0;
  const double cpuStart = measure_ ? ThreadCpuMicroseconds() : 0;
  // The whole pass up to its wait, added to the figures of the pass's tick.
  const uint64_t ticksBefore = ticks_;
  auto measurePass = [&] {
    if (!measure_) return;
    pendingWall_ += WallMicroseconds() - wallStart;
    pendingCpu_ += ThreadCpuMicroseconds() - cpuStart;
    if (ticks_ == ticksBefore) return;
    stats_.microseconds.push_back(pendingWall_);
    stats_.cpuMicroseconds.push_back(pendingCpu_);
    const double end = WallMicroseconds();
    if (lastTickWall_ != 0) stats_.intervals.push_back((end - lastTickWall_) / 1000);
    lastTickWall_ = end;
    pendingWall_ = pendingCpu_ = 0;
  };
  tape_.BeginPass(passes_);
  clock_.BeginPass();
  // The ticks slept through changed nothing: they count as played, and the next one moves by
  // one interval, not by the whole time slept.
  if (sleptStill_ && dxTimer_.DueIn() == 0) dxTimer_.Restart();
  sleptStill_ = false;
  source.Pump(sink);
  // Seen after the pass's events, so that a recording replays a signal where it came.
  if (watchSignals_ && QuitSignals::Pending()) {
    QuitSignals::Clear();
    sink.EndRequest();
    terminated_ = true;
  }
  if (terminated_) return;
  if (timers_.NextDue() == 0) ++timerPasses_;
  timers_.FireDue();
  if (terminated_) return;
  if (window_.Active()) {
    if (dxTimer_.Poll()) {
      ++ticks_;
      if (tickLimit_ != 0 && ticks_ >= tickLimit_) {
        terminated_ = true;
        // A recording stopped by the tick limit ends where the game did.
        tape_.Event("end");
      }
    }
  }
  if (draw.ShownCount() > 0) {
    if (measure_ && stats_.firstFrameShown == 0) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      stats_.firstFrameShown = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }
    if (afterFirstFrame_) {
      const std::function<void()> job = std::move(afterFirstFrame_);
      afterFirstFrame_ = nullptr;
      job();
    }
  }
  measurePass();
  source.AfterPass(draw);
  ++passes_;
  if (terminated_ || source.Finished()) {
    terminated_ = true;
    return;
  }
  // On virtual time a job's result comes in the pass after the one it was started in,
  // however long it took: the time does not move on until it is done.
  workers_.HoldTimeForJobs();
  if (const uint32_t step = source.VirtualStepMs(); step != 0 && clock_.IsVirtual())
    timers_.AdvanceVirtual(static_cast<VirtualClock&>(clock_), clock_.Milliseconds() + step);
  LoopWaitInputs in;
  in.timerDueIn = timers_.NextDue();
  if (window_.Active()) in.frameDueIn = dxTimer_.DueIn();
  in.virtualClock = clock_.IsVirtual();
  if (stillFor_ && !in.virtualClock) in.stillFor = stillFor_();
  const uint32_t wait = LoopWait(in);
  sleptStill_ = wait > in.frameDueIn;
  if (sleptStill_) trace_.Flush();
  source.Wait(clock_.Remaining(wait));
}

uint64_t Application::RaceSeed(std::optional<uint64_t> given) {
  // Any fixed value would do; this one spells "KRANTOVA". A demo may pick its own.
  constexpr uint64_t kVirtualTimeSeed = 0x4B52414E544F5641ULL;
  uint64_t seed = tape_.DemoSeed().value_or(kVirtualTimeSeed);
  if (clock_.IsVirtual()) {
    // A demo plays the same every time, whatever a server hands out.
  } else if (given) {
    seed = *given;
  } else if (getrandom(&seed, sizeof seed, 0) != ssize_t(sizeof seed)) {
    seed = clock_.PerformanceCounter();  // no kernel randomness: the counter still varies
  }
  return tape_.Reading(TapeReading::Seed, seed);
}

void Application::Run(EventSink& sink, EventSource& source, Display& draw) {
  while (!terminated_) RunOnce(sink, source, draw);
}

}  // namespace platform
