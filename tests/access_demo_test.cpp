// The game played by its binary from demos with only keys or only a controller: it can be
// quit from the main menu and from a race by keys, and a whole session (menus, race, game over
// with a new name, the table, exit) needs nothing but a controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "demo_trace.h"

namespace {

using kvtest::ReadTrace;
using kvtest::Tick;

// The demo's last tick number and the script's last step: a game quit by its player stops
// before the script's end.
struct Played {
  std::vector<Tick> ticks;
  bool sawScreen(const std::string& s) const {
    for (const Tick& t : ticks)
      if (t.fields.at("screen") == s) return true;
    return false;
  }
};

Played Play(const std::string& demo, bool keepSettings = false) {
  Played p;
  EXPECT_EQ(kvtest::RunCommittedDemo(demo, keepSettings), 0) << demo;
  p.ticks = ReadTrace("trace.txt");
  return p;
}

struct QuitCase {
  const char* demo;
  uint64_t endStep;  // the script's `end`
  std::vector<std::string> screens;
};

class QuitByKeys : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitByKeys, EndsTheGameBeforeTheScriptsEnd) {
  kvtest::TempWorkDir work;
  const Played p = Play(GetParam().demo);
  ASSERT_FALSE(p.ticks.empty());
  EXPECT_LT(p.ticks.back().number + 20, GetParam().endStep);
  for (const std::string& s : GetParam().screens) EXPECT_TRUE(p.sawScreen(s)) << s;
  EXPECT_EQ(p.ticks.back().fields.at("screen"), "2");
}

INSTANTIATE_TEST_SUITE_P(Demos, QuitByKeys,
                         ::testing::Values(QuitCase{"keys_quit_menu.demo", 120, {"2"}},
                                           QuitCase{"keys_quit_race.demo", 520, {"3", "2"}}),
                         [](const auto& info) {
                           std::string n = info.param.demo;
                           return n.substr(0, n.find('.'));
                         });

TEST(ControllerSession, MenusRaceNameTableAndExitWithOnlyAController) {
  kvtest::TempWorkDir work;
  const Played p = Play("controller_session.demo", true);
  ASSERT_FALSE(p.ticks.empty());
  for (const char* s : {"2", "3", "8", "6", "5", "4"}) EXPECT_TRUE(p.sawScreen(s)) << s;
  // Ended by the exit confirmation's YES, well before the script's end.
  EXPECT_EQ(p.ticks.back().fields.at("screen"), "2");
  EXPECT_EQ(p.ticks.back().fields.at("flags").at(3), '1');
  for (const char* shot : {"pad_gameover_name.png", "pad_highscore_entry.png", "pad_options.png",
                           "pad_help_page2.png", "pad_exit_yes.png"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("shots") / shot)) << shot;
  // The name picked with the D-pad stands in the saved table (read by a fresh game, in a
  // folder of its own).
  const std::filesystem::path saved = std::filesystem::current_path() / "Config.cfg";
  ASSERT_TRUE(std::filesystem::exists(saved));
  kvtest::Game g;
  std::filesystem::copy_file(saved, "Config.cfg");
  g.Start();
  bool entered = false;
  for (const auto& e : g.form.TheGame.Profile.HighScores) entered = entered || e.Name == "AB";
  EXPECT_TRUE(entered);
}

}  // namespace
