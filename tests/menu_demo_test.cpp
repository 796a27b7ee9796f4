// The menu tour played by the game binary from its demo script: every sub-menu screen and
// overlay is reached and photographed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "demo_trace.h"

namespace {

TEST(MenuDemo, VisitsEverySubMenuScreenAndTakesItsScreenshots) {
  kvtest::TempWorkDir work;
  ASSERT_EQ(kvtest::RunCommittedDemo("menu_tour.demo"), 0);

  std::set<std::string> screens;
  for (const kvtest::Tick& t : kvtest::ReadTrace("trace.txt")) {
    if (t.fields.count("screen")) screens.insert(t.fields.at("screen"));
  }
  for (const char* s : {"2", "4", "5", "6"}) EXPECT_TRUE(screens.count(s)) << "screen " << s;

  for (const char* shot :
       {"help_page1.png", "help_page2.png", "help_page3.png", "help_page3_prev_lit.png",
        "options_empty_country.png", "options_country.png", "options_full_screen.png",
        "options_music_off.png", "options_back_lit.png", "highscore.png", "highscore_clear.png",
        "highscore_exit.png"}) {
    const std::filesystem::path p = std::filesystem::path("shots") / shot;
    EXPECT_TRUE(std::filesystem::exists(p) && std::filesystem::file_size(p) > 0) << shot;
  }
}

}  // namespace
