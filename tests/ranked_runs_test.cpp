// Ranked runs as the game plays them against a server: a ticket kept ready on the main menu,
// the race raced with its seed, the end told at once, the run sent with the name and the
// verdict shown in a note; no ticket, and the race is unranked and says so; a recording
// carries the ticket and the verdict, and its replay sends nothing.
#include "screens/ranked_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_harness.h"
#include "platform/demo.h"
#include "race/run_file.h"
#include "tiny_server.h"

using namespace krantovar;

namespace {

const std::string kRunId(48, 'a');
constexpr uint64_t kTicketSeed = 1234567;

kvtest::TinyServer::Reply Answer(int status, const std::string& body) {
  return {"HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/plain\r\n" +
          "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
          body};
}

// A server that hands out one ticket and answers the run's status with `verdict`.
kvtest::TinyServer::Handler RunServer(const std::string& verdict) {
  return [verdict](const std::string& target) {
    if (target == "/runs")
      return Answer(200,
                    "run=" + kRunId + "\nseed=" + std::to_string(kTicketSeed) + "\ntime=1000\n");
    if (target == "/runs/" + kRunId + "/end") return Answer(200, "ended=2000\n");
    if (target.starts_with("/runs/" + kRunId + "?")) return Answer(202, "status=received\n");
    if (target == "/runs/" + kRunId) return Answer(200, verdict);
    return Answer(404, "error=unknown-run\n");
  };
}

// What the server was asked about the race's run: the first ticket and all that followed it,
// without the fresh tickets the table then asks for (on their own thread, at no set pass).
std::vector<std::string> RunTargets(kvtest::TinyServer& server) {
  std::vector<std::string> targets;
  for (const std::string& t : server.Targets())
    if (t != "/runs" || targets.empty()) targets.push_back(t);
  return targets;
}

// From the main menu (where the ticket is fetched) into a race, then the qualifying score's
// game over, the name and the send box, as a player does it.
void RaceAndSend(kvtest::Game& g, const std::string& server) {
  g.StartOnMainMenu();
  g.form.TheGame.ScoreServer.Address = server;
  g.Step(3);
  g.form.TheGame.SetScreen(ssRace);
  g.Step(30);
  kvtest::ConfirmQualifyingScore(g, server);
}

TEST(RankedRuns, ARaceWithATicketRacesWithItsSeedAndItsVerdictIsShown) {
  kvtest::TinyServer server(
      RunServer("status=verified\nscore=4321\nlevel=1\ndistance=10\nrank=3\n"));
  kvtest::Game g;
  RaceAndSend(g, server.Address());
  Game& game = g.form.TheGame;
  EXPECT_TRUE(game.Online.RaceRanked);
  EXPECT_EQ(game.Online.RaceRunId, kRunId);
  // On a demo's virtual clock the race keeps the demo's own seed, so that it plays the same
  // every time (the server then refuses the run); live play races with the ticket's (below).
  EXPECT_NE(game.LastRun.seed, kTicketSeed);
  g.Step(3);
  EXPECT_EQ(game.Notes.Text(), "Score verified: rank 3 in the online table.");
  const std::vector<std::string> expected = {
      "/runs", "/runs/" + kRunId + "/end",
      "/runs/" + kRunId + "?name=ANN&country=", "/runs/" + kRunId};
  EXPECT_EQ(RunTargets(server), expected);
  // The run went as the body of a POST, with its type.
  const std::string submission = server.Requests()[2];
  EXPECT_TRUE(submission.starts_with("POST ")) << submission;
  EXPECT_NE(submission.find(std::string("Content-Type: ") + kRunMimeType), std::string::npos);
}

TEST(RankedRuns, ARefusalIsNamedInTheNoteByItsCode) {
  // The note follows the code, whatever the words beside it say: words are for people and
  // change; a code the game does not know yet, or none (an older server), is "other".
  struct Case {
    const char* code;
    const char* reason;
    const char* said;
  };
  const Case cases[] = {
      {"time", "plays 3 s in a ticket of 60 s", "its play time does not fit"},
      {"seed", "raced with another seed than its ticket's", "not played with its ticket's seed"},
      {"claims", "the ticket seed was fine", "does not reach its score"},
      {"logic", "race logic 0123456789abcdef is not ranked here", "not ranked by that server"},
      {"not-a-run", "too large", "damaged or too large"},
      {"ticket", "used before", "its ticket was not the server's"},
      {"other", "raced with another seed", "the server would not count it"},
      {"something-new", "slowed down", "the server would not count it"},
      {nullptr, "raced with another seed than its ticket's", "the server would not count it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code ? c.code : "no code");
    const std::string code = c.code ? std::string("code=") + c.code + "\n" : "";
    kvtest::TinyServer server(
        RunServer("status=refused\n" + code + "reason=" + std::string(c.reason) + "\n"));
    kvtest::Game g;
    RaceAndSend(g, server.Address());
    g.Step(3);
    const std::string note = g.form.TheGame.Notes.Text();
    EXPECT_TRUE(note.starts_with("Score refused: ")) << note;
    EXPECT_NE(note.find(c.said), std::string::npos) << note;
  }
}

TEST(RankedRuns, WithoutATicketTheRaceIsUnrankedAndSaysSo) {
  struct Case {
    const char* what;
    kvtest::TinyServer::Reply ticket;
    const char* said;
  };
  const Case cases[] = {
      {"no ticket service", Answer(404, "error=unknown-run\n"), "no ticket"},
      {"another logic", Answer(403, "error=unranked\ncode=logic\nreason=not ranked here\n"),
       "does not rank this version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::TinyServer server([&](const std::string& target) {
      if (target == "/runs") return c.ticket;
      return kvtest::TinyServer::Ok(target.find("version&") != std::string::npos ? "OK|a|b|c|d|e"
                                                                                 : "OK");
    });
    kvtest::Game g;
    g.StartOnMainMenu();
    g.form.TheGame.ScoreServer.Address = server.Address();
    g.Step(3);
    g.form.TheGame.SetScreen(ssRace);
    g.Step(2);
    EXPECT_FALSE(g.form.TheGame.Online.RaceRanked);
    const std::vector<ScreenText> note = g.form.TheGame.Race.UnrankedNoteTexts();
    ASSERT_EQ(note.size(), 1u);
    EXPECT_NE(note[0].text.find(c.said), std::string::npos) << note[0].text;
    // A few seconds, then the race is all the player sees.
    g.Step(300);
    EXPECT_TRUE(g.form.TheGame.Race.UnrankedNoteTexts().empty());
    // The score still goes by the old way, for a server that takes it.
    kvtest::ConfirmQualifyingScore(g, server.Address());
    g.Step(3);
    const std::vector<std::string> targets = server.TargetsBesideTickets();
    EXPECT_EQ(targets.size(), 2u);
    EXPECT_NE(targets.back().find("version.pl?hs"), std::string::npos) << targets.back();
  }
}

TEST(RankedRuns, ARecordingCarriesTheTicketAndTheVerdictAndItsReplaySendsNothing) {
  kvtest::TempWorkDir keep;
  const std::string recording = (keep.Path() / "live.demo").string();
  std::string liveTrace;
  uint64_t liveSeed = 0;
  {
    kvtest::TinyServer server(
        RunServer("status=verified\nscore=4321\nlevel=1\ndistance=10\nrank=7\n"));
    kvtest::Game g;
    ASSERT_TRUE(g.app.GetTape().StartRecording(recording));
    ASSERT_TRUE(g.StartTrace());
    RaceAndSend(g, server.Address());
    g.Step(5);
    liveTrace = g.TraceSince();
    liveSeed = g.form.TheGame.LastRun.seed;
    ASSERT_EQ(RunTargets(server).size(), 4u);
  }
  const std::string text = kvtest::ReadFile(recording);
  EXPECT_NE(text.find(" ticket 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" verdict "), std::string::npos) << text;

  kvtest::SilentServer silent;
  kvtest::Game g;
  platform::DemoScript script(platform::DemoScript::Load(recording), g.window, g.app.GetTrace(),
                              g.app.GetTape());
  ASSERT_TRUE(g.StartTrace());
  RaceAndSend(g, silent.Address());
  g.Step(5);
  EXPECT_EQ(g.TraceSince(), liveTrace);
  EXPECT_EQ(g.form.TheGame.LastRun.seed, liveSeed);
  EXPECT_EQ(g.form.TheGame.Notes.Text(), "Score verified: rank 7 in the online table.");
  EXPECT_EQ(silent.Accepted(), 0);
  EXPECT_EQ(g.app.GetTape().Mismatches(), 0u);
}

// A ticket lives a minute. A player who spends longer on the options, the table or the help
// finds a fresh one when the race starts, not a stale one that makes the race unranked.
TEST(RankedRuns, TheTicketIsKeptFreshOnEveryMenuPanel) {
  kvtest::TinyServer server(RunServer("status=queued\n"));
  for (const uint8_t panel : {ssOptions, ssHighScore, ssHelp, ssControls}) {
    SCOPED_TRACE(int(panel));
    kvtest::Game g;
    g.StartOnMainMenu();
    g.form.TheGame.ScoreServer.Address = server.Address();
    g.Step(3);
    g.form.TheGame.SetScreen(panel);
    // Past the ticket's life, with the passes the fresh ticket's answer needs on its way.
    g.Step(score_protocol::kTicketFreshMs / 15 + 40);
    g.form.TheGame.SetScreen(ssRace);
    g.Step(2);
    EXPECT_TRUE(g.form.TheGame.Online.RaceRanked);
    EXPECT_TRUE(g.form.TheGame.Race.UnrankedNoteTexts().empty());
  }
}

TEST(RankedRuns, LivePlayRacesWithTheTicketsSeedAndADemoWithItsOwn) {
  platform::HeadlessWindow window;
  platform::RealClock live;
  platform::Application player(live, window);
  EXPECT_EQ(player.RaceSeed(kTicketSeed), kTicketSeed);
  EXPECT_NE(player.RaceSeed(), player.RaceSeed());  // the kernel's, without a ticket
  platform::VirtualClock virtualTime;
  platform::Application demo(virtualTime, window);
  EXPECT_EQ(demo.RaceSeed(kTicketSeed), demo.RaceSeed());
}

TEST(ServerVerdicts, ReadBackFromTheirNumberAsTheyWere) {
  const ServerVerdict verdicts[] = {
      {RunOutcome::Verified, RefusalKind::Other, 1},
      {RunOutcome::Verified, RefusalKind::Other, 123456},
      {RunOutcome::Refused, RefusalKind::Time, 0},
      {RunOutcome::Refused, RefusalKind::Ticket, 0},
      {RunOutcome::CannotReach, RefusalKind::Other, 0},
      {RunOutcome::StillQueued, RefusalKind::Other, 0},
  };
  for (const ServerVerdict& v : verdicts) {
    const ServerVerdict back = DecodeVerdict(EncodeVerdict(v));
    EXPECT_EQ(back.outcome, v.outcome);
    EXPECT_EQ(back.why, v.why);
    EXPECT_EQ(back.rank, v.rank);
  }
  // What a hand-edited recording may hold: unknown outcomes could not reach, unknown reasons
  // are "other".
  EXPECT_EQ(DecodeVerdict(0).outcome, RunOutcome::CannotReach);
  EXPECT_EQ(DecodeVerdict(99).outcome, RunOutcome::CannotReach);
  EXPECT_EQ(DecodeVerdict(uint64_t(RunOutcome::Refused) | (99u << 8)).why, RefusalKind::Other);
}

}  // namespace
