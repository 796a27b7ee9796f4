// The lava, meteorites, pickups and equipment in a whole race played by the game binary from
// a demo script into level 3, checked on its trace and its screenshots.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_trace.h"

namespace {

using kvtest::ReadTrace;
using kvtest::Tick;

// The demo runs once for the whole suite, in SetUpTestSuite. Its results are kept behind static
// pointers so that every test's fresh fixture object reads the same trace. TearDownTestSuite frees
// them.
class EventsDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new kvtest::TempWorkDir;
    // The game must exit with code 0. RunCommittedDemo returns -1 when the process did not exit
    // normally.
    ASSERT_EQ(kvtest::RunCommittedDemo("events_tour.demo"), 0);
    lines_ = new std::vector<std::string>;
    std::ifstream in("trace.txt");
    for (std::string line; std::getline(in, line);) lines_->push_back(line);
    // Only ticks that carry a Level field are kept, so ticks outside a race never reach the
    // checks. Moving the ticks out of `all` is fine because it is dropped afterwards.
    std::vector<Tick> all = ReadTrace("trace.txt");
    ticks_ = new std::vector<Tick>;
    for (Tick& t : all)
      if (t.InRace()) ticks_->push_back(std::move(t));
    // The working folder after the run is saved so that Screenshots can build full paths to
    // shots/.
    dir_ = new std::filesystem::path(std::filesystem::current_path());
  }
  static void TearDownTestSuite() {
    delete lines_;
    delete ticks_;
    delete dir_;
    // work_ goes last, after everything read from the trace.
    delete work_;
  }
  // The race ticks, in order.
  const std::vector<Tick>& Ticks() { return *ticks_; }
  // Every line of the trace, in order.
  const std::vector<std::string>& Lines() { return *lines_; }

  static kvtest::TempWorkDir* work_;
  static std::vector<std::string>* lines_;
  static std::vector<Tick>* ticks_;
  static std::filesystem::path* dir_;
};

kvtest::TempWorkDir* EventsDemo::work_ = nullptr;
std::vector<std::string>* EventsDemo::lines_ = nullptr;
std::vector<Tick>* EventsDemo::ticks_ = nullptr;
std::filesystem::path* EventsDemo::dir_ = nullptr;

// The last race tick's level shows how far the demo got.
TEST_F(EventsDemo, ReachesLevel3) {
  ASSERT_FALSE(Ticks().empty());
  EXPECT_EQ(Ticks().back().Int("Level"), 3);
}

// Each step looks at three consecutive ticks z, a and b. Requiring all three to be in the same
// life skips the first tick of a new life, where ChasmY jumps to the new lava's place. Only ticks
// passing every condition count as standing ticks.
TEST_F(EventsDemo, LavaCreepsOnlyOutOfGraceAndNeverStaysBelow660) {
  int creptInGrace = 0, standingTicks = 0;
  double deepest = 0;
  // Starting at 2 gives z a tick to refer to, so the first two race ticks are never checked
  // against 660.
  for (size_t i = 2; i < Ticks().size(); ++i) {
    const Tick &z = Ticks()[i - 2], &a = Ticks()[i - 1], &b = Ticks()[i];
    deepest = std::max(deepest, b.Real("ChasmY"));
    EXPECT_LE(b.Real("ChasmY"), 660) << b.number;
    // The same life (a new life's lava first shows its place on its first tick), running, in
    // grace: the lava waits.
    if (z.Int("Lives") == b.Int("Lives") && a.Int("Lives") == b.Int("Lives") &&
        a.Int("Level") == b.Int("Level") && a.Int("RaceRunning") && b.Int("RaceRunning") &&
        b.Int("StartGrace") && b.Int("Speed") >= 0 && b.Int("CarCaught") == 0) {
      ++standingTicks;
      // The bool adds 1 for each standing tick on which the edge moved.
      creptInGrace += a.Real("ChasmY") != b.Real("ChasmY");
    }
  }
  // More than 100 standing ticks keeps the zero-creep check from passing on an empty sample.
  EXPECT_GT(standingTicks, 100);
  EXPECT_EQ(creptInGrace, 0);
  EXPECT_GE(deepest, 650);  // pushed back by driving, and set back from below 660
}

// The first tick with CarCaught set is the catch. The car is still on its first life (3 lives),
// its speed is forced to -1, and the catch makes a boom.
TEST_F(EventsDemo, ReversingCarIsCaughtAndTheLavaBodyEndsTheLife) {
  const auto caught = std::find_if(Ticks().begin(), Ticks().end(),
                                   [](const Tick& t) { return t.Int("CarCaught") == 1; });
  ASSERT_NE(caught, Ticks().end());
  EXPECT_EQ(caught->Int("Speed"), -1);
  EXPECT_TRUE(caught->Sounded("boom"));
  EXPECT_EQ(caught->Int("Lives"), 3);
  const auto before = caught - 1;
  EXPECT_LT(before->Int("Speed"), 0);  // it was reversing
  // The edge stands no more than 50 pixels below the car's Y, which is the reach of a catch.
  EXPECT_LE(caught->Real("ChasmY"), caught->Real("CarY") + 50);
  // It sinks until the life is lost, with the lava's edge at 300 or above.
  auto t = caught;
  // This walks forward while the caught life lasts. t stops on the first tick with a different
  // life count.
  while (t != Ticks().end() && t->Int("Lives") == 3) {
    EXPECT_EQ(t->Int("CarCaught"), 1) << t->number;
    EXPECT_EQ(t->Int("Speed"), -1) << t->number;
    ++t;
  }
  ASSERT_NE(t, Ticks().end());
  EXPECT_EQ(t->Int("Lives"), 2);
  EXPECT_EQ(t->Int("CarCaught"), 0);
  EXPECT_LE(t->Real("ChasmY"), 300);
  // The next life starts in grace, with the car no longer caught.
  EXPECT_EQ(t->Int("StartGrace"), 1);
  // The lava body shows once the edge has climbed above 450.
  for (const Tick& k : Ticks())
    if (k.fields.at("ChasmPieces") != "000") {
      EXPECT_LT(k.Real("ChasmY"), 450) << k.number;
    }
}

TEST_F(EventsDemo, MeteoritesOnlyFromLevel2) {
  int level1 = 0, later = 0;
  for (const Tick& t : Ticks()) {
    // Every meteorCreate sound on a tick counts toward level 1 or toward later levels, chosen by
    // the tick's level.
    const long n = std::count(t.sounds.begin(), t.sounds.end(), "meteorCreate");
    (t.Int("Level") == 1 ? level1 : later) += static_cast<int>(n);
  }
  EXPECT_EQ(level1, 0);
  EXPECT_GT(later, 0);
}

TEST_F(EventsDemo, PickupsGiveWhatTheyPromise) {
  int guns = 0, lives = 0;
  for (size_t i = 1; i < Ticks().size(); ++i) {
    const Tick &a = Ticks()[i - 1], &b = Ticks()[i];
    // A bell with no shot and no change in lives is read as a gun pickup. A shot on the same tick
    // would take a round and spoil the +5.
    if (b.Sounded("bell") && !b.Sounded("shoot") && a.Int("Lives") == b.Int("Lives")) {
      ++guns;
      EXPECT_EQ(b.Int("GunsLoaded"), 1);
      EXPECT_EQ(b.Int("Ammo"), a.Int("Ammo") + 5) << b.number;
    }
    if (b.Sounded("live")) {
      ++lives;
      EXPECT_EQ(b.Int("Lives"), a.Int("Lives") + 1) << b.number;
    }
    // A running nitro holds 15 at the end of every running frame.
    if (b.Int("NitroActive") && b.Int("RaceRunning")) {
      EXPECT_EQ(b.Int("Speed"), 15) << b.number;
    }
    if (b.Int("GunsLoaded")) {
      // The guns icon sits in one of three slots, at Y 220, 270 or 320.
      EXPECT_TRUE(b.Int("GunsIconY") == 220 || b.Int("GunsIconY") == 270 ||
                  b.Int("GunsIconY") == 320);
    }
  }
  EXPECT_GT(guns, 0);
  EXPECT_GT(lives, 0);
}

// Each spawn line is decoded back to a lane number, and all four lanes must appear.
TEST_F(EventsDemo, PickupsComeDownAllFourLanes) {
  // "spawn PICTURE X Y": a pickup's X is its lane's, 55 (a life 60) into the road's lane.
  std::set<long> lanes;
  int pickups = 0;
  for (const std::string& line : Lines()) {
    std::istringstream words(line);
    std::string word, picture;
    long x = 0, y = 0;
    // The extraction fails on lines that are not four such words. Meteorite spawns are skipped
    // because they are aimed, not laned.
    if (!(words >> word >> picture >> x >> y) || word != "spawn" || picture == "meteorit") continue;
    ++pickups;
    // For example, a life at X 460 gives 460 - 100 - 60 = 300, which is lane 300 / 150 = 2. A
    // bonus at 305 gives 150, which is lane 1.
    const long into = x - 100 - (picture == "live" ? 60 : 55);
    EXPECT_EQ(into % 150, 0) << line;
    EXPECT_EQ(y, picture == "live" ? 25 : -40) << line;
    lanes.insert(into / 150);
  }
  EXPECT_GT(pickups, 0);
  EXPECT_EQ(lanes, (std::set<long>{0, 1, 2, 3}));
}

// The order of the branches matters. A StopMeLeft rise of 5 wins first. Then a nitro that has just
// started with at least 50 points. Then 100 points or more means a bonus. Any other beep is a
// medic, whose health rise is capped at 100: 90 becomes 100.
TEST_F(EventsDemo, EveryKindOfPickupIsCollectedAndGivesItsDue) {
  // The four pickups that beep tell themselves apart by what they give.
  int stopMe = 0, nitro = 0, bonus = 0, medic = 0, guns = 0, lives = 0;
  for (size_t i = 1; i < Ticks().size(); ++i) {
    const Tick &a = Ticks()[i - 1], &b = Ticks()[i];
    // The bools add 0 or 1 per tick. Bells and lives are counted even on ticks without a beep.
    guns += b.Sounded("bell");
    lives += b.Sounded("live");
    if (!b.Sounded("beep")) continue;
    const long points = b.Int("Score") - a.Int("Score");
    if (b.Int("StopMeLeft") == a.Int("StopMeLeft") + 5) {
      ++stopMe;
      EXPECT_EQ(b.Int("StopMeLoaded"), 1) << b.number;
    } else if (b.Int("NitroActive") && b.Int("NitroTicks") == 0 && points >= 50) {
      ++nitro;
      EXPECT_EQ(b.Int("Timer_Nitro"), 1) << b.number;
    } else if (points >= 100) {
      ++bonus;
    } else {
      ++medic;
      EXPECT_GE(points, 20) << b.number;
      EXPECT_EQ(b.Int("Health"), std::min(100L, a.Int("Health") + 20)) << b.number;
    }
  }
  EXPECT_GT(stopMe, 0);
  EXPECT_GT(nitro, 0);
  EXPECT_GT(bonus, 0);
  EXPECT_GT(medic, 0);
  EXPECT_GT(guns, 0);
  EXPECT_GT(lives, 0);
}

TEST_F(EventsDemo, AMeteoriteHitsTheCarOnLevel3) {
  int hits = 0;
  for (size_t i = 0; i < Lines().size(); ++i) {
    // Hit lines sit between tick lines in the raw trace, so Lines() is searched rather than
    // Ticks().
    if (Lines()[i] != "hit meteorit car") continue;
    ++hits;
    // The hit belongs to the next tick line: the car loses 15 health in it, with a bang.
    size_t j = i;
    while (j < Lines().size() && Lines()[j].rfind("tick ", 0) != 0) ++j;
    ASSERT_LT(j, Lines().size());
    // substr(5) drops "tick ", and stoull stops at the first character that is not a digit.
    const uint64_t number = std::stoull(Lines()[j].substr(5));
    const auto after = std::find_if(Ticks().begin(), Ticks().end(),
                                    [&](const Tick& t) { return t.number == number; });
    ASSERT_NE(after, Ticks().end());
    // A race tick before the hit is needed to measure the 15-point health loss.
    ASSERT_NE(after, Ticks().begin());
    const Tick& before = *(after - 1);
    EXPECT_EQ(after->Int("Level"), 3);
    EXPECT_EQ(after->Int("Health"), before.Int("Health") - 15) << number;
    EXPECT_TRUE(after->Sounded("boom")) << number;
  }
  EXPECT_GE(hits, 1);
}

TEST_F(EventsDemo, EachShotScoresAndEmptiesTheGunInTheEnd) {
  int shots = 0;
  for (size_t i = 1; i < Ticks().size(); ++i) {
    const Tick &a = Ticks()[i - 1], &b = Ticks()[i];
    if (!b.Sounded("shoot")) continue;
    ++shots;
    // Every shot takes exactly one round and launches a bullet. When the last round is fired, the
    // gun shows as unloaded.
    EXPECT_EQ(b.Int("Ammo"), a.Int("Ammo") - 1) << b.number;
    EXPECT_EQ(b.Int("BulletFlying"), 1);
    if (b.Int("Ammo") == 0) {
      EXPECT_EQ(b.Int("GunsLoaded"), 0) << b.number;
    }
  }
  // At least five shots, the rounds one gun pickup gives.
  EXPECT_GE(shots, 5);
}

TEST_F(EventsDemo, CitySignZoomsFrom64To200) {
  int ends = 0;
  for (size_t i = 1; i < Ticks().size(); ++i) {
    // Only a 0-to-1 change in LevelEndStage starts a run. The loop then counts how long stage 1
    // lasts.
    if (Ticks()[i].Int("LevelEndStage") != 1 || Ticks()[i - 1].Int("LevelEndStage") != 0) continue;
    size_t j = i;
    while (j < Ticks().size() && Ticks()[j].Int("LevelEndStage") == 1) ++j;
    ++ends;
    // 137 ticks, one for each zoom step from 64 to 200 inclusive.
    EXPECT_EQ(j - i, 200u - 64u + 1u);
  }
  // Reaching level 3 takes two level ends, after levels 1 and 2.
  EXPECT_EQ(ends, 2);
}

TEST_F(EventsDemo, Screenshots) {
  for (const char* shot :
       {"lava_caught.png", "lava_pieces.png", "meteorite.png", "crater.png",
        "meteorite_landing.png", "pickup_live.png", "pickup_guns.png", "pickup_bonus.png",
        "pickup_stopme.png", "pickup_nitro.png", "pickup_medic.png", "gun_firing.png",
        "nitro_flames.png", "city_sign_zoom.png"}) {
    const auto path = *dir_ / "shots" / shot;
    ASSERT_TRUE(std::filesystem::exists(path)) << shot;
    // Each screenshot must exist and be larger than 100000 bytes.
    EXPECT_GT(std::filesystem::file_size(path), 100000u) << shot;
  }
}

}  // namespace
