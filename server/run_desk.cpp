// The score service's ranked runs: tickets, ends, submissions, the verdicts and the workers
// that check queued runs in a verifier child.
#include <algorithm>

#include "persist/score_protocol.h"
#include "race/run_file.h"
#include "server/query.h"
#include "server/score_service.h"
#include "server/verifier_report.h"

namespace krantovar::scores {

namespace {

using namespace score_protocol;

// Converts the clock's wall time to milliseconds since its epoch, computed the same way
// RunTickets::Issue computes issuedMs, so differences against a ticket's time are plain
// milliseconds.
std::int64_t NowMs(const Clock& clock) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock.Wall().time_since_epoch())
      .count();
}

// Wraps protocol fields as the body of an answer with the given status, and keeps a separate note
// beside it. For example, the ticket answer's note reads "ticket: issued for " plus the game
// version.
Answer Fields(int status, const AnswerFields& fields, std::string note) {
  Answer a;
  a.status = status;
  a.body = AnswerText(fields);
  a.note = std::move(note);
  return a;
}

// Every refusal names its kind for the game (`code=`) beside the words for people.
Answer RunError(int status, std::string_view error, RefusalCode code, const std::string& reason,
                const std::string& what) {
  // The body always holds three fields: the error word, the refusal code's word and the reason.
  // The note joins `what` and the reason, so RunError(405, ..., "method not allowed here", "run")
  // notes "run: method not allowed here".
  return Fields(status,
                {{std::string(kErrorField), std::string(error)},
                 {std::string(kCodeField), std::string(RefusalCodeWord(code))},
                 {std::string(kReasonField), reason}},
                what + ": " + reason);
}

// The longest a race can last, from its ticket to its end: the longest run a run file holds,
// the wait on the menus that a fresh ticket allows, and the network's share.
constexpr std::int64_t kMaxRunMs = std::int64_t{kMaxRunTicks} * platform::kFrameIntervalMs;
// The percentage share is multiplied before it is divided, so it does not round to zero. For
// example, a 600000 ms longest run with a 10 percent tolerance adds 60000 ms on top of the fixed
// network tolerance and the ticket's freshness.
constexpr std::int64_t kEndWithinMs =
    kMaxRunMs + kTicketFreshMs + kNetworkToleranceMs + kMaxRunMs * kNetworkTolerancePercent / 100;

// A plain word or version for the log and the table: printable ASCII, at most 32 bytes.
bool PlainText(std::string_view text, std::size_t limit) {
  // The length check comes first, so an over-long text fails without being scanned. Callers pass
  // the limit: 128 for the logic and 32 for the version. Any control byte, DEL or non-ASCII byte
  // fails, and an empty text passes.
  if (text.size() > limit) return false;
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  return true;
}

// How often an idle worker of a shared queue looks for runs sent to other processes (runs
// sent to its own process wake it at once).
constexpr std::chrono::milliseconds kSharedQueuePoll{1000};

// How long a worker holds a run it claimed from a shared queue: every verifier a run may need
// at its longest, and a margin. A run whose worker died is checked again after this.
std::int64_t ClaimLeaseMs(const ChildLimits& limits) {
  // This is twice the child's wall-time limit because Check may play the run twice: once by the
  // first verifier and once more by the verifier of the run's own logic. One minute is added on
  // top. For example, a 30 s limit gives a 120000 ms lease.
  return 2 * std::chrono::duration_cast<std::chrono::milliseconds>(limits.wallTime).count() +
         60'000;
}

}  // namespace

// With a shared queue, the count comes from the store and so covers every process. Otherwise it is
// the local queue plus the runs a worker is checking right now, both read under queueMutex_.
std::size_t ScoreService::RunsWaiting() {
  if (store_.SharesRunQueue()) return store_.QueuedRunCount();
  const std::lock_guard lock(queueMutex_);
  return queue_.size() + checking_;
}

// Routes every runs request. A bare kRunsPath takes a ticket, kBestRunPath serves the best
// verified run, and any other path names a run id with an optional suffix.
Answer ScoreService::Runs(const ServiceRequest& request, std::string_view path,
                          std::string_view query) {
  const bool post = request.method == "POST";
  const bool get = request.method == "GET" || request.method == "HEAD";
  if (path == kRunsPath) {
    // Only POST may take a ticket; GET, HEAD and other methods get 405.
    if (!post)
      return RunError(405, kErrorBadRequest, RefusalCode::Other, "a ticket is taken with POST",
                      "ticket");
    return Ticket(request);
  }
  if (path == kBestRunPath) {
    if (!get)
      return RunError(405, kErrorBadRequest, RefusalCode::Other, "method not allowed here",
                      "best run");
    if (!query.empty())
      return RunError(400, kErrorBadRequest, RefusalCode::Other, "no query expected", "best run");
    // The run served is the first entry of store_.Best(1, false). A table that is empty, or whose
    // first entry has no run id, answers 404.
    const std::vector<StoredScore> best = store_.Best(1, false);
    if (best.empty() || best[0].details.runId.empty())
      return RunError(404, kErrorUnknownRun, RefusalCode::Other, "no verified run in the table yet",
                      "best run");
    return RunFile(best[0].details.runId);
  }
  // Skips kRunsPath and the one character after it, so the caller must only pass paths that extend
  // kRunsPath by at least that character.
  std::string_view rest = path.substr(kRunsPath.size() + 1);
  // The suffix decides the kind: an end suffix means End and a run-file suffix means File. A POST
  // with no suffix is a submission, and anything else asks for the run's status.
  enum class Kind { Status, File, End, Submit } kind = Kind::Status;
  if (rest.ends_with(kEndSuffix)) {
    rest.remove_suffix(kEndSuffix.size());
    kind = Kind::End;
  } else if (rest.ends_with(kRunFileSuffix)) {
    rest.remove_suffix(kRunFileSuffix.size());
    kind = Kind::File;
  } else if (post) {
    kind = Kind::Submit;
  }
  // The id is validated only after the suffix is removed, so "ID" plus the end suffix is checked
  // as "ID".
  if (!IsRunId(rest))
    return RunError(404, kErrorUnknownRun, RefusalCode::Ticket, "no such run", "run");
  const std::string id(rest);
  // End and Submit need POST, while Status and File need GET or HEAD. For example, GET on an end
  // path makes the left side true, and PUT on a status path fails the second test; both get 405.
  if ((kind == Kind::End || kind == Kind::Submit) != post || (!post && !get))
    return RunError(405, kErrorBadRequest, RefusalCode::Other, "method not allowed here", "run");
  // Only a submission carries name and country in its query; every other kind refuses any query.
  if (kind != Kind::Submit && !query.empty())
    return RunError(400, kErrorBadRequest, RefusalCode::Other, "no query expected", "run");
  if (kind == Kind::Status) return RunState(id);
  if (kind == Kind::File) return RunFile(id);
  // Only End and Submit need the ticket. Read checks the id's signature, so an id this server
  // never signed is refused here with 404.
  const auto ticket = tickets_.Read(id);
  if (!ticket)
    return RunError(404, kErrorUnknownRun, RefusalCode::Ticket, "not a ticket of this server",
                    "run");
  if (kind == Kind::End) {
    if (!request.body.empty())
      return RunError(400, kErrorBadRequest, RefusalCode::Other, "the end has no body", "end");
    return EndRun(*ticket);
  }
  return SubmitRun(*ticket, request, query);
}

Answer ScoreService::Ticket(const ServiceRequest& request) {
  // Rate limiting runs before any parsing, so a flood costs only the limiter's count. The limiter
  // counts by RateKey, so IPv6 clients are counted per /64.
  if (!ticketLimit_.Allow(request.address))
    return RunError(429, kErrorBusy, RefusalCode::Other,
                    "too many tickets from this address; wait a minute", "ticket");
  const auto form = ParseQuery(request.body);
  // The form must hold no names other than logic and version. Both must then be present and plain
  // text: the logic up to 128 bytes and the version up to 32.
  if (!form || !OnlyNames(*form, {kLogicField, kGameVersionField}))
    return RunError(400, kErrorBadRequest, RefusalCode::Other, "expected logic=...&version=...",
                    "ticket");
  const auto logic = Value(*form, kLogicField);
  const auto version = Value(*form, kGameVersionField);
  if (!logic || !version || !PlainText(*logic, 128) || !PlainText(*version, 32))
    return RunError(400, kErrorBadRequest, RefusalCode::Other, "expected logic=...&version=...",
                    "ticket");
  // A ticket is granted when any configured verifier has exactly this logic. The version only
  // appears in the note.
  const bool accepted = std::any_of(settings_.verifiers.begin(), settings_.verifiers.end(),
                                    [&](const Verifier& v) { return v.logic == *logic; });
  if (!accepted)
    return RunError(403, kErrorUnranked, RefusalCode::Logic,
                    "this server does not rank games of this version; the race stays unranked",
                    "ticket " + *version);
  // Issuing stores nothing. The id, seed and time all come from the ticket signer, so an unused
  // ticket leaves no trace.
  const RunTicketInfo t = tickets_.Issue();
  return Fields(200,
                {{std::string(kRunField), t.id},
                 {std::string(kSeedField), std::to_string(t.seed)},
                 {std::string(kTimeField), std::to_string(t.issuedMs)}},
                "ticket: issued for " + *version);
}

Answer ScoreService::EndRun(const RunTicketInfo& ticket) {
  const std::int64_t now = NowMs(clock_);
  // A current time earlier than the issue time, or later than kEndWithinMs after it, closes the
  // window. After that, only an end stored earlier can be reported.
  if (now < ticket.issuedMs || now - ticket.issuedMs > kEndWithinMs) {
    // A ticket from the future or older than the longest race: only the end stored before
    // still stands.
    const auto stored = store_.FindRun(ticket.id);
    if (!stored)
      return RunError(403, kErrorUnknownRun, RefusalCode::Ticket, "the ticket has expired", "end");
    return Fields(200, {{std::string(kEndedField), std::to_string(stored->endedMs)}}, "end: again");
  }
  // The store answers with the end time that stands for this run. The note says "stored" only when
  // that time equals `now`; otherwise an earlier end was kept and is returned again.
  const std::int64_t ended = store_.EndRun(ticket.id, ticket.issuedMs, ticket.seed, now);
  return Fields(200, {{std::string(kEndedField), std::to_string(ended)}},
                ended == now ? "end: stored" : "end: again");
}

Answer ScoreService::SubmitRun(const RunTicketInfo& ticket, const ServiceRequest& request,
                               std::string_view rawQuery) {
  // The checks run from cheapest to costliest: the limiter, then the query, name and country, then
  // content type and size, and only then the store lookups and the queue.
  if (!submitLimit_.Allow(request.address))
    return RunError(429, kErrorBusy, RefusalCode::Other, "too many submissions from this address",
                    "submission");
  const auto query = ParseQuery(rawQuery);
  if (!query || !OnlyNames(*query, {kNameParam, kCountryParam}))
    return RunError(400, kErrorBadRequest, RefusalCode::Other, "expected name=...&country=...",
                    "submission");
  const std::string name = Value(*query, kNameParam).value_or("");
  const std::string country = Value(*query, kCountryParam).value_or("");
  if (name.empty() || name.size() > kMaxRunTextBytes || country.size() > kMaxRunTextBytes)
    return RunError(400, kErrorBadRequest, RefusalCode::Other,
                    "a name of 1 to 64 bytes, a country of up to 64", "submission");
  // Parameters after ';' are dropped before comparing the type, so "type; charset=x" compares as
  // "type". With no ';', find gives npos and substr keeps the whole string.
  if (request.contentType.substr(0, request.contentType.find(';')) != kRunMimeType)
    return RunError(415, kErrorBadRequest, RefusalCode::NotARun,
                    std::string("a run is sent as ") + kRunMimeType, "submission");
  if (request.body.empty() || request.body.size() > kMaxRunBytes)
    return RunError(413, kErrorBadRequest, RefusalCode::NotARun,
                    "a run is 1 to " + std::to_string(kMaxRunBytes) + " bytes", "submission");
  // A submission needs a stored end. A run whose state is past Ended already has its body, so a
  // second upload is answered 409 "used".
  const auto stored = store_.FindRun(ticket.id);
  if (!stored)
    return RunError(409, "not-ended", RefusalCode::Ticket,
                    "the race was not ended with this server", "submission");
  if (stored->state != StoredRun::State::Ended)
    return RunError(409, "used", RefusalCode::Ticket, "this ticket already has its run",
                    "submission");
  // The submit window counts from the stored end time, not from the ticket's issue time.
  if (NowMs(clock_) - stored->endedMs > kSubmitWindowMs)
    return RunError(403, "expired", RefusalCode::Time, "sent too long after the race ended",
                    "submission");
  const bool shared = store_.SharesRunQueue();
  // With a shared queue, the waiting count comes from the store. Otherwise it is only the local
  // queue, without the runs being checked, unlike RunsWaiting.
  const std::size_t waiting = shared ? store_.QueuedRunCount() : [&] {
    const std::lock_guard lock(queueMutex_);
    return queue_.size();
  }();
  if (waiting >= settings_.maxQueuedRuns)
    return RunError(503, kErrorBusy, RefusalCode::Other,
                    "too many runs waiting to be checked; send it later", "submission");
  // A false answer from QueueRun is treated as the ticket already having its run.
  if (!store_.QueueRun(ticket.id, NowMs(clock_), name, country, std::string(request.body)))
    return RunError(409, "used", RefusalCode::Ticket, "this ticket already has its run",
                    "submission");
  {
    // A shared queue only records that a run arrived, so that a WorkShared worker wakes before its
    // poll. A local queue gets the id itself, which a Work worker pops.
    const std::lock_guard lock(queueMutex_);
    if (shared)
      ++sharedArrivals_;
    else
      queue_.push_back(ticket.id);
  }
  queueChanged_.notify_one();
  // 202 means the run was accepted but not yet judged. The note shows only the id's first 12
  // characters.
  return Fields(202, {{std::string(kStatusField), std::string(kStatusReceived)}},
                "submission: queued " + ticket.id.substr(0, 12));
}

Answer ScoreService::RunState(const std::string& id) {
  const auto run = store_.FindRun(id);
  if (!run)
    return RunError(404, kErrorUnknownRun, RefusalCode::Ticket, "no run was sent with this ticket",
                    "status");
  switch (run->state) {
    // A run that was ended but never sent answers exactly like an unknown run, so status reveals
    // nothing about tickets without a submission.
    case StoredRun::State::Ended:
      return RunError(404, kErrorUnknownRun, RefusalCode::Ticket,
                      "no run was sent with this ticket", "status");
    case StoredRun::State::Queued:
      return Fields(200, {{std::string(kStatusField), std::string(kStatusQueued)}}, "status");
    case StoredRun::State::Verified:
      return Fields(200,
                    {{std::string(kStatusField), std::string(kStatusVerified)},
                     {std::string(kScoreField), std::to_string(run->score)},
                     {std::string(kLevelField), std::to_string(run->level)},
                     {std::string(kDistanceField), std::to_string(run->distance)},
                     {std::string(kRankField), std::to_string(run->rank)}},
                    "status");
    case StoredRun::State::Refused:
      return Fields(200,
                    {{std::string(kStatusField), std::string(kStatusRefused)},
                     {std::string(kCodeField), std::string(RefusalCodeWord(run->code))},
                     {std::string(kReasonField), run->reason}},
                    "status");
  }
  // Reached only by a state value outside the four cases of the switch.
  return RunError(404, kErrorUnknownRun, RefusalCode::Ticket, "no such run", "status");
}

Answer ScoreService::RunFile(const std::string& id) {
  const auto run = store_.FindRun(id);
  // Only verified runs are served. A queued or refused run, or one whose body the store cannot
  // return, answers the same 404.
  if (!run || run->state != StoredRun::State::Verified)
    return RunError(404, kErrorUnknownRun, RefusalCode::Other, "no verified run with this id",
                    "run file");
  const auto body = store_.RunBody(id);
  if (!body)
    return RunError(404, kErrorUnknownRun, RefusalCode::Other, "no verified run with this id",
                    "run file");
  Answer a;
  a.contentType = kRunMimeType;
  a.body = *body;
  // The download name is the id's first 12 characters with kRunExtension appended.
  a.headers = {{"Content-Disposition",
                "attachment; filename=\"krantovar-" + id.substr(0, 12) + kRunExtension + "\""}};
  a.note = "run file";
  return a;
}

// The worker loop for a local queue. It blocks until there is an id or the service is stopping,
// and stopping wins even when ids are still queued; those ids remain queued in the store.
void ScoreService::Work() {
  for (;;) {
    std::string id;
    {
      std::unique_lock lock(queueMutex_);
      queueChanged_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      id = std::move(queue_.front());
      queue_.pop_front();
      // While Check runs, the id is in neither queue_ nor the store's finished states. Counting it
      // in checking_ keeps RunsWaiting from missing it.
      ++checking_;
    }
    try {
      Check(id);
    } catch (const std::exception&) {
      // The run stays queued in the store and is checked again at the next start.
    }
    const std::lock_guard lock(queueMutex_);
    --checking_;
  }
}

// The worker loop for a queue shared through the store. It claims runs with a lease and falls back
// to polling every kSharedQueuePoll when nothing can be claimed.
void ScoreService::WorkShared() {
  const std::int64_t lease = ClaimLeaseMs(settings_.childLimits);
  for (;;) {
    {
      std::unique_lock lock(queueMutex_);
      if (stopping_) return;
      // Each pass uses up one arrival signal, so the counter falls as runs are taken and a burst
      // of submissions wakes the workers about once per run.
      if (sharedArrivals_ > 0) --sharedArrivals_;
    }
    std::optional<std::string> id;
    try {
      id = store_.ClaimRun(NowMs(clock_), lease);
    } catch (const std::exception&) {
      // The database is away for now: looked at again after a pause.
    }
    if (!id) {
      std::unique_lock lock(queueMutex_);
      // The wait ends early on stopping or on a new arrival in this process; runs from other
      // processes are found by the next timed retry.
      queueChanged_.wait_for(lock, kSharedQueuePoll,
                             [&] { return stopping_ || sharedArrivals_ > 0; });
      continue;
    }
    {
      const std::lock_guard lock(queueMutex_);
      ++checking_;
    }
    try {
      // A check stopped before its verdict goes back to the queue for another worker; a
      // failed store keeps the claim, and the run is taken again when its lease runs out.
      if (!Check(*id)) store_.ReleaseRun(*id);
    } catch (const std::exception&) {
    }
    const std::lock_guard lock(queueMutex_);
    --checking_;
  }
}

// Returns false only when a verifier child was cancelled. A missing run, a run no longer queued,
// or a run whose verdict was stored all return true, so WorkShared releases a claim only for a
// cancelled check.
bool ScoreService::Check(const std::string& id) {
  const auto run = store_.FindRun(id);
  const auto body = store_.RunBody(id);
  if (!run || !body || run->state != StoredRun::State::Queued) return true;
  // The first verifier reads the run's logic; a run of another accepted logic is played by its
  // own verifier.
  bool stopped = false;
  // Runs the verifier program as a child process, with the run body as its input, the configured
  // limits and the shared cancel flag. A child that did not exit with 0, or whose output is no
  // report, becomes a report holding only an error built from Describe.
  auto play = [&](const Verifier& v) {
    const ChildResult child = RunChild(v.program, {}, *body, settings_.childLimits, &cancelChecks_);
    stopped = stopped || child.cancelled;
    auto report =
        child.exited && child.exitCode == 0 ? ReadVerifierReport(child.output) : std::nullopt;
    if (!report) {
      report.emplace();
      report->error = "its check failed: " + child.Describe();
    }
    return *report;
  };
  VerifierReport report = play(settings_.verifiers.front());
  // The first report is kept when it was not read or names the first verifier's own logic. If
  // several verifiers share the named logic, the last one played decides.
  if (report.read && report.logic != settings_.verifiers.front().logic)
    for (const Verifier& v : settings_.verifiers)
      if (v.logic == report.logic) report = play(v);
  // The server is stopping: no verdict, the run stays queued.
  if (stopped) return false;
  std::vector<std::string> accepted;
  for (const Verifier& v : settings_.verifiers) accepted.push_back(v.logic);
  RunOutcome outcome;
  // RunRefusal judges the report against the ticket's issue time, end time and seed, and against
  // every logic this server accepts.
  const auto refusal = RunRefusal(report, {run->issuedMs, run->endedMs, run->seed}, accepted);
  outcome.verified = !refusal;
  if (refusal) {
    outcome.code = refusal->code;
    outcome.reason = refusal->reason;
  }
  // The score, level and distance are stored whether or not the run was refused. The version is
  // cut to 32 bytes, and the creation time is kept in whole seconds.
  outcome.score = report.reached.score;
  outcome.level = report.reached.level;
  outcome.distance = report.reached.distance;
  outcome.gameVersion = report.gameVersion.substr(0, 32);
  outcome.createdUnix = NowMs(clock_) / 1000;
  store_.FinishRun(id, outcome);
  return true;
}

}  // namespace krantovar::scores
