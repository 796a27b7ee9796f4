// A game lost to the end, played by the game binary from a demo script: every life goes into
// the lava, the score gets its place in the high-score table under the name typed, and the
// game ends through the exit confirmation. Checked on the trace and on the settings file the
// run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_trace.h"
#include "persist/high_scores.h"
#include "persist/run_index.h"
#include "race/run_check.h"
#include "race/run_file.h"

namespace {

using kvtest::ReadTrace;
using kvtest::Tick;

// The name the demo types on the game-over screen.
constexpr const char* kName = "DRIVER";

class GameOverDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new kvtest::TempWorkDir;
    ASSERT_EQ(kvtest::RunCommittedDemo("gameover_tour.demo", true), 0);
    ticks_ = new std::vector<Tick>(ReadTrace("trace.txt"));
    lines_ = new std::vector<std::string>;
    std::ifstream in("trace.txt");
    for (std::string line; std::getline(in, line);) lines_->push_back(line);
  }
  static void TearDownTestSuite() {
    delete lines_;
    delete ticks_;
    delete work_;
  }
  const std::vector<Tick>& Ticks() { return *ticks_; }
  const std::vector<std::string>& Lines() { return *lines_; }
  // The last race tick: the score the game ended with.
  const Tick& LastRaceTick() {
    const auto it =
        std::find_if(Ticks().rbegin(), Ticks().rend(), [](const Tick& t) { return t.InRace(); });
    return *it;
  }
  static std::string Screen(const Tick& t) { return t.fields.at("screen"); }

  static kvtest::TempWorkDir* work_;
  static std::vector<Tick>* ticks_;
  static std::vector<std::string>* lines_;
};

kvtest::TempWorkDir* GameOverDemo::work_ = nullptr;
std::vector<Tick>* GameOverDemo::ticks_ = nullptr;
std::vector<std::string>* GameOverDemo::lines_ = nullptr;

TEST_F(GameOverDemo, EveryLifeIsLostAndTheGameOverScreenFollows) {
  ASSERT_FALSE(Ticks().empty());
  int lost = 0, pickedUp = 0;
  const Tick* last = nullptr;
  for (const Tick& t : Ticks()) {
    if (!t.InRace()) continue;
    pickedUp += t.Sounded("live");
    if (last && last->Int("Level") == t.Int("Level") && t.Int("Lives") == last->Int("Lives") - 1)
      ++lost;
    last = &t;
  }
  ASSERT_NE(last, nullptr);
  // The last life ends in the tick that already shows the game-over screen: the race's last
  // tick has the car sinking with one life left.
  EXPECT_EQ(last->Int("Lives"), 1);
  EXPECT_EQ(last->Int("CarCaught"), 1);
  ++lost;
  EXPECT_EQ(lost, 3 + pickedUp);  // every life the car ever had, picked-up ones too
  // Straight from the race to the game-over screen.
  const auto next = std::find_if(Ticks().begin(), Ticks().end(),
                                 [&](const Tick& t) { return t.number == last->number + 1; });
  ASSERT_NE(next, Ticks().end());
  EXPECT_EQ(Screen(*next), "8");
}

TEST_F(GameOverDemo, TheNameTypedTakesTheScoresPlaceInTheTable) {
  const long score = LastRaceTick().Int("Score");
  const krantovar::HighScoreTable& before = krantovar::DefaultHighScores();
  ASSERT_GT(score, before[9].Points) << "the demo's score has no place in the table";
  // The score goes below every better one and above the equal and worse ones.
  const size_t place = size_t(
      std::count_if(before.begin(), before.end(), [&](const auto& e) { return e.Points > score; }));

  // The table as the game saved it on leaving the high-score screen, read by a fresh game.
  const std::filesystem::path saved = std::filesystem::current_path() / "Config.cfg";
  ASSERT_TRUE(std::filesystem::exists(saved));
  kvtest::Game g;
  std::filesystem::copy_file(saved, "Config.cfg");
  g.Start();
  const krantovar::HighScoreTable& table = g.form.TheGame.Profile.HighScores;
  for (size_t i = 0; i < table.size(); ++i) {
    if (i < place)
      EXPECT_EQ(table[i], before[i]) << i;
    else if (i == place)
      EXPECT_EQ(table[i], (krantovar::HighScoreEntry{kName, int32_t(score)})) << i;
    else
      EXPECT_EQ(table[i], before[i - 1]) << i;
  }
  // The name was typed on the game-over screen, key by key, and Enter led to the table.
  std::string typed;
  bool toTable = false;
  for (size_t i = 1; i < Ticks().size(); ++i) {
    if (Screen(Ticks()[i - 1]) == "8" && Screen(Ticks()[i]) == "6") toTable = true;
  }
  for (const std::string& line : Lines()) {
    const std::string prefix = "key_down ";
    const size_t at = line.find(prefix);
    if (line.rfind("event ", 0) == 0 && at != std::string::npos) {
      const std::string key = line.substr(at + prefix.size());
      if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) typed += key;
    }
  }
  EXPECT_NE(typed.find(kName), std::string::npos) << typed;
  EXPECT_TRUE(toTable);
}

TEST_F(GameOverDemo, TheEntryKeepsTheRunOfTheRaceThatMadeIt) {
  const int32_t score = int32_t(LastRaceTick().Int("Score"));
  // Beside the settings file the demo named.
  const std::vector<krantovar::RunIndexRow> rows = krantovar::ReadRunIndex("runs");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Name, kName);
  EXPECT_EQ(rows[0].Points, score);
  krantovar::RunReading reading = krantovar::ReadRunFile("runs/" + rows[0].File);
  ASSERT_TRUE(reading.run) << reading.error;
  EXPECT_EQ(reading.run->name, kName);
  const krantovar::RunVerdict verdict = krantovar::CheckRun(*reading.run);
  EXPECT_TRUE(verdict.matches) << verdict.reason;
  EXPECT_EQ(verdict.reached.score, score);
}

TEST_F(GameOverDemo, TheGameEndsThroughTheExitConfirmation) {
  ASSERT_FALSE(Ticks().empty());
  const Tick& last = Ticks().back();
  // The main menu with the confirmation open (the fourth flag) when the last tick ran.
  EXPECT_EQ(Screen(last), "2");
  EXPECT_EQ(last.fields.at("flags").at(3), '1');
  // After it only the click on YES: its sound, and not one tick more, though the demo's
  // script goes on.
  const auto lastTick = std::find_if(Lines().rbegin(), Lines().rend(),
                                     [](const std::string& l) { return l.rfind("tick ", 0) == 0; });
  std::vector<std::string> after(lastTick.base(), Lines().end());
  std::vector<std::string> events;
  for (const std::string& l : after)
    if (l.rfind("event ", 0) == 0) events.push_back(l.substr(l.find(' ', 6) + 1));
  EXPECT_EQ(events, (std::vector<std::string>{"mouse_down left 300 368"}));
  EXPECT_NE(std::find(after.begin(), after.end(), "sound button_down"), after.end());
  for (const std::string& l : Lines())
    EXPECT_FALSE(l.rfind("event ", 0) == 0 && l.ends_with(" end")) << l;
}

TEST_F(GameOverDemo, Screenshots) {
  for (const char* shot : {"gameover_name.png", "highscore_entry.png", "exit_confirm.png"}) {
    const auto path = std::filesystem::path("shots") / shot;
    ASSERT_TRUE(std::filesystem::exists(path)) << shot;
    EXPECT_GT(std::filesystem::file_size(path), 100000u) << shot;
  }
}

}  // namespace
