#include "platform/timers.h"

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/clock.h"

namespace {

TEST(Timer, FiresEveryIntervalAndEnablingAgainDoesNotRestart) {
  platform::VirtualClock clock;
  platform::TimerHost host(clock);
  platform::Timer t(host, 100);
  int fired = 0;
  t.OnTimer = [&] { ++fired; };
  t.SetEnabled(true);
  clock.Advance(60);
  t.SetEnabled(true);  // already enabled: keeps its start
  clock.Advance(39);
  host.FireDue();
  EXPECT_EQ(fired, 0);
  clock.Advance(1);
  host.FireDue();
  EXPECT_EQ(fired, 1);
  clock.Advance(100);
  host.FireDue();
  EXPECT_EQ(fired, 2);
  t.SetEnabled(false);
  clock.Advance(500);
  host.FireDue();
  EXPECT_EQ(fired, 2);
  t.SetEnabled(true);  // re-enabled: counts from now
  clock.Advance(99);
  host.FireDue();
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(host.NextDue(), 1u);
}

TEST(VirtualClock, CounterRisesAtEveryReadAndWithTime) {
  platform::VirtualClock clock;
  uint64_t last = clock.PerformanceCounter();
  for (int pass = 0; pass < 20; ++pass) {
    for (int read = 0; read < 50; ++read) {
      const uint64_t now = clock.PerformanceCounter();
      EXPECT_GT(now, last) << "pass " << pass << " read " << read;
      last = now;
    }
    clock.Advance(15);
  }
}

// A repeating timer on virtual time, with the loop moving the clock 15 ms a pass.
struct TimerRun {
  platform::VirtualClock clock;
  platform::TimerHost host{clock};
  std::vector<uint32_t> firedAt;
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      host.FireDue();
      host.AdvanceVirtual(clock, clock.Milliseconds() + 15);
    }
  }
};

TEST(Timer, KeepsItsScheduleOnVirtualTime) {
  struct Case {
    uint32_t interval;
    uint32_t enabledAt;
    int passes;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      // The level-complete countdown: eleven quarters of a second, not drifting to 255 ms.
      {250, 0, 184, {250, 500, 750, 1000, 1250, 1500, 1750, 2000, 2250, 2500, 2750}},
      // Due on a pass boundary: fired in that pass, still on schedule.
      {30, 0, 7, {30, 60, 90}},
      // Enabled between passes: counts from the moment it was enabled.
      {1000, 7, 136, {1007, 2007}},
  };
  for (const Case& c : cases) {
    TimerRun run;
    platform::Timer t(run.host, c.interval);
    t.OnTimer = [&] { run.firedAt.push_back(run.clock.Milliseconds()); };
    run.clock.Advance(c.enabledAt);
    t.SetEnabled(true);
    run.Passes(c.passes);
    EXPECT_EQ(run.firedAt, c.expected) << "interval " << c.interval;
  }
}

TEST(Timer, LateTimerFiresOnceThenKeepsItsPeriodFromNow) {
  platform::VirtualClock clock;
  platform::TimerHost host(clock);
  platform::Timer t(host, 100, true);
  std::vector<uint32_t> firedAt;
  t.OnTimer = [&] { firedAt.push_back(clock.Milliseconds()); };
  clock.Advance(130);  // late by 30: fires once, next due at 200 as scheduled
  host.FireDue();
  EXPECT_EQ(host.NextDue(), 70u);
  clock.Advance(470);  // at 600, four intervals behind: once, not a burst
  host.FireDue();
  host.FireDue();
  EXPECT_EQ(firedAt, (std::vector<uint32_t>{130, 600}));
  EXPECT_EQ(host.NextDue(), 100u);
}

TEST(FrameTimer, MoveCountIsWholeIntervalsSinceLastDueAtLeastOne) {
  platform::VirtualClock clock;
  platform::FrameTimer t(clock);
  std::vector<int> counts;
  t.OnTimer = [&](int mc) { counts.push_back(mc); };
  EXPECT_FALSE(t.Poll());  // disabled
  t.SetEnabled(true);
  clock.Advance(14);
  EXPECT_FALSE(t.Poll());
  clock.Advance(1);
  EXPECT_TRUE(t.Poll());
  clock.Advance(44);  // two intervals and 14 ms: the next is due in 1 ms
  EXPECT_TRUE(t.Poll());
  clock.Advance(1);
  EXPECT_TRUE(t.Poll());
  clock.Advance(200);
  EXPECT_TRUE(t.Poll());
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 13}));
}

// A tick that comes late (the loop woke late, showing the frame took long) does not put off
// the ones after it: they stay on the 15 ms grid from the timer's start.
TEST(FrameTimer, KeepsItsPaceWhenTicksComeLate) {
  platform::VirtualClock clock;
  platform::FrameTimer t(clock);
  std::vector<uint32_t> fired;
  t.OnTimer = [&](int) { fired.push_back(clock.Milliseconds()); };
  t.SetEnabled(true);
  for (const uint32_t late : {3u, 0u, 7u, 14u, 1u, 0u}) {
    clock.Advance(t.DueIn() + late);
    EXPECT_TRUE(t.Poll());
  }
  EXPECT_EQ(fired, (std::vector<uint32_t>{18, 30, 52, 74, 76, 90}));
}

TEST(LoopWait, SleepsPastStillTicksButNeverPastATimerNorTheLongestGap) {
  constexpr uint32_t kNone = UINT32_MAX;
  struct Case {
    const char* what;
    platform::LoopWaitInputs in;
    uint32_t wait;
  };
  const Case cases[] = {
      {"ticking: until the next tick", {15, kNone, 0, false}, 15},
      {"a timer before the tick", {15, 4, 0, false}, 4},
      {"still until an event: the longest gap", {15, kNone, kNone, false}, 250},
      {"still, a timer comes first", {15, 100, kNone, false}, 100},
      {"still until a time past the tick", {15, kNone, 40, false}, 40},
      {"still for less than the tick: the tick", {15, kNone, 5, false}, 15},
      {"a tick due now, still", {0, kNone, kNone, false}, 250},
      {"virtual time keeps its steps", {15, kNone, kNone, true}, 15},
      {"inactive window: the longest gap", {kNone, kNone, 0, false}, 250},
      {"inactive window, a timer", {kNone, 30, 0, false}, 30},
      {"a timer due now", {15, 0, kNone, false}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::LoopWait(c.in), c.wait) << c.what;
}

}  // namespace
