// Watching an entry of the high-score table: choosing a row with a run plays it, by keyboard
// or pointer, and leaving the run returns to the table; a row whose run cannot be played says
// why in a note and stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_harness.h"
#include "persist/run_index.h"
#include "race/run_file.h"
#include "race_logic.h"

namespace {

namespace fs = std::filesystem;
using krantovar::ssHighScore;
using krantovar::ssWatch;

// Row 1 of the table on the screen (its middle), where a click chooses it.
constexpr int kFirstRowX = 250, kFirstRowY = 210;

class HighScoreRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    g.StartOnMainMenu();
    folder = (g.work.Path() / "runs").string();
    game().Profile.RunsFolder = folder;
    run = *krantovar::ReadRunFile(KV_SOURCE_DIR "/tests/runs/gameover_tour.krun").run;
  }
  krantovar::Game& game() { return g.form.TheGame; }
  // ANN's entry at the top of the table, keeping `bytes` as its run, recorded by `logic`.
  void EnterWithRun(const std::string& bytes, const std::string& logic = krantovar::kLogicHash) {
    krantovar::HighScoreTable& table = game().Profile.HighScores;
    ASSERT_TRUE(krantovar::InsertScore(table, "ANN", 90000));
    ASSERT_EQ(krantovar::KeepRuns(folder, table, krantovar::NewRun{"ANN", 90000, logic, bytes}),
              "");
    game().SetScreen(ssHighScore);
    g.Step();
  }
  void ChooseFirstRowByKeys() {
    // The foot buttons come first, then each row with a run.
    for (int i = 0; i < 4; ++i) g.Key(platform::vk::Right);
    g.Key(platform::vk::Return);
    g.Step();
  }

  kvtest::Game g;
  std::string folder;
  krantovar::Run run;
};

TEST_F(HighScoreRuns, EnterOnTheRowWatchesItsRunAndEscReturnsToTheTable) {
  EnterWithRun(krantovar::EncodeRun(run));
  ChooseFirstRowByKeys();
  ASSERT_EQ(game().ScreenState, ssWatch);
  g.Step(400);
  EXPECT_GT(game().World.State().Distance, 0);  // past the level intro, the car drives
  g.Key(platform::vk::Escape);
  g.Step();
  EXPECT_EQ(game().ScreenState, ssHighScore);
  EXPECT_FALSE(game().App.Terminated());
}

TEST_F(HighScoreRuns, AClickOnTheRowWatchesItAndAClickOnARowWithoutARunDoesNothing) {
  EnterWithRun(krantovar::EncodeRun(run));
  g.Click(kFirstRowX, kFirstRowY + 30);  // the second row: a default entry, no run
  g.Step();
  EXPECT_EQ(game().ScreenState, ssHighScore);
  g.Click(kFirstRowX, kFirstRowY);
  g.Step();
  EXPECT_EQ(game().ScreenState, ssWatch);
}

TEST_F(HighScoreRuns, ARunThatCannotBePlayedIsNamedInANoteAndTheTableStays) {
  struct Case {
    const char* what;
    std::string bytes, logic;
    bool removeFile;
    const char* said;
  };
  krantovar::Run foreign = run;
  foreign.logicHash = "0123456789abcdef";
  const Case cases[] = {
      {"an older logic in the index", krantovar::EncodeRun(run), "0123456789abcdef", false,
       "older version"},
      {"an older logic in the file", krantovar::EncodeRun(foreign), krantovar::kLogicHash, false,
       "play differently"},
      {"a damaged file", "KRUN and then nothing", krantovar::kLogicHash, false, "cannot be read"},
      {"a missing file", krantovar::EncodeRun(run), krantovar::kLogicHash, true, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game().Profile.HighScores = krantovar::DefaultHighScores();
    fs::remove_all(folder);
    EnterWithRun(c.bytes, c.logic);
    if (c.removeFile)
      fs::remove(fs::path(folder) / (*krantovar::ReadRunIndex(folder).begin()).File);
    ChooseFirstRowByKeys();
    EXPECT_EQ(game().ScreenState, ssHighScore);
    EXPECT_NE(game().Notes.Text().find(c.said), std::string::npos) << game().Notes.Text();
    game().Notes.Close("test");
  }
}

}  // namespace
