#include "screens/score_server_link.h"

#include <cstdio>

#include "platform/tape.h"
#include "platform/trace.h"

namespace krantovar {

std::string ScoreServerLink::ScoresPage() const { return ScoresPageUrl(server_.Address); }

uint64_t ScoreServerLink::StartRankedRace() {
  RaceRanked = false;
  RaceRunId.clear();
  if (!HasScoreServer()) return app_.RaceSeed();
  std::optional<score_protocol::RunTicket> ticket = Ranked.TakeTicket(app_);
  RaceRanked = app_.GetTape().Reading(platform::TapeReading::Ticket, ticket ? 1 : 0) != 0;
  if (ticket) RaceRunId = ticket->runId;
  app_.GetTrace().Line(RaceRanked ? "score server: ranked race" : "score server: unranked race");
  return app_.RaceSeed(ticket ? std::optional<uint64_t>(ticket->seed) : std::nullopt);
}

void ScoreServerLink::EndRankedRace() {
  if (RaceRanked) Ranked.EndRace(app_, server_, RaceRunId);
}

void ScoreServerLink::SubmitScore(int32_t score) {
  if (!HasScoreServer()) {
    // Nothing to ask: the player hears at once that the score stays here.
    notes_.Show("Can't connect to server!");
    return;
  }
  // A ranked race's run goes to the server, which plays it before the score counts.
  if (RaceRanked) {
    Run run = lastRun_;
    run.name = typing_.NameTyped;
    run.country = typing_.CountryTyped;
    Ranked.Submit(app_, server_, RaceRunId, EncodeRun(run), typing_.NameTyped,
                  typing_.CountryTyped);
    return;
  }
  Exchange.Start(app_, server_, typing_.NameTyped, score, typing_.CountryTyped);
}

std::optional<Run> ScoreServerLink::PollRuns(bool keepTicket, bool wantsBestRun) {
  if (keepTicket && HasScoreServer()) Ranked.KeepTicketReady(app_, server_);
  if (const std::optional<ServerVerdict> verdict = Ranked.Poll(app_)) {
    if (!Ranked.Detail().empty())
      std::fprintf(stderr, "krantovar: score server: %s\n", Ranked.Detail().c_str());
    app_.GetTrace().Line("score server: run verdict " + std::to_string(EncodeVerdict(*verdict)));
    notes_.Show(VerdictText(*verdict));
  }
  if (std::optional<BestRunResult> best = BestRun.Poll(app_)) {
    app_.GetTrace().Line("score server: best run " + std::to_string(uint64_t(best->outcome)));
    // Watched only where it was asked for: a player who has gone on reads a note.
    if (best->run && wantsBestRun) return std::move(*best->run);
    if (!best->run) notes_.Show(BestRunNote(*best));
  }
  return std::nullopt;
}

void ScoreServerLink::PollExchange() {
  const ExchangeOutcome outcome = Exchange.Poll(app_);
  if (outcome == ExchangeOutcome::None) return;
  // The trace names the outcome only, so that a replay, which has no details, traces alike.
  if (!Exchange.Detail().empty())
    std::fprintf(stderr, "krantovar: score server: %s\n", Exchange.Detail().c_str());
  auto& trace = app_.GetTrace();
  switch (outcome) {
    case ExchangeOutcome::Sent: trace.Line("score server: score sent"); break;
    case ExchangeOutcome::NotSent:
      trace.Line("score server: score not sent");
      notes_.Show("The score server did not take the score. It stays in your table here.");
      break;
    default:
      trace.Line("score server: cannot connect");
      notes_.Show("Can't connect to server!");
      break;
  }
}

void ScoreServerLink::ViewScoresOnline() {
  if (!HasScoreServer()) {
    notes_.Show("No score server is set. See \"Score server\" in the README.");
    return;
  }
  web_.Open(ScoresPage());
}

}  // namespace krantovar
