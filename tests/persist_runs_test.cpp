// The high-score table's runs: each entry a race made keeps its run beside the table, the
// index ties them together, and nothing is kept that no entry holds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "persist/high_scores.h"
#include "persist/run_index.h"
#include "persist/settings_file.h"
#include "persist_fixture.h"
#include "test_files.h"

using namespace krantovar;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLogic = "00112233aabbccdd";

NewRun RunOf(const std::string& name, int32_t points) {
  return {name, points, kLogic, "run of " + name + " " + std::to_string(points)};
}

// The files of the folder, the index left out.
std::set<std::string> RunFiles(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename() != kRunIndexName) names.insert(entry.path().filename().string());
  return names;
}

// A game's table with its runs, saved the way the game saves it.
struct Player {
  std::string config, folder;
  Settings mine;
  HighScoreTable base = mine.HighScores;

  WriteResult Enter(const std::string& name, int32_t points) {
    InsertScore(mine.HighScores, name, points);
    return Save(RunOf(name, points));
  }
  WriteResult Save(std::optional<NewRun> run = std::nullopt) {
    const RunKeeping runs{folder, std::move(run)};
    WriteResult r = WriteSettings(config, mine, base, &runs);
    if (!r.Failure) mine.HighScores = base = r.HighScores;
    return r;
  }
  std::array<std::optional<RunIndexRow>, 10> Runs() const {
    return RunsOfEntries(mine.HighScores, ReadRunIndex(folder));
  }
};

class PersistRuns : public ::testing::Test {
 protected:
  kvtest::CaseFolder work;
  Player player{(work.Path() / "Config.cfg").string(), (work.Path() / "runs").string()};
};

TEST_F(PersistRuns, ANewEntryKeepsItsRunAndTheEleventhFallsOffWithIts) {
  ASSERT_EQ(player.Enter("ANN", 150).RunsFailure, "");
  // 150 is tenth among the defaults (..., 200, 150).
  auto runs = player.Runs();
  ASSERT_TRUE(runs[9]);
  EXPECT_EQ(runs[9]->Name, "ANN");
  EXPECT_EQ(runs[9]->Logic, kLogic);
  EXPECT_EQ(kvtest::ReadFile(fs::path(player.folder) / runs[9]->File), RunOf("ANN", 150).Bytes);
  for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].has_value(), i == 9) << i;
  // The folder and its files are the player's alone.
  EXPECT_EQ(fs::status(player.folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(fs::path(player.folder) / runs[9]->File).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // Nine better scores push ANN's down and out: the run goes with the entry.
  for (int i = 0; i < 9; ++i) ASSERT_EQ(player.Enter("BOB", 5000 + i).RunsFailure, "");
  runs = player.Runs();
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].has_value(), i < 9) << i;  // BOB's nine; the tenth is a default's
  }
  EXPECT_EQ(RunFiles(player.folder).size(), 9u);
  EXPECT_EQ(ReadRunIndex(player.folder).size(), 9u);
}

TEST_F(PersistRuns, ClearingTheTableDropsEveryRun) {
  ASSERT_EQ(player.Enter("ANN", 5000).RunsFailure, "");
  ASSERT_EQ(player.Enter("ANN", 6000).RunsFailure, "");
  ASSERT_EQ(RunFiles(player.folder).size(), 2u);
  player.mine.HighScores = DefaultHighScores();
  ASSERT_EQ(player.Save().RunsFailure, "");
  EXPECT_TRUE(RunFiles(player.folder).empty());
  EXPECT_TRUE(ReadRunIndex(player.folder).empty());
}

TEST_F(PersistRuns, EqualEntriesTakeTheirRunsNewestHighest) {
  Settings values;
  HighScoreTable& table = values.HighScores;
  InsertScore(table, "ANN", 4000);
  InsertScore(table, "ANN", 4000);  // enters above the first
  const std::vector<RunIndexRow> rows = {{"ANN", 4000, "4000-00000000000000aa.krun", kLogic},
                                         {"ANN", 4000, "4000-00000000000000bb.krun", kLogic}};
  const auto runs = RunsOfEntries(table, rows);
  ASSERT_TRUE(runs[0] && runs[1]);
  EXPECT_EQ(runs[0]->File, rows[0].File);
  EXPECT_EQ(runs[1]->File, rows[1].File);
  EXPECT_FALSE(runs[2]);
}

TEST_F(PersistRuns, TidyingRemovesOnlyOurLeftovers) {
  ASSERT_EQ(player.Enter("ANN", 5000).RunsFailure, "");
  const fs::path folder = player.folder;
  const std::string kept = *RunFiles(folder).begin();
  // A run a killed game wrote but never indexed, a half-written one, and the player's own.
  kvtest::WriteFile(folder / "7000-0123456789abcdef.krun", "orphan");
  kvtest::WriteFile(folder / "7000-0123456789abcdef.krun.tmp-Ab12Cd", "half");
  kvtest::WriteFile(folder / "my best.krun", "the player's own");
  kvtest::WriteFile(folder / "notes.txt", "the player's own");
  ASSERT_EQ(player.Save().RunsFailure, "");
  EXPECT_EQ(RunFiles(folder), (std::set<std::string>{kept, "my best.krun", "notes.txt"}));
}

TEST_F(PersistRuns, AMissingRunFileLeavesTheEntryListedAndNothingBreaks) {
  ASSERT_EQ(player.Enter("ANN", 5000).RunsFailure, "");
  const RunIndexRow row = *player.Runs()[0];
  fs::remove(fs::path(player.folder) / row.File);
  // Still tied to its entry (the screen says it cannot be read); a later save keeps the line.
  ASSERT_EQ(player.Enter("BOB", 6000).RunsFailure, "");
  EXPECT_EQ(player.Runs()[1], row);
}

TEST_F(PersistRuns, TwoGamesOnOneTableKeepEachOthersRuns) {
  Player other{player.config, player.folder};
  ASSERT_EQ(player.Enter("ANN", 5000).RunsFailure, "");
  // The other game read the table before ANN's score and enters its own.
  ASSERT_EQ(other.Enter("BOB", 6000).RunsFailure, "");
  const auto runs = other.Runs();
  ASSERT_TRUE(runs[0] && runs[1]);
  EXPECT_EQ(runs[0]->Name, "BOB");
  EXPECT_EQ(runs[1]->Name, "ANN");
  EXPECT_EQ(RunFiles(player.folder).size(), 2u);
}

TEST_F(PersistRuns, AFailedRunLeavesTheScoreSaved) {
  kvtest::WriteFile(fs::path(player.folder), "a file where the folder should be");
  const WriteResult r = player.Enter("ANN", 5000);
  EXPECT_FALSE(r.Failure);
  EXPECT_NE(r.RunsFailure, "");
  EXPECT_EQ(kvtest::OnDisk(player.config).HighScores[0], (HighScoreEntry{"ANN", 5000}));
}

TEST(RunIndexText, ReadsItsOwnLinesAndSkipsAnythingElse) {
  const std::vector<RunIndexRow> rows = {
      {"ANN", 5000, "5000-0123456789abcdef.krun", kLogic},
      {"A B\tC\n", 0, "0-fedcba9876543210.krun", kLogic},  // any name the table can hold
  };
  EXPECT_EQ(ParseRunIndex(RunIndexText(rows)), rows);

  struct Case {
    const char* line;
    const char* why;
  };
  const Case skipped[] = {
      {"5000 00112233aabbccdd ../Config.cfg 414e4e", "a path, not a file of ours"},
      {"5000 00112233aabbccdd /etc/passwd 414e4e", "an absolute path"},
      {"5000 00112233aabbccdd 5000-0123.krun 414e4e", "a name not made by the game"},
      {"50x0 00112233aabbccdd 5000-0123456789abcdef.krun 414e4e", "points not a number"},
      {"99999999999 00112233aabbccdd 5000-0123456789abcdef.krun 414e4e", "points too large"},
      {"5000 00112233AABBCCDD 5000-0123456789abcdef.krun 414e4e", "a logic not ours"},
      {"5000 00112233aabbccdd 5000-0123456789abcdef.krun 414e4", "a name cut short"},
      {"5000 00112233aabbccdd 5000-0123456789abcdef.krun 414e4e extra", "a field too many"},
      {"5000 00112233aabbccdd 5000-0123456789abcdef.krun", "a field too few"},
  };
  for (const Case& c : skipped) EXPECT_TRUE(ParseRunIndex(c.line).empty()) << c.why;
}

}  // namespace
