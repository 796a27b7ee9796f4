// Live play recorded and replayed: a session in the real window on the real clock (SDL's
// offscreen video and dummy audio, events pushed into SDL's queue as a player's would come),
// written with --record's recorder, then replayed headless by the game binary. Both runs
// must write the same trace, line for line.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "game_harness.h"
#include "golden_trace.h"
#include "platform/demo.h"
#include "platform/window_sdl.h"
#include "race/race_world.h"
#include "window_game.h"

namespace {

void PushPointer(int x, int y, bool click) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
  if (!click) return;
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

using kvtest::KeyAt;
using kvtest::TimedStep;

TEST(Recording, LiveSessionReplaysToTheSameTrace) {
  kvtest::TempWorkDir work;
  const kvtest::RecordedSession session(work.Path());
  {
    kvtest::WindowGame g;
    if (!g.Unavailable().empty()) GTEST_SKIP() << g.Unavailable();
    ASSERT_TRUE(session.Begin(g));
    g.Start(work.Path());
    // Into a race, drive and steer with the music and the reseeds of the road going on, give
    // up through the race's exit confirmation, then quit from the main menu's.
    session.Play(g,
                 {
                     KeyAt(300, SDL_SCANCODE_ESCAPE, true),
                     KeyAt(320, SDL_SCANCODE_ESCAPE, false),
                     KeyAt(600, SDL_SCANCODE_RETURN, true),
                     KeyAt(620, SDL_SCANCODE_RETURN, false),
                     KeyAt(2800, SDL_SCANCODE_UP, true),
                     KeyAt(4000, SDL_SCANCODE_LEFT, true),
                     KeyAt(4200, SDL_SCANCODE_LEFT, false),
                     KeyAt(4800, SDL_SCANCODE_UP, false),
                     KeyAt(4900, SDL_SCANCODE_ESCAPE, true),
                     KeyAt(4920, SDL_SCANCODE_ESCAPE, false),
                     {5200, [] { PushPointer(300, 360, true); }},
                     KeyAt(5600, SDL_SCANCODE_ESCAPE, true),
                     KeyAt(5620, SDL_SCANCODE_ESCAPE, false),
                     {5900, [] { PushPointer(300, 360, true); }},
                 },
                 20000, true);
    ASSERT_TRUE(g.app->Terminated()) << "the session did not end through the exit confirmation";
  }  // the game closes as the binary's does: the trace ends with the song freed
  const auto diff = session.ReplayDifference();
  EXPECT_NE(kvtest::ReadFile(session.LiveTrace).find(" screen=3 "), std::string::npos)
      << "the session never reached the race";
  EXPECT_FALSE(diff) << *diff;
}

// Keys that wait in SDL's queue while the loop is busy keep their press times (SDL's stamps):
// "FRANCE" pressed 80 ms a key while the game does nothing all types, and the recording
// carries the press times, so that its replay types the same.
TEST(Recording, KeysThatWaitForABusyLoopKeepTheirPressTimes) {
  kvtest::TempWorkDir work;
  const kvtest::RecordedSession session(work.Path());
  {
    kvtest::WindowGame g;
    if (!g.Unavailable().empty()) GTEST_SKIP() << g.Unavailable();
    ASSERT_TRUE(session.Begin(g));
    g.Start(work.Path());
    const auto busyTyping = [] {
      for (const SDL_Scancode code : {SDL_SCANCODE_F, SDL_SCANCODE_R, SDL_SCANCODE_A,
                                      SDL_SCANCODE_N, SDL_SCANCODE_C, SDL_SCANCODE_E}) {
        kvtest::PushKey(code, true);
        kvtest::PushKey(code, false);
        SDL_Delay(80);
      }
    };
    // The main menu, the options, the country field clicked, the six keys; back to the main
    // menu and out through the exit confirmation.
    session.Play(g,
                 {
                     KeyAt(300, SDL_SCANCODE_ESCAPE, true),
                     KeyAt(320, SDL_SCANCODE_ESCAPE, false),
                     {600, [] { PushPointer(600, 210, true); }},
                     {900, [] { PushPointer(300, 355, true); }},
                     {1200, busyTyping},
                     KeyAt(2000, SDL_SCANCODE_ESCAPE, true),
                     KeyAt(2020, SDL_SCANCODE_ESCAPE, false),
                     KeyAt(2300, SDL_SCANCODE_ESCAPE, true),
                     KeyAt(2320, SDL_SCANCODE_ESCAPE, false),
                     {2600, [] { PushPointer(300, 360, true); }},
                 },
                 20000, true);
    ASSERT_TRUE(g.app->Terminated()) << "the session did not end through the exit confirmation";
    EXPECT_EQ(g.form->TheGame.Profile.Country, "FRANCE");
  }
  EXPECT_NE(kvtest::ReadFile(session.Recording).find(" ago="), std::string::npos);
  const auto diff = session.ReplayDifference();
  EXPECT_NE(kvtest::ReadFile(session.ReplayTrace).find("\"FRANCE\""), std::string::npos);
  EXPECT_FALSE(diff) << *diff;
}

// How long ago a key went down, from SDL's stamps.
TEST(Recording, KeyAgeFromTheStamps) {
  struct Case {
    uint32_t stamp, now, age;
  } cases[] = {{1000, 1000, 0},
               {920, 1000, 80},
               {1005, 1000, 0},
               {0xFFFFFFF0u, 16, 32},
               {0, 100000, platform::kLongestKeyAgeMs}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::KeyAge(c.stamp, c.now), c.age) << c.stamp << " " << c.now;
}

// A recording's readings answer the replay's questions pass by pass; a recorded unchanged time
// is not written again.
TEST(Recording, TapeAnswersReadingsInTheirPass) {
  kvtest::TempWorkDir work;
  const std::string path = (work.Path() / "r.demo").string();
  {
    platform::Tape tape;
    ASSERT_TRUE(tape.StartRecording(path));
    tape.BeginPass(0);
    tape.Reading(platform::TapeReading::Time, 5);
    tape.Reading(platform::TapeReading::Counter, 111);
    tape.BeginPass(1);
    tape.Reading(platform::TapeReading::Time, 5);
    tape.Event("key_down 65 shift");
    tape.BeginPass(2);
    tape.Reading(platform::TapeReading::Time, 21);
    tape.Reading(platform::TapeReading::Counter, 222);
  }
  const std::string text = kvtest::ReadFile(path);
  EXPECT_EQ(text.substr(text.find('\n') + 1),
            "0 clock recorded\n0 time 5\n0 counter 111\n1 key_down 65 shift\n2 time 21\n"
            "2 counter 222\n");

  platform::Tape replay;
  platform::HeadlessWindow window;
  platform::Trace trace;
  platform::DemoScript script(platform::DemoScript::Load(path), window, trace, replay);
  EXPECT_EQ(script.VirtualStepMs(), 0u);
  replay.BeginPass(0);
  EXPECT_EQ(replay.Reading(platform::TapeReading::Time, 0), 5u);
  EXPECT_EQ(replay.Reading(platform::TapeReading::Counter, 9), 111u);
  replay.BeginPass(1);
  EXPECT_EQ(replay.Reading(platform::TapeReading::Time, 99), 5u);  // unchanged: the last holds
  replay.BeginPass(2);
  EXPECT_EQ(replay.Reading(platform::TapeReading::Time, 5), 21u);
  EXPECT_EQ(replay.Mismatches(), 0u);
  // The replay asked for a counter the recording read in pass 2 only in pass 3: noticed.
  replay.BeginPass(3);
  replay.Reading(platform::TapeReading::Counter, 9);
  EXPECT_EQ(replay.Mismatches(), 2u);
}

}  // namespace

namespace {

// The game binary with fixed arguments, in `folder`; its exit code.
int RunIn(const kvtest::TempFolder& folder, const std::string& env, const std::string& args) {
  const std::string cmd = "cd '" + folder.Path().string() + "' && " + env + " " +
                          std::string(KV_BUILD_DIR) + "/krantovar " + args + " >out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The clock time of the last tick line of a trace.
std::string LastTickTime(const std::string& trace) {
  const size_t tick = trace.rfind("\ntick ");
  if (tick == std::string::npos) return "";
  const size_t t = trace.find(" t=", tick);
  return trace.substr(t + 3, trace.find(' ', t + 3) - t - 3);
}

// A recording cut short (a crash, kill -9: no end line) replays to its last recorded pass,
// not only to its last input event.
TEST(Recording, CutShortReplaysToItsLastRecordedPass) {
  kvtest::TempFolder folder;
  kvtest::WriteFile(folder.Path() / "cut.demo",
                    "0 clock recorded\n0 time 0\n40 time 600\n60 key 27\n400 time 6000\n");
  ASSERT_EQ(RunIn(folder, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                  "--demo cut.demo --trace trace.txt"),
            0);
  EXPECT_EQ(LastTickTime(kvtest::ReadFile(folder.Path() / "trace.txt")), "6000");
}

// A recording stopped by --ticks ends with an end line in the pass the game stopped.
TEST(Recording, StoppedByTheTickLimitWritesItsEnd) {
  kvtest::TempFolder folder;
  const int code = RunIn(folder, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                         "--config Config.cfg --record live.demo --ticks 40");
  if (code != 0)
    GTEST_SKIP() << "no offscreen window: " << kvtest::ReadFile(folder.Path() / "out.txt");
  const std::string recording = kvtest::ReadFile(folder.Path() / "live.demo");
  const size_t last = recording.rfind('\n', recording.size() - 2);
  EXPECT_NE(recording.substr(last + 1).find(" end"), std::string::npos) << recording;
}

}  // namespace
