#include "platform/windowed_demo.h"

#include <SDL.h>

#include <chrono>
#include <cmath>

#include "platform/window_sdl.h"

namespace platform {

namespace {

double WallMilliseconds() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

WindowedDemo::WindowedDemo(EventSource& demo, SdlWindow& window, uint32_t stepMs)
    : demo_(demo), window_(window), stepMs_(stepMs) {}

void WindowedDemo::Pump(EventSink& sink) {
  if (start_ == 0) start_ = WallMilliseconds();
  // The window's events go nowhere (a sink that does nothing): the demo is the only input.
  EventSink dropped;
  window_.Pump(dropped);
  demo_.Pump(sink);
}

void WindowedDemo::Wait(uint32_t ms) {
  demo_.Wait(ms);
  ++steps_;
  const double due = start_ + double(steps_) * stepMs_;
  // Whole milliseconds rounded up: the step starts at or just after its time, never before.
  for (double left = due - WallMilliseconds(); left > 0; left = due - WallMilliseconds())
    window_.Wait(uint32_t(std::ceil(left)));
}

}  // namespace platform
