// Two games on one Config.cfg: saves take turns and merge their tables, so neither loses a
// score and none is counted twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "persist/high_scores.h"
#include "persist/settings_file.h"
#include "persist_fixture.h"

using namespace krantovar;

namespace {

TEST(PersistSharedFile, TwoGamesSavingAtOnceLoseNoScore) {
  kvtest::CaseFolder folder;
  const std::string config = (folder.Path() / "Config.cfg").string();
  constexpr int kSaves = 300;
  // Each game enters ever better scores, one per save; game 0 the even, game 1 the odd ones.
  auto play = [&](int game) {
    Settings mine;
    HighScoreTable base = mine.HighScores;
    int failures = 0;
    for (int i = 0; i < kSaves; ++i) {
      InsertScore(mine.HighScores, "G" + std::to_string(game), 10000 + 2 * i + game);
      const WriteResult r = WriteSettings(config, mine, base);
      if (r.Failure) {
        ++failures;
        continue;
      }
      mine.HighScores = base = r.HighScores;
    }
    ::_exit(failures == 0 ? 0 : 1);
  };
  pid_t pids[2];
  for (int game = 0; game < 2; ++game)
    if ((pids[game] = ::fork()) == 0) play(game);
  for (const pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  // The best ten of both games' scores, each exactly once.
  HighScoreTable expected;
  for (int i = 0; i < 10; ++i) {
    const int points = 10000 + 2 * kSaves - 1 - i;
    expected[i] = {"G" + std::to_string(points % 2), points};
  }
  EXPECT_EQ(kvtest::OnDisk(config).HighScores, expected);
}

TEST(PersistSharedFile, MergingTwoGamesTables) {
  const HighScoreTable base = DefaultHighScores();
  auto with = [&](std::initializer_list<HighScoreEntry> entries) {
    HighScoreTable t = base;
    for (const auto& e : entries) InsertScore(t, e.Name, e.Points);
    return t;
  };
  struct Case {
    const char* name;
    HighScoreTable ours, onDisk, expected;
  };
  const Case cases[] = {
      {"nobody else wrote", with({{"A", 2200}}), base, with({{"A", 2200}})},
      {"both entered one", with({{"A", 2200}}), with({{"B", 600}}),
       with({{"A", 2200}, {"B", 600}})},
      {"the same score twice stays twice", with({{"A", 2200}}), with({{"A", 2200}}),
       with({{"A", 2200}, {"A", 2200}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MergeHighScores(base, c.ours, c.onDisk), c.expected);
  }
  // Clearing drops what this game saw, as the player asked, but not what the other game has
  // entered since.
  const HighScoreTable seen = with({{"OLD", 8000}});
  EXPECT_EQ(MergeHighScores(seen, DefaultHighScores(), seen), DefaultHighScores());
  HighScoreTable sinceThen = seen;
  InsertScore(sinceThen, "NEW", 9000);
  // (The other game's insert pushed out the 200, and that stays out too.)
  const HighScoreTable expected{{{"NEW", 9000},
                                 {kAnonymous, 3000},
                                 {kAnonymous, 2500},
                                 {kAnonymous, 2000},
                                 {kAnonymous, 1500},
                                 {kAnonymous, 1000},
                                 {kAnonymous, 500},
                                 {kAnonymous, 400},
                                 {kAnonymous, 300},
                                 {kAnonymous, 100}}};
  EXPECT_EQ(MergeHighScores(seen, DefaultHighScores(), sinceThen), expected);
}

}  // namespace
