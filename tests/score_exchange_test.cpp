// The score exchange as the game runs it: off the game thread, never holding the frames up,
// never holding up the end of the game; on a demo's virtual clock its outcome comes in a
// fixed pass whatever the server's speed; a recording carries the outcome and its pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "game_harness.h"
#include "persist/settings_file.h"
#include "platform/demo.h"
#include "tiny_server.h"

using namespace krantovar;

namespace {

bool TableHasAnn(const HighScoreTable& table) {
  return std::any_of(table.begin(), table.end(),
                     [](const HighScoreEntry& e) { return e.Name == "ANN" && e.Points == 4321; });
}

std::string TraceLines(const std::string& trace, const std::string& start) {
  std::string out;
  for (size_t p = trace.find(start); p != std::string::npos; p = trace.find(start, p + 1))
    out += trace.substr(p, trace.find('\n', p) - p) + "\n";
  return out;
}

// Against a server that takes the connection and never answers, with time-outs far longer
// than the test: the frames go on, the score is on disk at once, and the game ends without
// waiting for the exchange. The passes are timed: the longest is the longest frame a player
// would see while the exchange runs.
TEST(ScoreExchange, ANeverAnsweringServerNeitherHoldsTheFramesNorTheEnd) {
  kvtest::SilentServer server;
  platform::Job work;
  std::string configFile;
  {
    auto g = std::make_unique<kvtest::Game>();
    configFile = (g->work.Path() / "Config.cfg").string();
    g->Start();
    // Live timing: the loop does not wait for the job between passes.
    g->app.GetWorkers().SetHeld(false);
    g->form.TheGame.ScoreServer.ConnectTimeoutMs = 60000;
    g->form.TheGame.ScoreServer.TotalTimeoutMs = 60000;
    kvtest::ConfirmQualifyingScore(*g, server.Address());
    ASSERT_TRUE(g->form.TheGame.Online.Exchange.Running());
    work = g->form.TheGame.Online.Exchange.Work();
    // Confirming wrote the table at once.
    const ReadResult saved = ReadSettings(configFile);
    ASSERT_EQ(saved.Status, ReadStatus::Read);
    EXPECT_TRUE(TableHasAnn(saved.Value.HighScores));

    const uint64_t ticksBefore = g->app.TickCount();
    double longestMs = 0;
    for (int i = 0; i < 200; ++i) {
      const auto start = std::chrono::steady_clock::now();
      g->Step();
      longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
    }
    EXPECT_GE(g->app.TickCount() - ticksBefore, 150u);
    EXPECT_TRUE(g->form.TheGame.Online.Exchange.Running());
    // The worker's connection is real: on a busy machine it may not be taken yet.
    for (int waited = 0; waited < 5000 && server.Accepted() < 1; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(server.Accepted(), 1);
    std::printf("longest pass while the exchange ran: %.2f ms\n", longestMs);
    RecordProperty("longest_pass_us", int(longestMs * 1000));

    g->form.CloseRequest();
    EXPECT_TRUE(TableHasAnn(ReadSettings(configFile).Value.HighScores));
  }  // the game is gone
  // Had the end waited for the exchange, it would have run into its time-out first.
  EXPECT_FALSE(work.Finished());
}

// On a demo's clock the outcome comes in the pass after the one that started the exchange,
// and the whole trace is the same however long the server takes to answer.
TEST(ScoreExchange, OnADemoClockTheOutcomeComesInTheNextPassWhateverTheServersSpeed) {
  std::vector<std::string> traces;
  for (const int delayMs : {0, 300}) {
    SCOPED_TRACE(delayMs);
    kvtest::TinyServer server([delayMs](const std::string& target) {
      auto reply = kvtest::TinyServer::Ok(
          target.find("version&") != std::string::npos ? "OK|a|b|c|d|e" : "OK");
      reply.delayMs = delayMs;
      return reply;
    });
    kvtest::Game g;
    g.Start();
    ASSERT_TRUE(g.StartTrace());
    kvtest::ConfirmQualifyingScore(g, server.Address());
    std::string trace = g.TraceSince();
    g.Step();
    const std::string started = g.TraceSince();
    EXPECT_EQ(started.find("score server"), std::string::npos) << started;
    EXPECT_TRUE(g.form.TheGame.Online.Exchange.Running());
    g.Step();
    const std::string next = g.TraceSince();
    EXPECT_EQ(kvtest::Occurrences(next, "score server: score sent\n"), 1u) << next;
    EXPECT_FALSE(g.form.TheGame.Online.Exchange.Running());
    g.Step(20);
    traces.push_back(trace + started + next + g.TraceSince());
    EXPECT_EQ(server.TargetsBesideTickets().size(), 2u);
  }
  EXPECT_EQ(traces[0], traces[1]);
}

// A refused version request shows the message only when the outcome comes, not at Enter.
TEST(ScoreExchange, CannotConnectIsToldWhenTheOutcomeComes) {
  kvtest::TinyServer server([](const std::string&) {
    return kvtest::TinyServer::Reply{"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n"};
  });
  kvtest::Game g;
  g.Start();
  ASSERT_TRUE(g.StartTrace());
  kvtest::ConfirmQualifyingScore(g, server.Address());
  EXPECT_EQ(g.TraceSince().find("Can't connect"), std::string::npos);
  g.Step(2);
  const std::string trace = g.TraceSince();
  EXPECT_EQ(TraceLines(trace, "score server:"), "score server: cannot connect\n");
  EXPECT_EQ(kvtest::Occurrences(trace, "message Can't connect to server!"), 1u);
  EXPECT_EQ(server.TargetsBesideTickets().size(), 1u);
}

// A score entered while the last one is still on its way waits for it: neither outcome is
// lost, and both scores reach the server in the order they were entered.
TEST(ScoreExchange, AScoreEnteredDuringAnExchangeWaitsForItAndBothAreSent) {
  kvtest::TinyServer server([](const std::string& target) {
    auto reply = kvtest::TinyServer::Ok(
        target.find("version&") != std::string::npos ? "OK|a|b|c|d|e" : "OK");
    reply.delayMs = 50;
    return reply;
  });
  kvtest::Game g;
  g.Start();
  ASSERT_TRUE(g.StartTrace());
  kvtest::ConfirmQualifyingScore(g, server.Address());
  ASSERT_TRUE(g.form.TheGame.Online.Exchange.Running());
  g.form.TheGame.Online.Exchange.Start(g.app, g.form.TheGame.ScoreServer, "BOB", 1234, "");
  g.Step(4);
  EXPECT_FALSE(g.form.TheGame.Online.Exchange.Running());
  EXPECT_EQ(TraceLines(g.TraceSince(), "score server:"),
            "score server: score sent\nscore server: score sent\n");
  const std::vector<std::string> targets = server.TargetsBesideTickets();
  ASSERT_EQ(targets.size(), 4u);
  EXPECT_NE(targets[0].find("version&"), std::string::npos);
  EXPECT_EQ(targets[1].find("version&"), std::string::npos);
  EXPECT_NE(targets[2].find("version&"), std::string::npos);
}

// Both requests go through one cookie store: what the version answer sets comes back with the
// submission.
TEST(ScoreExchange, TheSubmissionCarriesTheVersionAnswersCookie) {
  kvtest::TinyServer server([](const std::string& target) {
    if (target.find("version&") == std::string::npos) return kvtest::TinyServer::Ok("OK");
    const std::string body = "OK|a|b|c|d|e";
    return kvtest::TinyServer::Reply{
        "HTTP/1.1 200 OK\r\nSet-Cookie: visit=v42; Path=/\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
  });
  ScoreServerSettings settings;
  settings.Address = server.Address();
  settings.Key = "K";
  std::string detail;
  EXPECT_EQ(ExchangeScore(settings, "ANN", 1, "EE", detail), ExchangeOutcome::Sent) << detail;
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos) << requests[0];
  EXPECT_NE(requests[1].find("\r\nCookie: visit=v42"), std::string::npos) << requests[1];
}

// With no server set, nothing is sent: the send box takes no mark and VIEW ONLINE says why.
TEST(ScoreExchange, WithoutAServerNothingIsSentAndViewOnlineSaysWhy) {
  kvtest::Game g;
  g.Start();
  ASSERT_TRUE(g.StartTrace());
  g.form.TheGame.ScoreServer.Address = "";
  kvtest::RaceOf(g.form.TheGame.World).Score = 4321;
  g.form.TheGame.SetScreen(ssGameOver);
  g.Step();
  g.Step(340);
  ASSERT_FALSE(g.form.TheGame.Online.HasScoreServer()) << g.form.TheGame.ScoreServer.Address;
  ASSERT_FALSE(g.form.TheGame.ScreenTimer.Enabled());
  ASSERT_FALSE(g.form.TheGame.Flags.SendScoreTicked);
  g.Click(240, 390);
  EXPECT_FALSE(g.form.TheGame.Flags.SendScoreTicked);
  for (const char c : std::string("ANN")) g.Key(uint16_t(c));
  g.Step();
  g.Key(platform::vk::Return);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  EXPECT_FALSE(g.form.TheGame.Online.Exchange.Running());
  g.Step(2);
  g.form.TheGame.Online.ViewScoresOnline();
  const std::string trace = g.TraceSince();
  EXPECT_EQ(trace.find("score server:"), std::string::npos);
  EXPECT_EQ(trace.find("Can't connect"), std::string::npos);
  EXPECT_EQ(kvtest::Occurrences(
                trace, "message No score server is set. See \"Score server\" in the README."),
            1u)
      << trace;
}

// A recording carries the outcome in its pass; the replay takes it from there, in the same
// pass, and sends nothing.
TEST(ScoreExchange, ARecordingCarriesTheOutcomeAndItsReplaySendsNothing) {
  kvtest::TempWorkDir keep;
  const std::string recording = (keep.Path() / "live.demo").string();
  std::string liveTrace;
  {
    kvtest::TinyServer server([](const std::string& target) {
      if (target.find("version&") != std::string::npos)
        return kvtest::TinyServer::Ok("OK|a|b|c|d|e");
      return kvtest::TinyServer::Reply{"HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n"};
    });
    kvtest::Game g;
    ASSERT_TRUE(g.app.GetTape().StartRecording(recording));
    g.Start();
    ASSERT_TRUE(g.StartTrace());
    kvtest::ConfirmQualifyingScore(g, server.Address());
    g.Step(10);
    liveTrace = g.TraceSince();
    ASSERT_EQ(server.TargetsBesideTickets().size(), 2u);
  }
  const std::string text = kvtest::ReadFile(recording);
  const std::string lines = TraceLines(text, " exchange ");
  // One outcome line: the pass and "3" (the version worked, the submission did not).
  ASSERT_EQ(kvtest::Occurrences(lines, "\n"), 1u) << text;
  EXPECT_TRUE(lines.ends_with(" exchange 3\n")) << lines;

  kvtest::SilentServer silent;
  kvtest::Game g;
  platform::DemoScript script(platform::DemoScript::Load(recording), g.window, g.app.GetTrace(),
                              g.app.GetTape());
  ASSERT_TRUE(g.app.GetTape().Replaying());
  g.Start();
  ASSERT_TRUE(g.StartTrace());
  kvtest::ConfirmQualifyingScore(g, silent.Address());
  g.Step(10);
  const std::string replayTrace = g.TraceSince();
  EXPECT_EQ(replayTrace, liveTrace);
  EXPECT_EQ(kvtest::Occurrences(replayTrace, "score server: score not sent\n"), 1u);
  EXPECT_EQ(silent.Accepted(), 0);
  EXPECT_EQ(g.app.GetTape().Mismatches(), 0u);
}

}  // namespace
