// Runs: a race as a small file that plays again exactly. The file's reader refuses whatever
// is not a run, the checker refuses whatever a run does not reach, and a run written by live
// play, on the real clock with its stalls, pauses and focus losses, checks out.
#include "race/run_file.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "game_harness.h"
#include "race/run_check.h"
#include "race_logic.h"
#include "test_files.h"
#include "window_game.h"

namespace {

namespace fs = std::filesystem;
using krantovar::Confirmation;
using krantovar::DecodeRun;
using krantovar::EncodeRun;
using RaceRun = krantovar::Run;
using krantovar::TickCommand;

// A run of `ticks` ticks 15 ms apart, up held throughout, with a press or two on the way.
RaceRun SampleRun(size_t ticks = 600) {
  RaceRun run;
  run.gameVersion = "9.9";
  run.logicHash = krantovar::kLogicHash;
  run.seed = 0x0123456789ABCDEFULL;
  run.name = "Ada";
  run.country = "Wales";
  run.claimed = {120, 2, 3456};
  for (size_t i = 0; i < ticks; ++i) {
    TickCommand c;
    c.timeMs = uint32_t(15 * (i + 1) + (i % 7 == 0 ? 2 : 0));
    c.held[platform::isUp] = true;
    c.held[platform::isLeft] = i % 50 < 5;
    c.fire = i == 300;
    c.pause = i == 400 || i == 420;
    c.confirmation = i == 500   ? Confirmation::Held
                     : i == 520 ? Confirmation::Resumed
                                : Confirmation::None;
    c.windowInactive = i == 550;
    c.moveCount = i % 13 == 0 ? 2 : 1;
    run.ticks.push_back(c);
  }
  return run;
}

TEST(RunFile, ReadsBackWhatWasWritten) {
  const RaceRun run = SampleRun();
  const krantovar::RunReading back = DecodeRun(EncodeRun(run));
  ASSERT_TRUE(back.run) << back.error;
  EXPECT_EQ(back.run->gameVersion, run.gameVersion);
  EXPECT_EQ(back.run->logicHash, run.logicHash);
  EXPECT_EQ(back.run->seed, run.seed);
  EXPECT_EQ(back.run->name, run.name);
  EXPECT_EQ(back.run->country, run.country);
  EXPECT_EQ(back.run->claimed, run.claimed);
  EXPECT_EQ(back.run->ticks, run.ticks);
  EXPECT_EQ(back.run->PlayTimeMs(), run.ticks.back().timeMs);
}

// The bytes of a run whose tick columns (time step, held, presses, moves: one byte per tick
// each) are given as they are, to plant what the writer never writes.
std::string WithColumns(const std::string& columns, size_t ticks) {
  std::string packed(compressBound(uLong(columns.size())), '\0');
  uLongf size = uLongf(packed.size());
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(columns.data()), uLong(columns.size()));
  packed.resize(size);
  // A run without ticks up to its tick count: the magic, the format, two empty texts, the
  // seed, two more empty texts and the three claims.
  std::string bytes = EncodeRun(RaceRun{}).substr(0, 4 + 1 + 2 + 8 + 2 + 12);
  for (uint64_t v : {uint64_t(ticks), uint64_t(packed.size())})
    for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF);
  return bytes + packed;
}

// One tick's columns: 15 ms on, nothing held, nothing pressed, one move, except as given.
std::string OneTick(uint8_t step = 15, uint8_t held = 0, uint8_t presses = 0, uint8_t moves = 1) {
  return std::string{char(step), char(held), char(presses), char(moves)};
}

struct DamagedRun {
  const char* name;
  std::function<std::string()> bytes;
  const char* reason;  // a part of the refusal
};

class DamagedRunTest : public ::testing::TestWithParam<DamagedRun> {};

TEST_P(DamagedRunTest, IsRefusedWithItsReason) {
  const krantovar::RunReading reading = DecodeRun(GetParam().bytes());
  EXPECT_FALSE(reading.run);
  EXPECT_NE(reading.error.find(GetParam().reason), std::string::npos) << reading.error;
}

std::string Sample() { return EncodeRun(SampleRun()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRunTest,
    ::testing::Values(
        DamagedRun{"Empty", [] { return std::string(); }, "not a run file"},
        DamagedRun{"OtherMagic", [] { return "PNG" + Sample().substr(3); }, "not a run file"},
        DamagedRun{"OtherFormat",
                   [] {
                     std::string b = Sample();
                     b[4] = 9;
                     return b;
                   },
                   "unknown format version 9"},
        DamagedRun{"CutInTheHeader", [] { return Sample().substr(0, 20); }, "truncated"},
        DamagedRun{"CutInTheTicks",
                   [] {
                     const std::string b = Sample();
                     return b.substr(0, b.size() - 5);
                   },
                   "truncated"},
        DamagedRun{"TrailingBytes", [] { return Sample() + "junk"; }, "trailing bytes"},
        DamagedRun{"OverTheSizeLimit",
                   [] { return Sample() + std::string(krantovar::kMaxRunBytes, 'x'); },
                   "too large"},
        DamagedRun{"TooManyTicks", [] { return WithColumns("", krantovar::kMaxRunTicks + 1); },
                   "too many ticks"},
        DamagedRun{"TicksMissing", [] { return WithColumns(OneTick(), 2); }, "damaged tick data"},
        DamagedRun{"NotCompressed",
                   [] {
                     std::string b = Sample();
                     b[b.size() - 3] ^= 0x5A;
                     return b;
                   },
                   "damaged tick data"},
        DamagedRun{"TimeJumps",
                   [] { return WithColumns(OneTick(krantovar::kLongestTickGapMs + 1), 1); },
                   "time jumps by 251 ms at tick 0"},
        DamagedRun{"UnknownHeldBit", [] { return WithColumns(OneTick(15, 0x80), 1); },
                   "unknown command bit"},
        DamagedRun{"UnknownPressBit", [] { return WithColumns(OneTick(15, 0, 0x20), 1); },
                   "unknown command bit"},
        DamagedRun{"UnknownConfirmation", [] { return WithColumns(OneTick(15, 0, 0x0C), 1); },
                   "unknown command bit"},
        DamagedRun{
            "TooManyMoves",
            [] { return WithColumns(OneTick(15, 0, 0, krantovar::kMostMovesPerTick + 1), 1); },
            "too many moves"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run of `ticks` empty commands from a seed, and what it reaches.
RaceRun PlayedRun(size_t ticks, uint64_t seed) {
  RaceRun run;
  run.logicHash = krantovar::kLogicHash;
  run.seed = seed;
  for (size_t i = 0; i < ticks; ++i) {
    TickCommand c;
    c.timeMs = uint32_t(15 * (i + 1));
    c.held[platform::isUp] = i > 200;
    run.ticks.push_back(c);
  }
  run.claimed = krantovar::CheckRun(run).reached;
  return run;
}

TEST(RunCheck, TheSameRunReachesTheSameAndAnotherSeedPlaysAnotherRace) {
  const RaceRun run = PlayedRun(1500, 7);
  const krantovar::RunVerdict verdict = krantovar::CheckRun(run);
  EXPECT_TRUE(verdict.matches) << verdict.reason;
  EXPECT_EQ(verdict.ticks, 1500u);
  EXPECT_EQ(verdict.playTimeMs, 22500u);
  EXPECT_GT(run.claimed.distance, 0);
  // The rolls come from the seed: the road differs, and so does how far the car got.
  bool differs = false;
  for (uint64_t seed = 8; seed < 12 && !differs; ++seed)
    differs = !(PlayedRun(1500, seed).claimed == run.claimed);
  EXPECT_TRUE(differs);
}

TEST(RunCheck, RefusesWhatTheRunDoesNotReach) {
  const RaceRun played = PlayedRun(900, 3);
  struct Case {
    const char* name;
    std::function<void(RaceRun&)> change;
    const char* reason;
    bool otherLogic;
  };
  const std::vector<Case> cases = {
      {"MoreScore", [](RaceRun& r) { r.claimed.score += 10; }, "claims score", false},
      {"AnotherLevel", [](RaceRun& r) { r.claimed.level += 1; }, "claims score", false},
      {"FewerTicksThanPlayed", [](RaceRun& r) { r.ticks.resize(r.ticks.size() / 2); }, "claims",
       false},
      {"OtherLogic", [](RaceRun& r) { r.logicHash = "0000000000000000"; }, "race logic", true},
  };
  for (const Case& c : cases) {
    RaceRun run = played;
    c.change(run);
    const krantovar::RunVerdict verdict = krantovar::CheckRun(run);
    EXPECT_FALSE(verdict.matches) << c.name;
    EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << c.name << ": " << verdict.reason;
    EXPECT_EQ(verdict.otherLogic, c.otherLogic) << c.name;
  }
}

TEST(RunCheck, RefusesTicksAfterTheGameOver) {
  // Up held from the start into the opening traffic: every life ends in it.
  RaceRun run;
  run.logicHash = krantovar::kLogicHash;
  for (uint32_t i = 0; i < 20000; ++i) {
    TickCommand c;
    c.timeMs = 15 * (i + 1);
    c.held[platform::isUp] = true;
    run.ticks.push_back(c);
  }
  krantovar::RunVerdict verdict = krantovar::CheckRun(run);
  ASSERT_EQ(verdict.reason, "ticks after the game over") << "the race never ended";
  // Cut at its game over, the same run checks out.
  run.ticks.resize(verdict.ticks);
  run.claimed = verdict.reached;
  verdict = krantovar::CheckRun(run);
  EXPECT_TRUE(verdict.matches) << verdict.reason;
}

// The game binary with fixed arguments; its exit code and what it printed.
struct Outcome {
  int code = -1;
  std::string out;
};
Outcome RunGame(const kvtest::TempFolder& folder, const std::string& args) {
  const std::string cmd = "cd '" + folder.Path().string() + "' && HOME=home XDG_CONFIG_HOME=home " +
                          "XDG_DATA_HOME=home " + kvtest::BuildDir() + "/krantovar " + args +
                          " >out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          kvtest::ReadFile(folder.Path() / "out.txt")};
}

TEST(VerifyCommand, PrintsWhatTheRunReachesAndAnswersByItsExitCode) {
  kvtest::TempFolder folder;
  fs::create_directories(folder.Path() / "home");
  const RaceRun good = PlayedRun(700, 11);
  RaceRun boasting = good;
  boasting.claimed.score += 50;
  RaceRun foreign = good;
  foreign.logicHash = "ffffffffffffffff";
  ASSERT_TRUE(krantovar::WriteRunFile(folder.File("good.krun"), good));
  ASSERT_TRUE(krantovar::WriteRunFile(folder.File("boasting.krun"), boasting));
  ASSERT_TRUE(krantovar::WriteRunFile(folder.File("foreign.krun"), foreign));
  kvtest::WriteFile(folder.Path() / "junk.krun", "KRUN\x01\xff\xff junk \x1b[31m");

  const std::string reached = "score=" + std::to_string(good.claimed.score) +
                              " level=" + std::to_string(good.claimed.level) +
                              " distance=" + std::to_string(good.claimed.distance) +
                              " ticks=700 play_ms=10500";
  struct Case {
    const char* file;
    int code;
    std::string out;
  };
  for (const Case& c : std::vector<Case>{
           {"good.krun", 0, reached + "\n"},
           {"boasting.krun", 1, reached + " reason=\"claims score"},
           {"foreign.krun", 3,
            "score=0 level=0 distance=0 ticks=0 play_ms=0 reason=\"recorded under race logic "
            "ffffffffffffffff"},
           {"junk.krun", 3, "reason=\"not a run: truncated\"\n"},
           {"missing.krun", 3, "reason=\"not a run: no such file\"\n"}}) {
    const Outcome o = RunGame(folder, std::string("--verify ") + c.file);
    EXPECT_EQ(o.code, c.code) << c.file << ": " << o.out;
    EXPECT_EQ(o.out.rfind(c.out, 0), 0u) << c.file << ": " << o.out;
  }
  // Nothing was written: no settings folder, no settings, no scores.
  EXPECT_TRUE(fs::is_empty(folder.Path() / "home"));
}

// Each committed demo's race, written with --save-run, checks out to what the race showed.
TEST(VerifyCommand, TheDemosRacesCheckOut) {
  for (const char* demo : {"race_tour", "events_tour", "gameover_tour"}) {
    kvtest::TempFolder folder;
    const Outcome played = RunGame(folder, std::string("--demo " KV_SOURCE_DIR "/tests/demos/") +
                                               demo + ".demo --shots . --save-run race.krun");
    ASSERT_EQ(played.code, 0) << demo << ": " << played.out;
    const Outcome checked = RunGame(folder, "--verify race.krun");
    EXPECT_EQ(checked.code, 0) << demo << ": " << checked.out;
  }
}

// The race's own fields of each tick line on `screen` (what follows the generator's state).
std::vector<std::string> RaceFields(const std::string& trace, const std::string& screen) {
  std::vector<std::string> fields;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("tick ", 0) != 0 || line.find(" screen=" + screen + " ") == std::string::npos)
      continue;
    const size_t seed = line.find(" seed=");
    const size_t race = line.find(' ', seed + 1);
    fields.push_back(line.substr(race, line.find(" MenuMusicPending") - race));
  }
  return fields;
}

// A run watched plays the very race that wrote it, tick for tick; a run of another race logic
// is refused by name before any window opens.
TEST(WatchCommand, PlaysTheRaceThatWroteTheRunAndRefusesAnotherLogic) {
  kvtest::TempFolder folder;
  fs::create_directories(folder.Path() / "home");
  ASSERT_EQ(RunGame(folder, "--demo " KV_SOURCE_DIR
                            "/tests/demos/race_tour.demo --shots . --save-run race.krun "
                            "--trace played.txt")
                .code,
            0);
  kvtest::WriteFile(folder.Path() / "pace.demo", "2300 end\n");
  ASSERT_EQ(RunGame(folder, "--demo pace.demo --watch race.krun --trace watched.txt").code, 0);
  const std::vector<std::string> played =
      RaceFields(kvtest::ReadFile(folder.Path() / "played.txt"), "3");
  std::vector<std::string> watched =
      RaceFields(kvtest::ReadFile(folder.Path() / "watched.txt"), "9");
  ASSERT_GT(played.size(), 2000u);
  ASSERT_GE(watched.size(), played.size());
  // Once the run is over the last picture stays; up to then every tick is the race's.
  watched.resize(played.size());
  EXPECT_EQ(watched, played);

  RaceRun foreign = *krantovar::ReadRunFile(folder.File("race.krun")).run;
  foreign.logicHash = "0123456789abcdef";
  ASSERT_TRUE(krantovar::WriteRunFile(folder.File("foreign.krun"), foreign));
  const Outcome refused = RunGame(folder, "--watch foreign.krun");
  EXPECT_EQ(refused.code, 3);
  EXPECT_NE(refused.out.find("whose races play differently"), std::string::npos) << refused.out;
}

void Tap(SDL_Scancode code) {
  kvtest::PushKey(code, true);
  kvtest::PushKey(code, false);
}

void PushFocus(bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
}

// A race played live on the real clock, with a pause, an Esc answered "no", a focus loss and
// the game standing still for 3 s (as a stopped process does), writes a run that checks out
// to what the race reached, on its own and through --verify.
TEST(LiveRun, ChecksOutThroughPausesStallsAndFocusLosses) {
  kvtest::TempFolder folder;
  kvtest::WindowGame g;
  if (!g.Unavailable().empty()) GTEST_SKIP() << g.Unavailable();
  platform::Application& app = *g.app;
  app.GetTrace().Open(folder.File("trace.txt"));
  g.Start(folder.Path());
  krantovar::MainWindow& form = *g.form;
  form.TheGame.Paths.SaveRun = folder.File("live.krun");
  // Steps on the real clock (ms after the start); `stall` stands the game still for 3 s.
  struct Step {
    uint32_t at;
    std::function<void()> act;
  };
  bool stall = false;
  const std::vector<Step> script = {
      {300, [] { Tap(SDL_SCANCODE_ESCAPE); }},  // splash -> main menu
      {600, [] { Tap(SDL_SCANCODE_RETURN); }},  // -> race
      {2800, [] { kvtest::PushKey(SDL_SCANCODE_UP, true); }},
      {3300, [] { Tap(SDL_SCANCODE_P); }},       // pause
      {3800, [] { Tap(SDL_SCANCODE_P); }},       // and on
      {4200, [] { Tap(SDL_SCANCODE_ESCAPE); }},  // leave? ...
      {4500, [] { Tap(SDL_SCANCODE_N); }},       // ... no
      {4800, [] { PushFocus(false); }},
      {5300, [] { PushFocus(true); }},
      {5600, [&stall] { stall = true; }},
      {6000, [] { kvtest::PushKey(SDL_SCANCODE_UP, false); }},
      {6400, [] { Tap(SDL_SCANCODE_ESCAPE); }},  // leave? ...
      {6700, [] { Tap(SDL_SCANCODE_Y); }},       // ... yes
  };
  size_t next = 0;
  platform::RealClock wall;
  // The script's times leave out the stall, so that the steps after it keep their spacing.
  uint32_t stalled = 0;
  const auto now = [&] { return wall.Milliseconds() - stalled; };
  while ((next < script.size() || now() < 7200) && wall.Milliseconds() < 30000) {
    wall.BeginPass();
    while (next < script.size() && now() >= script[next].at) script[next++].act();
    if (std::exchange(stall, false)) {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      wall.BeginPass();
      stalled += 3000;
    }
    app.RunOnce(form, *g.window, form.TheGame.Canvas.Display);
  }
  const RaceRun& run = form.TheGame.LastRun;
  ASSERT_GT(run.ticks.size(), 100u) << "the race never ran";
  EXPECT_NE(form.TheGame.ScreenState, krantovar::ssRace) << "the race was not left";
  const krantovar::RunVerdict verdict = krantovar::CheckRun(run);
  EXPECT_TRUE(verdict.matches) << verdict.reason;
  EXPECT_GT(run.claimed.distance, 0);
  // The command stream saw each of them.
  bool paused = false, held = false, resumed = false, inactive = false;
  for (const TickCommand& c : run.ticks) {
    paused |= c.pause;
    held |= c.confirmation == Confirmation::Held;
    resumed |= c.confirmation == Confirmation::Resumed;
    inactive |= c.windowInactive;
  }
  EXPECT_TRUE(paused && held && resumed) << paused << held << resumed;
  (void)inactive;  // the loop ticks no race while the window has no focus
  const Outcome checked = RunGame(folder, "--verify live.krun");
  EXPECT_EQ(checked.code, 0) << checked.out;
}

}  // namespace
