#include "platform/application.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/quit_signals.h"
#include "platform/window.h"

namespace platform {

std::string TickStats::Report() const {
  if (microseconds.empty()) return "no ticks";
  std::vector<double> v = microseconds;
  std::sort(v.begin(), v.end());
  double total = 0;
  for (double d : v) total += d;
  auto pct = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size())))]; };
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "ticks %zu, %.0f ticks/s, median %.1f us, p99 %.1f us, max %.1f us", v.size(),
                double(v.size()) / (total / 1e6), pct(0.5), pct(0.99), v.back());
  return buf;
}

Application::Application(Clock& clock, Window& window)
    : clock_(clock), window_(window), timers_(clock), dxTimer_(clock), workers_(clock.IsVirtual()) {
  clock_.SetTape(&tape_);
}

void Application::RunOnce(EventSink& sink, EventSource& source, DXDraw& draw) {
  tape_.BeginPass(passes_);
  clock_.BeginPass();
  source.Pump(sink);
  // Seen after the pass's events, so that a recording replays a signal where it came.
  if (watchSignals_ && QuitSignals::Pending()) {
    QuitSignals::Clear();
    sink.EndRequest();
    terminated_ = true;
  }
  if (terminated_) return;
  timers_.FireDue();
  if (terminated_) return;
  if (window_.Active()) {
    const auto start = std::chrono::steady_clock::now();
    if (dxTimer_.Poll()) {
      ++ticks_;
      if (measure_)
        stats_.microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
      if (tickLimit_ != 0 && ticks_ >= tickLimit_) terminated_ = true;
    }
  }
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
  uint32_t wait = timers_.NextDue();
  if (window_.Active()) wait = std::min(wait, dxTimer_.DueIn());
  source.Wait(std::min<uint32_t>(wait, 250));
}

void Application::Run(EventSink& sink, EventSource& source, DXDraw& draw) {
  while (!terminated_) RunOnce(sink, source, draw);
}

}  // namespace platform
