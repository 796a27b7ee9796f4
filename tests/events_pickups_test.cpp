// Pickups and equipment: what each pickup gives, when pickups leave the road, the gun with its
// indicator, the bullets, the nitro with its flames, the indicator slots and the city sign.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "events_fixture.h"
#include "race/bullet.h"
#include "race/city_sign.h"
#include "race/crater.h"
#include "race/equipment_icons.h"
#include "race/explosion.h"
#include "race/nitro_flames.h"
#include "race/pickups.h"
#include "race/race_frame.h"
#include "race/roof_gun.h"

using namespace krantovar;

namespace {

// A road without the lava, so that nothing but the test's own sprites meets the car.
struct PickupGame : kvtest::EventsGame {
  // Order matters here: the lava is killed and then collected, so it is out of the engine before
  // the first Step runs.
  PickupGame() {
    Lava().Kill();
    engine.CollectDead();
    R().Distance = -100000;  // the car keeps its speed
    Step();                  // the car publishes its place
  }
  // Drops a pickup on the car and lets it be collected.
  template <class T>
  void Collect() {
    // Collect places the pickup and steps once. After it returns, the pickup's effect has been
    // applied, and the clock stands one 15 ms pass later than when it was placed.
    PlaceOnCar<T>();
    Step();
  }
  // Fire goes through the probe rather than a key press, so a shot starts at once without waiting
  // for a step.
  void Fire() { krantovar::RaceWorldProbe::Fire(world); }
};

// Each Kind is mapped by Make to one pickup class, so the parameterised tests below can name a
// pickup as plain data.
enum class Kind { Live, Guns, Bonus, StopMe, Nitro, Medic };

// Returns the placed pickup without stepping, so the test decides when it is collected. The final
// nullptr is reached only by a value outside the six enumerators.
platform::Sprite* Make(PickupGame& g, Kind k) {
  switch (k) {
    case Kind::Live: return g.PlaceOnCar<ExtraLifePickup>();
    case Kind::Guns: return g.PlaceOnCar<GunPickup>();
    case Kind::Bonus: return g.PlaceOnCar<BonusPickup>();
    case Kind::StopMe: return g.PlaceOnCar<InstantStopPickup>();
    case Kind::Nitro: return g.PlaceOnCar<NitroPickup>();
    case Kind::Medic: return g.PlaceOnCar<RepairPickup>();
  }
  return nullptr;
}

// The health before collection, the one sound that collection must play, and the lives, score
// gain, health and speed after it. The score is given as a gain over the 1000 that the test sets.
struct EffectCase {
  const char* name;
  Kind kind;
  int health;
  const char* sound;
  int lives, score, healthAfter, speedAfter;
};

class EffectTest : public ::testing::TestWithParam<EffectCase> {};

// Speed 4 and score 1000 are set first so each change can be read as a difference. The TakeSounds
// before the Step drops everything heard so far, so the count covers only the collecting pass.
TEST_P(EffectTest, CollectedByTheCar) {
  const EffectCase& c = GetParam();
  PickupGame g;
  g.R().Health = c.health;
  g.R().Speed = 4;
  kvtest::RaceOf(g.world).Score = 1000;
  platform::Sprite* p = Make(g, c.kind);
  g.TakeSounds();
  g.Step();
  EXPECT_FALSE(g.Alive(p));
  const auto sounds = g.TakeSounds();
  EXPECT_EQ(kvtest::EventsGame::Count(sounds, c.sound), 1);
  EXPECT_EQ(g.R().Lives, c.lives);
  EXPECT_EQ(g.world.State().Score, 1000 + c.score);
  EXPECT_EQ(g.R().Health, c.healthAfter);
  EXPECT_EQ(g.R().Speed, c.speedAfter);
}

// Worked cases: RepairAt50 goes 50 + 20 = 70. RepairAt90 would reach 110 but ends at 100. Nitro
// lifts speed 4 to 15 and adds 50 points. Every case but Bonus and Nitro adds 20 points. Only
// ExtraLife raises lives from 3 to 4.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EffectTest,
    ::testing::Values(EffectCase{"ExtraLife", Kind::Live, 100, "live", 4, 20, 100, 4},
                      EffectCase{"Gun", Kind::Guns, 100, "bell", 3, 20, 100, 4},
                      EffectCase{"Points", Kind::Bonus, 100, "beep", 3, 100, 100, 4},
                      EffectCase{"InstantStop", Kind::StopMe, 100, "beep", 3, 20, 100, 4},
                      EffectCase{"Nitro", Kind::Nitro, 100, "beep", 3, 50, 100, 15},
                      EffectCase{"RepairAt50", Kind::Medic, 50, "beep", 3, 20, 70, 4},
                      EffectCase{"RepairAt90CappedAt100", Kind::Medic, 90, "beep", 3, 20, 100, 4},
                      EffectCase{"RepairAt100", Kind::Medic, 100, "beep", 3, 20, 100, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A bonus overlapped by traffic and an explosion, but not by the car, must survive the step and
// leave the score at 0.
TEST(Pickup, OnlyTheCarCollects) {
  PickupGame g;
  auto* bonus = g.Place<BonusPickup>(272, 100);
  g.Place<RoadTraffic>(272, 100);
  g.Place<Explosion>(262, 100, 252.0, 100.0);
  g.Step();
  EXPECT_TRUE(g.Alive(bonus));
  EXPECT_EQ(g.world.State().Score, 0);
}

// killedAt1000 true means the pickup is gone once its Y reaches 1000. False means it is still
// alive there.
struct LeaveCase {
  Kind kind;
  bool killedAt1000;
};

class LeaveTest : public ::testing::TestWithParam<LeaveCase> {};

// A fresh pickup is made for each Y. The one placed at 999 stays on the road during the 1000 pass,
// so only the second pointer is checked in that pass.
TEST_P(LeaveTest, FourKindsGoAtY1000TheOthersWaitForTheKillZone) {
  const LeaveCase& c = GetParam();
  PickupGame g;
  for (double y : {999.0, 1000.0}) {
    platform::Sprite* p = Make(g, c.kind);
    p->Y = y;
    g.Step();
    EXPECT_EQ(g.Alive(p), y < 1000 || !c.killedAt1000) << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LeaveTest,
                         ::testing::Values(LeaveCase{Kind::Live, true}, LeaveCase{Kind::Guns, true},
                                           LeaveCase{Kind::Bonus, true},
                                           LeaveCase{Kind::StopMe, false},
                                           LeaveCase{Kind::Nitro, false},
                                           LeaveCase{Kind::Medic, true}));

// Speed -3 with SpeedStepTicks 0 moves the pickup up 3 per tick. After 25 ticks, Y = -40 - 75 =
// -115, and it must still be alive well above the road.
TEST(Pickup, DriftsUpWhileReversingAndStaysAboveTheRoad) {
  PickupGame g;
  g.R().Speed = -3;
  g.R().SpeedStepTicks = 0;
  auto* p = g.Place<GunPickup>(155, -40);
  g.Step(25);
  ASSERT_TRUE(g.Alive(p));
  EXPECT_EQ(p->Y, -40 - 3 * 25);
}

// ---- The gun ----

TEST(Gun, FirstPickupMakesTheIconTheSecondOnlyMoreShotsAndAnotherGun) {
  // The first gun gives 5 shots, one icon at (15, 220) on Z 10, and one roof gun. The roof gun
  // takes its place beside the car only on the following step. A second gun adds 5 more shots and
  // a second roof gun but no second icon. The score is then 2 × 20 = 40.
  PickupGame g;
  g.Collect<GunPickup>();
  EXPECT_TRUE(g.R().GunsLoaded);
  EXPECT_EQ(g.R().Ammo, 5);
  ASSERT_EQ(g.Live<GunIcon>().size(), 1u);
  const GunIcon& icon = *g.Live<GunIcon>()[0];
  EXPECT_EQ(icon.X, 15);
  EXPECT_EQ(icon.Y, 220);
  EXPECT_EQ(icon.Z, 10);
  EXPECT_EQ(g.R().GunsIconY, 220);
  ASSERT_EQ(g.Live<RoofGun>().size(), 1u);
  g.Step();
  const RoofGun& gun = *g.Live<RoofGun>()[0];
  EXPECT_EQ(gun.X, g.R().CarX + 6);
  EXPECT_EQ(gun.Y, g.R().CarY + 20);
  EXPECT_EQ(gun.Z, 3);
  g.Collect<GunPickup>();
  EXPECT_EQ(g.R().Ammo, 10);
  EXPECT_EQ(g.Live<GunIcon>().size(), 1u);
  EXPECT_EQ(g.Live<RoofGun>().size(), 2u);
  EXPECT_EQ(g.world.State().Score, 40);
}

// With one shot left, Fire empties the gun at once. The score is 20 for the pickup plus 5 for the
// shot. The icon and roof gun stay until the next step.
TEST(Gun, LastShotClearsTheGunAndItsIconGoesNextTick) {
  PickupGame g;
  g.Collect<GunPickup>();
  g.R().Ammo = 1;
  g.TakeSounds();
  g.Fire();
  EXPECT_EQ(g.R().Ammo, 0);
  EXPECT_FALSE(g.R().GunsLoaded);
  EXPECT_TRUE(g.R().BulletFlying);
  EXPECT_EQ(g.world.State().Score, 20 + 5);
  EXPECT_EQ(g.TakeSounds(), std::vector<std::string>{"shoot"});
  EXPECT_EQ(g.Live<GunIcon>().size(), 1u);
  g.Step();
  EXPECT_TRUE(g.Live<GunIcon>().empty());
  EXPECT_TRUE(g.Live<RoofGun>().empty());
  // The HUD no longer writes a count beside the icon.
  const auto hud = RaceHudTexts(g.world, 5000, [](const std::string&, int) { return 10; });
  for (const HudText& t : hud) EXPECT_NE(t.Color, platform::clNavy) << t.Text;
}

// The second Fire comes while the first bullet is still flying, so it neither spends a shot nor
// adds a bullet, and Ammo stays at 5 - 1 = 4. The bullet starts 8 to the right of the car on the
// car's own Y and Z.
TEST(Gun, OneBulletAtATime) {
  PickupGame g;
  g.Collect<GunPickup>();
  g.Fire();
  g.Fire();
  EXPECT_EQ(g.Live<Bullet>().size(), 1u);
  EXPECT_EQ(g.R().Ammo, 4);
  const Bullet& b = *g.Live<Bullet>()[0];
  EXPECT_EQ(b.X, g.R().CarX + 8);
  EXPECT_EQ(b.Y, g.R().CarY);
  EXPECT_EQ(b.Z, g.R().CarZ);
  // It flies 20 a tick and goes once above the top edge; then the gun fires again.
  int ticks = 0;
  while (g.R().BulletFlying && ticks < 50) {
    g.Step();
    ++ticks;
  }
  // Worked example: if CarY were 300, the count would be 300 / 20 + 2 = 17 steps before
  // BulletFlying clears.
  EXPECT_EQ(ticks, static_cast<int>(g.R().CarY) / 20 + 2);
  g.Fire();
  EXPECT_EQ(g.R().Ammo, 3);
  EXPECT_EQ(g.Live<Bullet>().size(), 1u);
}

// The opening traffic and the post stand in the bullet's path below the road traffic, so surviving
// them shows they are passed. The score is reset after collection so that only 5 for the shot and
// 20 for the hit remain.
TEST(Gun, BulletPassesOpeningTrafficAndRoadsideAndDestroysTraffic) {
  PickupGame g;
  g.Collect<GunPickup>();
  const double x = g.R().CarX;
  auto* first = g.Place<OpeningTraffic>(x, 250, 250.0);
  auto* post = g.Place<Post>(x + 5, 150);
  auto* wall = g.Place<RoadTraffic>(x, -20);
  kvtest::RaceOf(g.world).Score = 0;
  g.Fire();
  g.TakeSounds();
  double bulletY = 0, bulletX = 0;
  // The bullet's place is recorded before each Step, so bulletX and bulletY end as its place at
  // the start of the pass that destroyed the wall. The bound of 30 stops a miss from looping
  // forever.
  for (int i = 0; i < 30 && g.Alive(wall); ++i) {
    const auto bullets = g.Live<Bullet>();
    ASSERT_EQ(bullets.size(), 1u);
    bulletX = bullets[0]->X;
    bulletY = bullets[0]->Y;
    g.Step();
  }
  ASSERT_FALSE(g.Alive(wall));
  EXPECT_TRUE(g.Alive(first));
  EXPECT_TRUE(g.Alive(post));
  EXPECT_FALSE(g.R().BulletFlying);
  EXPECT_EQ(g.world.State().Score, 5 + 20);
  EXPECT_EQ(kvtest::EventsGame::Count(g.TakeSounds(), "boom"), 1);
  const auto booms = g.Live<Explosion>();
  ASSERT_EQ(booms.size(), 1u);
  EXPECT_EQ(booms[0]->X, bulletX + 10);
  EXPECT_EQ(booms[0]->Y, bulletY);
  // A new car waits above the road; the bullet is drawn once more up and left of the hit.
  bool replaced = false;
  // The destroyed car is matched by any road traffic standing at Y -50.
  for (auto* w : g.Live<RoadTraffic>()) replaced |= w->Y == -50;
  EXPECT_TRUE(replaced);
  EXPECT_TRUE(g.Live<Bullet>().empty());
  // The next shot can go.
  g.Fire();
  EXPECT_EQ(g.Live<Bullet>().size(), 1u);
}

// which 0 ends the level and which 1 wrecks the car. In both cases one step removes the roof gun
// while GunsLoaded stays true, so only the sprite goes.
TEST(Gun, GunOnTheCarGoesWithTheLevelEndOrTheWreck) {
  for (int which = 0; which < 2; ++which) {
    PickupGame g;
    g.Collect<GunPickup>();
    ASSERT_EQ(g.Live<RoofGun>().size(), 1u);
    if (which == 0) g.R().LevelEndStage = 1;
    if (which == 1) g.R().Health = 0;
    g.Step();
    EXPECT_TRUE(g.Live<RoofGun>().empty()) << which;
    EXPECT_TRUE(g.R().GunsLoaded);
  }
}

// ---- Nitro ----

TEST(Nitro, FiveTimerTicksAtSpeed15ThenTheSavedSpeed) {
  // start subtracts 15 because the collecting pass began one step before the clock was read. The
  // saved speed is the 5 from before the nitro, and the flames first sit 90 below the car's Y on Z
  // 2.
  PickupGame g;
  g.R().Speed = 5;
  const double distance = g.R().Distance;
  g.Collect<NitroPickup>();
  const uint32_t start = g.clock.Milliseconds() - 15;  // the pass that collected it
  EXPECT_TRUE(g.R().NitroActive);
  EXPECT_EQ(g.R().Speed, 15);
  EXPECT_EQ(g.R().NitroSavedSpeed, 5);
  EXPECT_TRUE(g.world.NitroTimer.Enabled());
  ASSERT_EQ(g.Live<NitroIcon>().size(), 1u);
  EXPECT_EQ(g.R().NitroIconY, 220);
  ASSERT_EQ(g.Live<NitroFlames>().size(), 1u);
  const NitroFlames& flames = *g.Live<NitroFlames>()[0];
  EXPECT_EQ(flames.Y, g.R().CarY + 90);
  EXPECT_EQ(flames.Z, 2);
  // Behind the car, wobbling with the distance.
  for (int i = 0; i < 5; ++i) {
    const double d = g.R().Distance;
    g.Step();
    EXPECT_EQ(flames.X, g.R().CarX);
    // d is the distance read before the step. For example, with d = 0 the flames sit at CarY + 95.
    EXPECT_DOUBLE_EQ(flames.Y, g.R().CarY + 95 + 3 * std::sin(d / 3));
  }
  EXPECT_GT(g.R().Distance, distance);
  // The 6000 ms bound stops the loop if the nitro never ends. Inside it, every active pass must
  // keep speed 15.
  while (g.R().NitroActive && g.clock.Milliseconds() < start + 6000) {
    g.Step();
    if (g.R().NitroActive) {
      EXPECT_EQ(g.R().Speed, 15);
    }
  }
  EXPECT_GE(g.clock.Milliseconds() - start, 5000u);
  EXPECT_LE(g.clock.Milliseconds() - start, 5030u);  // the first tick at or after it
  EXPECT_EQ(g.R().Speed, 5);
  EXPECT_FALSE(g.world.NitroTimer.Enabled());
  g.Step();
  EXPECT_TRUE(g.Live<NitroFlames>().empty());
  EXPECT_TRUE(g.Live<NitroIcon>().empty());
}

// The second nitro arrives after three timer ticks. It resets NitroTicks to 0 and saves the
// boosted 15 rather than the original 5. It adds a second flame sprite but keeps one icon.
TEST(Nitro, SecondNitroRestartsTheCountAndSavesTheNitroSpeed) {
  PickupGame g;
  g.R().Speed = 5;
  g.Collect<NitroPickup>();
  const uint32_t start = g.clock.Milliseconds() - 15;  // the pass that collected it
  while (g.R().NitroTicks < 3) g.Step();
  g.Collect<NitroPickup>();
  EXPECT_EQ(g.R().NitroTicks, 0);
  EXPECT_EQ(g.R().NitroSavedSpeed, 15);
  EXPECT_EQ(g.Live<NitroIcon>().size(), 1u);
  EXPECT_EQ(g.Live<NitroFlames>().size(), 2u);
  // The timer was not restarted: five more of its ticks from the last whole second. The road
  // is kept clear meanwhile: a pickup rolled onto it could bring another nitro.
  while (g.R().NitroActive && g.clock.Milliseconds() < start + 10000) g.Drive(1);
  // Three ticks before the second nitro plus five after it put the end about 8000 ms from start,
  // within two 15 ms passes.
  EXPECT_GE(g.clock.Milliseconds() - start, 8000u);
  EXPECT_LE(g.clock.Milliseconds() - start, 8030u);
  // The saved 15 comes back at the start of the tick, and the car caps it at 14 in its move.
  EXPECT_EQ(g.R().Speed, 14);
  EXPECT_EQ(g.R().NitroSavedSpeed, 15);
}

// The crater sits 16 below the car on the same X. One step ends the nitro, stops its timer, zeroes
// its ticks and leaves speed 1. The flames and icon go one step later.
TEST(Nitro, CraterEndsItAndTakesTheFlamesAndTheIcon) {
  PickupGame g;
  g.R().Speed = 5;
  g.Collect<NitroPickup>();
  auto* crater = g.Place<Crater>(0, 0, 0.0, 0.0);
  crater->X = g.Car().X;
  crater->Y = g.Car().Y + 16;
  g.Step();
  EXPECT_FALSE(g.R().NitroActive);
  EXPECT_FALSE(g.world.NitroTimer.Enabled());
  EXPECT_EQ(g.R().NitroTicks, 0);
  EXPECT_EQ(g.R().Speed, 1);
  g.Step();
  EXPECT_TRUE(g.Live<NitroFlames>().empty());
  EXPECT_TRUE(g.Live<NitroIcon>().empty());
}

// ---- Indicator slots ----

enum class Act { Guns, StopMe, Nitro, GunsRunOut };

// Only kinds with live icons get a key in the expected map. A kind whose icon is gone must be
// absent rather than mapped to an empty list.
struct SlotCase {
  const char* name;
  std::vector<Act> acts;
  std::map<std::string, std::vector<double>> icons;  // live icons' Y by kind
};

class SlotTest : public ::testing::TestWithParam<SlotCase> {};

// GunsRunOut empties the gun by hand and steps once so the gun icon can leave. The loaded flags
// are then checked against the Y each icon holds.
TEST_P(SlotTest, IconsTakeTheSlotOfTheirArrival) {
  const SlotCase& c = GetParam();
  PickupGame g;
  for (Act a : c.acts) {
    switch (a) {
      case Act::Guns: g.Collect<GunPickup>(); break;
      case Act::StopMe: g.Collect<InstantStopPickup>(); break;
      case Act::Nitro: g.Collect<NitroPickup>(); break;
      case Act::GunsRunOut:
        g.R().GunsLoaded = false;
        g.R().Ammo = 0;
        g.Step();
        break;
    }
  }
  std::map<std::string, std::vector<double>> icons;
  for (auto* i : g.Live<GunIcon>()) icons["guns"].push_back(i->Y);
  for (auto* i : g.Live<InstantStopIcon>()) icons["stopMe"].push_back(i->Y);
  for (auto* i : g.Live<NitroIcon>()) icons["nitro"].push_back(i->Y);
  EXPECT_EQ(icons, c.icons);
  if (g.R().GunsLoaded) {
    EXPECT_EQ(g.R().GunsIconY, icons["guns"].at(0));
  }
  if (g.R().StopMeLoaded) {
    EXPECT_EQ(g.R().StopMeIconY, icons["stopMe"].at(0));
  }
  if (g.R().NitroActive) {
    EXPECT_EQ(g.R().NitroIconY, icons["nitro"].at(0));
  }
}

// Slots are 50 apart from 220 in order of arrival. For example, the third arrival in
// GunsNitroStopMe lands at 220 + 2 × 50 = 320.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotTest,
    ::testing::Values(
        SlotCase{"GunsNitroStopMe",
                 {Act::Guns, Act::Nitro, Act::StopMe},
                 {{"guns", {220}}, {"nitro", {270}}, {"stopMe", {320}}}},
        SlotCase{"StopMeThenGuns", {Act::StopMe, Act::Guns}, {{"stopMe", {220}}, {"guns", {270}}}},
        // The guns run out: the instant stop that comes during the nitro lands on its slot.
        SlotCase{"OverlapOnTheNitroSlot",
                 {Act::Guns, Act::Nitro, Act::GunsRunOut, Act::StopMe},
                 {{"nitro", {270}}, {"stopMe", {270}}}},
        SlotCase{"SecondStopMeMakesNoSecondIcon", {Act::StopMe, Act::StopMe}, {{"stopMe", {220}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The city sign ----

struct SignCase {
  // width is used for both sides of the sign before zooming.
  const char* name;
  int width;
  int ticks;  // until the level-end stage leaves 1
};

class SignTest : public ::testing::TestWithParam<SignCase> {};

// Setting the distance to the level length with stage 1 starts the zoom. The ticks equal 200 -
// width + 1: one per pixel grown, plus the pass that leaves stage 1. From 50, grown is 150, so X =
// 730 - 495 = 235 and Y = 225.
TEST_P(SignTest, ZoomsOnePixelPerTickToWidth200) {
  const SignCase& c = GetParam();
  PickupGame g;
  // The sign exists from the fixture's start. Its image name is checked as it stands.
  CitySign& sign = *g.Live<CitySign>().at(0);
  EXPECT_EQ(sign.Image->Name(), "m_gorod");
  sign.Width = c.width;
  sign.Height = c.width;
  g.R().Distance = g.R().LevelLength;
  g.R().LevelEndStage = 1;
  int ticks = 0;
  while (g.R().LevelEndStage == 1 && ticks < 1000) {
    g.Step();
    ++ticks;
  }
  EXPECT_EQ(ticks, c.ticks);
  EXPECT_EQ(sign.Width, 200);
  EXPECT_EQ(sign.Height, 200);
  const int grown = 200 - c.width;
  EXPECT_NEAR(sign.X, 730 - 3.3 * grown, 1e-9);
  EXPECT_NEAR(sign.Y, 1.5 * grown, 1e-9);
  EXPECT_EQ(g.R().LevelEndStage, 3);  // the race frame starts the countdown at once
  EXPECT_TRUE(g.world.LevelCountdownTimer.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Widths, SignTest,
                         ::testing::Values(SignCase{"From50", 50, 151},
                                           SignCase{"FromThePicture64", 64, 137},
                                           SignCase{"Already200", 200, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// At speed 9 for 10 steps, the sign keeps its starting place (730, 0) and its picture width of 64,
// so it moves only during the level end.
TEST(Sign, StandsStillWhileDriving) {
  PickupGame g;
  g.R().Speed = 9;
  const CitySign& sign = *g.Live<CitySign>().at(0);
  g.Step(10);
  EXPECT_EQ(sign.X, 730);
  EXPECT_EQ(sign.Y, 0);
  EXPECT_EQ(sign.Width, 64);
}

}  // namespace
