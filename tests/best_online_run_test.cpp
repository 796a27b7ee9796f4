// The online table's best run, watched from the high-score table: the line below the table
// (shown only with a score server) fetches it by click or by keys; it plays in the watcher and
// leaving returns to the table. What cannot be shown is said in a note and the table stays; a
// recording carries the fetched run, so its replay watches it without the network.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "game_harness.h"
#include "platform/demo.h"
#include "race/run_file.h"
#include "tiny_server.h"

namespace {

using krantovar::ssHighScore;
using krantovar::ssMainMenu;
using krantovar::ssWatch;

// The middle of the line below the table.
constexpr int kLineX = 300, kLineY = 505;

kvtest::TinyServer::Reply Answer(int status, const std::string& type, const std::string& body) {
  return {"HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
          "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
          body};
}

std::string CommittedRun() {
  return kvtest::ReadFile(KV_SOURCE_DIR "/tests/runs/gameover_tour.krun");
}

// A server whose best run is `bytes` (404 when empty).
kvtest::TinyServer::Handler BestRunServer(const std::string& bytes) {
  return [bytes](const std::string& target) {
    if (target != "/runs/best.krun") return Answer(404, "text/plain", "error=unknown-run\n");
    if (bytes.empty()) return Answer(404, "text/plain", "error=unknown-run\nreason=none yet\n");
    return Answer(200, krantovar::kRunMimeType, bytes);
  };
}

// On the table with `server` set, until the fetch asked by a click has come back.
void ClickTheLine(kvtest::Game& g, const std::string& server) {
  g.StartOnMainMenu();
  g.form.TheGame.ScoreServer.Address = server;
  g.form.TheGame.SetScreen(ssHighScore);
  g.Step();
  g.Click(kLineX, kLineY);
  for (int i = 0; i < 400 && g.form.TheGame.Online.BestRun.Fetching(); ++i) {
    g.Step();
    if (g.form.TheGame.Online.BestRun.Fetching()) usleep(5000);
  }
  g.Step();
}

TEST(BestOnlineRun, TheFetchedRunPlaysAndLeavingReturnsToTheTable) {
  kvtest::TinyServer server(BestRunServer(CommittedRun()));
  kvtest::Game g;
  ClickTheLine(g, server.Address());
  krantovar::Game& game = g.form.TheGame;
  ASSERT_EQ(game.ScreenState, ssWatch) << game.Notes.Text();
  EXPECT_EQ(game.Watch.Texts().empty(), false);
  g.Key(platform::vk::Escape);
  g.Step(2);
  EXPECT_EQ(game.ScreenState, ssHighScore);
  // Asked once (the table also keeps a race ticket ready, on its own).
  const std::vector<std::string> targets = server.Targets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "/runs/best.krun"), 1);
}

TEST(BestOnlineRun, WhatCannotBeShownIsNamedAndTheTableStays) {
  krantovar::Run otherLogic = *krantovar::DecodeRun(CommittedRun()).run;
  otherLogic.logicHash = "0123456789abcdef";
  otherLogic.gameVersion = "0.9";
  struct Case {
    const char* what;
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"no verified run", "", "no verified run yet"},
      {"another logic", krantovar::EncodeRun(otherLogic), "recorded by Krantovar 0.9"},
      {"not a run", "<html>hello</html>", "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::TinyServer server(BestRunServer(c.bytes));
    kvtest::Game g;
    ClickTheLine(g, server.Address());
    EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
    EXPECT_NE(g.form.TheGame.Notes.Text().find(c.said), std::string::npos)
        << g.form.TheGame.Notes.Text();
  }
  kvtest::SilentServer silent;
  kvtest::Game g;
  g.form.TheGame.ScoreServer.ConnectTimeoutMs = 200;
  g.form.TheGame.ScoreServer.TotalTimeoutMs = 300;
  ClickTheLine(g, silent.Address());
  EXPECT_EQ(g.form.TheGame.Notes.Text(), "Can't reach the score server.");
}

TEST(BestOnlineRun, TheLineIsShownOnlyWithAServerAndTakesItsTurnInTheKeys) {
  kvtest::Game g;
  g.StartOnMainMenu();
  krantovar::Game& game = g.form.TheGame;
  game.SetScreen(ssHighScore);
  g.Step();
  const auto said = [&game] {
    for (const krantovar::ScreenText& t : game.HighScore.Texts())
      if (t.text.find("best run") != std::string::npos) return true;
    return false;
  };
  EXPECT_FALSE(said());
  const size_t without = game.HighScore.Buttons().size();

  kvtest::TinyServer server(BestRunServer(CommittedRun()));
  game.ScoreServer.Address = server.Address();
  game.SetScreen(ssMainMenu);
  g.Step();
  game.SetScreen(ssHighScore);
  g.Step();
  EXPECT_TRUE(said());
  ASSERT_EQ(game.HighScore.Buttons().size(), without + 1);
  // With nothing lit, Up lights the last of the cycle: the line. Enter fetches; the run plays.
  game.Menu.Focus = -1;
  g.Key(platform::vk::Up);
  EXPECT_EQ(game.Menu.Focus, int(without));
  g.Key(platform::vk::Return);
  for (int i = 0; i < 400 && game.ScreenState != ssWatch; ++i) {
    g.Step();
    usleep(5000);
  }
  EXPECT_EQ(game.ScreenState, ssWatch) << game.Notes.Text();
}

TEST(BestOnlineRun, ARecordingCarriesTheRunAndItsReplayWatchesItWithoutTheNetwork) {
  kvtest::TempWorkDir keep;
  const std::string recording = (keep.Path() / "live.demo").string();
  std::string liveTrace;
  {
    kvtest::TinyServer server(BestRunServer(CommittedRun()));
    kvtest::Game g;
    ASSERT_TRUE(g.app.GetTape().StartRecording(recording));
    ASSERT_TRUE(g.StartTrace());
    ClickTheLine(g, server.Address());
    g.Step(60);
    ASSERT_EQ(g.form.TheGame.ScreenState, ssWatch);
    liveTrace = g.TraceSince();
  }
  kvtest::SilentServer silent;
  kvtest::Game g;
  platform::DemoScript script(platform::DemoScript::Load(recording), g.window, g.app.GetTrace(),
                              g.app.GetTape());
  ASSERT_TRUE(g.StartTrace());
  g.StartOnMainMenu();
  g.form.TheGame.ScoreServer.Address = silent.Address();
  g.form.TheGame.SetScreen(ssHighScore);
  g.Step();
  g.Click(kLineX, kLineY);
  while (g.form.TheGame.Online.BestRun.Fetching()) g.Step();
  g.Step(61);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssWatch);
  EXPECT_EQ(g.TraceSince(), liveTrace);
  EXPECT_EQ(silent.Accepted(), 0);
  EXPECT_EQ(g.app.GetTape().Mismatches(), 0u);
}

}  // namespace
