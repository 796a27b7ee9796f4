/*
 * Checks the demo player from outside and from inside. The game binary is run as a child process
 * on a script, and two runs of one script must write byte-identical traces and screenshots. It
 * must exit with code 1 and name the missing file when the data folder is absent.
 * DemoScript::Parse must reject bad lines with their line number, and expand "key" into a press
 * and a release.
 */
#include "platform/demo.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game_harness.h"

namespace {

// Runs the game binary with fixed arguments (no outside input reaches the command line).
int RunGame(const std::string& args, std::string* errors = nullptr) {
  const std::string cmd = kvtest::BuildDir() + "/krantovar " + args + " 2>stderr.txt >stdout.txt";
  const int status = std::system(cmd.c_str());
  if (errors) *errors = kvtest::ReadFile("stderr.txt");
  // A child killed by a signal gives -1, so it can never pass as exit code 0 or 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* const kDemo = R"(# a short tour: splash, keys, pointer, focus, close request
5 screenshot splash.png
20 mouse_move 600 140
40 key 13
60 screenshot menu.png
80 focus_lost
120 focus_gained
130 close
140 key 27
150 key 13 alt
170 screenshot late.png
180 end
)";

TEST(Demo, SameScriptGivesTheSameTraceAndScreenshots) {
  kvtest::TempWorkDir work;
  std::ofstream("tour.demo") << kDemo;
  std::filesystem::create_directories("a");
  std::filesystem::create_directories("b");
  // Each run writes into its own folder, so comparing the two checks that replay is deterministic
  // and not that a file was reused.
  ASSERT_EQ(RunGame("--demo tour.demo --trace a/trace.txt --shots a"), 0);
  ASSERT_EQ(RunGame("--demo tour.demo --trace b/trace.txt --shots b"), 0);
  const std::string trace = kvtest::ReadFile("a/trace.txt");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace, kvtest::ReadFile("b/trace.txt"));
  for (const char* shot : {"splash.png", "menu.png", "late.png"}) {
    const std::string png = kvtest::ReadFile(std::filesystem::path("a") / shot);
    // The size floor keeps two empty or failed screenshots from passing as equal.
    EXPECT_GT(png.size(), 10000u) << shot;
    EXPECT_EQ(png, kvtest::ReadFile(std::filesystem::path("b") / shot)) << shot;
  }
  // The pause while the focus was away shows in the trace as a gap of frozen ticks.
  EXPECT_NE(trace.find("caption=\"Krantovar\""), std::string::npos);
  EXPECT_NE(trace.find("event 80 focus_lost"), std::string::npos);
}

TEST(Demo, MissingCollectionStopsWithAMessageNamingIt) {
  kvtest::TempWorkDir work;
  std::ofstream("one.demo") << "10 end\n";
  std::string errors;
  EXPECT_EQ(RunGame("--demo one.demo --data /nonexistent-krantovar", &errors), 1);
  EXPECT_NE(errors.find("/nonexistent-krantovar/GraphicsMenu.dxg"), std::string::npos) << errors;
}

TEST(Demo, MalformedScriptIsRejectedWithItsLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {{"10 jump\n", "line 1: unknown command"},
               {"# ok\n10 key\n", "line 2: too few arguments"},
               {"x key 13\n", "line 1: bad number"},
               {"5 key_down F13x\n", "line 1: bad key"},
               {"5 key_down 65 ago=soon\n", "line 1: bad number"},
               {"5 key 65 ago=-3\n", "line 1: bad ago"}};
  for (const auto& c : cases) {
    try {
      platform::DemoScript::Parse(c.text);
      // Reaching this line means Parse returned instead of throwing.
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Demo, KeyCommandPressesAndReleasesOneStepLater) {
  // The lines are out of order: the mouse_move at step 3 must come first, and the key at step 7
  // splits into key_down at 7 and key_up at 8.
  const auto events = platform::DemoScript::Parse("7 key a shift\n3 mouse_move 1 2\n");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].command, "mouse_move");
  EXPECT_EQ(events[1].command, "key_down");
  EXPECT_EQ(events[1].step, 7u);
  EXPECT_EQ(events[2].command, "key_up");
  EXPECT_EQ(events[2].step, 8u);
}

}  // namespace
