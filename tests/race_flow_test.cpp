// The race's phases: the start and its intro, the scene of each life, the level table, the
// level end into the next level, lives, game over, pause, nitro time and leaving the race.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "race/city_sign.h"
#include "race/lava_edge.h"
#include "race_fixture.h"
#include "race_rig.h"

using namespace krantovar;

namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(RaceFlow, StartsLevel1WithThreeLivesAndATwoSecondIntro) {
  kvtest::RaceGame g(false);
  MainWindow& f = g.form;
  const RaceState& r = g.R();
  EXPECT_EQ(f.TheGame.ScreenState, ssRace);
  EXPECT_EQ(f.TheGame.World.State().Level, 1);
  EXPECT_EQ(f.TheGame.World.State().Score, 0);
  EXPECT_EQ(r.Lives, 3);
  EXPECT_EQ(r.Health, 100);
  EXPECT_EQ(r.Speed, 0);
  EXPECT_EQ(r.MaxSpeed, 14);
  EXPECT_EQ(r.SpeedStepDelay, 30);
  EXPECT_EQ(r.LevelLength, 15000);
  EXPECT_EQ(r.Distance, 0);
  EXPECT_EQ(r.MeteorSpread, 300);
  EXPECT_EQ(r.MeteorOdds, 10);
  EXPECT_EQ(r.ChasmPieceHeight, 150.0);
  EXPECT_EQ(r.HomeLine(), 399);
  EXPECT_EQ(r.RoadMargin, 100);
  EXPECT_EQ(r.LaneSpacing, 150);
  EXPECT_TRUE(r.StartGrace);
  EXPECT_FALSE(r.Paused || r.GameOverPending || r.GunsLoaded || r.StopMeLoaded || r.NitroActive ||
               r.HandBrake || r.CarCaught);
  EXPECT_EQ(g.window.Cursor(), platform::PointerShape::crNone);
  EXPECT_NE(f.TheGame.Canvas.ImageList.LoadedFile().find("GraphicsMain.dxg"), std::string::npos);
  // The intro: nothing moves until LevelIntroTimer fires 2000 ms after the start.
  EXPECT_FALSE(r.RaceRunning);
  EXPECT_TRUE(f.TheGame.World.LevelIntroTimer.Enabled());
  const uint32_t start = g.clock.Milliseconds();
  g.Hold(platform::vk::Up);
  while (!r.RaceRunning) {
    EXPECT_EQ(r.Speed, 0);
    g.Drive(1);
  }
  // The intro ends in the first race tick 2000 ms or more after the start, and that tick
  // already runs.
  const uint32_t elapsed = g.clock.Milliseconds() - start;
  EXPECT_GE(elapsed, 2000u);
  EXPECT_LE(elapsed, 2030u);
  EXPECT_FALSE(f.TheGame.World.LevelIntroTimer.Enabled());
  EXPECT_EQ(r.SpeedStepTicks, 1);  // counted from 0 at the intro's end
  g.Drive(1);
  EXPECT_EQ(r.SpeedStepTicks, 2);
}

struct SceneCase {
  int level;  // the level NextLevel starts
  std::vector<double> firstWalls;
  double chasmY;
};

class SceneTest : public ::testing::TestWithParam<SceneCase> {};

// The scene of a life is made in a fixed order, which is the order of moving and hit testing.
TEST_P(SceneTest, BuiltInOrder) {
  const SceneCase& c = GetParam();
  kvtest::RaceRig g;
  kvtest::RaceOf(g.world).Level = c.level - 1;
  g.world.NextLevel();
  g.engine.CollectDead();
  std::vector<std::string> kinds;
  std::vector<double> walls;
  for (platform::Sprite* s : g.engine.Sprites()) {
    kinds.push_back(typeid(*s).name());
    if (KindOf(*s) == SpriteKind::OpeningTraffic) walls.push_back(s->Y);
  }
  std::vector<std::string> expected = {typeid(RoadBackground).name(), typeid(PlayerCar).name()};
  for (size_t i = 0; i < c.firstWalls.size(); ++i)
    expected.push_back(typeid(OpeningTraffic).name());
  for (const char* k : {typeid(KillZone).name(), typeid(TopSensor).name(), typeid(LavaEdge).name(),
                        typeid(platform::ImageSprite).name(), typeid(platform::ImageSprite).name(),
                        typeid(platform::ImageSprite).name(), typeid(CitySign).name()})
    expected.push_back(k);
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(walls, c.firstWalls);
  EXPECT_EQ(g.Live<LavaEdge>().at(0)->Y, c.chasmY);
  // The HUD panels.
  const struct {
    const char* name;
    double x, y;
  } panels[] = {{"m_helth", 0, 0}, {"m_speed", 5, 80}, {"m_lives", 5, 150}};
  int i = 0;
  for (platform::Sprite* s : g.engine.Sprites()) {
    if (typeid(*s) != typeid(platform::ImageSprite)) continue;
    auto* p = static_cast<platform::ImageSprite*>(s);
    EXPECT_EQ(p->Image->Name(), panels[i].name);
    EXPECT_EQ(p->X, panels[i].x);
    EXPECT_EQ(p->Y, panels[i].y);
    EXPECT_EQ(p->Z, 10);
    ++i;
  }
  const CitySign& sign = *g.Live<CitySign>().at(0);
  EXPECT_EQ(sign.X, 730);
  EXPECT_EQ(sign.Y, 0);
  EXPECT_EQ(sign.Z, 10);
}

INSTANTIATE_TEST_SUITE_P(Levels, SceneTest,
                         ::testing::Values(SceneCase{1, {-120, -420}, 550},
                                           SceneCase{4, {-120, -420}, 620},
                                           SceneCase{5, {-120, -420, -620}, 620}));

struct LevelRow {
  int level, length, spread, odds, bonus;
};

// Each new level: 50 x (Level - 1) points, a longer road (x 1.25, half to even), meteorites
// aimed wider and more often.
TEST(RaceFlow, LevelTable) {
  kvtest::RaceRig g;
  const LevelRow rows[] = {{1, 15000, 300, 10, 0},  {2, 18750, 293, 9, 50},
                           {3, 23438, 286, 9, 100}, {4, 29298, 279, 8, 150},
                           {5, 36622, 272, 8, 200}, {6, 45778, 265, 7, 250}};
  for (const LevelRow& row : rows) {
    if (row.level > 1) {
      kvtest::RaceOf(g.world).Score = 0;
      g.TakeSounds();
      g.world.NextLevel();
      EXPECT_TRUE(Has(g.TakeSounds(), "viva"));
    }
    EXPECT_EQ(g.world.State().Level, row.level);
    EXPECT_EQ(g.R().LevelLength, row.length) << row.level;
    EXPECT_EQ(g.R().MeteorSpread, row.spread) << row.level;
    EXPECT_EQ(g.R().MeteorOdds, row.odds) << row.level;
    EXPECT_EQ(g.world.State().Score, row.bonus) << row.level;
    EXPECT_EQ(g.R().Lives, 3) << row.level;
    EXPECT_EQ(g.R().Distance, 0);
    if (row.level > 1) {
      EXPECT_TRUE(g.world.LevelIntroTimer.Enabled());
    }
  }
  while (g.world.State().Level < 20) g.world.NextLevel();
  EXPECT_EQ(g.R().MeteorOdds, 0);
}

TEST(RaceFlow, LevelEndZoomsTheSignThenCountsDownIntoTheNextLevel) {
  kvtest::RaceRig g;
  g.ClearRoad();
  kvtest::RaceOf(g.world).Score = 120;
  g.R().Distance = g.R().LevelLength - 3;
  g.R().Speed = 5;
  g.R().StartGrace = false;
  g.Drive(1);  // covers the distance
  EXPECT_EQ(g.R().LevelEndStage, 0);
  g.Drive(1);
  EXPECT_EQ(g.R().LevelEndStage, 1);
  EXPECT_FALSE(g.R().RaceRunning);
  EXPECT_TRUE(Has(g.TakeSounds(), "applaus"));
  const int signWidth = g.Live<CitySign>().at(0)->Width;
  int zoomTicks = 0;
  while (g.R().LevelEndStage == 1) {
    g.Drive(1);
    ++zoomTicks;
  }
  // One pixel of width per tick up to 200, then one tick to see it.
  EXPECT_EQ(zoomTicks, 200 - signWidth + 1);
  EXPECT_EQ(g.R().LevelEndStage, 3);
  EXPECT_TRUE(g.world.LevelCountdownTimer.Enabled());
  // The car flies off the top during the countdown.
  const uint32_t countdown = g.clock.Milliseconds() - 15;
  while (g.world.State().Level == 1) g.Drive(1);
  // In the first tick eleven quarters of a second after the pass that started it (the timer
  // keeps its period).
  EXPECT_GE(g.clock.Milliseconds() - countdown, 2750u);
  EXPECT_LE(g.clock.Milliseconds() - countdown, 2780u);
  EXPECT_LT(g.R().CarY, 0);
  EXPECT_EQ(g.world.State().Score, 120 + 50);
  EXPECT_EQ(g.R().Lives, 3);
  EXPECT_EQ(g.R().LevelLength, 18750);
  EXPECT_EQ(g.R().Distance, 0);
  EXPECT_EQ(g.R().LevelEndStage, 0);
  EXPECT_EQ(g.R().LevelCompleteTicks, 0);
  EXPECT_FALSE(g.world.LevelCountdownTimer.Enabled());
  EXPECT_TRUE(g.world.LevelIntroTimer.Enabled());
  EXPECT_TRUE(Has(g.TakeSounds(), "viva"));
}

TEST(RaceFlow, CrashWithLivesLeftRebuildsTheSceneAndKeepsTheDistance) {
  kvtest::RaceRig g;
  g.ClearRoad();
  RaceState& r = g.R();
  r.StartGrace = false;
  r.Distance = 4321;
  r.StandstillFrames = 300;
  r.Health = 6;
  r.Speed = 4;
  r.GunsLoaded = true;
  r.Ammo = 7;
  r.BulletFlying = true;
  r.StopMeLoaded = true;
  r.StopMeLeft = 3;
  r.NitroActive = true;
  r.NitroTicks = 2;
  r.ChasmPiece1Made = r.ChasmPiece2Made = true;
  g.world.NitroTimer.SetEnabled(true);
  PlayerCar* oldCar = &g.Car();
  auto* wall = g.engine.Add<RoadTraffic>(g.world);
  wall->X = oldCar->X;
  wall->Y = oldCar->Y - 50;
  g.Step();
  EXPECT_EQ(r.Lives, 2);
  EXPECT_EQ(r.Health, 100);
  EXPECT_EQ(r.Speed, 0);
  EXPECT_FALSE(r.GunsLoaded || r.BulletFlying || r.StopMeLoaded || r.NitroActive ||
               r.ChasmPiece1Made || r.ChasmPiece2Made || r.CreepBack);
  EXPECT_EQ(r.Ammo, 0);
  EXPECT_EQ(r.StopMeLeft, 0);
  EXPECT_EQ(r.NitroTicks, 0);
  EXPECT_FALSE(g.world.NitroTimer.Enabled());
  EXPECT_TRUE(r.StartGrace);
  EXPECT_TRUE(r.RaceRunning);
  EXPECT_EQ(r.Distance, 4321);         // the level goes on where it was
  EXPECT_EQ(r.StandstillFrames, 301);  // kept, and counted on in the new life's first frame
  EXPECT_FALSE(g.world.LevelIntroTimer.Enabled());  // no intro for a new life
  // A new scene: one car, on its home line, and the opening traffic again.
  ASSERT_EQ(g.Live<PlayerCar>().size(), 1u);
  EXPECT_NE(&g.Car(), oldCar);
  EXPECT_EQ(g.Car().Y, 399);
  EXPECT_EQ(g.Live<OpeningTraffic>().size(), 2u);
  EXPECT_FALSE(g.gameOverShown);  // the race goes on
}

struct GameOverCase {
  const char* name;
  int score;
  bool nameEntry;
};

class GameOverTest : public ::testing::TestWithParam<GameOverCase> {};

TEST_P(GameOverTest, LastLifeLeadsToTheGameOverScreenAndItsDelay) {
  const GameOverCase& c = GetParam();
  kvtest::RaceGame g;
  g.ClearRoad();
  kvtest::RaceOf(g.form.TheGame.World).Score = c.score;
  g.R().Lives = 1;
  g.R().StartGrace = false;
  g.R().Health = 10;
  g.R().Speed = 5;
  auto* wall = g.form.TheGame.Canvas.SpriteEngine.Add<RoadTraffic>(g.form.TheGame.World);
  wall->X = g.Car().X;
  wall->Y = g.Car().Y - 50;
  // No life left: the scene is not rebuilt, and the race frame right after the move changes
  // the screen.
  g.Step();
  EXPECT_EQ(g.R().Lives, 0);
  EXPECT_FALSE(g.R().RaceRunning);
  EXPECT_TRUE(g.R().GameOverPending);  // until the game-over screen is left
  EXPECT_EQ(g.form.TheGame.ScreenState, ssGameOver);
  EXPECT_TRUE(g.form.TheGame.Music.Pending);
  ASSERT_EQ(g.form.TheGame.Canvas.SpriteEngine.Count(), 1u);
  auto* picture = dynamic_cast<platform::ImageSprite*>(g.form.TheGame.Canvas.SpriteEngine.At(0));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Image->Name(), "gameOver");
  EXPECT_EQ(picture->Z, -1);
  EXPECT_EQ(picture->Width, 800);
  EXPECT_EQ(picture->Height, 600);
  EXPECT_TRUE(g.form.TheGame.ScreenTimer.Enabled());
  EXPECT_EQ(g.form.TheGame.ScreenTimer.Interval(), 5000u);
  EXPECT_EQ(g.window.Cursor(), platform::PointerShape::crNone);
  g.Step(332);  // 4980 ms
  EXPECT_TRUE(g.form.TheGame.ScreenTimer.Enabled());
  EXPECT_FALSE(g.form.TheGame.Flags.NameEntryOpen);
  g.Step(2);
  EXPECT_FALSE(g.form.TheGame.ScreenTimer.Enabled());
  EXPECT_EQ(g.window.Cursor(), platform::PointerShape::crDefault);
  EXPECT_EQ(g.form.TheGame.Flags.NameEntryOpen, c.nameEntry);
}

// The default table's lowest entry is 100 points: only a score above it opens the name entry.
INSTANTIATE_TEST_SUITE_P(Scores, GameOverTest,
                         ::testing::Values(GameOverCase{"NoScore", 0, false},
                                           GameOverCase{"Equal100", 100, false},
                                           GameOverCase{"Beats100", 150, true},
                                           GameOverCase{"BestOfAll", 5000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RaceFlow, PauseStopsTheRaceAndTimer1OnlyStopsItself) {
  kvtest::RaceGame g;
  g.ClearRoad();
  g.R().Speed = 6;
  g.form.TheGame.ScreenTimer.SetEnabled(false);  // the splash's time-out is long over
  const int distance = g.R().Distance;
  g.Key('P');
  g.Drive(1);  // the pause takes effect at the start of the next tick: nothing moves in it
  EXPECT_TRUE(g.R().Paused);
  EXPECT_FALSE(g.R().RaceRunning);
  EXPECT_TRUE(g.form.TheGame.ScreenTimer.Enabled());
  g.Drive(300);  // ScreenTimer fires meanwhile: it only disables itself
  EXPECT_EQ(g.R().Distance, distance);
  EXPECT_FALSE(g.form.TheGame.ScreenTimer.Enabled());
  EXPECT_EQ(g.form.TheGame.ScreenState, ssRace);
  EXPECT_TRUE(g.R().Paused);
  g.Key('P');
  g.Drive(1);  // resumed at the tick's start, the race moves in it
  EXPECT_FALSE(g.R().Paused);
  EXPECT_TRUE(g.R().RaceRunning);
  EXPECT_EQ(g.R().Distance, distance + 6);
}

TEST(RaceFlow, PauseIsRefusedDuringTheIntroAndTheCountdown) {
  kvtest::RaceRig g(false);
  g.TogglePause();
  EXPECT_FALSE(g.R().Paused);
  g.world.LevelIntroTimer.OnTimer();
  g.world.LevelCountdownTimer.SetEnabled(true);
  g.TogglePause();
  EXPECT_FALSE(g.R().Paused);
}

TEST(RaceFlow, NitroLastsFiveSecondsThenRestoresTheSavedSpeed) {
  kvtest::RaceRig g;
  g.ClearRoad();
  g.R().StartGrace = false;
  g.R().Distance = -100000;
  g.R().NitroActive = true;
  g.R().NitroSavedSpeed = 5;
  g.R().Speed = 15;
  g.world.NitroTimer.SetEnabled(true);
  const uint32_t start = g.clock.Milliseconds();
  g.Drive(300);
  EXPECT_EQ(g.R().NitroTicks, 4);
  EXPECT_EQ(g.R().Speed, 15);  // held above the cap of 14 by every frame
  while (g.R().NitroActive && g.clock.Milliseconds() < start + 6000) g.Drive(1);
  const uint32_t elapsed = g.clock.Milliseconds() - start;
  EXPECT_GE(elapsed, 5000u);
  EXPECT_LE(elapsed, 5030u);  // the first tick at or after five seconds
  EXPECT_EQ(g.R().NitroTicks, 0);
  EXPECT_FALSE(g.world.NitroTimer.Enabled());
  EXPECT_EQ(g.R().Speed, 5);
}

TEST(RaceFlow, LeavingTheRaceClearsItAndBringsBackTheMenuPictures) {
  kvtest::RaceGame g;
  g.form.TheGame.SetScreen(ssMainMenu);
  EXPECT_TRUE(g.form.TheGame.Music.Pending == false);  // the main menu restarted its music
  EXPECT_NE(g.form.TheGame.Canvas.ImageList.LoadedFile().find("GraphicsMenu.dxg"),
            std::string::npos);
  EXPECT_TRUE(g.Live<PlayerCar>().empty());
}

}  // namespace
