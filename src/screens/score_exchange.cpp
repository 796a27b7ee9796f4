#include "screens/score_exchange.h"

#include <cstdio>

#include "persist/text_codec.h"
#include "platform/http.h"
#include "platform/tape.h"
#include "platform/trace.h"
#include "race/race_world.h"
#include "race/run_file.h"
#include "screens/game.h"
#include "screens/server_http.h"

namespace krantovar {

ExchangeOutcome ExchangeScore(const ScoreServerSettings& server, const std::string& name,
                              int32_t score, const std::string& country, std::string& detail) {
  // One store for both requests: a cookie the version answer sets goes with the submission.
  platform::HttpSession http(ScoreServerHttpOptions(server));

  const std::string versionUrl = VersionRequestUrl(server.Address);
  if (versionUrl.empty()) {
    detail = "no usable server address";
    return ExchangeOutcome::CannotConnect;
  }
  const auto version = http.Get(versionUrl);
  if (!version.Ok) {
    detail = "version request failed: " + version.Error;
    return ExchangeOutcome::CannotConnect;
  }
  if (!version.Body.starts_with("OK")) {
    detail = "version request refused";
    return ExchangeOutcome::CannotConnect;
  }
  const std::string record = ScoreRecord(name, score, server.Key, EchoValue(version.Body), country);
  // The record carries the key: its address is never written anywhere.
  const auto sent = http.Get(ScoreSubmissionUrl(server.Address, EncodeText(record)));
  if (!sent.Ok) {
    detail = "submission failed: " + sent.Error;
    return ExchangeOutcome::NotSent;
  }
  return ExchangeOutcome::Sent;
}

void ScoreExchange::Start(platform::Application& app, const ScoreServerSettings& server,
                          const std::string& name, int32_t score, const std::string& country) {
  const Submission submission{server, name, score, country};
  if (running_)
    waiting_.push_back(submission);
  else
    Launch(app, submission);
}

void ScoreExchange::Launch(platform::Application& app, const Submission& submission) {
  running_ = true;
  answer_.reset();
  job_ = {};
  if (app.GetTape().Replaying()) return;  // the recording has the outcome
  // The worker gets copies and a share of the answer: nothing of the game's, which may be
  // gone before it finishes.
  auto answer = std::make_shared<Answer>();
  answer_ = answer;
  job_ = app.GetWorkers().Start([answer, submission] {
    answer->outcome = ExchangeScore(submission.server, submission.name, submission.score,
                                    submission.country, answer->detail);
  });
}

ExchangeOutcome ScoreExchange::Poll(platform::Application& app) {
  if (!running_) return ExchangeOutcome::None;
  std::optional<uint64_t> live;
  if (job_.Ready()) live = uint64_t(answer_->outcome);
  const auto arrived = app.GetTape().Arrival(platform::TapeReading::Exchange, live);
  if (!arrived) return ExchangeOutcome::None;
  running_ = false;
  detail_ = job_.Ready() ? answer_->detail : std::string();
  job_ = {};
  answer_.reset();
  if (!waiting_.empty()) {
    Launch(app, waiting_.front());
    waiting_.pop_front();
  }
  // A recording edited by hand may hold any number: what is not a success did not connect.
  const uint64_t value = *arrived;
  if (value == uint64_t(ExchangeOutcome::Sent) || value == uint64_t(ExchangeOutcome::NotSent))
    return ExchangeOutcome(value);
  return ExchangeOutcome::CannotConnect;
}

bool ScoreServerSet(const ScoreServerSettings& server) {
  return !CheckedServerAddress(server.Address).empty();
}

bool Game::HasScoreServer() const { return ScoreServerSet(ScoreServer); }

std::string Game::ScoresPage() const { return ScoresPageUrl(ScoreServer.Address); }

uint64_t Game::StartRankedRace() {
  RaceRanked = false;
  RaceRunId.clear();
  if (!HasScoreServer()) return App.RaceSeed();
  std::optional<score_protocol::RunTicket> ticket = Ranked.TakeTicket(App);
  RaceRanked = App.GetTape().Reading(platform::TapeReading::Ticket, ticket ? 1 : 0) != 0;
  if (ticket) RaceRunId = ticket->runId;
  App.GetTrace().Line(RaceRanked ? "score server: ranked race" : "score server: unranked race");
  return App.RaceSeed(ticket ? std::optional<uint64_t>(ticket->seed) : std::nullopt);
}

void Game::EndRankedRace() {
  if (RaceRanked) Ranked.EndRace(App, ScoreServer, RaceRunId);
}

void Game::SubmitScore() {
  if (!HasScoreServer()) {
    // Nothing to ask: the player hears at once that the score stays here.
    Notes.Show("Can't connect to server!");
    return;
  }
  // A ranked race's run goes to the server, which plays it before the score counts.
  if (RaceRanked) {
    Run run = LastRun;
    run.name = Typing.NameTyped;
    run.country = Typing.CountryTyped;
    Ranked.Submit(App, ScoreServer, RaceRunId, EncodeRun(run), Typing.NameTyped,
                  Typing.CountryTyped);
    return;
  }
  Exchange.Start(App, ScoreServer, Typing.NameTyped, World.State().Score, Typing.CountryTyped);
}

void Game::PollScoreExchange() {
  // A ticket is kept fresh on every panel a race can be started from soon (the menus, the
  // table, the help): a player who sat on the options longer than a ticket lives still races
  // ranked. Not during a race, its game over or a watched run, which need no ticket.
  if (HasScoreServer() && ScreenState != ssRace && ScreenState != ssGameOver &&
      ScreenState != ssWatch && ScreenState != ssSplash)
    Ranked.KeepTicketReady(App, ScoreServer);
  if (const std::optional<ServerVerdict> verdict = Ranked.Poll(App)) {
    if (!Ranked.Detail().empty())
      std::fprintf(stderr, "krantovar: score server: %s\n", Ranked.Detail().c_str());
    App.GetTrace().Line("score server: run verdict " + std::to_string(EncodeVerdict(*verdict)));
    Notes.Show(VerdictText(*verdict));
  }
  if (const std::optional<BestRunResult> best = BestRun.Poll(App)) {
    App.GetTrace().Line("score server: best run " + std::to_string(uint64_t(best->outcome)));
    // Watched only where it was asked for: a player who has gone on reads a note.
    if (best->run && ScreenState == ssHighScore) {
      Watch.Load(std::move(*best->run), ssHighScore);
      SetScreen(ssWatch);
    } else if (!best->run) {
      Notes.Show(BestRunNote(*best));
    }
  }
  const ExchangeOutcome outcome = Exchange.Poll(App);
  if (outcome == ExchangeOutcome::None) return;
  // The trace names the outcome only, so that a replay, which has no details, traces alike.
  if (!Exchange.Detail().empty())
    std::fprintf(stderr, "krantovar: score server: %s\n", Exchange.Detail().c_str());
  auto& trace = App.GetTrace();
  switch (outcome) {
    case ExchangeOutcome::Sent: trace.Line("score server: score sent"); break;
    case ExchangeOutcome::NotSent:
      trace.Line("score server: score not sent");
      Notes.Show("The score server did not take the score. It stays in your table here.");
      break;
    default:
      trace.Line("score server: cannot connect");
      Notes.Show("Can't connect to server!");
      break;
  }
}

void Game::ViewScoresOnline() {
  if (!HasScoreServer()) {
    Notes.Show("No score server is set. See \"Score server\" in the README.");
    return;
  }
  Web.Open(ScoresPage());
}

}  // namespace krantovar
