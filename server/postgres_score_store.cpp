#include "server/postgres_score_store.h"

#include <libpq-fe.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>

#include "server/one_time_values.h"

extern char** environ;

namespace krantovar::scores {

namespace {

// Servers that start at the same moment create the tables one after another.
constexpr std::int64_t kSchemaLock = 0x4b72616e;
// Expired used values are deleted at most this often (seconds).
constexpr std::int64_t kSweepEvery = 60;

// What every server process needs, created once by whichever process comes first. The version
// rows count changes to the score table (by any process, or by hand), so that a process can
// tell with one small read whether its cached pages are still the table's: their sum grows
// with every change. Each database session counts in a row of its own, so that the commits of
// two processes never wait for each other on one counter.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id BIGSERIAL PRIMARY KEY,"
    "  name TEXT NOT NULL,"
    "  country TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  created BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, id ASC);"
    "CREATE TABLE IF NOT EXISTS scores_changes (session INTEGER PRIMARY KEY, n BIGINT NOT NULL);"
    "CREATE OR REPLACE FUNCTION scores_changed() RETURNS trigger LANGUAGE plpgsql AS "
    "  $$ BEGIN INSERT INTO scores_changes VALUES (pg_backend_pid(), 1) ON CONFLICT (session) "
    "  DO UPDATE SET n = scores_changes.n + 1; RETURN NULL; END $$;"
    "CREATE OR REPLACE TRIGGER scores_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE "
    "  ON scores FOR EACH STATEMENT EXECUTE FUNCTION scores_changed();"
    "CREATE TABLE IF NOT EXISTS used_values (value TEXT PRIMARY KEY, expires BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS signing_secret ("
    "  one BOOLEAN PRIMARY KEY DEFAULT TRUE CHECK (one), secret TEXT NOT NULL);"
    // Verified scores; a table made before them keeps its rows, as not verified.
    "ALTER TABLE scores ADD COLUMN IF NOT EXISTS verified BOOLEAN NOT NULL DEFAULT FALSE,"
    "  ADD COLUMN IF NOT EXISTS level INTEGER NOT NULL DEFAULT 0,"
    "  ADD COLUMN IF NOT EXISTS distance INTEGER NOT NULL DEFAULT 0,"
    "  ADD COLUMN IF NOT EXISTS version TEXT NOT NULL DEFAULT '',"
    "  ADD COLUMN IF NOT EXISTS run TEXT;"
    "CREATE INDEX IF NOT EXISTS scores_verified ON scores (verified, score DESC, id ASC);"
    // A ranked run's ticket from its race's end on, its run and the verdict.
    "CREATE TABLE IF NOT EXISTS runs ("
    "  id TEXT PRIMARY KEY, issued BIGINT NOT NULL, ended BIGINT NOT NULL, seed BIGINT NOT NULL,"
    "  state TEXT NOT NULL DEFAULT 'ended', submitted BIGINT NOT NULL DEFAULT 0,"
    "  name TEXT NOT NULL DEFAULT '', country TEXT NOT NULL DEFAULT '', body BYTEA,"
    "  score INTEGER NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 0,"
    "  distance INTEGER NOT NULL DEFAULT 0, reason TEXT NOT NULL DEFAULT '', score_id BIGINT);"
    "CREATE INDEX IF NOT EXISTS runs_queued ON runs (state, submitted);"
    // Refusal codes; a verdict stored before them reads as "other".
    "ALTER TABLE runs ADD COLUMN IF NOT EXISTS code TEXT NOT NULL DEFAULT 'other';"
    // Until when a worker holds a queued run (ms since 1970; 0: nobody).
    "ALTER TABLE runs ADD COLUMN IF NOT EXISTS claimed_until BIGINT NOT NULL DEFAULT 0;";

struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

std::string ErrorText(pg_conn* conn) {
  std::string text = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

pg_conn* Connect(const std::string& url) {
  pg_conn* conn = PQconnectdb(url.c_str());
  if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
    const std::string message = ErrorText(conn);
    PQfinish(conn);
    throw StoreError("cannot connect to the PostgreSQL database: " + message);
  }
  return conn;
}

// A connection lost (the database restarted) is opened again before the next statement.
void Reconnect(pg_conn* conn) {
  if (PQstatus(conn) == CONNECTION_BAD) PQreset(conn);
}

// Runs one statement with text parameters; throws unless its result is `expected`.
Result Run(pg_conn* conn, const char* sql, std::initializer_list<std::string> params = {},
           ExecStatusType expected = PGRES_COMMAND_OK) {
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  Result r(PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                        nullptr, 0));
  if (r == nullptr || PQresultStatus(r.get()) != expected)
    throw StoreError(std::string(sql).substr(0, 40) + ": " + ErrorText(conn));
  return r;
}

Result Query(pg_conn* conn, const char* sql, std::initializer_list<std::string> params = {}) {
  return Run(conn, sql, params, PGRES_TUPLES_OK);
}

std::int64_t Number(const Result& r, int row, int column) {
  return std::strtoll(PQgetvalue(r.get(), row, column), nullptr, 10);
}

std::string Hex(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

}  // namespace

bool IsPostgresUrl(const std::string& database) {
  return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::string CheckPostgresUrl(const std::string& url) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
  if (options == nullptr) {
    std::string message = error != nullptr ? error : "out of memory";
    PQfreemem(error);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return "not a usable PostgreSQL address: " + message;
  }
  bool password = false;
  for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o)
    password = password || (std::strcmp(o->keyword, "password") == 0 && o->val != nullptr);
  PQconninfoFree(options);
  if (password)
    return "the PostgreSQL address holds a password, which every user can read on the "
           "command line: put it in a password file (~/.pgpass, or the file PGPASSFILE names)";
  return "";
}

PostgresScoreStore::PostgresScoreStore(const std::string& url) {
  const std::string problem = CheckPostgresUrl(url);
  if (!problem.empty()) throw StoreError(problem);
  try {
    writer_ = Connect(url);
    Run(writer_, "SET client_encoding = 'UTF8'");
    Run(writer_, "BEGIN");
    Query(writer_, "SELECT pg_advisory_xact_lock($1)", {std::to_string(kSchemaLock)});
    Result schema(PQexec(writer_, kSchema));
    if (PQresultStatus(schema.get()) != PGRES_COMMAND_OK)
      throw StoreError("cannot create the tables: " + ErrorText(writer_));
    // The first process to come makes the secret; all the others take it.
    Run(writer_, "INSERT INTO signing_secret (secret) VALUES ($1) ON CONFLICT DO NOTHING",
        {Hex(RandomBytes(32))});
    secret_ = PQgetvalue(Query(writer_, "SELECT secret FROM signing_secret").get(), 0, 0);
    Run(writer_, "COMMIT");
    reader_ = Connect(url);
  } catch (...) {
    PQfinish(reader_);
    PQfinish(writer_);
    throw;
  }
}

PostgresScoreStore::~PostgresScoreStore() {
  PQfinish(reader_);
  PQfinish(writer_);
}

std::int64_t PostgresScoreStore::Add(const NewScore& score) {
  return queue_.Add(score, [this](const auto& batch) { CommitTogether(batch); });
}

// All the rows in one round trip: BEGIN, the inserts and COMMIT are sent together (libpq's
// pipeline mode), so a commit costs one exchange with the database and its disk flush. Each
// row goes in with its one-time value: whichever process inserts a value first stores its
// score, and an insert that finds the value there stores nothing (it waits for a commit of
// the same value in progress elsewhere, and then finds it).
void PostgresScoreStore::CommitTogether(const std::vector<CommitQueue::Waiting*>& batch) {
  const std::lock_guard lock(writeMutex_);
  try {
    Reconnect(writer_);
    if (PQenterPipelineMode(writer_) != 1) throw StoreError("pipeline: " + ErrorText(writer_));
    auto send = [&](const char* sql, std::initializer_list<const char*> params) {
      const std::vector<const char*> values(params);
      return PQsendQueryParams(writer_, sql, static_cast<int>(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0) == 1;
    };
    // In the order of their values: two processes' commits that hold the same values then
    // wait for each other in the same order, never for each other at once.
    std::vector<std::size_t> order(batch.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return batch[x]->score->oneTimeValue < batch[y]->score->oneTimeValue;
    });
    bool sent = send("BEGIN", {});
    for (const std::size_t i : order) {
      const NewScore& s = *batch[i]->score;
      const std::string score = std::to_string(s.score), created = std::to_string(s.createdUnix),
                        expiry = std::to_string(s.valueExpiry);
      // A score without a value (brought in by hand) is stored as it is.
      if (s.oneTimeValue.empty())
        sent = sent && send(
                           "INSERT INTO scores (name, country, score, created) "
                           "VALUES ($1, $2, $3, $4) RETURNING id",
                           {s.name.c_str(), s.country.c_str(), score.c_str(), created.c_str()});
      else
        sent = sent && send(
                           "WITH used AS (INSERT INTO used_values (value, expires) "
                           "VALUES ($5, $6) ON CONFLICT DO NOTHING RETURNING 1) "
                           "INSERT INTO scores (name, country, score, created) "
                           "SELECT $1, $2, $3, $4 FROM used RETURNING id",
                           {s.name.c_str(), s.country.c_str(), score.c_str(), created.c_str(),
                            s.oneTimeValue.c_str(), expiry.c_str()});
    }
    // Used values that have expired are no use to anyone: cleared now and then. The time is
    // the service's, as the scores carry it.
    std::int64_t now = 0;
    for (const CommitQueue::Waiting* w : batch) now = std::max(now, w->score->createdUnix);
    const std::string nowText = std::to_string(now);
    const bool sweep = now >= nextSweep_;
    if (sweep)
      sent = sent && send("DELETE FROM used_values WHERE expires <= $1", {nowText.c_str()});
    sent = sent && send("COMMIT", {});
    sent = sent && PQpipelineSync(writer_) == 1;
    // Every answer is read, whatever happened, so that the connection is ready for the next.
    std::vector<Result> results;
    std::string error = sent ? "" : ErrorText(writer_);
    for (int empty = 0; empty < 2;) {
      Result r(PQgetResult(writer_));
      if (r == nullptr) {
        ++empty;
        continue;
      }
      empty = 0;
      const ExecStatusType status = PQresultStatus(r.get());
      if (status == PGRES_PIPELINE_SYNC) break;
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && error.empty())
        error = status == PGRES_PIPELINE_ABORTED ? "aborted" : ErrorText(writer_);
      results.push_back(std::move(r));
    }
    PQexitPipelineMode(writer_);
    // BEGIN, one result a row, maybe the sweep, COMMIT; only a COMMIT that answers "COMMIT"
    // stored the rows.
    if (error.empty() && (results.size() != batch.size() + 2 + (sweep ? 1 : 0) ||
                          std::strcmp(PQcmdStatus(results.back().get()), "COMMIT") != 0))
      error = "the commit did not complete";
    if (!error.empty()) {
      if (PQstatus(writer_) == CONNECTION_OK && PQtransactionStatus(writer_) != PQTRANS_IDLE)
        PQclear(PQexec(writer_, "ROLLBACK"));
      throw StoreError("insert: " + error);
    }
    if (sweep) nextSweep_ = now + kSweepEvery;
    for (std::size_t k = 0; k < order.size(); ++k) {
      CommitQueue::Waiting& w = *batch[order[k]];
      if (PQntuples(results[k + 1].get()) == 1)
        w.id = Number(results[k + 1], 0, 0);
      else
        w.error = std::make_exception_ptr(ValueAlreadyUsed());
    }
  } catch (...) {
    for (CommitQueue::Waiting* w : batch) w->error = std::current_exception();
  }
}

std::vector<StoredScore> PostgresScoreStore::Best(int count, bool all) {
  const std::lock_guard lock(readMutex_);
  Reconnect(reader_);
  const Result r = Query(reader_,
                         all ? "SELECT id, name, country, score, created, verified, level, "
                               "distance, version, COALESCE(run, '') FROM scores "
                               "ORDER BY score DESC, id ASC LIMIT $1"
                             : "SELECT id, name, country, score, created, verified, level, "
                               "distance, version, COALESCE(run, '') FROM scores WHERE verified "
                               "ORDER BY score DESC, id ASC LIMIT $1",
                         {std::to_string(count)});
  std::vector<StoredScore> out;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    StoredScore row{Number(r, i, 0), PQgetvalue(r.get(), i, 1), PQgetvalue(r.get(), i, 2),
                    static_cast<std::int32_t>(Number(r, i, 3)), Number(r, i, 4)};
    row.details.verified = PQgetvalue(r.get(), i, 5)[0] == 't';
    row.details.level = static_cast<std::int32_t>(Number(r, i, 6));
    row.details.distance = static_cast<std::int32_t>(Number(r, i, 7));
    row.details.gameVersion = PQgetvalue(r.get(), i, 8);
    row.details.runId = PQgetvalue(r.get(), i, 9);
    out.push_back(std::move(row));
  }
  return out;
}

std::uint64_t PostgresScoreStore::DataVersion() {
  const std::lock_guard lock(readMutex_);
  Reconnect(reader_);
  return static_cast<std::uint64_t>(
      Number(Query(reader_, "SELECT COALESCE(SUM(n), 0) FROM scores_changes"), 0, 0));
}

bool PostgresScoreStore::Remove(std::int64_t id) {
  const std::lock_guard lock(writeMutex_);
  Reconnect(writer_);
  const Result r = Run(writer_, "DELETE FROM scores WHERE id = $1", {std::to_string(id)});
  return std::strcmp(PQcmdTuples(r.get()), "1") == 0;
}

std::int64_t PostgresScoreStore::Count() {
  const std::lock_guard lock(writeMutex_);
  Reconnect(writer_);
  return Number(Query(writer_, "SELECT COUNT(*) FROM scores"), 0, 0);
}

void BackupPostgres(const std::string& url, const std::string& to) {
  const std::string problem = CheckPostgresUrl(url);
  if (!problem.empty()) throw StoreError(problem);
  const std::string partial = to + ".partial";
  std::remove(partial.c_str());
  // pg_dump is run directly, not through a shell: the address is one argument, whatever it holds.
  std::string file = "--file=" + partial, dbname = "--dbname=" + url;
  std::string program = "pg_dump", format = "--format=custom";
  char* argv[] = {program.data(), format.data(), file.data(), dbname.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "pg_dump", nullptr, nullptr, argv, environ);
  if (spawned != 0)
    throw StoreError("cannot run pg_dump (Debian package postgresql-client): " +
                     std::string(std::strerror(spawned)));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::remove(partial.c_str());
    throw StoreError("backup failed: pg_dump did not finish (its message is above)");
  }
  if (std::rename(partial.c_str(), to.c_str()) != 0) {
    std::remove(partial.c_str());
    throw StoreError("cannot rename " + partial + " to " + to);
  }
}

std::int64_t PostgresScoreStore::EndRun(const std::string& id, std::int64_t issuedMs,
                                        std::uint64_t seed, std::int64_t endedMs) {
  {
    const std::lock_guard lock(writeMutex_);
    Reconnect(writer_);
    Run(writer_,
        "INSERT INTO runs (id, issued, ended, seed) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (id) DO NOTHING",
        {id, std::to_string(issuedMs), std::to_string(endedMs),
         std::to_string(static_cast<std::int64_t>(seed))});
  }
  const auto run = FindRun(id);
  if (!run) throw StoreError("ended run not found");
  return run->endedMs;
}

bool PostgresScoreStore::QueueRun(const std::string& id, std::int64_t submittedMs,
                                  const std::string& name, const std::string& country,
                                  const std::string& body) {
  const std::lock_guard lock(writeMutex_);
  Reconnect(writer_);
  const Result r = Run(writer_,
                       "UPDATE runs SET state = 'queued', submitted = $1, name = $2, "
                       "country = $3, body = decode($4, 'hex') WHERE id = $5 AND state = 'ended'",
                       {std::to_string(submittedMs), name, country, Hex(body), id});
  return std::strcmp(PQcmdTuples(r.get()), "1") == 0;
}

std::optional<StoredRun> PostgresScoreStore::FindRun(const std::string& id) {
  const std::lock_guard lock(readMutex_);
  Reconnect(reader_);
  const Result r = Query(reader_,
                         "SELECT state, issued, ended, submitted, seed, name, country, score, "
                         "level, distance, reason, (SELECT COUNT(*) + 1 FROM scores s, scores m "
                         "WHERE m.id = runs.score_id AND s.verified AND (s.score > m.score OR "
                         "(s.score = m.score AND s.id < m.id))), code FROM runs WHERE id = $1",
                         {id});
  if (PQntuples(r.get()) != 1) return std::nullopt;
  StoredRun run;
  run.id = id;
  const std::string state = PQgetvalue(r.get(), 0, 0);
  run.state = state == "queued"     ? StoredRun::State::Queued
              : state == "verified" ? StoredRun::State::Verified
              : state == "refused"  ? StoredRun::State::Refused
                                    : StoredRun::State::Ended;
  run.issuedMs = Number(r, 0, 1);
  run.endedMs = Number(r, 0, 2);
  run.submittedMs = Number(r, 0, 3);
  run.seed = static_cast<std::uint64_t>(Number(r, 0, 4));
  run.name = PQgetvalue(r.get(), 0, 5);
  run.country = PQgetvalue(r.get(), 0, 6);
  run.score = static_cast<std::int32_t>(Number(r, 0, 7));
  run.level = static_cast<std::int32_t>(Number(r, 0, 8));
  run.distance = static_cast<std::int32_t>(Number(r, 0, 9));
  run.reason = PQgetvalue(r.get(), 0, 10);
  run.rank = Number(r, 0, 11);
  run.code = score_protocol::RefusalCodeOf(PQgetvalue(r.get(), 0, 12));
  return run;
}

std::vector<std::string> PostgresScoreStore::QueuedRuns() {
  const std::lock_guard lock(readMutex_);
  Reconnect(reader_);
  const Result r = Query(reader_, "SELECT id FROM runs WHERE state = 'queued' ORDER BY submitted");
  std::vector<std::string> ids;
  for (int i = 0; i < PQntuples(r.get()); ++i) ids.emplace_back(PQgetvalue(r.get(), i, 0));
  return ids;
}

std::size_t PostgresScoreStore::QueuedRunCount() {
  const std::lock_guard lock(readMutex_);
  Reconnect(reader_);
  return static_cast<std::size_t>(
      Number(Query(reader_, "SELECT COUNT(*) FROM runs WHERE state = 'queued'"), 0, 0));
}

// One statement: the row is locked by the claim, other claimers skip it rather than wait, and
// once committed its lease keeps it out of their WHERE.
std::optional<std::string> PostgresScoreStore::ClaimRun(std::int64_t nowMs, std::int64_t leaseMs) {
  const std::lock_guard lock(writeMutex_);
  Reconnect(writer_);
  const Result r = Query(writer_,
                         "UPDATE runs SET claimed_until = $2 WHERE id = (SELECT id FROM runs "
                         "WHERE state = 'queued' AND claimed_until <= $1 ORDER BY submitted, id "
                         "LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id",
                         {std::to_string(nowMs), std::to_string(nowMs + leaseMs)});
  if (PQntuples(r.get()) != 1) return std::nullopt;
  return std::string(PQgetvalue(r.get(), 0, 0));
}

void PostgresScoreStore::ReleaseRun(const std::string& id) {
  const std::lock_guard lock(writeMutex_);
  Reconnect(writer_);
  Run(writer_, "UPDATE runs SET claimed_until = 0 WHERE id = $1 AND state = 'queued'", {id});
}

std::optional<std::string> PostgresScoreStore::RunBody(const std::string& id) {
  const std::lock_guard lock(readMutex_);
  Reconnect(reader_);
  const Result r = Query(
      reader_, "SELECT encode(body, 'hex') FROM runs WHERE id = $1 AND body IS NOT NULL", {id});
  if (PQntuples(r.get()) != 1) return std::nullopt;
  const std::string hex = PQgetvalue(r.get(), 0, 0);
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string body;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    body += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
  return body;
}

void PostgresScoreStore::FinishRun(const std::string& id, const RunOutcome& outcome) {
  const std::lock_guard lock(writeMutex_);
  Reconnect(writer_);
  Run(writer_, "BEGIN");
  try {
    // The row is locked: of two processes finishing the same run, the first verdict stands.
    const Result run = Query(writer_,
                             "SELECT name, country FROM runs WHERE id = $1 AND state = 'queued' "
                             "FOR UPDATE",
                             {id});
    if (PQntuples(run.get()) != 1) {
      Run(writer_, "ROLLBACK");
      return;
    }
    std::string scoreId = "";
    if (outcome.verified) {
      const Result added = Query(
          writer_,
          "INSERT INTO scores (name, country, score, created, verified, level, distance, version, "
          "run) VALUES ($1, $2, $3, $4, TRUE, $5, $6, $7, $8) RETURNING id",
          {PQgetvalue(run.get(), 0, 0), PQgetvalue(run.get(), 0, 1), std::to_string(outcome.score),
           std::to_string(outcome.createdUnix), std::to_string(outcome.level),
           std::to_string(outcome.distance), outcome.gameVersion, id});
      scoreId = PQgetvalue(added.get(), 0, 0);
    }
    Run(writer_,
        "UPDATE runs SET state = $1, score = $2, level = $3, distance = $4, reason = $5, "
        "score_id = NULLIF($6, '')::BIGINT, code = $8 WHERE id = $7",
        {outcome.verified ? "verified" : "refused", std::to_string(outcome.score),
         std::to_string(outcome.level), std::to_string(outcome.distance), outcome.reason, scoreId,
         id,
         std::string(score_protocol::RefusalCodeWord(
             outcome.verified ? score_protocol::RefusalCode::Other : outcome.code))});
    Run(writer_, "COMMIT");
  } catch (...) {
    PQclear(PQexec(writer_, "ROLLBACK"));
    throw;
  }
}

}  // namespace krantovar::scores
