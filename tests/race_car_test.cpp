// The player's car: speed steps, the damage table, braking, coasting, steering, the road
// bounds, the grace blinking, the instant stop, the fly-off, puddles and craters.
#include <gtest/gtest.h>

#include <algorithm>

#include "race/crater.h"
#include "race/roof_gun.h"
#include "race_fixture.h"
#include "race_rig.h"

using namespace krantovar;
namespace vk = platform::vk;

namespace {

// A clear road, the grace period over, the car standing on its home line.
template <class Scene>
struct ClearRoadStart : Scene {
  ClearRoadStart() {
    this->ClearRoad();
    this->R().StartGrace = false;
    this->R().SpeedStepTicks = 0;
  }
};
using CarFixture = ClearRoadStart<kvtest::RaceRig>;
// The same in the main window, for the keys and the controller as the game wires them.
using WindowCarFixture = ClearRoadStart<kvtest::RaceGame>;

TEST(Car, StandsOnItsHomeLineInALane) {
  kvtest::RaceRig g;
  PlayerCar& car = g.Car();
  EXPECT_EQ(car.Y, 399);
  EXPECT_EQ(car.Z, 2);
  EXPECT_EQ(car.Width, 60);
  EXPECT_EQ(car.Height, 100);
  EXPECT_TRUE(car.X == 148 || car.X == 298 || car.X == 448 || car.X == 598) << car.X;
  EXPECT_EQ(g.R().Speed, 0);
}

// Holding up from SpeedStepTicks 0: the first step on tick SpeedStepDelay + 2, and one more
// every SpeedStepDelay + 2 ticks, up to the damage table's cap.
struct AccelerationCase {
  const char* name;
  int health, period, maxSpeed;
};

class AccelerationTest : public ::testing::TestWithParam<AccelerationCase> {};

TEST_P(AccelerationTest, OneSpeedStepPerPeriodUpToTheCap) {
  const AccelerationCase& c = GetParam();
  CarFixture g;
  g.R().Health = c.health;
  g.R().Distance = -100000;  // far from the level's end however long the test drives
  g.Hold(vk::Up);
  g.Drive(c.period - 1);
  EXPECT_EQ(g.R().Speed, 0);
  g.Drive(1);
  EXPECT_EQ(g.R().Speed, 1);
  g.Drive(c.period - 1);
  EXPECT_EQ(g.R().Speed, 1);
  g.Drive(1);
  EXPECT_EQ(g.R().Speed, 2);
  g.Drive(c.period * (c.maxSpeed + 2));
  EXPECT_EQ(g.R().Speed, c.maxSpeed);
}

INSTANTIATE_TEST_SUITE_P(Health, AccelerationTest,
                         ::testing::Values(AccelerationCase{"Full", 100, 32, 14},
                                           AccelerationCase{"Dented", 60, 62, 11},
                                           AccelerationCase{"Battered", 30, 92, 8},
                                           AccelerationCase{"Wrecked", 10, 122, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Car, StartsAfterTheIntroOnThe32ndTickAndTopsOutAt14) {
  kvtest::RaceRig g(false);
  g.ClearRoad();
  g.Hold(vk::Up);
  // Nothing moves during the intro, however long up is held.
  while (g.world.LevelIntroTimer.Enabled()) g.Drive(1);
  EXPECT_EQ(g.R().Speed, 0);
  EXPECT_TRUE(g.R().RaceRunning);
  // The tick that ended the intro was the first to run: the 32nd running tick makes the
  // first step.
  g.Drive(30);
  EXPECT_EQ(g.R().Speed, 0);
  g.Drive(1);
  EXPECT_EQ(g.R().Speed, 1);
  g.Drive(32 * 14);
  EXPECT_EQ(g.R().Speed, 14);
  EXPECT_FALSE(g.R().StartGrace);
}

struct DamageCase {
  int health, pattern, stepDelay, maxSpeed, reverseLimit;
};

class DamageTableTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTableTest, HealthChoosesPatternLimitsAndReverse) {
  const DamageCase& c = GetParam();
  CarFixture g;
  g.R().Health = c.health;
  g.R().Speed = -20;
  g.Drive(1);
  EXPECT_EQ(g.Car().Pattern(), c.pattern);
  EXPECT_EQ(g.R().SpeedStepDelay, c.stepDelay);
  EXPECT_EQ(g.R().MaxSpeed, c.maxSpeed);
  EXPECT_EQ(g.R().Speed, c.reverseLimit);
  g.R().Speed = 20;
  g.Drive(1);
  EXPECT_EQ(g.R().Speed, c.maxSpeed);
}

// The reverse limit is -Round(MaxSpeed / 2), half to even: 11 / 2 gives -6.
INSTANTIATE_TEST_SUITE_P(
    Rows, DamageTableTest,
    ::testing::Values(DamageCase{100, 0, 30, 14, -7}, DamageCase{75, 0, 30, 14, -7},
                      DamageCase{74, 1, 60, 11, -6}, DamageCase{50, 1, 60, 11, -6},
                      DamageCase{49, 2, 90, 8, -4}, DamageCase{30, 2, 90, 8, -4},
                      DamageCase{25, 2, 90, 8, -4}, DamageCase{24, 3, 120, 6, -3},
                      DamageCase{0, 3, 120, 6, -3}));

TEST(Car, HealthAbove100LeavesTheLimitsAsTheyWere) {
  CarFixture g;
  g.R().Health = 130;
  g.R().MaxSpeed = 8;
  g.R().SpeedStepDelay = 90;
  g.Drive(1);
  EXPECT_EQ(g.R().MaxSpeed, 8);
  EXPECT_EQ(g.R().SpeedStepDelay, 90);
}

TEST(Car, NegativeHealthCountsAsZero) {
  CarFixture g;
  g.R().Health = -12;
  g.Drive(1);
  EXPECT_EQ(g.R().Health, 0);
  EXPECT_EQ(g.Car().Pattern(), 3);
}

TEST(Car, ShowsPatternZeroWhileTheRaceStands) {
  CarFixture g;
  g.R().Health = 10;
  g.Drive(1);
  ASSERT_EQ(g.Car().Pattern(), 3);
  g.TogglePause();
  g.Drive(1);
  EXPECT_EQ(g.Car().Pattern(), 0);
}

// Down does nothing until more than 120 race ticks at Speed 0 or below have been counted; then
// it brakes a step every SpeedStepDelay + 2 ticks and goes on into reverse.
struct BrakeCase {
  const char* name;
  int standstill, speed;
  int ticks, expectedSpeed;
};

class BrakeTest : public ::testing::TestWithParam<BrakeCase> {};

TEST_P(BrakeTest, DownWaitsForTheStandstillCount) {
  const BrakeCase& c = GetParam();
  CarFixture g;
  g.R().StandstillFrames = c.standstill;
  g.R().Speed = c.speed;
  g.Hold(vk::Down);
  g.Drive(c.ticks);
  EXPECT_EQ(g.R().Speed, c.expectedSpeed);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrakeTest,
                         ::testing::Values(
                             // Rolling forward, the count never grows: down never brakes.
                             BrakeCase{"RollingNeverBrakes", 0, 5, 300, 5},
                             // Standing: 121 ticks to count, then 32 ticks to the first step.
                             BrakeCase{"StandingBeforeTheCount", 0, 0, 121 + 31, 0},
                             BrakeCase{"StandingFirstReverseStep", 0, 0, 121 + 32, -1},
                             // Counted 120 so far: one more tick to count before braking starts.
                             BrakeCase{"CountedExactly120", 120, 0, 1 + 32, -1},
                             BrakeCase{"CountedMoreBrakesFromSpeed", 121, 3, 32, 2},
                             BrakeCase{"ReverseStopsAtTheLimit", 121, 0, 32 * 10, -7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Car, GraceKeepsTheCarFromReversing) {
  CarFixture g;
  g.R().StartGrace = true;
  g.R().StandstillFrames = 500;
  g.Hold(vk::Down);
  g.Drive(200);
  EXPECT_EQ(g.R().Speed, 0);
}

// Coasting: forward speed drops a step every 32 ticks, but not in the level's first 500 units;
// reverse speed comes back toward 0 the same way anywhere.
struct CoastCase {
  const char* name;
  int distance, speed, ticks, expectedSpeed;
};

class CoastTest : public ::testing::TestWithParam<CoastCase> {};

TEST_P(CoastTest, ReleasedKeys) {
  const CoastCase& c = GetParam();
  CarFixture g;
  g.R().Distance = c.distance;
  g.R().Speed = c.speed;
  g.Drive(c.ticks);
  EXPECT_EQ(g.R().Speed, c.expectedSpeed);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoastTest,
                         ::testing::Values(CoastCase{"Below500KeepsSpeed", 0, 10, 32, 10},
                                           CoastCase{"Above500FirstStepAt32", 600, 10, 32, 9},
                                           CoastCase{"Above500NotBefore", 600, 10, 31, 10},
                                           CoastCase{"Above500SecondStep", 600, 10, 64, 8},
                                           CoastCase{"ReverseBelow500Too", 0, -3, 32, -2},
                                           CoastCase{"ReverseToStandstill", 5000, -3, 96, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Car, StoppedAboveTheHomeLineCreepsBackAPixelATick) {
  CarFixture g;
  g.R().Distance = 1000;
  g.Car().Y = 389;
  g.Hold(vk::Left);
  const double x = g.Car().X;
  for (int i = 1; i <= 10; ++i) {
    g.Drive(1);
    EXPECT_EQ(g.Car().Y, 389 + i);
    EXPECT_TRUE(g.R().CreepBack);
  }
  // Steering is locked meanwhile, though the road creeps at Speed 1.
  EXPECT_EQ(g.Car().X, x);
  // On the home line it stops and stays in creep until up or down.
  g.Drive(1);
  EXPECT_EQ(g.Car().Y, 399);
  EXPECT_EQ(g.R().Speed, 0);
  EXPECT_TRUE(g.R().CreepBack);
  g.Release(vk::Left);
  g.Hold(vk::Up);
  g.Drive(1);
  EXPECT_FALSE(g.R().CreepBack);
  EXPECT_EQ(g.R().Speed, 1);  // the step right after a creep comes at once
}

struct SteerCase {
  const char* name;
  int speed;
  uint16_t key;
  double startX, expectedX;
};

class SteerTest : public ::testing::TestWithParam<SteerCase> {};

TEST_P(SteerTest, MovesByTheSpeedWithinTheRoad) {
  const SteerCase& c = GetParam();
  CarFixture g;
  g.R().Speed = c.speed;
  g.Car().X = c.startX;
  g.Hold(c.key);
  g.Drive(1);
  EXPECT_EQ(g.Car().X, c.expectedX);
  EXPECT_EQ(g.R().CarX, c.expectedX);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteerTest,
    ::testing::Values(SteerCase{"StandingCannotSteer", 0, vk::Left, 298, 298},
                      SteerCase{"ReverseMinus3Left", -3, vk::Left, 298, 295},
                      SteerCase{"ReverseMinus3Right", -3, vk::Right, 298, 301},
                      SteerCase{"ForwardRight", 5, 'D', 298, 303},
                      SteerCase{"LeftIntoTheRoadsideGives105", 5, vk::Left, 104, 105},
                      SteerCase{"LeftTo100StaysThere", 5, vk::Left, 105, 100},
                      SteerCase{"RightLimitIs640", 5, vk::Right, 636, 640},
                      SteerCase{"RightTo640StaysThere", 5, vk::Right, 635, 640}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Car, StaysBetweenY5AndTheHomeLine) {
  CarFixture g;
  g.Car().Y = 2;
  g.R().Speed = 5;
  g.Drive(1);
  EXPECT_EQ(g.Car().Y, 5);
  g.Car().Y = 420;
  g.R().CreepBack = true;
  g.Drive(1);
  EXPECT_EQ(g.Car().Y, 399);
  EXPECT_FALSE(g.R().CreepBack);
}

TEST(Car, BlinksDuringGraceAndShowsOnceFasterThan2) {
  kvtest::RaceRig g;
  g.ClearRoad();
  ASSERT_TRUE(g.R().StartGrace);
  g.R().PaceTicks = 0;
  g.Drive(20);
  EXPECT_TRUE(g.Car().Visible);
  g.Drive(1);
  EXPECT_FALSE(g.Car().Visible);
  g.Drive(19);
  EXPECT_FALSE(g.Car().Visible);
  g.Drive(1);
  EXPECT_TRUE(g.Car().Visible);
  g.Drive(20);
  ASSERT_FALSE(g.Car().Visible);
  g.R().Speed = 3;
  g.Drive(1);
  EXPECT_TRUE(g.Car().Visible);
  EXPECT_FALSE(g.R().StartGrace);
}

TEST(Car, InstantStopUsesOneStopPerTickHeld) {
  CarFixture g;
  g.R().StopMeLoaded = true;
  g.R().StopMeLeft = 5;
  g.Hold(vk::Return);
  for (int left = 4; left >= 0; --left) {
    g.R().Speed = 9;
    g.Drive(1);
    EXPECT_EQ(g.R().Speed, 0);
    EXPECT_EQ(g.R().StopMeLeft, left);
    EXPECT_EQ(g.TakeSounds(), std::vector<std::string>{"ruchnik2"});
  }
  EXPECT_FALSE(g.R().StopMeLoaded);
  g.R().Speed = 9;
  g.Drive(1);
  EXPECT_EQ(g.R().Speed, 9);
}

TEST(Car, HandBrakeHeldTakesAStepEveryFifthTick) {
  CarFixture g;
  g.R().Speed = 10;
  g.R().Distance = -100000;
  g.Hold(vk::Space);
  g.Drive(4);
  EXPECT_EQ(g.R().Speed, 10);
  EXPECT_TRUE(g.R().HandBrake);
  g.Drive(1);
  EXPECT_EQ(g.R().Speed, 9);
  g.Drive(45);
  EXPECT_EQ(g.R().Speed, 0);
  const std::vector<std::string> sounds = g.TakeSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "ruchnik"), sounds.end());
}

TEST(Car, HandBrakeHoldsOffTheThrottle) {
  CarFixture g;
  g.R().Speed = 5;
  g.Hold(vk::Up);
  g.Hold('X');
  g.Drive(100);
  EXPECT_LT(g.R().Speed, 5);
}

struct FlyOffCase {
  int ticks;
  double rise;
};

class FlyOffTest : public ::testing::TestWithParam<FlyOffCase> {};

// During the level-complete countdown the car rises 0.4 n (10 - n) pixels a tick.
TEST_P(FlyOffTest, RisesFastestHalfwayThroughTheCountdown) {
  CarFixture g;
  g.R().Distance = g.R().LevelLength;  // the level is complete
  g.R().LevelEndStage = 3;
  g.world.LevelCountdownTimer.SetEnabled(true);
  g.R().LevelCompleteTicks = static_cast<uint8_t>(GetParam().ticks);
  const double y = g.Car().Y;
  g.Drive(1);
  EXPECT_NEAR(y - g.Car().Y, GetParam().rise, 1e-9);
  EXPECT_EQ(g.R().CarY, g.Car().Y);
}

INSTANTIATE_TEST_SUITE_P(Ticks, FlyOffTest,
                         ::testing::Values(FlyOffCase{0, 0}, FlyOffCase{1, 3.6}, FlyOffCase{5, 10},
                                           FlyOffCase{9, 3.6}));

TEST(Car, PuddleBecomesASplashThatThrowsTheCarSideways) {
  CarFixture g;
  PlayerCar& car = g.Car();
  car.X = 298;
  auto* puddle = g.engine.Add<Puddle>(g.world);
  puddle->X = 300;
  puddle->Y = 380;
  g.Step();  // the car meets the puddle: splash made at puddle x + 10
  EXPECT_TRUE(g.Live<Puddle>().empty());
  ASSERT_EQ(g.Live<PuddleSplash>().size(), 1u);
  EXPECT_EQ(g.Live<PuddleSplash>()[0]->X, 310);
  EXPECT_EQ(g.Live<PuddleSplash>()[0]->Y, 380);
  g.Step();  // the car meets the splash; its centre is left of the splash's: thrown right
  EXPECT_EQ(car.X, 310 + 70 + 2);
  EXPECT_EQ(car.Y, 399 - 5);
  EXPECT_EQ(g.TakeSounds(), std::vector<std::string>{"luja"});
}

struct SplashCase {
  const char* name;
  double carX, splashY;
  int speed;
  double minX, maxX;  // where the car lands
  double dy;
};

class SplashTest : public ::testing::TestWithParam<SplashCase> {};

TEST_P(SplashTest, ThrowsPastTheSplashByUpToTheSpeed) {
  const SplashCase& c = GetParam();
  CarFixture g;
  g.R().Distance = -100000;
  PlayerCar& car = g.Car();
  car.X = c.carX;
  g.R().Speed = c.speed;
  // Made before the step, so it scrolls after the car has met it.
  g.engine.Add<PuddleSplash>(g.world, 290, c.splashY);  // at x 300, 70 wide
  const double y = car.Y;
  g.Step();
  EXPECT_GE(car.X, c.minX);
  EXPECT_LE(car.X, c.maxX);
  EXPECT_EQ(y - car.Y, c.dy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplashTest,
    ::testing::Values(
        // Car centre 335 = splash centre 335: lands on the left, at 300 - 2 - 60.
        SplashCase{"CentredGoesLeft", 305, 380, 0, 238, 238, 5},
        SplashCase{"RightOfCentreGoesLeft", 320, 380, 0, 238, 238, 5},
        SplashCase{"LeftOfCentreGoesRight", 290, 380, 0, 372, 372, 5},
        // Random extra of 0..Speed - 1 pixels; the car is also lifted by Speed.
        SplashCase{"FastRandomExtra", 290, 380, 6, 372, 377, 11},
        // Reversing: the extra uses the speed's size, 0..2 at Speed -3.
        SplashCase{"ReversingRandomExtra", 320, 380, -3, 236, 238, 2},
        // The splash's middle (Y + 30) is above the car's top: no throw.
        SplashCase{"MiddleAboveTheCarIsPassed", 290, 368, 0, 290, 290, 0},
        SplashCase{"MiddleLevelWithTheCarTop", 290, 369, 0, 372, 372, 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct CraterCase {
  const char* name;
  double craterBelowCar;  // crater Y - car Y
  bool slowed;
};

class CraterTest : public ::testing::TestWithParam<CraterCase> {};

TEST_P(CraterTest, DeepCraterSlowsTheCarAndEndsTheNitro) {
  const CraterCase& c = GetParam();
  CarFixture g;
  g.R().Speed = 12;
  g.R().Distance = -100000;
  g.R().NitroActive = true;
  g.R().NitroTicks = 2;
  g.world.NitroTimer.SetEnabled(true);
  auto* crater = g.engine.Add<Crater>(g.world, 0, 0);
  crater->X = g.Car().X;
  crater->Y = g.Car().Y + c.craterBelowCar;
  g.Step();
  EXPECT_EQ(g.R().NitroActive, !c.slowed);
  EXPECT_EQ(g.world.NitroTimer.Enabled(), !c.slowed);
  // The frame holds a running nitro at 15; the crater's 1 stays.
  EXPECT_EQ(g.R().Speed, c.slowed ? 1 : 15);
}

INSTANTIATE_TEST_SUITE_P(Cases, CraterTest,
                         ::testing::Values(CraterCase{"Deep", 16, true},
                                           CraterCase{"Shallow", 15, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Car, GunOnTheRoofGoesWhenTheGunIsEmpty) {
  for (bool loaded : {true, false}) {
    CarFixture g;
    g.R().CarX = g.Car().X;
    g.R().CarY = g.Car().Y;
    g.R().GunsLoaded = loaded;
    g.engine.Add<RoofGun>(g.world);
    g.Step();
    EXPECT_EQ(g.Live<RoofGun>().size(), loaded ? 1u : 0u) << loaded;
  }
}

// The keys and the controller as the car sees them, each held for one tick.
enum class Effect { Faster, Slower, Left, Right, HandBrake, Stop };

struct BindingCase {
  const char* name;
  uint16_t key;     // 0: the controller instead
  int axis, value;  // controller axis (-1: none)
  int button;       // controller button (-1: none)
  Effect effect;
};

class BindingTest : public ::testing::TestWithParam<BindingCase> {};

TEST_P(BindingTest, DrivesTheCar) {
  const BindingCase& c = GetParam();
  WindowCarFixture g;
  g.R().Distance = -100000;
  g.R().Speed = 5;
  g.R().StandstillFrames = 500;
  g.R().SpeedStepTicks = 31;  // the next step is due
  g.R().StopMeLoaded = true;
  g.R().StopMeLeft = 5;
  const double x = g.Car().X;
  if (c.key != 0) g.Hold(c.key);
  if (c.axis >= 0) g.form.PadAxis(c.axis, c.value);
  if (c.button >= 0) g.form.PadButton(c.button, true);
  g.Drive(1);
  switch (c.effect) {
    case Effect::Faster: EXPECT_EQ(g.R().Speed, 6); break;
    case Effect::Slower: EXPECT_EQ(g.R().Speed, 4); break;
    case Effect::Left: EXPECT_EQ(g.Car().X, x - 5); break;
    case Effect::Right: EXPECT_EQ(g.Car().X, x + 5); break;
    case Effect::HandBrake: EXPECT_TRUE(g.R().HandBrake); break;
    case Effect::Stop: EXPECT_EQ(g.R().Speed, 0); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BindingTest,
    ::testing::Values(BindingCase{"W", 'W', -1, 0, -1, Effect::Faster},
                      BindingCase{"Up", vk::Up, -1, 0, -1, Effect::Faster},
                      BindingCase{"Pad8", vk::Numpad8, -1, 0, -1, Effect::Faster},
                      BindingCase{"S", 'S', -1, 0, -1, Effect::Slower},
                      BindingCase{"Down", vk::Down, -1, 0, -1, Effect::Slower},
                      BindingCase{"Pad2", vk::Numpad2, -1, 0, -1, Effect::Slower},
                      BindingCase{"A", 'A', -1, 0, -1, Effect::Left},
                      BindingCase{"Pad4", vk::Numpad4, -1, 0, -1, Effect::Left},
                      BindingCase{"D", 'D', -1, 0, -1, Effect::Right},
                      BindingCase{"Pad6", vk::Numpad6, -1, 0, -1, Effect::Right},
                      BindingCase{"X", 'X', -1, 0, -1, Effect::HandBrake},
                      BindingCase{"Space", vk::Space, -1, 0, -1, Effect::HandBrake},
                      BindingCase{"Enter", vk::Return, -1, 0, -1, Effect::Stop},
                      BindingCase{"StickForward", 0, 1, -32768, -1, Effect::Faster},
                      BindingCase{"StickBack", 0, 1, 32767, -1, Effect::Slower},
                      BindingCase{"StickLeft", 0, 0, -32768, -1, Effect::Left},
                      BindingCase{"StickRight", 0, 0, 32767, -1, Effect::Right},
                      BindingCase{"PadA", 0, -1, 0, 0, Effect::Stop},
                      // B leaves the race (the exit confirmation): the hand brake is on Y.
                      BindingCase{"PadY", 0, -1, 0, 3, Effect::HandBrake},
                      BindingCase{"DpadUp", 0, -1, 0, 11, Effect::Faster},
                      BindingCase{"DpadDown", 0, -1, 0, 12, Effect::Slower},
                      BindingCase{"DpadLeft", 0, -1, 0, 13, Effect::Left},
                      BindingCase{"DpadRight", 0, -1, 0, 14, Effect::Right}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Car, PublishesItsPositionEveryRunningTick) {
  CarFixture g;
  g.Car().X = 333;
  g.Drive(1);
  EXPECT_EQ(g.R().CarX, 333);
  EXPECT_EQ(g.R().CarY, 399);
  EXPECT_EQ(g.R().CarZ, 2);
}

}  // namespace
