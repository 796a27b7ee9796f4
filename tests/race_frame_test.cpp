// The race frame: engine sounds, standstill count, hand brake, distance, nitro hold, the
// random rolls and spawn table, and the head-up display's texts and banners.
#include "race/race_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/clock.h"
#include "platform/random.h"
#include "race/pickups.h"
#include "race_fixture.h"
#include "race_rig.h"

using namespace krantovar;

namespace {

// A clear road after the intro, the car standing still with its grace over.
struct FrameFixture : kvtest::RaceRig {
  // Clearing the road first leaves no traffic to hit. A distance of 2000 sits far below the level
  // 1 length of 15000, so the few frames each test drives cannot reach the level end.
  FrameFixture() {
    ClearRoad();
    R().StartGrace = false;
    R().Distance = 2000;
  }
};

// A speed set before one frame and the engine sounds that frame should request, in request order.
struct EngineCase {
  int speed;
  std::vector<std::string> sounds;
};

class EngineSoundTest : public ::testing::TestWithParam<EngineCase> {};

// The speed is set directly before the single frame, so the car's own stepping does not decide
// which sounds are checked.
TEST_P(EngineSoundTest, RequestedEveryFrameBySpeed) {
  FrameFixture g;
  g.R().Speed = GetParam().speed;
  g.Drive(1);
  EXPECT_EQ(g.TakeSounds(), GetParam().sounds);
}

// The bands run 1 to 3 for back1 alone, 4 to 8 adding forward1, and 9 up to the cap of 14 adding
// forward2. A standing car asks for nothing, and a reversing one (-2) gets back1 alone.
INSTANTIATE_TEST_SUITE_P(Speeds, EngineSoundTest,
                         ::testing::Values(EngineCase{0, {}}, EngineCase{1, {"back1"}},
                                           EngineCase{3, {"back1"}},
                                           EngineCase{4, {"back1", "forward1"}},
                                           EngineCase{8, {"back1", "forward1"}},
                                           EngineCase{9, {"back1", "forward1", "forward2"}},
                                           EngineCase{14, {"back1", "forward1", "forward2"}},
                                           EngineCase{-2, {"back1"}}));

// Counts are compared with the value read at the start, so frames counted before the test do not
// matter. Three frames at speed 0 add 3, two at -1 add 2 more, and two at speed 3 add none.
TEST(RaceFrame, CountsStandstillOnlyAtSpeedZeroOrBelow) {
  FrameFixture g;
  const int counted = g.R().StandstillFrames;
  g.Drive(3);
  EXPECT_EQ(g.R().StandstillFrames, counted + 3);
  g.R().Speed = -1;
  g.Drive(2);
  EXPECT_EQ(g.R().StandstillFrames, counted + 5);
  g.R().Speed = 3;
  g.Drive(2);
  EXPECT_EQ(g.R().StandstillFrames, counted + 5);
}

// The speed, brake count and brake flag before the frame, and what each must be after it.
struct HandBrakeCase {
  const char* name;
  int speed, framesBefore;
  int expectedSpeed, expectedFrames;
  bool expectedBrake;
};

class HandBrakeTest : public ::testing::TestWithParam<HandBrakeCase> {};

// One frame with the hand brake set (the car sets it again while the key is held).
TEST_P(HandBrakeTest, StepsTowardZeroEveryFifthFrame) {
  const HandBrakeCase& c = GetParam();
  FrameFixture g;
  // Pushes the distance far below the level length, so a frame cannot end the level whatever the
  // speed does.
  g.R().Distance = -100000;
  g.R().Speed = c.speed;
  g.R().HandBrake = true;
  g.R().HandBrakeFrames = c.framesBefore;
  g.Drive(1);
  EXPECT_EQ(g.R().Speed, c.expectedSpeed);
  EXPECT_EQ(g.R().HandBrakeFrames, c.expectedFrames);
  EXPECT_EQ(g.R().HandBrake, c.expectedBrake);
}

// Traces: a count of 2 becomes 3 with the speed kept and the brake still set. A count of 4 reaches
// 5, steps 10 to 9 and clears the brake. Reverse -4 at a count of 9 reaches 10 and steps to -3. At
// speed 0 the count resets to 0.
INSTANTIATE_TEST_SUITE_P(Cases, HandBrakeTest,
                         ::testing::Values(HandBrakeCase{"Counting", 10, 2, 10, 3, true},
                                           HandBrakeCase{"FifthFrameForward", 10, 4, 9, 5, false},
                                           HandBrakeCase{"FifthFrameReverse", -4, 9, -3, 10, false},
                                           HandBrakeCase{"StandstillRestartsTheCount", 0, 7, 0, 0,
                                                         false}),
                         [](const auto& info) { return std::string(info.param.name); });

// 2000 + 2 x 9 = 2018, then one frame at -4 gives 2014. While paused, five frames leave it there.
TEST(RaceFrame, DistanceGrowsBySpeedOnlyWhileRunning) {
  FrameFixture g;
  g.R().Speed = 9;
  g.Drive(2);
  EXPECT_EQ(g.R().Distance, 2018);
  g.R().Speed = -4;  // reversing takes distance back
  g.Drive(1);
  EXPECT_EQ(g.R().Distance, 2014);
  g.TogglePause();
  g.Drive(5);
  EXPECT_EQ(g.R().Distance, 2014);
}

// The car's own step happens in the frame, but the result is 15 all the same.
TEST(RaceFrame, NitroHoldsSpeed15WhateverTheCarDid) {
  FrameFixture g;
  g.R().NitroActive = true;
  g.R().Speed = 3;
  g.Drive(1);
  EXPECT_EQ(g.R().Speed, 15);
}

// The race frame reseeds twice, then rolls Random(170) on every frame that is not a level end,
// and Random(270) too from level 2. With the car standing nothing further is rolled.
struct RollCase {
  const char* name;
  int level;
  bool paused, levelEnd;
  int rolls;
};

class RollTest : public ::testing::TestWithParam<RollCase> {};

// Only the second step is measured. The seed before it is replayed on a fresh generator: two
// reseeds from that tick's time, then one draw per expected roll. The two generators' seeds must
// then match.
TEST_P(RollTest, RollsDrawnPerFrame) {
  const RollCase& c = GetParam();
  FrameFixture g;
  kvtest::RaceOf(g.world).Level = c.level;
  if (c.paused) g.TogglePause();
  if (c.levelEnd) g.R().Distance = g.R().LevelLength;
  g.Drive(1);  // the first frame after a level end starts its sequence
  const uint32_t before = g.world.Rng.Seed();
  g.Step();
  // The world clock read after the step is the time the race frame reseeded with.
  krantovar::RaceClock tickTime = g.world.Clock();
  platform::RandomGenerator expected;
  expected.SetSeed(before);
  // A frame that rolls nothing does not reseed either, so the replay skips both reseeds for the
  // level-end case.
  if (c.rolls > 0) {
    expected.Randomize(tickTime);
    expected.Randomize(tickTime);
  }
  for (int i = 0; i < c.rolls; ++i) expected.Random(1);
  EXPECT_EQ(g.world.Rng.Seed(), expected.Seed());
  // The sprite count of the cleared road stays at 8, so none of the rolls placed anything.
  EXPECT_EQ(g.engine.Count(), 8u);  // nothing was made
}

// Pausing does not change the count: level 1 draws one roll, levels 2 and 3 draw two, and a level
// end draws none.
INSTANTIATE_TEST_SUITE_P(Cases, RollTest,
                         ::testing::Values(RollCase{"Level1", 1, false, false, 1},
                                           RollCase{"Level2", 2, false, false, 2},
                                           RollCase{"Level1Paused", 1, true, false, 1},
                                           RollCase{"Level3Paused", 3, true, false, 2},
                                           RollCase{"LevelEndRollsNothing", 2, false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second roll and the exact sprite type SpawnRoadItem must make for it.
struct SpawnCase {
  int roll;
  const std::type_info& kind;
};

// The pickup roll's second roll (0..100) chooses what lands on the road.
TEST(RaceFrame, SpawnTableBoundaries) {
  FrameFixture g;
  // Each band is checked at both ends: 0 to 10 instant stop, 11 to 20 guns, 21 to 30 repair, 31 to
  // 34 extra life, 35 to 70 rocks, 71 to 80 nitro and 81 to 100 bonus.
  const SpawnCase cases[] = {
      {0, typeid(InstantStopPickup)}, {10, typeid(InstantStopPickup)}, {11, typeid(GunPickup)},
      {20, typeid(GunPickup)},        {21, typeid(RepairPickup)},      {30, typeid(RepairPickup)},
      {31, typeid(ExtraLifePickup)},  {34, typeid(ExtraLifePickup)},   {35, typeid(RoadsideRocks)},
      {70, typeid(RoadsideRocks)},    {71, typeid(NitroPickup)},       {80, typeid(NitroPickup)},
      {81, typeid(BonusPickup)},      {100, typeid(BonusPickup)}};
  for (const SpawnCase& c : cases) {
    platform::Sprite* s = SpawnRoadItem(g.world, c.roll);
    EXPECT_EQ(typeid(*s), c.kind) << c.roll;
  }
}

TEST(RaceFrame, PickupsStartInTheirLanes) {
  FrameFixture g;
  const struct {
    int roll;
    std::vector<double> lanes;
    double y;
  } cases[] = {{31, {160, 310, 460, 610}, 25}, {0, {155, 305, 455, 605}, -40}};
  for (const auto& c : cases) {
    std::vector<double> seen;
    // Forty spawns, each after the world time is moved on by one, are expected to show all four
    // lanes and no other x.
    for (int i = 0; i < 40; ++i) {
      krantovar::RaceWorldProbe::AdvanceTime(g.world, 1);
      platform::Sprite* s = SpawnRoadItem(g.world, c.roll);
      EXPECT_EQ(s->Y, c.y);
      EXPECT_EQ(s->Z, 2);
      if (std::find(seen.begin(), seen.end(), s->X) == seen.end()) seen.push_back(s->X);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.lanes) << c.roll;
  }
}

// ---- Head-up display ----

const HudText* Find(const std::vector<HudText>& hud, int y) {
  for (const HudText& t : hud)
    if (t.Y == y) return &t;
  return nullptr;
}

// Every text measures 45 whatever its content or size, so the positions follow from the layout
// rules alone.
int FixedWidth(const std::string&, int) { return 45; }

struct DistanceCase {
  int remaining;
  const char* text;
  int x;
};

class HudDistanceTest : public ::testing::TestWithParam<DistanceCase> {};

// Whole thousands left are shown with the rest dropped (36622 gives "36 X"). One digit starts at x
// 686, and each extra digit moves the text 8 left: 678, then 670. Below 1000 the fixed text at 602
// replaces the number.
TEST_P(HudDistanceTest, ThousandsLeftOrVeryClose) {
  const DistanceCase& c = GetParam();
  kvtest::RaceRig g;
  const auto hud = RaceHudTexts(g.world, c.remaining, FixedWidth);
  // y 25 holds both the health (x 75) and the distance.
  std::vector<HudText> row;
  for (const HudText& t : hud)
    if (t.Y == 25 && t.X != 75) row.push_back(t);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0].Text, c.text);
  EXPECT_EQ(row[0].X, c.x);
  EXPECT_EQ(row[0].Size, 16);
}

INSTANTIATE_TEST_SUITE_P(
    Remaining, HudDistanceTest,
    ::testing::Values(DistanceCase{15000, "15 X", 678}, DistanceCase{36622, "36 X", 678},
                      DistanceCase{1000, "1 X", 686}, DistanceCase{999, "Very Close...", 602},
                      DistanceCase{0, "Very Close...", 602}, DistanceCase{120000, "120 X", 670}));

struct CentreCase {
  int width, x;
};

class HudScoreTest : public ::testing::TestWithParam<CentreCase> {};

// Centred on x 400: w / 2 rounded half to even, so odd widths round to the even half.
TEST_P(HudScoreTest, ScoreCentredWithRoundHalfToEven) {
  kvtest::RaceRig g;
  kvtest::RaceOf(g.world).Score = 12345;
  const int w = GetParam().width;
  const auto hud = RaceHudTexts(g.world, 15000, [w](const std::string&, int) { return w; });
  const HudText* score = Find(hud, 5);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->Text, "12345");
  EXPECT_EQ(score->X, GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Widths, HudScoreTest,
                         ::testing::Values(CentreCase{45, 378}, CentreCase{47, 376},
                                           CentreCase{46, 377}, CentreCase{60, 370},
                                           CentreCase{1, 400}, CentreCase{3, 398}));

TEST(RaceHud, TextsPositionsAndColours) {
  kvtest::RaceRig g;
  RaceState& r = g.R();
  kvtest::RaceOf(g.world).Score = 250;
  kvtest::RaceOf(g.world).Level = 3;
  r.Health = 64;
  r.Speed = -3;
  r.Lives = 2;
  r.GunsLoaded = true;
  r.Ammo = 4;
  r.GunsIconY = 220;
  r.StopMeLoaded = true;
  r.StopMeLeft = 5;
  r.StopMeIconY = 270;
  r.NitroActive = true;
  r.NitroTicks = 1;
  r.NitroIconY = 320;
  // The expected list fixes the order as well: score, health, speed, lives, distance, the level
  // label, its number, then the three pickup counts.
  const auto hud = RaceHudTexts(g.world, 8000, FixedWidth);
  const platform::Rgb black = platform::clBlack, navy = platform::clNavy;
  // A reverse speed of -3 shows its size times ten with an R. Each pickup count is drawn in navy
  // at x 60, 7 below its icon's y (220 to 227).
  const std::vector<HudText> expected = {
      {"250", 400 - 22, 5, 16, black},  {"X 64", 75, 25, 16, black},
      {"X 30 R", 70, 100, 16, black},   {"X 2", 70, 165, 16, black},
      {"8 X", 710 - 24, 25, 16, black}, {"Level", 737, 72, 16, black},
      {"3", 767 - 22, 90, 16, black},   {"4", 60, 227, 16, navy},
      {"5", 60, 277, 16, navy},         {"4", 60, 327, 16, navy}};
  EXPECT_EQ(hud, expected);
}

TEST(RaceHud, SpeedTextForwardAndStanding) {
  kvtest::RaceRig g;
  for (int speed : {0, 14}) {
    g.R().Speed = speed;
    const auto hud = RaceHudTexts(g.world, 9000, FixedWidth);
    const HudText* t = Find(hud, 100);
    ASSERT_NE(t, nullptr);
    // Without the R, so speeds 0 and forward get no reverse mark.
    EXPECT_EQ(t->Text, "X " + std::to_string(10 * speed));
  }
}

struct BannerCase {
  const char* name;
  bool intro, paused, exitConfirm;
  const char* banner;  // "" for none
};

class HudBannerTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(HudBannerTest, PauseAndLevelBanners) {
  const BannerCase& c = GetParam();
  // True skips the level intro, so only the intro cases keep the "Level 1" banner up.
  kvtest::RaceRig g(!c.intro);
  g.R().Paused = c.paused;
  g.SetConfirmationOpen(c.exitConfirm);
  // Banner texts are 20 wide per character plus 1, and everything else is 10. "Level 1" is 141
  // wide, an odd width that exercises the half-to-even centring.
  const auto hud = RaceHudTexts(g.world, 15000, [](const std::string& s, int size) {
    return size == 30 ? 20 * static_cast<int>(s.size()) + 1 : 10;
  });
  std::vector<HudText> banners;
  for (const HudText& t : hud)
    if (t.Size == 30) banners.push_back(t);
  // An empty banner string means no text of size 30 may be present.
  if (std::string(c.banner).empty()) {
    EXPECT_TRUE(banners.empty());
    return;
  }
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].Text, c.banner);
  if (banners[0].Text == "PAUSE") {
    EXPECT_EQ(banners[0].X, 335);
    EXPECT_EQ(banners[0].Y, 270);
  } else {
    EXPECT_EQ(banners[0].X, 400 - 70);  // "Level 1": 141 wide, 70.5 rounds to 70
    EXPECT_EQ(banners[0].Y, 250);
  }
}

// An open exit question hides both the pause banner and the level banner.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudBannerTest,
    ::testing::Values(BannerCase{"Driving", false, false, false, ""},
                      BannerCase{"Intro", true, false, false, "Level 1"},
                      BannerCase{"Paused", false, true, false, "PAUSE"},
                      BannerCase{"PausedUnderTheExitQuestion", false, true, true, ""},
                      BannerCase{"IntroUnderTheExitQuestion", true, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- What the frame puts on the surface ----

// Pixels of a rectangle that differ between two surface snapshots.
struct Snapshot {
  std::vector<uint32_t> px;
  // Copies the whole 800 x 600 display row by row, so pixel (x, y) is at y x 800 + x.
  explicit Snapshot(const platform::Display& d) {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) px.push_back(d.PixelAt(x, y));
  }
  // Counts differing pixels in the half-open rectangle from (x0, y0) up to but not including (x1,
  // y1).
  int Differ(const Snapshot& o, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += px[y * 800 + x] != o.px[y * 800 + x];
    return n;
  }
};

TEST(RaceHud, BannersAndLevelCompletedAreDrawn) {
  kvtest::RaceGame g(false);
  g.ClearRoad();
  // One step with the intro still on draws the level banner into the first snapshot.
  g.Step();
  const Snapshot intro(g.form.TheGame.Canvas.Display);
  // Firing the intro timer by hand ends the intro without waiting two seconds.
  g.form.TheGame.World.LevelIntroTimer.OnTimer();
  g.Drive(1);
  const Snapshot driving(g.form.TheGame.Canvas.Display);
  EXPECT_GT(intro.Differ(driving, 320, 250, 480, 300), 300);  // "Level 1"
  g.Key('P');
  g.Drive(1);
  const Snapshot paused(g.form.TheGame.Canvas.Display);
  EXPECT_GT(paused.Differ(driving, 335, 270, 470, 320), 300);  // "PAUSE"
  g.Key('P');
  // The countdown: the HUD gives way to "LEVEL COMPLETED!" at (250, 400).
  g.R().Distance = g.R().LevelLength;
  g.R().LevelEndStage = 3;
  g.form.TheGame.World.LevelCountdownTimer.SetEnabled(true);
  g.Drive(1);
  const Snapshot done(g.form.TheGame.Canvas.Display);
  EXPECT_GT(done.Differ(driving, 250, 400, 560, 440), 500);
  // The area of the speed text at (70, 100) must change once the HUD gives way.
  EXPECT_GT(done.Differ(driving, 70, 100, 130, 125), 20);  // the speed text is gone
}

}  // namespace
