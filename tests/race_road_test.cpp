// The road: traffic pictures by level, crashes into traffic, posts and trees, the scrolling,
// the kill zone below the screen and the sensor above it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "race/explosion.h"
#include "race_rig.h"

using namespace krantovar;

namespace {

// A clear road, the car on its home line; the test places the obstacle.
struct RoadFixture : kvtest::RaceRig {
  // Clears the road so that only the test's sprites can meet the car, and switches the start grace
  // off so that a crash costs health as well as speed; the grace case turns it back on.
  explicit RoadFixture(bool skipIntro = true) : kvtest::RaceRig(skipIntro) {
    ClearRoad();
    R().StartGrace = false;
    R().Distance = 2000;
  }
  // Puts an obstacle over the car's nose.
  template <class T, class... Args>
  T* PlaceOnCar(Args&&... args) {
    // Made through the engine like any road sprite, then set to the car's X and 50 above the car's
    // top, so that the next Step's collision brings it into the car.
    T* s = engine.Add<T>(world, std::forward<Args>(args)...);
    s->X = Car().X;
    s->Y = Car().Y - 50;
    return s;
  }
};

// Wall is a RoadTraffic; FirstWall is an OpeningTraffic, made with -50.0.
enum class Kind { Wall, FirstWall };

// Health and speed are set before the crash; the expected pair is read after one Step. carRise is
// how far the car's Y drops in that Step, and sound is the first sound requested.
struct CrashCase {
  const char* name;
  Kind kind;
  bool grace;
  int health, speed;
  int expectedHealth, expectedSpeed;
  double carRise;
  const char* sound;
  bool lifeLost;
};

class CrashTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashTest, TrafficCarIsReplacedAndTheCarPaysInHealthAndSpeed) {
  const CrashCase& c = GetParam();
  RoadFixture g;
  g.R().StartGrace = c.grace;
  g.R().Health = c.health;
  g.R().Speed = c.speed;
  platform::Sprite* wall = c.kind == Kind::Wall
                               ? static_cast<platform::Sprite*>(g.PlaceOnCar<RoadTraffic>())
                               : g.PlaceOnCar<OpeningTraffic>(-50.0);
  const double wallX = wall->X, wallY = wall->Y;
  PlayerCar* car = &g.Car();
  const double carY = car->Y;
  g.TakeSounds();
  g.Step();
  // A lost life takes Lives from 3 to 2, resets health to 100 and speed to 0, and turns the start
  // grace on again, whatever the crash cost.
  if (c.lifeLost) {
    EXPECT_EQ(g.R().Lives, 2);
    EXPECT_EQ(g.R().Health, 100);
    EXPECT_EQ(g.R().Speed, 0);
    EXPECT_TRUE(g.R().StartGrace);
  } else {
    EXPECT_EQ(g.R().Lives, 3);
    EXPECT_EQ(g.R().Health, c.expectedHealth);
    EXPECT_EQ(g.R().Speed, c.expectedSpeed);
    // Compared exactly, since the rise is a whole number of pixels: 2 for a wall and 20 for the
    // first wall.
    EXPECT_EQ(carY - car->Y, c.carRise);
    // The wall is gone, an explosion marks its place and a new wall waits above the road.
    const auto walls = g.Live<RoadTraffic>();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0]->Y, -50);  // made during the move: it first moves on the next tick
    // The four lanes a new wall may take; the picture test checks that all four occur.
    EXPECT_TRUE(std::set<double>({122, 272, 422, 572}).count(walls[0]->X)) << walls[0]->X;
    EXPECT_EQ(g.Live<OpeningTraffic>().size(), 0u);
    const auto booms = g.Live<Explosion>();
    ASSERT_EQ(booms.size(), 1u);
    // The explosion is set 10 to the right of where the wall stood.
    EXPECT_EQ(booms[0]->X, wallX + 10);
    EXPECT_EQ(booms[0]->Y, wallY);
  }
  const std::vector<std::string> sounds = g.TakeSounds();
  ASSERT_FALSE(sounds.empty());
  // A survived crash sounds "boom_stena"; one that ends the life sounds "boom".
  EXPECT_EQ(sounds.front(), c.sound);
}

// Across these cases health falls by three times the speed and speed by 2. At speed 10, health
// goes 100 to 70; at -3 it gains 9 (50 to 59). At 18 health and speed 6, 18 - 18 = 0 ends the
// life.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrashTest,
    ::testing::Values(
        CrashCase{"WallAtSpeed10", Kind::Wall, false, 100, 10, 70, 8, 2, "boom_stena", false},
        CrashCase{"FirstWallPushesTheCar20", Kind::FirstWall, false, 100, 10, 70, 8, 20,
                  "boom_stena", false},
        CrashCase{"GraceCostsSpeedOnly", Kind::Wall, true, 100, 2, 100, 0, 2, "boom_stena", false},
        // Below zero the car's own limits apply on its next move, not in the crash.
        CrashCase{"WallAtSpeed0LeavesMinus2", Kind::Wall, false, 100, 0, 100, -2, 2, "boom_stena",
                  false},
        CrashCase{"ReversingRaisesHealth", Kind::Wall, false, 50, -3, 59, -5, 2, "boom_stena",
                  false},
        CrashCase{"Health18AtSpeed6EndsTheLife", Kind::Wall, false, 18, 6, 0, 0, 0, "boom", true},
        CrashCase{"FirstWallCanEndTheLife", Kind::FirstWall, false, 10, 5, 0, 0, 0, "boom", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Passing false keeps the level intro running, so the wall touches the car while LevelIntroTimer
// is still enabled.
TEST(Road, WallInTheWayDuringTheIntroJustVanishes) {
  RoadFixture g(false);
  // Under the intro the wall is removed without an explosion, damage or a sound.
  ASSERT_TRUE(g.world.LevelIntroTimer.Enabled());
  g.PlaceOnCar<RoadTraffic>();
  g.Step();
  EXPECT_TRUE(g.Live<RoadTraffic>().empty());
  EXPECT_TRUE(g.Live<Explosion>().empty());
  EXPECT_EQ(g.R().Health, 100);
  EXPECT_TRUE(g.TakeSounds().empty());
}

// The level-complete countdown: the race not running, the distance at the level's length, the end
// stage at 3 and the countdown timer on.
TEST(Road, WallHitWhileTheCarFliesOffIsSilentAndCostsNoLife) {
  RoadFixture g;
  g.R().Health = 10;
  g.R().Speed = 8;
  // The level-complete countdown: the road stands and the car flies off.
  g.R().RaceRunning = false;
  g.R().Distance = g.R().LevelLength;
  g.R().LevelEndStage = 3;
  g.world.LevelCountdownTimer.SetEnabled(true);
  g.PlaceOnCar<RoadTraffic>();
  g.Step();
  // 10 - 3 * 8 = -14: health goes below zero, yet no life is lost and no sound is requested while
  // the car flies off.
  EXPECT_EQ(g.R().Health, -14);
  EXPECT_EQ(g.R().Speed, 6);
  EXPECT_EQ(g.R().Lives, 3);
  EXPECT_TRUE(g.TakeSounds().empty());
}

struct PostCase {
  const char* name;
  bool tree;
  int speed, expectedSpeed, expectedHealth;
};

class PostTest : public ::testing::TestWithParam<PostCase> {};

// Unlike a wall, a post or a fallen tree is not killed by the hit, and hurts only once.
TEST_P(PostTest, HurtsOnceAndStaysOnTheRoad) {
  const PostCase& c = GetParam();
  RoadFixture g;
  g.R().Speed = c.speed;
  platform::Sprite* post =
      c.tree ? static_cast<platform::Sprite*>(g.PlaceOnCar<FallenTree>()) : g.PlaceOnCar<Post>();
  g.Step();
  EXPECT_EQ(g.R().Speed, c.expectedSpeed);
  EXPECT_EQ(g.R().Health, c.expectedHealth);
  EXPECT_FALSE(post->Dying());
  const auto booms = g.Live<Explosion>();
  ASSERT_EQ(booms.size(), 1u);
  if (c.tree) {
    // The tree's explosion is placed from the race's CarX and CarY, 15 to the left plus the usual
    // 10 and 90 up, not from the car sprite.
    EXPECT_EQ(booms[0]->X, g.R().CarX - 15 + 10);
    EXPECT_EQ(booms[0]->Y, g.R().CarY - 90);
  } else {
    EXPECT_EQ(booms[0]->X, g.Car().X + 10);
    EXPECT_EQ(booms[0]->Y, g.Car().Y);
  }
  EXPECT_EQ(g.TakeSounds().front(), "boom_stena");
  // Driving on through it does nothing more.
  g.R().Speed = 4;
  // Puts the same post back over the car to drive through it a second time.
  post->Y = g.Car().Y - 50;
  g.Step();
  EXPECT_EQ(g.R().Health, c.expectedHealth);
  EXPECT_EQ(g.R().Speed, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, PostTest,
                         ::testing::Values(PostCase{"PostAtSpeed10", false, 10, 8, 70},
                                           PostCase{"PostAtSpeed1LeavesMinus1", false, 1, -1, 97},
                                           PostCase{"TreeAtSpeed0LeavesMinus1", true, 0, -1, 100},
                                           PostCase{"TreeAtSpeed6", true, 6, 4, 82}),
                         [](const auto& info) { return std::string(info.param.name); });

// 15 - 3 * 5 = 0: health of exactly zero ends the life too.
TEST(Road, PostEndsTheLifeAtZeroHealth) {
  RoadFixture g;
  g.R().Health = 15;
  g.R().Speed = 5;
  g.PlaceOnCar<Post>();
  g.Step();
  EXPECT_EQ(g.R().Lives, 2);
  EXPECT_EQ(g.TakeSounds().front(), "boom");
}

struct PictureCase {
  int level;
  bool intact, wrecked;  // which kinds appear among many new walls
};

class TrafficPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(TrafficPictureTest, LevelDecidesIntactOrWrecked) {
  const PictureCase& c = GetParam();
  RoadFixture g;
  kvtest::RaceOf(g.world).Level = c.level;
  std::set<std::string> names;
  std::set<double> lanes;
  // Sixty walls, each made 1 ms later in race time. The rig holds the counter within a tick, so
  // each reseed starts a different roll.
  for (int i = 0; i < 60; ++i) {
    krantovar::RaceWorldProbe::AdvanceTime(g.world, 1);  // each wall reseeds
    auto* wall = g.engine.Add<RoadTraffic>(g.world);
    names.insert(wall->Image->Name());
    lanes.insert(wall->X);
    EXPECT_EQ(wall->Y, -50);
    EXPECT_EQ(wall->Z, 2);
    EXPECT_EQ(wall->Width, 56);
    EXPECT_EQ(wall->Height, 100);
  }
  bool intact = false, wrecked = false;
  for (const std::string& n : names) {
    // rfind from position 0 checks only the name's prefix.
    if (n.rfind("cars_ok", 0) == 0) intact = true;
    if (n.rfind("cars_broken", 0) == 0) wrecked = true;
  }
  EXPECT_EQ(intact, c.intact);
  EXPECT_EQ(wrecked, c.wrecked);
  EXPECT_EQ(lanes, (std::set<double>{122, 272, 422, 572}));
}

// Level 1 shows intact cars only, levels 2 and 3 show both kinds, and from level 4 on only wrecked
// ones.
INSTANTIATE_TEST_SUITE_P(Levels, TrafficPictureTest,
                         ::testing::Values(PictureCase{1, true, false}, PictureCase{2, true, true},
                                           PictureCase{3, true, true}, PictureCase{4, false, true},
                                           PictureCase{9, false, true}));

TEST(Road, ObstaclesScrollWithTheRoadOnlyWhileItRuns) {
  RoadFixture g;
  g.R().Speed = 7;
  auto* puddle = g.engine.Add<Puddle>(g.world);
  auto* rocks = g.engine.Add<RoadsideRocks>(g.world);
  auto* background = g.Live<RoadBackground>().at(0);
  const double bg = background->Y;
  g.Step();
  // Each tick adds the speed to Y: the puddle starts at -50 and the rocks at 0. While paused
  // nothing moves, and a negative speed moves sprites up.
  EXPECT_EQ(puddle->Y, -50 + 7);
  EXPECT_EQ(rocks->Y, 0 + 7);
  EXPECT_EQ(background->Y, bg + 7);
  g.TogglePause();
  g.Step();
  EXPECT_EQ(puddle->Y, -50 + 7);
  EXPECT_EQ(background->Y, bg + 7);
  g.TogglePause();
  g.R().Speed = -3;
  g.Step();
  EXPECT_EQ(puddle->Y, -50 + 7 - 3);
}

TEST(Road, RocksAndPuddlesChooseTheirPlaces) {
  RoadFixture g;
  std::set<double> rocks, puddles;
  for (int i = 0; i < 40; ++i) {
    krantovar::RaceWorldProbe::AdvanceTime(g.world, 1);
    auto* r = g.engine.Add<RoadsideRocks>(g.world);
    auto* p = g.engine.Add<Puddle>(g.world);
    rocks.insert(r->X);
    puddles.insert(p->X);
    EXPECT_EQ(p->Y, -50);
    EXPECT_EQ(p->Z, 1);
  }
  // Rocks take only the two sides of the road; puddles take four places 150 apart.
  EXPECT_EQ(rocks, (std::set<double>{0, 700}));
  EXPECT_EQ(puddles, (std::set<double>{100, 250, 400, 550}));
}

TEST(Road, KillZoneRemovesWhateverScrollsPastTheBottom) {
  RoadFixture g;
  auto* zone = g.Live<KillZone>().at(0);
  EXPECT_EQ(zone->Y, 800);
  EXPECT_EQ(zone->Height, 50);
  EXPECT_GE(zone->Width, 700);
  auto* rocks = g.engine.Add<RoadsideRocks>(g.world);
  // Speed 0, so nothing scrolls and only the placed Y decides the touch with the zone at 800.
  rocks->Y = 701;  // 100 high: its bottom row reaches 800
  g.R().Speed = 0;
  g.Step();
  EXPECT_TRUE(g.Live<RoadsideRocks>().empty());
  auto* wall = g.engine.Add<RoadTraffic>(g.world);
  // At 700 its 100 rows end at 799, one short of the zone.
  wall->Y = 700;  // its bottom row is 799: still on
  g.Step();
  EXPECT_EQ(g.Live<RoadTraffic>().size(), 1u);
}

TEST(Road, TopSensorAddsOneWallPerLifeForLaterTrafficOnly) {
  RoadFixture g;
  auto* sensor = g.Live<TopSensor>().at(0);
  EXPECT_EQ(sensor->Y, -150);
  // Opening traffic passing the sensor does not count.
  g.engine.Add<OpeningTraffic>(g.world, -100.0);
  g.Step();
  EXPECT_TRUE(sensor->Collidable);
  EXPECT_TRUE(g.Live<RoadTraffic>().empty());
  // A new wall made at y -50 touches it at once: one more wall, and the sensor is spent.
  g.ClearRoad();
  g.engine.Add<RoadTraffic>(g.world);
  g.Step();
  EXPECT_FALSE(sensor->Collidable);
  EXPECT_EQ(g.Live<RoadTraffic>().size(), 2u);
  // Three more passes add nothing, since the spent sensor no longer collides.
  g.Step(3);
  EXPECT_EQ(g.Live<RoadTraffic>().size(), 2u);
}

}  // namespace
