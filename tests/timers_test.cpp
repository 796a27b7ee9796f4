#include "platform/timers.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(TTimer, FiresEveryIntervalAndEnablingAgainDoesNotRestart) {
  platform::VirtualClock clock;
  platform::TimerHost host(clock);
  platform::TTimer t(host, 100);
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

TEST(DXTimer, MoveCountIsWholeIntervalsSinceLastFiringAtLeastOne) {
  platform::VirtualClock clock;
  platform::DXTimer t(clock);
  std::vector<int> counts;
  t.OnTimer = [&](int mc) { counts.push_back(mc); };
  EXPECT_FALSE(t.Poll());  // disabled
  t.SetEnabled(true);
  clock.Advance(14);
  EXPECT_FALSE(t.Poll());
  clock.Advance(1);
  EXPECT_TRUE(t.Poll());
  clock.Advance(44);
  EXPECT_TRUE(t.Poll());
  clock.Advance(200);
  EXPECT_TRUE(t.Poll());
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 13}));
}

}  // namespace
