// A whole race played by the game binary from a demo script, checked on its trace and its
// screenshots: the intro, the first speed steps, a crash, a pause and the end of level 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "demo_trace.h"

namespace {

using kvtest::ReadTrace;
using kvtest::Tick;

class RaceDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new kvtest::TempWorkDir;
    ASSERT_EQ(kvtest::RunCommittedDemo("race_tour.demo"), 0);
    ticks_ = new std::vector<Tick>(ReadTrace("trace.txt"));
    dir_ = new std::filesystem::path(std::filesystem::current_path());
  }
  static void TearDownTestSuite() {
    delete ticks_;
    delete dir_;
    delete work_;
  }
  const std::vector<Tick>& Ticks() { return *ticks_; }
  // The tick with this number.
  const Tick& At(uint64_t n) { return Ticks().at(n - 1); }
  // The first race tick at or after `from` where `pred` holds.
  template <class Pred>
  const Tick* First(Pred pred, uint64_t from = 1) {
    for (const Tick& t : Ticks())
      if (t.number >= from && t.InRace() && pred(t)) return &t;
    return nullptr;
  }

  static kvtest::TempWorkDir* work_;
  static std::vector<Tick>* ticks_;
  static std::filesystem::path* dir_;
};

kvtest::TempWorkDir* RaceDemo::work_ = nullptr;
std::vector<Tick>* RaceDemo::ticks_ = nullptr;
std::filesystem::path* RaceDemo::dir_ = nullptr;

TEST_F(RaceDemo, EnterOnTheMenuStartsLevel1WithATwoSecondIntro) {
  ASSERT_GE(Ticks().size(), 2000u);
  const Tick& start = At(20);  // Enter on the main menu at step 20
  ASSERT_TRUE(start.InRace());
  EXPECT_EQ(start.Int("Level"), 1);
  EXPECT_EQ(start.Int("Lives"), 3);
  EXPECT_EQ(start.Int("Score"), 0);
  EXPECT_EQ(start.Int("Health"), 100);
  EXPECT_EQ(start.Int("LevelLength"), 15000);
  EXPECT_EQ(start.Int("RaceRunning"), 0);
  EXPECT_EQ(start.Int("Timer_Level"), 1);
  const Tick* running = First([](const Tick& t) { return t.Int("RaceRunning") == 1; });
  ASSERT_NE(running, nullptr);
  const long intro = running->Int("t") - start.Int("t");
  EXPECT_GE(intro, 2000);
  EXPECT_LT(intro, 2015);
  EXPECT_EQ(running->Int("Timer_Level"), 0);
  EXPECT_EQ(running->Int("SpeedStepTicks"), 0);
}

TEST_F(RaceDemo, HeldUpGivesSpeed1OnThe32ndTickThenEvery32) {
  // Up goes down at step 160, after the intro, with SpeedStepTicks at 0.
  EXPECT_EQ(At(159).Int("SpeedStepTicks"), 0);
  EXPECT_EQ(At(189).Int("Speed"), 0);
  EXPECT_EQ(At(190).Int("Speed"), 0);
  EXPECT_EQ(At(191).Int("Speed"), 1);
  EXPECT_EQ(At(222).Int("Speed"), 1);
  EXPECT_EQ(At(223).Int("Speed"), 2);
  // Grace ends once the speed passes 2, and the engine sounds follow the speed.
  const Tick* three = First([](const Tick& t) { return t.Int("Speed") == 3; });
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(At(three->number + 1).Int("StartGrace"), 0);
  EXPECT_EQ(At(three->number + 1).sounds, (std::vector<std::string>{"back1"}));
}

TEST_F(RaceDemo, CrashCostsHealthAndTwoSpeedSteps) {
  const Tick* crash = First([](const Tick& t) {
    return std::find(t.sounds.begin(), t.sounds.end(), "boom_stena") != t.sounds.end();
  });
  ASSERT_NE(crash, nullptr);
  const Tick& before = At(crash->number - 1);
  // The speed at the moment of the hit: the car may have taken a step earlier in the tick.
  const long hitSpeed = crash->Int("Speed") + 2;
  EXPECT_TRUE(hitSpeed == before.Int("Speed") || hitSpeed == before.Int("Speed") + 1);
  EXPECT_EQ(crash->Int("Health"), before.Int("Health") - 3 * hitSpeed);
  EXPECT_EQ(crash->Int("Lives"), 3);
}

TEST_F(RaceDemo, PauseFreezesTheRace) {
  // P at steps 700 and 760.
  for (uint64_t n : {700, 730, 759}) {
    EXPECT_EQ(At(n).Int("Paused"), 1) << n;
    EXPECT_EQ(At(n).Int("RaceRunning"), 0) << n;
    EXPECT_EQ(At(n).Int("Distance"), At(699).Int("Distance")) << n;
  }
  EXPECT_EQ(At(760).Int("Paused"), 0);
  EXPECT_EQ(At(760).Int("RaceRunning"), 1);
}

TEST_F(RaceDemo, Level1EndsAtTheCityAndLevel2Follows) {
  const Tick* end = First([](const Tick& t) { return t.Int("LevelEndStage") == 1; });
  ASSERT_NE(end, nullptr);
  EXPECT_GE(end->Int("Distance"), 15000);
  EXPECT_EQ(end->sounds.back(), "applaus");
  EXPECT_EQ(end->Int("RaceRunning"), 0);
  // The sign zooms from 64 to 200 pixels wide, one a tick; then the countdown starts.
  const Tick* countdown = First([](const Tick& t) { return t.Int("LevelEndStage") == 3; });
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->number - end->number, 200u - 64u + 1u);
  EXPECT_EQ(countdown->Int("Timer_LevCompl"), 1);
  const Tick* next = First([](const Tick& t) { return t.Int("Level") == 2; });
  ASSERT_NE(next, nullptr);
  EXPECT_GE(next->Int("t") - countdown->Int("t"), 2750);
  EXPECT_EQ(next->Int("Lives"), end->Int("Lives"));
  EXPECT_EQ(next->Int("Score"), end->Int("Score") + 50);
  EXPECT_EQ(next->Int("LevelLength"), 18750);
  EXPECT_EQ(next->Int("Distance"), 0);
  EXPECT_EQ(next->Int("Timer_Level"), 1);
  EXPECT_EQ(next->Int("MeteorSpread"), 293);
  EXPECT_EQ(next->Int("MeteorOdds"), 9);
  EXPECT_NE(std::find(next->sounds.begin(), next->sounds.end(), "viva"), next->sounds.end());
}

TEST_F(RaceDemo, ScreenshotsOfTheRace) {
  for (const char* shot : {"race_intro.png", "race_traffic.png", "race_crash.png", "race_pause.png",
                           "race_city_sign.png", "race_level_end.png"}) {
    const auto path = *dir_ / "shots" / shot;
    ASSERT_TRUE(std::filesystem::exists(path)) << shot;
    EXPECT_GT(std::filesystem::file_size(path), 100000u) << shot;
  }
}

}  // namespace
