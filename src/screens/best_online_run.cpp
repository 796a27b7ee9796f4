/*
 * Fetches the score server's best run on a worker thread and hands its outcome to the game thread
 * through the tape. Fetch starts a job that fills a shared Answer. Poll turns a finished answer
 * into an outcome and passes it through the tape's arrival, so a replay gets the recorded outcome.
 * Poll then passes the run's bytes through the tape and decodes them into a BestRunResult. Poll
 * gives nothing until a Fetch has been made; it reports once and then clears the job.
 */
#include "screens/best_online_run.h"

#include <cstring>

#include "platform/http.h"
#include "platform/tape.h"
#include "race_logic.h"
#include "screens/server_http.h"

namespace krantovar {

namespace {

// The run's bytes through the tape: written down while recording, read back while replaying,
// so that a replay watches what the live game watched.
std::string TapedBytes(platform::Tape& tape, const std::string& live) {
  // The size is put on the tape first and capped at kMaxRunBytes, so a recording cannot ask for a
  // larger buffer than a live fetch may bring.
  const uint64_t size =
      std::min<uint64_t>(tape.Reading(platform::TapeReading::RunBytes, live.size()), kMaxRunBytes);
  std::string bytes(size, '\0');
  // The bytes go through the tape eight at a time: a 20-byte run takes readings of 8, 8 and 4
  // bytes, and the last word's upper bytes stay zero.
  for (uint64_t at = 0; at < size; at += 8) {
    uint64_t word = 0;
    const size_t n = std::min<uint64_t>(8, size - at);
    // While replaying, live may be shorter than the size on the tape; the bytes past its end start
    // at zero and the tape supplies them.
    if (at < live.size()) std::memcpy(&word, live.data() + at, std::min(n, live.size() - at));
    word = tape.Reading(platform::TapeReading::RunBytes, word);
    std::memcpy(bytes.data() + at, &word, n);
  }
  return bytes;
}

BestRunResult ResultOf(BestRunOutcome outcome, const std::string& bytes) {
  BestRunResult result{outcome};
  // Only a fetched answer has bytes to decode; every other outcome is passed on as it is.
  if (outcome != BestRunOutcome::Fetched) return result;
  RunReading reading = DecodeRun(bytes);
  if (!reading.run) return {BestRunOutcome::Damaged};
  // A run made under another logic hash is refused, and its game version is kept for BestRunNote.
  if (reading.run->logicHash != kLogicHash)
    return {BestRunOutcome::OtherLogic, std::nullopt, reading.run->gameVersion};
  result.run = std::move(reading.run);
  return result;
}

}  // namespace

std::string BestRunNote(const BestRunResult& result) {
  switch (result.outcome) {
    case BestRunOutcome::NoneYet: return "The online table has no verified run yet.";
    case BestRunOutcome::Damaged: return "The score server's best run cannot be read.";
    case BestRunOutcome::OtherLogic:
      return "The best online run was recorded by Krantovar " + result.gameVersion +
             ", whose races play differently: this version cannot show it.";
    case BestRunOutcome::Fetched: return {};
    // CannotReach and any value outside the enum land here.
    default: return "Can't reach the score server.";
  }
}

void BestOnlineRun::Fetch(platform::Application& app, const ScoreServerSettings& server) {
  if (fetching_) return;
  fetching_ = true;
  job_ = {};
  answer_.reset();
  // No request is made while replaying; Poll takes the outcome and the bytes from the recording,
  // and answer_ stays empty.
  if (app.GetTape().Replaying()) return;  // the recording has the run
  auto answer = std::make_shared<Answer>();
  answer_ = answer;
  // The lambda holds its own shared pointer to the Answer, so the Answer stays alive for the
  // worker whatever happens to answer_.
  job_ = app.GetWorkers().Start([answer, server] {
    platform::HttpClient::Options options = ScoreServerHttpOptions(server);
    options.MaxBodyBytes = kMaxRunBytes;  // a run file, not a short answer
    platform::HttpSession http(options);
    const auto got = http.Get(BestRunUrl(server.Address));
    // Any HTTP status counts as reaching the server, even a failing one; a status of 0 without Ok
    // means no answer came back.
    answer->reached = got.Ok || got.Status != 0;
    answer->status = got.Ok ? 200 : got.Status;
    if (got.Ok) answer->body = got.Body;
  });
}

std::optional<BestRunResult> BestOnlineRun::Poll(platform::Application& app) {
  if (!fetching_) return std::nullopt;
  std::optional<uint64_t> live;
  // live stays empty until the job has finished, and always stays empty while replaying, because
  // no job was started.
  if (job_.Started() && job_.Ready()) {
    const Answer& a = *answer_;
    // 404 means the table has no verified run, 200 means a run arrived, and any other status
    // counts as not reached.
    live = uint64_t(!a.reached        ? BestRunOutcome::CannotReach
                    : a.status == 404 ? BestRunOutcome::NoneYet
                    : a.status == 200 ? BestRunOutcome::Fetched
                                      : BestRunOutcome::CannotReach);
  }
  platform::Tape& tape = app.GetTape();
  const auto arrived = tape.Arrival(platform::TapeReading::BestRun, live);
  // Nothing arrived in this pass: fetching_ stays true, so the next Poll asks again.
  if (!arrived) return std::nullopt;
  fetching_ = false;
  // A recording edited by hand may hold anything: what is not known did not reach.
  const auto outcome = *arrived <= uint64_t(BestRunOutcome::Fetched) ? BestRunOutcome(*arrived)
                                                                     : BestRunOutcome::CannotReach;
  std::string bytes;
  // answer_ is empty while replaying, so the live bytes are "" and every byte comes from the tape.
  if (outcome == BestRunOutcome::Fetched) bytes = TapedBytes(tape, answer_ ? answer_->body : "");
  job_ = {};
  answer_.reset();
  return ResultOf(outcome, bytes);
}

}  // namespace krantovar
