/*
 * Carries the score server's side of a race: a run ticket fetched ahead, the notice that the race
 * ended, and sending the run and then polling for its verdict. Each exchange runs as a worker job
 * that writes into an answer or flag held by shared_ptr, so it stays valid whatever the game
 * thread resets. EndRace must come before Submit for the submission to wait on that race's end.
 * Verdicts pass through the tape as one encoded number, so a replay needs no network.
 */
#include "screens/ranked_runs.h"

#include <chrono>
#include <thread>

#include "platform/http.h"
#include "platform/tape.h"
#include "race/run_file.h"
#include "race_logic.h"
#include "screens/server_http.h"
#include "version.h"

namespace krantovar {

namespace sp = score_protocol;

namespace {

// The `code=` of a refusal answer (Other when there is none).
sp::RefusalCode AnswerCode(const std::string& body) {
  // A body that cannot be read as an answer gives Other; otherwise the code field's text decides.
  const std::optional<sp::AnswerFields> fields = sp::ReadAnswer(body);
  if (!fields) return sp::RefusalCode::Other;
  return sp::RefusalCodeOf(sp::FieldValue(*fields, sp::kCodeField).value_or(""));
}

// Sends the run and asks for its verdict until it comes (blocking; on a worker).
ServerVerdict SendRun(const ScoreServerSettings& server, const std::string& runId,
                      const std::string& runBytes, const std::string& name,
                      const std::string& country, const std::atomic<bool>& ended,
                      std::string& detail) {
  using Clock = std::chrono::steady_clock;
  // The clock starts before the wait for the end, so kVerdictWaitMs covers that wait too: if the
  // end took 5000 ms, the verdict is polled for at most 25000 ms more.
  const auto start = Clock::now();
  const auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };
  // The end goes first: the server takes no run whose race has not ended.
  while (!ended && elapsedMs() < server.TotalTimeoutMs)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  platform::HttpSession http(ScoreServerHttpOptions(server));
  const auto sent =
      http.Post(RunSubmitUrl(server.Address, runId, name, country), runBytes, kRunMimeType);
  // Status 0 means no HTTP answer came, so it counts as unreachable; any status from the server is
  // a refusal whose kind comes from its body's code.
  if (!sent.Ok) {
    detail = "run not taken: " + sent.Error;
    if (sent.Status == 0) return {RunOutcome::CannotReach};
    return {RunOutcome::Refused, RefusalOf(AnswerCode(sent.Body))};
  }
  // A failed or unreadable poll ends at once as CannotReach; only a pending state sleeps and asks
  // again.
  while (elapsedMs() < kVerdictWaitMs) {
    const auto asked = http.Get(RunStatusUrl(server.Address, runId));
    if (!asked.Ok) {
      detail = "verdict request failed: " + asked.Error;
      return {RunOutcome::CannotReach};
    }
    const std::optional<sp::RunStatus> status = sp::ReadRunStatus(asked.Body);
    if (!status) {
      detail = "verdict not understood";
      return {RunOutcome::CannotReach};
    }
    if (status->state == sp::RunStatus::State::Verified)
      return {RunOutcome::Verified, RefusalKind::Other, status->rank};
    if (status->state == sp::RunStatus::State::Refused) {
      detail = "run refused: " + status->reason;
      return {RunOutcome::Refused, RefusalOf(status->code)};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kVerdictPollMs));
  }
  return {RunOutcome::StillQueued};
}

}  // namespace

uint64_t EncodeVerdict(const ServerVerdict& verdict) {
  // Each outcome packs only its own detail: Verified with rank 7 gives 1 | 7<<8 = 1793, Refused
  // for Ticket gives 2 | 6<<8 = 1538, and any other outcome has 0 above the low byte.
  const uint64_t detail = verdict.outcome == RunOutcome::Verified  ? uint64_t(verdict.rank)
                          : verdict.outcome == RunOutcome::Refused ? uint64_t(verdict.why)
                                                                   : 0;
  return uint64_t(verdict.outcome) | (detail << 8);
}

ServerVerdict DecodeVerdict(uint64_t value) {
  ServerVerdict v;
  // 1793 splits into outcome 1 and detail 7; None, being 0, falls outside the accepted range and
  // decodes as CannotReach.
  const uint64_t outcome = value & 0xFF, detail = value >> 8;
  // A recording edited by hand may hold anything: what is not known could not reach.
  v.outcome =
      outcome >= uint64_t(RunOutcome::Verified) && outcome <= uint64_t(RunOutcome::StillQueued)
          ? RunOutcome(outcome)
          : RunOutcome::CannotReach;
  if (v.outcome == RunOutcome::Verified) v.rank = int64_t(detail & 0xFFFFFFFF);
  if (v.outcome == RunOutcome::Refused)
    v.why = detail <= uint64_t(RefusalKind::Ticket) ? RefusalKind(detail) : RefusalKind::Other;
  return v;
}

RefusalKind RefusalOf(sp::RefusalCode code) {
  switch (code) {
    case sp::RefusalCode::Logic: return RefusalKind::Logic;
    case sp::RefusalCode::Seed: return RefusalKind::Seed;
    case sp::RefusalCode::Time: return RefusalKind::Time;
    case sp::RefusalCode::Claims: return RefusalKind::Claims;
    case sp::RefusalCode::NotARun: return RefusalKind::NotARun;
    case sp::RefusalCode::Ticket: return RefusalKind::Ticket;
    case sp::RefusalCode::Other: break;
  }
  return RefusalKind::Other;
}

std::string VerdictText(const ServerVerdict& verdict) {
  switch (verdict.outcome) {
    case RunOutcome::Verified:
      return "Score verified: rank " + std::to_string(verdict.rank) + " in the online table.";
    case RunOutcome::Refused: {
      // Indexed by RefusalKind's value, so the seven entries must stay in the enum's order;
      // DecodeVerdict and RefusalOf keep why within them.
      static constexpr const char* kWhy[] = {
          "the server would not count it",
          "this version's races are not ranked by that server",
          "the race was not played with its ticket's seed",
          "its play time does not fit the time the server saw",
          "playing it again does not reach its score",
          "the run file is damaged or too large",
          "its ticket was not the server's, or was used before",
      };
      return std::string("Score refused: ") + kWhy[size_t(verdict.why)] +
             ". It stays in your table here.";
    }
    case RunOutcome::Unranked:
      return "This race was not ranked: the score server gave it no ticket. The score stays in "
             "your table here.";
    case RunOutcome::StillQueued:
      return "The score server has the run but has not checked it yet. See the online table "
             "later.";
    default: return "Can't reach the score server. The score stays in your table here.";
  }
}

void RankedRuns::KeepTicketReady(platform::Application& app, const ScoreServerSettings& server) {
  if (app.GetTape().Replaying()) return;  // a recording has its tickets
  TakeTicketAnswer(app);
  // While a request is on its way, or once the server has refused this version, nothing new is
  // asked.
  if (ticketJob_.Started() || logicRefused_) return;
  const uint32_t now = app.GetClock().Milliseconds();
  // Unsigned subtraction stays right across the clock's wrap.
  if (ticket_ && now - ticketAtMs_ < uint32_t(sp::kTicketFreshMs)) return;
  // A failed request waits kTicketRetryMs before the next; the first, with asked_ false, goes out
  // at once.
  if (!ticket_ && asked_ && now - lastAskMs_ < kTicketRetryMs) return;
  // A stale ticket is dropped so TakeTicket cannot hand it out while its successor is on the way.
  ticket_.reset();
  asked_ = true;
  lastAskMs_ = now;
  auto answer = std::make_shared<TicketAnswer>();
  ticketAnswer_ = answer;
  ticketJob_ = app.GetWorkers().Start([answer, server] {
    platform::HttpSession http(ScoreServerHttpOptions(server));
    const auto got =
        http.Post(TicketUrl(server.Address), sp::TicketRequestBody(kLogicHash, kVersion),
                  "application/x-www-form-urlencoded");
    // Only a 403 whose code is Logic marks the version refused; any other failure leaves no
    // ticket, and asking resumes later.
    if (got.Ok)
      answer->ticket = sp::ReadTicketAnswer(got.Body);
    else if (got.Status == 403)
      answer->logicRefused = RefusalOf(AnswerCode(got.Body)) == RefusalKind::Logic;
  });
}

void RankedRuns::TakeTicketAnswer(platform::Application& app) {
  // Clearing the job lets KeepTicketReady ask again; the ticket's age counts from this pass, not
  // the server's reply.
  if (!ticketJob_.Started() || !ticketJob_.Ready()) return;
  ticket_ = ticketAnswer_->ticket;
  ticketAtMs_ = app.GetClock().Milliseconds();
  logicRefused_ = ticketAnswer_->logicRefused;
  ticketJob_ = {};
  ticketAnswer_.reset();
}

std::optional<sp::RunTicket> RankedRuns::TakeTicket(platform::Application& app) {
  // Waits in 5 ms steps up to kTicketWaitMs, and not when the workers are held.
  if (ticketJob_.Started() && !app.GetWorkers().Held()) {
    // On its way: a moment's wait, no more.
    for (uint32_t waited = 0; !ticketJob_.Finished() && waited < kTicketWaitMs; waited += 5)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  TakeTicketAnswer(app);
  if (ticket_ && app.GetClock().Milliseconds() - ticketAtMs_ >= uint32_t(sp::kTicketFreshMs))
    ticket_.reset();
  // A moved-from optional stays engaged, so the reset is what makes each ticket taken once.
  std::optional<sp::RunTicket> taken = std::move(ticket_);
  ticket_.reset();
  return taken;
}

void RankedRuns::EndRace(platform::Application& app, const ScoreServerSettings& server,
                         const std::string& runId) {
  // A fresh flag per race, so a submission waits on this race's end and not an earlier one's.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  ended_ = ended;
  if (app.GetTape().Replaying()) return;
  // Nobody waits for this job but the submission, which waits on `ended`.
  app.GetWorkers().Start([ended, server, runId] {
    platform::HttpSession http(ScoreServerHttpOptions(server));
    http.Post(RunEndUrl(server.Address, runId), "", "application/x-www-form-urlencoded");
    *ended = true;
  });
}

void RankedRuns::Submit(platform::Application& app, const ScoreServerSettings& server,
                        const std::string& runId, std::string runBytes, const std::string& name,
                        const std::string& country) {
  // Set even when replaying, so Poll still takes the recorded verdict from the tape.
  submitting_ = true;
  verdictJob_ = {};
  verdictAnswer_.reset();
  if (app.GetTape().Replaying()) return;  // the recording has the verdict
  auto answer = std::make_shared<VerdictAnswer>();
  verdictAnswer_ = answer;
  // Without an EndRace the flag starts true, so SendRun does not wait.
  auto ended = ended_ ? ended_ : std::make_shared<std::atomic<bool>>(true);
  verdictJob_ = app.GetWorkers().Start(
      [answer, ended, server, runId, bytes = std::move(runBytes), name, country] {
        answer->verdict = SendRun(server, runId, bytes, name, country, *ended, answer->detail);
      });
}

std::optional<ServerVerdict> RankedRuns::Poll(platform::Application& app) {
  if (!submitting_) return std::nullopt;
  std::optional<uint64_t> live;
  // The live verdict is offered only once the job is ready, encoded for the tape; Arrival's answer
  // decides whether a verdict arrives this pass.
  if (verdictJob_.Started() && verdictJob_.Ready()) live = EncodeVerdict(verdictAnswer_->verdict);
  const auto arrived = app.GetTape().Arrival(platform::TapeReading::Verdict, live);
  if (!arrived) return std::nullopt;
  submitting_ = false;
  detail_ = verdictAnswer_ ? verdictAnswer_->detail : std::string();
  verdictJob_ = {};
  verdictAnswer_.reset();
  return DecodeVerdict(*arrived);
}

}  // namespace krantovar
