// The menu tour played by the game binary from its demo script: every sub-menu screen and
// overlay is reached and photographed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game_harness.h"

namespace {

TEST(MenuDemo, VisitsEverySubMenuScreenAndTakesItsScreenshots) {
  kvtest::TempWorkDir work;
  std::filesystem::create_directories("shots");
  // Fixed arguments only: no outside input reaches the command line.
  const std::string cmd = kvtest::BuildDir() + "/krantovar --demo " KV_SOURCE_DIR
                                               "/tests/demos/menu_tour.demo --trace trace.txt "
                                               "--shots shots >out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::set<std::string> screens;
  std::ifstream in("trace.txt");
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(" screen=");
    if (line.rfind("tick ", 0) == 0 && at != std::string::npos)
      screens.insert(line.substr(at + 8, line.find(' ', at + 8) - at - 8));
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
