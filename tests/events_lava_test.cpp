// The lava: its creep, push-back and reverse pull, the clamp below the screen, the catch at the
// car's middle, the lava body below the edge and the end of a caught life, what it swallows and
// replaces, and the meteorites it throws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "events_fixture.h"
#include "race/crater.h"
#include "race/equipment_icons.h"
#include "race/explosion.h"
#include "race/lava_pieces.h"
#include "race/meteorite.h"
#include "race/nitro_flames.h"
#include "race/pickups.h"
#include "race/roof_gun.h"

using namespace krantovar;

namespace {

using kvtest::EventsGame;

void RemoveKillZone(EventsGame& g) {
  for (KillZone* s : g.Live<KillZone>()) s->Kill();
  g.engine.CollectDead();
}

// ---- Creep ----

struct CreepCase {
  const char* name;
  bool grace;
  int health;  // chooses MaxSpeed: 100 -> 14, 60 -> 11, 30 -> 8, 10 -> 6
  int speed;
  int ticks;
  double rise;
  int interval;  // -1: left as it was
};

class CreepTest : public ::testing::TestWithParam<CreepCase> {};

TEST_P(CreepTest, RisesOnePixelPerInterval) {
  const CreepCase& c = GetParam();
  EventsGame g;
  g.R().StartGrace = c.grace;
  g.R().Health = c.health;
  g.R().Speed = c.speed;
  g.R().Distance = -100000;  // the car keeps its speed; the city is far
  g.R().ChasmCreepInterval = 0;
  const double start = g.Lava().Y;
  g.Step(c.ticks);
  EXPECT_EQ(g.R().Speed, c.speed);
  EXPECT_EQ(start - g.Lava().Y, c.rise);
  EXPECT_EQ(g.R().ChasmY, g.Lava().Y);
  if (c.interval >= 0) {
    EXPECT_EQ(g.R().ChasmCreepInterval, c.interval);
  } else {
    EXPECT_EQ(g.R().ChasmCreepInterval, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreepTest,
    ::testing::Values(CreepCase{"StandingWithMaxSpeed14", false, 100, 0, 25, 5, 5},
                      CreepCase{"Speed3IsStillSlow", false, 100, 3, 25, 5, 5},
                      // Random(Round(4 / 3)) = Random(1) is always 0: no push-back.
                      CreepCase{"Speed4MaxSpeed14", false, 100, 4, 30, 10, 3},
                      CreepCase{"Speed4MaxSpeed11", false, 60, 4, 30, 10, 3},
                      CreepCase{"Speed4MaxSpeed8", false, 30, 4, 40, 10, 4},
                      CreepCase{"Speed4MaxSpeed6", false, 10, 4, 40, 10, 4},
                      // Random(0) is 0: no push-back either.
                      CreepCase{"Speed1NoPushBack", false, 100, 1, 25, 5, 5},
                      CreepCase{"GraceNeitherCreepsNorIsPushed", true, 100, 2, 60, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Each tick the lava reseeds from the clock, creeps, and then rolls its push-back; so the push
// at speed 14 is Random(5) of a generator seeded at the tick's time.
TEST(Lava, PushedBackAtSpeed14BySeededRolls) {
  EventsGame g;
  g.R().Speed = 14;
  g.R().Distance = -100000;
  g.Lava().Y = 500;
  int pushes[5] = {};
  for (int i = 0; i < 60; ++i) {
    const double before = g.Lava().Y;
    const int creep = g.R().PaceTicks + 1 > 3 ? 1 : 0;
    g.Step();
    platform::RandomGenerator rng = g.SeededAtLastTick();
    const int push = rng.Random(5);
    ++pushes[push];
    double expected = before - creep + push;
    if (expected > 660) expected = 650;
    ASSERT_EQ(g.Lava().Y, expected) << "tick " << i;
  }
  EXPECT_GT(g.Lava().Y, 500 + 60);  // it recedes
  for (int n : pushes) EXPECT_GT(n, 0);
}

TEST(Lava, ReversingAtMinus7PullsItUp1To14PerTick) {
  EventsGame g;
  g.Car().Y = 100;  // out of the lava's reach for the test
  g.R().Speed = -7;
  g.Lava().Y = 650;
  for (int i = 0; i < 25; ++i) {
    const double before = g.Lava().Y;
    const int creep = g.R().PaceTicks + 1 > 5 ? 1 : 0;
    g.Step();
    ASSERT_EQ(g.R().Speed, -7);
    platform::RandomGenerator rng = g.SeededAtLastTick();
    const int pull = rng.Random(14) + 1;
    ASSERT_EQ(before - g.Lava().Y, creep + pull) << "tick " << i;
  }
  // The pull does not wait for the grace period (the car keeps its own speed at 0 or more
  // then, so only a speed lost during the tick, as in a crash, can reach the lava).
  g.R().StartGrace = true;
  g.R().Speed = -7;
  for (int i = 0; i < 20; ++i) {
    const double before = g.Lava().Y;
    g.Lava().OnMove(1);
    EXPECT_GE(before - g.Lava().Y, 1);
    EXPECT_LE(before - g.Lava().Y, 14);
  }
}

struct ClampCase {
  const char* name;
  bool grace;
  double y;
  double expected;
};

class ClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampTest, PushedOutOfSightComesBackTo650) {
  const ClampCase& c = GetParam();
  EventsGame g;
  RemoveKillZone(g);  // the lava below 650 would reach into it
  g.R().StartGrace = c.grace;
  g.R().Speed = c.grace ? 0 : 1;
  g.Lava().Y = c.y;
  g.Step();
  EXPECT_EQ(g.Lava().Y, c.expected);
  EXPECT_EQ(g.R().ChasmY, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClampTest,
                         ::testing::Values(ClampCase{"Below660", false, 661, 650},
                                           ClampCase{"At660", false, 660, 660},
                                           ClampCase{"NotDuringGrace", true, 700, 700}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lava, StandsStillWhileTheRaceDoesNot) {
  EventsGame g;
  g.R().Speed = -7;
  g.TogglePause();
  const double y = g.Lava().Y;
  g.Step(20);
  EXPECT_EQ(g.Lava().Y, y);
}

// ---- The catch ----

struct CatchCase {
  const char* name;
  double lavaBelowCarTop;
  bool caught;
};

class CatchTest : public ::testing::TestWithParam<CatchCase> {};

TEST_P(CatchTest, CaughtOnceTheLavaReachesTheCarsMiddle) {
  const CatchCase& c = GetParam();
  EventsGame g;
  g.Step();  // the car publishes its place
  g.R().PaceTicks = 1;
  PlayerCar& car = g.Car();
  g.Lava().Y = car.Y + c.lavaBelowCarTop;
  g.TakeSounds();
  g.Step();
  EXPECT_EQ(g.R().CarCaught, c.caught);
  EXPECT_EQ(car.Visible, !c.caught);
  EXPECT_EQ(g.R().Speed, c.caught ? -1 : 0);
  EXPECT_EQ(EventsGame::Count(g.TakeSounds(), "boom"), c.caught ? 1 : 0);
  const auto booms = g.Live<Explosion>();
  ASSERT_EQ(booms.size(), c.caught ? 1u : 0u);
  if (c.caught) {
    EXPECT_EQ(booms[0]->X, g.R().CarX + 10);
    EXPECT_EQ(booms[0]->Y, g.R().CarY);
  }
  EXPECT_EQ(g.R().Lives, 3);
  EXPECT_TRUE(g.Alive(&car));
}

INSTANTIATE_TEST_SUITE_P(Cases, CatchTest,
                         ::testing::Values(CatchCase{"AboveTheMiddle", 30, true},
                                           CatchCase{"AtTheMiddle", 50, true},
                                           CatchCase{"JustBelowTheMiddle", 51, false},
                                           CatchCase{"LowerQuarter", 75, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The caught car sinks a pixel a tick while the lava rises; the first lava piece that can touch
// it ends the life. Piece 1 only checks hits once the edge is at 300 or above.
struct SinkCase {
  const char* name;
  bool nitro;
};

class SinkTest : public ::testing::TestWithParam<SinkCase> {};

TEST_P(SinkTest, CaughtCarSinksUntilTheLavaBodyEndsTheLife) {
  EventsGame g;
  g.Step();
  g.R().PaceTicks = 1;
  if (GetParam().nitro) {
    // A nitro running: the speed is held at 15 and the lava pushed back, so it must already
    // stand above the car's middle.
    g.PlaceOnCar<NitroPickup>();
    g.Step();
    ASSERT_TRUE(g.R().NitroActive);
    ASSERT_EQ(g.R().Speed, 15);
    g.Lava().Y = g.Car().Y + 30;
  } else {
    g.Lava().Y = g.Car().Y + 50;
  }
  PlayerCar* car = &g.Car();
  g.Step();
  ASSERT_TRUE(g.R().CarCaught);
  // The nitro is over: no flames, no icon, the speed stays -1.
  EXPECT_FALSE(g.R().NitroActive);
  EXPECT_FALSE(g.world.NitroTimer.Enabled());
  EXPECT_EQ(g.R().NitroTicks, 0);
  EXPECT_EQ(g.R().Speed, -1);
  g.Step();
  EXPECT_TRUE(g.Live<NitroFlames>().empty());
  EXPECT_TRUE(g.Live<NitroIcon>().empty());

  int ticks = 0, firstAt300 = -1;
  while (g.R().Lives == 3 && ticks < 400) {
    const double carY = car->Y, chasm = g.R().ChasmY;
    g.Step();
    ++ticks;
    if (g.R().Lives != 3) break;
    if (firstAt300 < 0 && g.R().ChasmY <= 300) firstAt300 = ticks;
    ASSERT_TRUE(g.R().CarCaught);
    ASSERT_EQ(g.R().Speed, -1);
    EXPECT_EQ(car->Y, carY + 1);  // sinks
    const double rise = chasm - g.R().ChasmY;
    EXPECT_GE(rise, 1);  // pulled up 1 or 2, and now and then a creep step more
    EXPECT_LE(rise, 3);
  }
  ASSERT_EQ(g.R().Lives, 2) << "the caught car's life never ended";
  // Piece 1 checks hits from the first tick the edge stands at 300 or above: that tick, or the
  // next if the piece was just made anew.
  EXPECT_LE(g.R().ChasmY, 300);
  if (firstAt300 < 0) firstAt300 = ticks;
  EXPECT_GE(ticks - firstAt300, 0);
  EXPECT_LE(ticks - firstAt300, 1);
  EXPECT_FALSE(g.R().CarCaught);
  EXPECT_TRUE(g.R().RaceRunning);
  EXPECT_TRUE(g.R().StartGrace);
  EXPECT_EQ(g.R().Health, 100);
  EXPECT_NE(&g.Car(), car);
  EXPECT_TRUE(g.Car().Visible);
}

INSTANTIATE_TEST_SUITE_P(Cases, SinkTest,
                         ::testing::Values(SinkCase{"Plain", false},
                                           SinkCase{"WhileANitroRuns", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lava, IgnoresEverythingOnceTheCarIsCaught) {
  EventsGame g;
  g.Step();
  g.R().CarCaught = true;
  g.R().Speed = -1;
  g.R().PaceTicks = 1;
  g.Lava().Y = 600;
  auto* bonus = g.Place<BonusPickup>(300, 620);
  g.Step();
  EXPECT_TRUE(g.Alive(bonus));
  EXPECT_TRUE(g.Live<Explosion>().empty());
}

TEST(Lava, LastLifeLostInTheLavaIsGameOver) {
  EventsGame g;
  g.R().Lives = 1;
  g.Step();
  g.Lava().Y = g.Car().Y + 50;
  int ticks = 0;
  while (!g.R().GameOverPending && ticks++ < 400) g.Step();
  EXPECT_TRUE(g.R().GameOverPending);
  EXPECT_TRUE(g.gameOverShown);
}

// ---- The lava body ----

struct PieceCase {
  double chasmY;
  std::vector<double> pieces;  // Y of pieces 1, 2, 3 that exist after one tick
};

class PieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PieceTest, PiecesAppearBelowAClimbedEdge) {
  const PieceCase& c = GetParam();
  EventsGame g;
  g.Car().Y = 5;  // out of the way
  g.Lava().Y = c.chasmY;
  g.Step();
  ASSERT_EQ(g.Lava().Y, c.chasmY);
  std::vector<double> ys;
  for (auto* p : g.Live<LavaPiece1>()) ys.push_back(p->Y);
  for (auto* p : g.Live<LavaPiece2>()) ys.push_back(p->Y);
  for (auto* p : g.Live<LavaPiece3>()) ys.push_back(p->Y);
  EXPECT_EQ(ys, c.pieces);
  EXPECT_EQ(g.R().ChasmPiece1Made, c.pieces.size() >= 1);
  EXPECT_EQ(g.R().ChasmPiece2Made, c.pieces.size() >= 2);
  EXPECT_EQ(g.R().ChasmPiece3Made, c.pieces.size() >= 3);
  EXPECT_EQ(g.R().ChasmPieceHeight, 150);
  for (LavaPiece* p : g.Live<LavaPiece>()) {
    EXPECT_EQ(p->X, 0);
    EXPECT_EQ(p->Z, 1);
    EXPECT_EQ(p->Image->Name(), "propastPlus");
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, PieceTest,
                         ::testing::Values(PieceCase{550, {}}, PieceCase{450, {}},
                                           PieceCase{449, {599}}, PieceCase{300, {450}},
                                           PieceCase{299, {449, 599}}, PieceCase{150, {300, 450}},
                                           PieceCase{149, {299, 449, 599}}));

// A piece whose far edge lies below the screen goes on its first move and is made anew on the
// next tick; it is drawn all along but never checks hits meanwhile.
TEST(Lava, PieceOneComesAndGoesWhileTheEdgeIsBelow300) {
  EventsGame g;
  g.Car().Y = 5;
  g.Lava().Y = 400;
  std::vector<int> live, made;
  auto* bonus = g.Place<BonusPickup>(300, 560);  // inside piece 1's place
  for (int i = 0; i < 6; ++i) {
    g.R().PaceTicks = 1;
    g.Lava().Y = 400;
    bonus->Y = 560;
    g.Step();
    live.push_back(static_cast<int>(g.Live<LavaPiece1>().size()));
    made.push_back(g.R().ChasmPiece1Made);
  }
  EXPECT_EQ(live, (std::vector<int>{1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(made, (std::vector<int>{1, 0, 1, 0, 1, 0}));
  EXPECT_TRUE(g.Alive(bonus));
}

TEST(Lava, PieceOneSwallowsSilentlyAndLetsMeteoritesBy) {
  EventsGame g;
  kvtest::RaceOf(g.world).Level = 2;
  g.Car().Y = 5;
  g.Lava().Y = 250;
  g.Step();  // piece 1 is made
  g.R().PaceTicks = 1;
  g.Lava().Y = 250;
  auto* bonus = g.Place<BonusPickup>(300, 420);
  auto* meteor = g.Place<Meteorite>(500, 420);
  g.TakeSounds();
  g.Step();
  EXPECT_FALSE(g.Alive(bonus));
  EXPECT_TRUE(g.Alive(meteor));
  EXPECT_TRUE(g.Live<Explosion>().empty());
  EXPECT_EQ(EventsGame::Count(g.TakeSounds(), "boom"), 0);
}

// ---- What the lava swallows ----

enum class Prey { Wall, Bonus };

struct SwallowCase {
  const char* name;
  int level;
  int remaining;
  Prey prey;
  int speed;
  bool burnt, replaced, meteor;
};

class SwallowTest : public ::testing::TestWithParam<SwallowCase> {};

TEST_P(SwallowTest, BurnsReplacesAndThrowsMeteorites) {
  const SwallowCase& c = GetParam();
  EventsGame g;
  kvtest::RaceOf(g.world).Level = c.level;
  g.R().MeteorOdds = 0;  // every roll throws
  g.R().Speed = c.speed;
  g.R().Distance = g.R().LevelLength - c.remaining;
  g.Lava().Y = 550;
  platform::Sprite* prey = c.prey == Prey::Wall
                               ? static_cast<platform::Sprite*>(g.Place<RoadTraffic>(272, 560))
                               : g.Place<BonusPickup>(305, 560);
  const double x = prey->X, y = prey->Y;
  g.TakeSounds();
  g.Step();
  EXPECT_EQ(g.Alive(prey), !c.burnt);
  const auto booms = g.Live<Explosion>();
  ASSERT_EQ(booms.size(), c.burnt ? 1u : 0u);
  if (c.burnt) {
    EXPECT_EQ(booms[0]->X, x + 10);
    EXPECT_EQ(booms[0]->Y, y);
  }
  // The replacement comes from the first roll after the hit's reseed: 0-10 a post, 11-25 a
  // tree, 26-32 a puddle, 33-100 a traffic car.
  const size_t posts = g.Live<Post>().size(), trees = g.Live<FallenTree>().size(),
               puddles = g.Live<Puddle>().size();
  size_t walls = g.Live<RoadTraffic>().size();
  if (g.Alive(prey)) --walls;  // the untouched car itself
  EXPECT_EQ(posts + trees + puddles + walls, c.replaced ? 1u : 0u);
  if (c.replaced) {
    platform::RandomGenerator rng = g.SeededAtLastTick();
    const int roll = rng.Random(101);
    EXPECT_EQ(posts, roll <= 10 ? 1u : 0u) << roll;
    EXPECT_EQ(trees, roll >= 11 && roll <= 25 ? 1u : 0u) << roll;
    EXPECT_EQ(puddles, roll >= 26 && roll <= 32 ? 1u : 0u) << roll;
    EXPECT_EQ(walls, roll >= 33 ? 1u : 0u) << roll;
  }
  EXPECT_EQ(g.Live<Meteorite>().size(), c.meteor ? 1u : 0u);
  EXPECT_EQ(EventsGame::Count(g.TakeSounds(), "meteorCreate"), c.meteor ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwallowTest,
    ::testing::Values(
        SwallowCase{"WallReplacedAt1000Left", 2, 1000, Prey::Wall, 1, true, true, true},
        SwallowCase{"WallUntouchedAt999Left", 2, 999, Prey::Wall, 1, false, false, false},
        SwallowCase{"PickupBurntAt999Left", 2, 999, Prey::Bonus, 1, true, false, false},
        SwallowCase{"PickupAt1000Left", 2, 1000, Prey::Bonus, 1, true, false, true},
        SwallowCase{"NoMeteoritesOnLevel1", 1, 5000, Prey::Wall, 1, true, true, false},
        SwallowCase{"NoMeteoriteWhileStanding", 2, 5000, Prey::Bonus, 0, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// What the lava does with each kind of sprite that reaches it, far from the city on level 1:
// lets it pass, burns it (an explosion in its place), or burns it and puts a new obstacle at
// the top of the road.
enum class LavaFate { PassesBy, Burns, Replaced };

struct KindCase {
  const char* name;
  std::function<platform::Sprite*(EventsGame&)> make;
  LavaFate fate;
};

class LavaKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(LavaKindTest, PassesBurnsOrReplaces) {
  const KindCase& c = GetParam();
  EventsGame g;
  platform::Sprite* s = c.make(g);
  const size_t before = g.engine.Count();
  bool done = false;
  g.Lava().OnHit(*s, done);
  EXPECT_EQ(g.Alive(s), c.fate == LavaFate::PassesBy);
  const size_t made = c.fate == LavaFate::PassesBy ? 0u : c.fate == LavaFate::Burns ? 1u : 2u;
  EXPECT_EQ(g.engine.Count() - before, made);
}

template <class T, class... Args>
std::function<platform::Sprite*(EventsGame&)> Make(Args... args) {
  return [=](EventsGame& g) { return g.Place<T>(300, 560, args...); };
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LavaKindTest,
    ::testing::Values(KindCase{"Explosion", Make<Explosion>(0.0, 0.0), LavaFate::PassesBy},
                      KindCase{"Meteorite", Make<Meteorite>(), LavaFate::PassesBy},
                      KindCase{"Icon", Make<NitroIcon>(), LavaFate::PassesBy},
                      KindCase{"LavaBody", Make<LavaPiece1>(), LavaFate::PassesBy},
                      KindCase{"Traffic", Make<RoadTraffic>(), LavaFate::Replaced},
                      KindCase{"OpeningTraffic", Make<OpeningTraffic>(0.0), LavaFate::Replaced},
                      KindCase{"Post", Make<Post>(), LavaFate::Replaced},
                      KindCase{"Tree", Make<FallenTree>(), LavaFate::Replaced},
                      KindCase{"Puddle", Make<Puddle>(), LavaFate::Replaced},
                      KindCase{"Splash", Make<PuddleSplash>(0.0, 0.0), LavaFate::Replaced},
                      KindCase{"Rocks", Make<RoadsideRocks>(), LavaFate::Burns},
                      KindCase{"Crater", Make<Crater>(0.0, 0.0), LavaFate::Burns},
                      KindCase{"Pickup", Make<BonusPickup>(), LavaFate::Burns},
                      KindCase{"RoofGun", Make<RoofGun>(), LavaFate::Burns},
                      KindCase{"NitroFlames", Make<NitroFlames>(), LavaFate::Burns}),
    [](const auto& info) { return std::string(info.param.name); });

// MeteorOdds falls by one on every even level: 0 on levels 20 and 21, -1 on 22 and 23, where
// Random(1) and Random(0) always give 0. From level 24 the argument is negative and, taken as
// unsigned, almost never rolls 0.
struct OddsCase {
  int level;
  int odds;
  int meteorites;  // of 20 objects swallowed
};

class OddsTest : public ::testing::TestWithParam<OddsCase> {};

TEST_P(OddsTest, MeteoritesPerSwallowedObject) {
  const OddsCase& c = GetParam();
  EventsGame g;
  while (g.world.State().Level < c.level) g.world.NextLevel();
  g.world.LevelIntroTimer.OnTimer();
  g.ClearRoadKeepLava();
  g.R().StartGrace = false;
  g.R().Speed = 1;
  g.R().Distance = 2000;
  ASSERT_EQ(g.R().MeteorOdds, c.odds);
  g.TakeSounds();
  for (int i = 0; i < 20; ++i) {
    g.R().Health = 100;
    g.Lava().Y = 550;
    g.Place<BonusPickup>(305, 560);
    g.Step();
  }
  EXPECT_EQ(EventsGame::Count(g.TakeSounds(), "meteorCreate"), c.meteorites);
}

INSTANTIATE_TEST_SUITE_P(Levels, OddsTest,
                         ::testing::Values(OddsCase{20, 0, 20}, OddsCase{22, -1, 20},
                                           OddsCase{24, -2, 0}, OddsCase{30, -5, 0}));

// ---- Meteorites ----

TEST(Meteorite, AimedNearTheCarAndMostlyMovedOffItsColumn) {
  EventsGame g;
  g.Step();
  const double carX = g.R().CarX;
  int inWindow = 0, shifted = 0;
  for (int i = 0; i < 600; ++i) {
    krantovar::RaceWorldProbe::AdvanceTime(g.world, 1);  // each meteorite reseeds
    g.TakeSounds();
    auto* m = g.engine.Add<Meteorite>(g.world);
    EXPECT_EQ(g.TakeSounds(), std::vector<std::string>{"meteorCreate"});
    EXPECT_EQ(m->Y, 500);
    EXPECT_EQ(m->Z, 10);
    if (m->X == carX + 95) {
      ++shifted;
    } else {
      EXPECT_LE(std::abs(m->X - carX), 300) << m->X;
      if (m->X >= carX - 35 && m->X <= carX + 85) ++inWindow;
    }
    m->Kill();
    g.engine.CollectDead();
  }
  // 121 of the 601 aims fall in the car's window; two in three of those are moved.
  EXPECT_GT(shifted, 50);
  EXPECT_LT(shifted, 110);
  EXPECT_GT(inWindow, 20);
  EXPECT_LT(inWindow, 60);
}

TEST(Meteorite, SpreadZeroAimsAtTheCarOrJustRightOfIt) {
  EventsGame g;
  krantovar::RaceWorldProbe::HoldCounterWithinTick(g.world, false);  // a share of rolls
  g.Car().X = 300.4;
  g.Step();
  g.R().MeteorSpread = 0;
  int atCar = 0, right = 0;
  for (int i = 0; i < 300; ++i) {
    krantovar::RaceWorldProbe::AdvanceTime(g.world, 1);
    auto* m = g.engine.Add<Meteorite>(g.world);
    if (m->X == 300) ++atCar;
    if (m->X == g.R().CarX + 95) ++right;
    m->Kill();
    g.engine.CollectDead();
  }
  EXPECT_EQ(atCar + right, 300);
  EXPECT_GT(atCar, 70);
  EXPECT_LT(atCar, 130);
}

enum class Target { Nothing, Car, Wall };

struct FlightCase {
  const char* name;
  int level;
  Target target;
  int healthAfter;
  bool crater;
};

class FlightTest : public ::testing::TestWithParam<FlightCase> {};

TEST_P(FlightTest, HarmlessOnLevel2LandsAndHitsFromLevel3) {
  const FlightCase& c = GetParam();
  EventsGame g;
  kvtest::RaceOf(g.world).Level = c.level;
  g.Step();
  const double carX = g.Car().X;
  const double farX = carX > 400 ? 150 : 650;  // a column the car is not in
  // Over the car's column, or far from it; a wall stands in the car's column, the car moved
  // out from under it.
  Meteorite* m = g.Place<Meteorite>(c.target == Target::Nothing ? farX : carX + 5, 500);
  RoadTraffic* wall = c.target == Target::Wall ? g.Place<RoadTraffic>(carX, 250) : nullptr;
  if (wall) g.Car().X = farX;
  g.TakeSounds();
  std::vector<std::string> sounds;
  double lastY = m->Y;
  double lastX = m->X;
  for (int i = 0; i < 80 && g.Alive(m); ++i) {
    lastX = m->X;
    lastY = m->Y;
    g.Step();
    for (const std::string& s : g.TakeSounds()) sounds.push_back(s);
  }
  ASSERT_FALSE(g.Alive(m));
  EXPECT_EQ(g.R().Health, c.healthAfter);
  const auto craters = g.Live<Crater>();
  ASSERT_EQ(craters.size(), c.crater ? 1u : 0u);
  const int booms = EventsGame::Count(sounds, "boom");
  if (c.level <= 2) {
    EXPECT_LT(lastY, 0);  // left through the top
    EXPECT_EQ(booms, 0);
    EXPECT_TRUE(g.Live<Explosion>().empty());
  } else {
    EXPECT_EQ(booms, 1);
    EXPECT_EQ(g.Live<Explosion>().size(), 1u);
  }
  if (c.level > 2 && c.target == Target::Nothing) {
    // It lands on the tick it starts above Y 150: the crater lies 20 left and 10 lower.
    EXPECT_EQ(lastY, 140);
    EXPECT_EQ(lastX, farX);
    EXPECT_EQ(craters[0]->X, farX - 20);
    EXPECT_EQ(craters[0]->Y, 140 + 10);
    EXPECT_EQ(craters[0]->Z, 1);
  }
  if (wall) {
    ASSERT_TRUE(g.Alive(wall));
    EXPECT_EQ(wall->Visible, c.level <= 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlightTest,
    ::testing::Values(FlightCase{"Level2PassesTheCar", 2, Target::Car, 100, false},
                      FlightCase{"Level2PassesTraffic", 2, Target::Wall, 100, false},
                      FlightCase{"Level3Lands", 3, Target::Nothing, 100, true},
                      FlightCase{"Level3HitsTheCar", 3, Target::Car, 85, false},
                      FlightCase{"Level3KnocksOutTraffic", 3, Target::Wall, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Meteorite, KnockedOutTrafficIsInvisibleButStillInTheWay) {
  EventsGame g;
  kvtest::RaceOf(g.world).Level = 3;
  g.Step();
  const double carX = g.Car().X;
  auto* wall = g.Place<RoadTraffic>(carX, 200);
  auto* meteor = g.Place<Meteorite>(carX + 5, 300);
  g.Step();
  ASSERT_FALSE(g.Alive(meteor));
  ASSERT_TRUE(g.Alive(wall));
  ASSERT_FALSE(wall->Visible);
  EXPECT_EQ(g.R().Health, 100);
  // Without its crater on the way, the car drives into the car it cannot see.
  for (auto* s : g.Live<Crater>()) s->Kill();
  g.R().Speed = 8;
  g.R().Distance = -100000;
  g.TakeSounds();
  for (int i = 0; i < 20 && g.Alive(wall); ++i) g.Step();
  EXPECT_FALSE(g.Alive(wall));
  EXPECT_EQ(g.R().Health, 100 - 3 * 8);
  EXPECT_EQ(EventsGame::Count(g.TakeSounds(), "boom_stena"), 1);
}

TEST(Meteorite, HurtsTheCarEvenDuringGraceAndWhenCaught) {
  for (bool caught : {false, true}) {
    EventsGame g;
    kvtest::RaceOf(g.world).Level = 4;
    g.Step();
    g.R().StartGrace = !caught;
    g.R().CarCaught = caught;
    g.Place<Meteorite>(g.Car().X + 5, 480);
    g.Step();
    EXPECT_EQ(g.R().Health, 85) << caught;
  }
}

}  // namespace
