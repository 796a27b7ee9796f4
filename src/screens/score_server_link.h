// The game's side of the score server: whether one is set, the scores sent, the ranked race's
// ticket, end and run, the online table's best run to watch and its page in the browser.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "persist/score_protocol.h"
#include "platform/application.h"
#include "race/run_file.h"
#include "screens/best_online_run.h"
#include "screens/field_typing.h"
#include "screens/note.h"
#include "screens/ranked_runs.h"
#include "screens/score_exchange.h"
#include "screens/web_pages.h"

namespace krantovar {

class ScoreServerLink {
 public:
  // `server`: the address, key and limits, as set at the time of each request; `notes` tell the
  // player what failed; `typing` holds the name and country a score is sent under; `lastRun`
  // is the run of the race in play or the last one played.
  ScoreServerLink(platform::Application& app, const ScoreServerSettings& server, Note& notes,
                  WebPages& web, const FieldTyping& typing, const Run& lastRun)
      : app_(app), server_(server), notes_(notes), web_(web), typing_(typing), lastRun_(lastRun) {}
  ScoreServerLink(const ScoreServerLink&) = delete;
  ScoreServerLink& operator=(const ScoreServerLink&) = delete;

  // A usable score server address is set: without one the game makes no request.
  bool HasScoreServer() const { return ScoreServerSet(server_); }
  // The score server's page of scores, for the browser ("" without a server).
  std::string ScoresPage() const;
  // VIEW ONLINE: the scores page in the browser, or a message saying no server is set.
  void ViewScoresOnline();

  // Starts sending `score`, just entered under the name and country typed, to the score server,
  // off the game thread; the frame tick takes the outcome when it comes. Only a failed version
  // request is reported to the player.
  void SubmitScore(int32_t score);
  ScoreExchange Exchange;
  // Tickets, ends, runs sent and their verdicts, with a score server set.
  RankedRuns Ranked;
  // The online table's best run, fetched to watch from the high-score table.
  BestOnlineRun BestRun;
  void FetchBestRun() { BestRun.Fetch(app_, server_); }

  // The race in play (or the last one) raced with a ticket: `RaceRunId` names it ("" when
  // replaying a recording, which sends nothing).
  bool RaceRanked = false;
  std::string RaceRunId;
  // A race starts: its ticket, if it has one (recorded), and the seed to race with.
  uint64_t StartRankedRace();
  // The race has ended: the server hears so at once, before the name entry.
  void EndRankedRace();

  // Once per frame, first: a verdict on a run sent and the best run fetched, told to the player
  // and the trace. `keepTicket`: a race may be started soon, so a fresh ticket is kept ready.
  // Returns the best run fetched when it came and `wantsBestRun` (where it was asked for).
  std::optional<Run> PollRuns(bool keepTicket, bool wantsBestRun);
  // Then the outcome of a score sent, told to the player and the trace.
  void PollExchange();

 private:
  platform::Application& app_;
  const ScoreServerSettings& server_;
  Note& notes_;
  WebPages& web_;
  const FieldTyping& typing_;
  const Run& lastRun_;
};

}  // namespace krantovar
