/*
 * Turns request targets into answers for the score server. Handle splits the path from the query,
 * sends ranked-run paths to Runs, refuses any method but GET and HEAD elsewhere, and routes the
 * old script path to Script, which requires exactly one of the version, submit and show flags.
 * Version issues a one-time value that Submit later uses up, after CheckRecord and the key check,
 * before storing the score through the ScoreStore. CurrentPages builds the score pages and JSON
 * once per table data version under pagesMutex_ and hands them out as shared copies. The
 * constructor starts the verification worker threads, and the destructor stops and joins them.
 */
#include "server/score_service.h"

#include "persist/score_protocol.h"
#include "server/query.h"
#include "server/score_pages.h"
#include "server/score_record.h"

namespace krantovar::scores {

namespace {

using namespace score_protocol;

// The client sees only "ERR reason", while the note also says which request it was, for the log.
// For example, Error(429, "too many requests", "version") gives the body "ERR too many requests"
// and the note "version: too many requests".
Answer Error(int status, const std::string& reason, const std::string& what) {
  Answer a;
  a.status = status;
  a.body = "ERR " + reason;
  a.note = what + ": " + reason;
  return a;
}

// True only for a parameter that is present with an empty value, as in "?version&prg=...". A value
// such as "=1", or an absent name, gives false.
bool Flag(const Query& query, std::string_view name) {
  const auto value = Value(query, name);
  return value && value->empty();
}

// Equal texts in a time that does not tell how much of a guess was right.
bool SameKey(std::string_view a, std::string_view b) {
  // A length mismatch starts diff at 1, so texts of different lengths never compare equal. The
  // loop still walks all of a, XORing each byte with b's byte, or with 0 past b's end. It ORs
  // every difference in instead of returning at the first, so the time depends only on a's length.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
  return diff == 0;
}

// Pages are plain tables: nothing runs, nothing loads from elsewhere.
void AddPageHeaders(Answer& a) {
  // The policy lets the page load nothing at all except inline styles, which the generated tables
  // may use.
  a.headers = {{"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"},
               {"Cache-Control", "no-cache"}};
}

}  // namespace

// An empty configured secret falls back to the store's: SharedSecret for one-time values and
// RunTicketSecret for tickets. Members are initialised in declaration order, so settings_ has
// already been moved in when oneTime_ and tickets_ read settings_.secret. The moved-from parameter
// is never read.
ScoreService::ScoreService(ScoreStore& store, const Clock& clock, ServiceSettings settings)
    : store_(store),
      clock_(clock),
      settings_(std::move(settings)),
      oneTime_(clock, settings_.oneTimeLifetime,
               settings_.secret.empty() ? store.SharedSecret() : settings_.secret),
      versionLimit_(clock, settings_.ratePerMinute),
      submitLimit_(clock, settings_.ratePerMinute),
      tickets_(clock, settings_.secret.empty() ? store.RunTicketSecret() : settings_.secret),
      ticketLimit_(clock, settings_.ratePerMinute) {
  // Workers start only with at least one verifier and a positive worker count; with 0 workers,
  // runs simply wait in the queue. On a store that does not share its queue, the in-memory queue
  // is seeded with the store's still-queued runs before any worker starts, so a restart picks them
  // up again.
  if (!settings_.verifiers.empty() && settings_.verifyWorkers > 0) {
    const bool shared = store_.SharesRunQueue();
    if (!shared)
      for (const std::string& id : store_.QueuedRuns()) queue_.push_back(id);
    for (int i = 0; i < settings_.verifyWorkers; ++i)
      workers_.emplace_back([this, shared] { shared ? WorkShared() : Work(); });
  }
}

// stopping_ is set under queueMutex_ so that a worker cannot miss it between checking the flag and
// sleeping on queueChanged_. Every worker is joined before the members it uses are destroyed.
ScoreService::~ScoreService() {
  {
    const std::lock_guard lock(queueMutex_);
    stopping_ = true;
  }
  cancelChecks_ = true;
  queueChanged_.notify_all();
  for (std::thread& t : workers_) t.join();
}

// ServiceRequest's method defaults to "GET", so this overload serves plain GETs.
Answer ScoreService::Handle(std::string_view target, const std::string& address) {
  ServiceRequest request;
  request.target = target;
  request.address = address;
  return Handle(request);
}

// Decides from the method and target alone. Any POST to the runs path, or below it, qualifies. A
// path that only begins with the same letters without the slash does not match. On the script
// path, only a query that parses and carries the submit flag qualifies.
bool ScoreService::MayWait(std::string_view method, std::string_view target) {
  const std::size_t mark = target.find('?');
  const std::string_view path = target.substr(0, mark);
  if (path == kRunsPath || path.starts_with(std::string(kRunsPath) + "/")) return method == "POST";
  if (path != kScriptPath || mark == std::string_view::npos) return false;
  const auto query = ParseQuery(target.substr(mark + 1));
  return query && Flag(*query, kSubmitParam);
}

Answer ScoreService::Handle(const ServiceRequest& request) {
  const std::string_view target = request.target;
  const std::string& address = request.address;
  // Checked before any parsing. Runs are dispatched before the method check, because ranked runs
  // come by POST.
  if (target.size() > settings_.maxTarget) return Error(414, "request too long", "request");
  const std::size_t mark = target.find('?');
  const std::string_view path = target.substr(0, mark);
  const std::string_view query = mark == std::string_view::npos ? "" : target.substr(mark + 1);
  try {
    if (path == kRunsPath || path.starts_with(std::string(kRunsPath) + "/"))
      return Runs(request, path, query);
    // HEAD is taken the same as GET, and the 405 answer names both in its Allow header.
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (!get) {
      Answer a = Error(405, "method not allowed", "request");
      a.headers.emplace_back("Allow", "GET, HEAD");
      return a;
    }
    if (path == kScriptPath) return Script(query, address);
    if (path == kJsonPath) {
      const auto parsed = ParseQuery(query);
      // The JSON and page paths take only the all parameter. all=1 selects the table that includes
      // unverified scores; any other value, or none, gives the verified-only table.
      if (!parsed || !OnlyNames(*parsed, {"all"})) return Error(400, "bad query", "json");
      return Json(Value(*parsed, "all") == "1");
    }
    if (path == kPagePath) {
      const auto parsed = ParseQuery(query);
      if (!parsed || !OnlyNames(*parsed, {"all"})) return Error(400, "bad query", "page");
      return Page(Value(*parsed, "all") == "1");
    }
    if (path == "/") return Home();
  } catch (const std::exception& e) {
    // The reason goes to the log only; the client learns no more than that it failed.
    return Error(500, "server error", std::string("failed: ") + e.what());
  }
  // Reached for any GET path not matched above.
  return Error(404, "not found", "request");
}

Answer ScoreService::Script(std::string_view rawQuery, const std::string& address) {
  const auto query = ParseQuery(rawQuery);
  if (!query) return Error(400, "bad query", "request");
  if (Value(*query, kProgramParam) != std::string(kProgram))
    return Error(400, "unknown program", "request");
  const bool version = Flag(*query, kVersionParam), submit = Flag(*query, kSubmitParam),
             show = Flag(*query, kShowParam);
  // The flags are bools added as integers. Two flags together (2) or none (0) are refused, as well
  // as a single flag that was given a value.
  if (version + submit + show != 1) return Error(400, "bad query", "request");
  // With acceptUnverified off, version and submit both answer 410, since one-time values serve
  // only unverified submissions; show keeps working.
  if (!settings_.acceptUnverified && (version || submit))
    return Error(410, "this server takes ranked runs only: update the game", "old client");
  if (version) {
    if (!OnlyNames(*query, {kVersionParam, kProgramParam}))
      return Error(400, "bad query", "version");
    return Version(address);
  }
  if (submit) {
    const auto inf = Value(*query, kRecordParam);
    // Each branch refuses any parameter outside its own list, and a submission must also carry the
    // record.
    if (!OnlyNames(*query, {kSubmitParam, kProgramParam, kRecordParam}) || !inf)
      return Error(400, "bad query", "submission");
    return Submit(*inf, address);
  }
  if (!OnlyNames(*query, {kShowParam, kProgramParam, kTypeParam}))
    return Error(400, "bad query", "page");
  const auto type = Value(*query, kTypeParam);
  // The optional type must be "0" when given; show always answers with the verified-only page.
  if (type && *type != "0") return Error(400, "bad type", "page");
  return Page(false);
}

Answer ScoreService::Version(const std::string& address) {
  // Version requests and submissions have separate limiters, so one kind does not use up the
  // other's allowance.
  if (!versionLimit_.Allow(address)) return Error(429, "too many requests", "version");
  // The game takes the fifth field as the value to send back; the others say which program
  // and protocol this is and how many seconds the value lasts.
  Answer a;
  a.body = VersionAnswer(settings_.oneTimeLifetime.count(), oneTime_.Issue());
  a.note = "version: issued";
  return a;
}

Answer ScoreService::Submit(const std::string& encoded, const std::string& address) {
  if (!submitLimit_.Allow(address)) return Error(429, "too many requests", "submission");
  const RecordCheck check = CheckRecord(encoded);
  if (!check.error.empty()) return Error(400, check.error, "submission");
  const Submission& s = check.submission;
  // The key before the one-time value: a record with a wrong key must not use up a value.
  if (settings_.key.empty() || !SameKey(s.key, settings_.key))
    return Error(403, "wrong key", "submission");
  const Answer stale = Error(403, "stale one-time value", "submission");
  NewScore score;
  // A store shared by several processes uses the value up in the commit that stores the
  // score; otherwise this process remembers it, and gives it back when the store fails.
  const bool shared = store_.RemembersUsedValues();
  // On a shared store, Check only validates the value and writes its expiry into
  // score.valueExpiry, and Add uses the value up in its commit. Otherwise Use consumes the value
  // here at once, so a second copy of the same record is refused as stale.
  if (shared ? !oneTime_.Check(s.oneTimeValue, score.valueExpiry) : !oneTime_.Use(s.oneTimeValue))
    return stale;
  if (shared) score.oneTimeValue = s.oneTimeValue;
  score.name = s.name;
  score.country = s.country;
  score.score = s.score;
  score.createdUnix =
      std::chrono::duration_cast<std::chrono::seconds>(clock_.Wall().time_since_epoch()).count();
  std::int64_t id = 0;
  try {
    id = store_.Add(score);
  } catch (const ValueAlreadyUsed&) {
    return stale;
  } catch (...) {
    // Not stored: the player may send the same record again.
    if (!shared) oneTime_.Release(s.oneTimeValue);
    // The rethrown error reaches Handle's catch and becomes a 500.
    throw;
  }
  Answer a;
  a.body = "OK";
  a.note = "submission: stored id=" + std::to_string(id) + " name=" + s.name +
           " score=" + std::to_string(s.score);
  return a;
}

// DataVersion is read before pagesMutex_ is taken. When it differs from the kept one, all four
// answers are rebuilt together under the lock, so callers arriving during a change wait and then
// reuse one build. Callers hold a shared_ptr, so the pages they got stay valid after pages_ is
// replaced.
std::shared_ptr<const ScoreService::Pages> ScoreService::CurrentPages() {
  const std::uint64_t version = store_.DataVersion();
  const std::lock_guard lock(pagesMutex_);
  if (pages_ == nullptr || pages_->dataVersion != version) {
    auto page = [](std::string body, const char* type, const char* note) {
      Answer a;
      a.contentType = type;
      a.body = std::move(body);
      AddPageHeaders(a);
      a.note = note;
      // A fresh KeptAnswer per page per table version: every copy of that answer shares it until
      // the next rebuild.
      a.kept = std::make_shared<const KeptAnswer>();
      return a;
    };
    constexpr const char* kHtml = "text/html; charset=utf-8";
    constexpr const char* kJson = "application/json";
    // Two reads, verified-only and all, each at most tableSize rows.
    const auto verified = store_.Best(settings_.tableSize, false);
    const auto all = store_.Best(settings_.tableSize, true);
    auto pages = std::make_shared<Pages>();
    pages->html = page(ScoresHtml(verified, false), kHtml, "page");
    pages->json = page(ScoresJson(verified), kJson, "json");
    pages->htmlAll = page(ScoresHtml(all, true), kHtml, "page");
    pages->jsonAll = page(ScoresJson(all), kJson, "json");
    pages->dataVersion = version;
    pages_ = std::move(pages);
  }
  return pages_;
}

Answer ScoreService::Home() {
  Answer a;
  a.contentType = "text/html; charset=utf-8";
  a.body =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Krantovar scores</title>"
      "</head><body><h1>Krantovar scores</h1><p><a href=\"/scores\">The best 100</a> (also as "
      "<a href=\"/scores.json\">JSON</a>).</p>"
      "</body></html>\n";
  AddPageHeaders(a);
  a.note = "home";
  return a;
}

Answer ScoreService::Page(bool all) {
  const auto pages = CurrentPages();
  // Returns a copy of the kept Answer; its kept pointer stays shared with the cached one.
  return all ? pages->htmlAll : pages->html;
}

Answer ScoreService::Json(bool all) {
  const auto pages = CurrentPages();
  return all ? pages->jsonAll : pages->json;
}

}  // namespace krantovar::scores
