/*
 * Stores scores and ranked runs in one SQLite file in WAL mode through two connections. db_ does
 * the writing under mutex_, and reader_ serves the table, run lookups and data versions under
 * readMutex_. The constructor creates the file with owner-only permissions, then builds and
 * migrates the schema and makes the ticket signing secret in one immediate transaction, and
 * prepares the statements used on every request. Add hands scores to a commit queue, which writes
 * a batch in one transaction through CommitTogether. DataVersion reads the WAL index head directly
 * and asks SQLite only when that head changed. Runs move from ended to queued to verified or
 * refused through EndRun, QueueRun and FinishRun, and BackupDatabase copies a live database into a
 * standalone file.
 */
#include "server/sqlite_score_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "server/one_time_values.h"

namespace krantovar::scores {

namespace {

// Writers wait this long for another process (a backup, a removal) to finish.
constexpr int kBusyTimeoutMs = 5000;

// IF NOT EXISTS throughout lets the same script run at every start. scores_best matches the best
// query's order (score descending, then lower id), so equal scores list in arrival order. A new
// runs row gets state 'ended' from its default, because EndRun inserts only four columns. The
// CHECK allows a single signing_secret row, whose key is 1.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL,"
    "  country TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  created INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, id ASC);"
    // A ticket is kept from its race's end on: its times, its seed, its run and the verdict.
    "CREATE TABLE IF NOT EXISTS runs ("
    "  id TEXT PRIMARY KEY,"
    "  issued INTEGER NOT NULL,"
    "  ended INTEGER NOT NULL,"
    "  seed INTEGER NOT NULL,"
    "  state TEXT NOT NULL DEFAULT 'ended',"
    "  submitted INTEGER NOT NULL DEFAULT 0,"
    "  name TEXT NOT NULL DEFAULT '',"
    "  country TEXT NOT NULL DEFAULT '',"
    "  body BLOB,"
    "  score INTEGER NOT NULL DEFAULT 0,"
    "  level INTEGER NOT NULL DEFAULT 0,"
    "  distance INTEGER NOT NULL DEFAULT 0,"
    "  reason TEXT NOT NULL DEFAULT '',"
    "  score_id INTEGER);"
    "CREATE INDEX IF NOT EXISTS runs_queued ON runs (state, submitted);"
    // The run tickets' signing secret, made at the first start (hex of 32 random bytes).
    "CREATE TABLE IF NOT EXISTS signing_secret ("
    "  one INTEGER PRIMARY KEY CHECK (one = 1), secret TEXT NOT NULL);";

// The columns that came with verified scores, added to a table made before them: its rows
// stay, as scores told by old clients (not verified).
constexpr const char* kScoreColumns[][2] = {{"verified", "INTEGER NOT NULL DEFAULT 0"},
                                            {"level", "INTEGER NOT NULL DEFAULT 0"},
                                            {"distance", "INTEGER NOT NULL DEFAULT 0"},
                                            {"version", "TEXT NOT NULL DEFAULT ''"},
                                            {"run", "TEXT"}};

// The columns that came with refusal codes: a verdict stored before them keeps its words and
// reads as "other", the one code that claims nothing about why.
constexpr const char* kRunColumns[][2] = {{"code", "TEXT NOT NULL DEFAULT 'other'"}};

// The trailing space lets a WHERE or ORDER BY clause be appended. The column order fixes the
// indices that Best reads.
constexpr const char* kBestColumns =
    "SELECT id, name, country, score, created, verified, level, distance, version, run "
    "FROM scores ";

// A scope guard for a prepared statement that is reused: leaving the scope resets it and clears
// its bindings, even when Fail throws midway. The next user therefore starts clean. It neither
// owns nor finalizes the statement.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  sqlite3_stmt* get() const { return stmt_; }
  sqlite3* db() const { return db_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// A NULL column reads as an empty string, for example the run column of a score told by an old
// client.
std::string Text(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// A failed open can still return a handle, which is closed before throwing; a null handle means
// allocation failed. Every connection waits up to kBusyTimeoutMs for another process's lock
// instead of failing at once.
sqlite3* OpenFile(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw StoreError("cannot open " + path + ": " + message);
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

}  // namespace

// O_EXCL creates the file only when it is absent, with mode 0600, so a new database is readable by
// its owner alone. An existing file is left as it is. The open that follows then needs no CREATE
// flag.
void CreatePrivate(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != EEXIST) {
    throw StoreError("cannot create " + path + ": " + std::strerror(errno));
  }
}

SqliteScoreStore::SqliteScoreStore(const std::string& path) {
  CreatePrivate(path);
  // NOMUTEX leaves each connection's serialisation to this store's own mutexes.
  db_ = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  try {
    // WAL lets reader_ read while db_ writes.
    Exec("PRAGMA journal_mode=WAL");
    // A score answered with "OK" is on the disk, not only in the log's cache.
    Exec("PRAGMA synchronous=FULL");
    // The write lock is taken before the schema work. Two processes starting together then do not
    // both create, migrate and insert a secret: the second waits under the busy timeout and finds
    // everything done.
    Exec("BEGIN IMMEDIATE");
    Exec(kSchema);
    Migrate();
    // Created only after Migrate, because older tables gain the verified column there.
    Exec("CREATE INDEX IF NOT EXISTS scores_verified ON scores (verified, score DESC, id ASC)");
    // ON CONFLICT DO NOTHING keeps the secret made at the first start. Fresh random bytes are
    // drawn on every start but discarded once a secret exists. Each byte becomes two hex digits,
    // high nibble first, so 32 bytes give 64 characters.
    Write("INSERT INTO signing_secret (one, secret) VALUES (1, ?) ON CONFLICT DO NOTHING",
          [](sqlite3_stmt* s) {
            static constexpr char kHex[] = "0123456789abcdef";
            std::string hex;
            for (const char c : RandomBytes(32)) {
              hex += kHex[static_cast<unsigned char>(c) >> 4];
              hex += kHex[static_cast<unsigned char>(c) & 15];
            }
            sqlite3_bind_text(s, 1, hex.c_str(), -1, SQLITE_TRANSIENT);
          });
    {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db_, "SELECT secret FROM signing_secret", -1, &stmt, nullptr) !=
          SQLITE_OK)
        Fail("prepare");
      // Read back in the same transaction, so whichever secret is stored, new or kept, is the one
      // used.
      if (sqlite3_step(stmt) == SQLITE_ROW) ticketSecret_ = Text(stmt, 0);
      sqlite3_finalize(stmt);
      if (ticketSecret_.size() < 32) Fail("no signing secret");
    }
    Exec("COMMIT");
    // Prepared after COMMIT, once, and reused by every batch in CommitTogether.
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO scores (name, country, score, created) VALUES (?, ?, ?, ?)",
                           -1, &insert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr) != SQLITE_OK)
      Fail("prepare");
    // A second connection to the same file, so page and run reads never wait on mutex_ while a
    // batch commits.
    reader_ = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    const std::string best = std::string(kBestColumns) + "ORDER BY score DESC, id ASC LIMIT ?";
    const std::string verified =
        std::string(kBestColumns) + "WHERE verified = 1 ORDER BY score DESC, id ASC LIMIT ?";
    if (sqlite3_prepare_v2(reader_, best.c_str(), -1, &best_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(reader_, verified.c_str(), -1, &bestVerified_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(reader_, "PRAGMA data_version", -1, &dataVersion_, nullptr) != SQLITE_OK)
      Fail("prepare", reader_);
    // The log's index as SQLite's own readers see it (the WAL-index layout SQLite documents:
    // two copies of a 48-byte head at the start of its first region). A read first, so that
    // the index exists.
    AskDataVersion();
    sqlite3_file* file = nullptr;
    void volatile* region = nullptr;
    // Maps region 0 of reader_'s shared memory. xShmMap exists only from method version 2 on,
    // hence that check. If any step fails, walIndex_ is not set here, and DataVersion falls back
    // to asking SQLite.
    if (sqlite3_file_control(reader_, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
        file != nullptr && file->pMethods != nullptr && file->pMethods->iVersion >= 2 &&
        file->pMethods->xShmMap(file, 0, 32768, 0, &region) == SQLITE_OK && region != nullptr)
      walIndex_ = static_cast<const volatile std::uint32_t*>(region);
  } catch (...) {
    // The destructor does not run when a constructor throws, so Close releases whatever was
    // prepared or opened so far.
    Close();
    throw;
  }
}

SqliteScoreStore::~SqliteScoreStore() { Close(); }

// Statements are finalized before their connections are closed.
void SqliteScoreStore::Close() {
  sqlite3_finalize(insert_);
  sqlite3_finalize(begin_);
  sqlite3_finalize(commit_);
  sqlite3_finalize(best_);
  sqlite3_finalize(bestVerified_);
  sqlite3_finalize(dataVersion_);
  sqlite3_close(reader_);
  sqlite3_close(db_);
}

void SqliteScoreStore::Fail(const std::string& what, sqlite3* db) {
  // Errors on reader_ pass it here so that the message comes from the connection that failed.
  throw StoreError(what + ": " + sqlite3_errmsg(db != nullptr ? db : db_));
}

void SqliteScoreStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    // Only the first 40 characters of the SQL go into the message, so the whole schema is never
    // repeated in an error.
    throw StoreError(std::string(sql).substr(0, 40) + ": " + message);
  }
}

std::int64_t SqliteScoreStore::Add(const NewScore& score) {
  // The queue calls CommitTogether with a batch of waiting entries, and each entry's id or error
  // is filled there.
  return queue_.Add(score, [this](const auto& batch) { CommitTogether(batch); });
}

// All rows of a batch share one transaction, so one synchronous commit covers them all. The inner
// catch rolls back. The outer catch then gives every entry the same exception, including entries
// whose insert had succeeded, because the rollback undid those rows too. A failed BEGIN needs no
// rollback.
void SqliteScoreStore::CommitTogether(const std::vector<CommitQueue::Waiting*>& batch) {
  const std::lock_guard lock(mutex_);
  try {
    if (!Step(begin_)) Fail("begin");
    try {
      for (CommitQueue::Waiting* w : batch) {
        const Statement s(db_, insert_);
        const NewScore& score = *w->score;
        sqlite3_bind_text(insert_, 1, score.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 2, score.country.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert_, 3, score.score);
        sqlite3_bind_int64(insert_, 4, score.createdUnix);
        if (sqlite3_step(insert_) != SQLITE_DONE) Fail("insert");
        w->id = sqlite3_last_insert_rowid(db_);
      }
      if (!Step(commit_)) Fail("commit");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  } catch (...) {
    // None of the rows is stored: every one of them hears so.
    for (CommitQueue::Waiting* w : batch) w->error = std::current_exception();
  }
}

// For statements that return no rows, such as begin and commit. The statement is reset at once so
// the next batch can step it again. The result is true only for SQLITE_DONE.
bool SqliteScoreStore::Step(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

std::uint64_t SqliteScoreStore::AskDataVersion() {
  const std::lock_guard lock(readMutex_);
  const Statement s(reader_, dataVersion_);
  if (sqlite3_step(dataVersion_) != SQLITE_ROW) Fail("data_version", reader_);
  return static_cast<std::uint64_t>(sqlite3_column_int64(dataVersion_, 0));
}

std::uint64_t SqliteScoreStore::DataVersion() {
  // The head as SQLite's readers take it: the first copy, then the second (a writer writes
  // the second first). A copy being written, an index not set up (isInit, the byte after the
  // change counter) or of a layout other than the one known here is no answer.
  constexpr std::uint32_t kIndexLayout = 3007000;
  std::uint32_t head[12], second[12];
  bool whole = walIndex_ != nullptr;
  if (whole) {
    for (int i = 0; i < 12; ++i) head[i] = walIndex_[i];
    // The fence keeps the reads of the second copy after those of the first.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int i = 0; i < 12; ++i) second[i] = walIndex_[12 + i];
    whole = std::memcmp(head, second, sizeof head) == 0 && head[0] == kIndexLayout &&
            reinterpret_cast<const unsigned char*>(head)[12] != 0;
  }
  if (whole) {
    const std::lock_guard lock(versionMutex_);
    // A cache hit needs all 12 words of the head (48 bytes) to match the head recorded with the
    // version. Any commit changes the head, so the next call asks SQLite again. versionMutex_
    // guards only this cache, so a hit takes no SQLite lock at all.
    if (versionKnown_ && std::memcmp(head, versionIndex_, sizeof head) == 0) return version_;
  }
  // Asked after the head was read: a commit in between shows as a changed head next time.
  const std::uint64_t version = AskDataVersion();
  if (whole) {
    const std::lock_guard lock(versionMutex_);
    std::memcpy(versionIndex_, head, sizeof head);
    version_ = version;
    versionKnown_ = true;
  }
  return version;
}

std::vector<StoredScore> SqliteScoreStore::Best(int count, bool all) {
  const std::lock_guard lock(readMutex_);
  // The verified-only query is served by the scores_verified index.
  sqlite3_stmt* const query = all ? best_ : bestVerified_;
  const Statement s(reader_, query);
  // LIMIT is the only parameter, so Best(100, false) gives at most 100 verified rows.
  sqlite3_bind_int(query, 1, count);
  std::vector<StoredScore> out;
  int rc;
  while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
    StoredScore row;
    row.id = sqlite3_column_int64(query, 0);
    row.name = Text(query, 1);
    row.country = Text(query, 2);
    row.score = sqlite3_column_int(query, 3);
    row.createdUnix = sqlite3_column_int64(query, 4);
    row.details.verified = sqlite3_column_int(query, 5) != 0;
    row.details.level = sqlite3_column_int(query, 6);
    row.details.distance = sqlite3_column_int(query, 7);
    row.details.gameVersion = Text(query, 8);
    row.details.runId = Text(query, 9);
    out.push_back(std::move(row));
  }
  // A step error throws instead of returning the rows read so far; Statement still resets the
  // query.
  if (rc != SQLITE_DONE) Fail("select", reader_);
  return out;
}

// Prepared for each call on db_ under mutex_. A missing id deletes nothing and gives false.
bool SqliteScoreStore::Remove(std::int64_t id) {
  const std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM scores WHERE id = ?", -1, &stmt, nullptr) != SQLITE_OK)
    Fail("prepare");
  sqlite3_bind_int64(stmt, 1, id);
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) Fail("delete");
  return sqlite3_changes(db_) == 1;
}

// Runs on db_ under mutex_, so it waits while a batch is committing. Fail throws on a step error,
// so -1 is never returned.
std::int64_t SqliteScoreStore::Count() {
  const std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM scores", -1, &stmt, nullptr) != SQLITE_OK)
    Fail("prepare");
  const int rc = sqlite3_step(stmt);
  const std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) Fail("count");
  return n;
}

// Runs inside the constructor's transaction. table_info gives one row per column, with the name in
// column 1. A listed column that is missing is added, and its DEFAULT fills the existing rows: for
// example, an old score reads verified = 0. A later start finds every column present and changes
// nothing.
void SqliteScoreStore::Migrate() {
  auto addMissing = [&](const std::string& table, const auto& columns) {
    std::vector<std::string> have;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, ("PRAGMA table_info(" + table + ")").c_str(), -1, &stmt, nullptr) !=
        SQLITE_OK)
      Fail("prepare");
    while (sqlite3_step(stmt) == SQLITE_ROW) have.push_back(Text(stmt, 1));
    sqlite3_finalize(stmt);
    for (const auto& [name, type] : columns)
      if (std::find(have.begin(), have.end(), name) == have.end())
        Exec(("ALTER TABLE " + table + " ADD COLUMN " + name + " " + type).c_str());
  };
  addMissing("scores", kScoreColumns);
  addMissing("runs", kRunColumns);
}

// One statement on the writing connection, its values bound by `bind`; the rows it changed.
int SqliteScoreStore::Write(const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
  // Prepared and finalized per call on db_. Callers hold mutex_, or the constructor's transaction,
  // so that sqlite3_changes counts this statement's rows.
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail("prepare");
  bind(stmt);
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) Fail("write");
  return sqlite3_changes(db_);
}

std::int64_t SqliteScoreStore::EndRun(const std::string& id, std::int64_t issuedMs,
                                      std::uint64_t seed, std::int64_t endedMs) {
  {
    const std::lock_guard lock(mutex_);
    // ON CONFLICT on the id key makes a second end of the same ticket change nothing. An end at
    // 5000 followed by one at 7000 returns 5000.
    Write("INSERT INTO runs (id, issued, ended, seed) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING",
          [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, issuedMs);
            sqlite3_bind_int64(s, 3, endedMs);
            sqlite3_bind_int64(s, 4, static_cast<std::int64_t>(seed));
          });
  }
  // mutex_ is released first: FindRun reads through reader_ under readMutex_.
  const auto run = FindRun(id);
  if (!run) throw StoreError("ended run not found");
  return run->endedMs;
}

bool SqliteScoreStore::QueueRun(const std::string& id, std::int64_t submittedMs,
                                const std::string& name, const std::string& country,
                                const std::string& body) {
  const std::lock_guard lock(mutex_);
  // The state = 'ended' condition lets each ticket queue one run only. A second call, or an
  // unknown id, changes no row and returns false.
  return Write(
             "UPDATE runs SET state = 'queued', submitted = ?, name = ?, country = ?, body = ? "
             "WHERE id = ? AND state = 'ended'",
             [&](sqlite3_stmt* s) {
               sqlite3_bind_int64(s, 1, submittedMs);
               sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
               sqlite3_bind_text(s, 3, country.c_str(), -1, SQLITE_TRANSIENT);
               sqlite3_bind_blob(s, 4, body.data(), static_cast<int>(body.size()),
                                 SQLITE_TRANSIENT);
               sqlite3_bind_text(s, 5, id.c_str(), -1, SQLITE_TRANSIENT);
             }) == 1;
}

std::optional<StoredRun> SqliteScoreStore::FindRun(const std::string& id) {
  const std::lock_guard lock(readMutex_);
  sqlite3_stmt* stmt = nullptr;
  // The subquery counts the verified scores ranked above the run's own score, with ties going to
  // the lower id as in the table. For verified scores of 900, 800 at id 5 and the run's 800 at id
  // 7, two scores come before it, so the rank is 3.
  if (sqlite3_prepare_v2(reader_,
                         "SELECT state, issued, ended, submitted, seed, name, country, score, "
                         "level, distance, reason, (SELECT COUNT(*) + 1 FROM scores s, scores "
                         "m WHERE m.id = runs.score_id AND s.verified = 1 AND (s.score > "
                         "m.score OR (s.score = m.score AND s.id < m.id))), code FROM runs "
                         "WHERE id = ?",
                         -1, &stmt, nullptr) != SQLITE_OK)
    Fail("prepare", reader_);
  sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  std::optional<StoredRun> run;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    StoredRun r;
    r.id = id;
    const std::string state = Text(stmt, 0);
    // Any text other than these three, 'ended' included, reads as Ended.
    r.state = state == "queued"     ? StoredRun::State::Queued
              : state == "verified" ? StoredRun::State::Verified
              : state == "refused"  ? StoredRun::State::Refused
                                    : StoredRun::State::Ended;
    r.issuedMs = sqlite3_column_int64(stmt, 1);
    r.endedMs = sqlite3_column_int64(stmt, 2);
    r.submittedMs = sqlite3_column_int64(stmt, 3);
    r.seed = static_cast<std::uint64_t>(sqlite3_column_int64(stmt, 4));
    r.name = Text(stmt, 5);
    r.country = Text(stmt, 6);
    r.score = sqlite3_column_int(stmt, 7);
    r.level = sqlite3_column_int(stmt, 8);
    r.distance = sqlite3_column_int(stmt, 9);
    r.reason = Text(stmt, 10);
    r.rank = sqlite3_column_int64(stmt, 11);
    r.code = score_protocol::RefusalCodeOf(Text(stmt, 12));
    run = std::move(r);
  }
  sqlite3_finalize(stmt);
  // An unknown id gives nullopt without an error; only a failing step throws.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail("select run", reader_);
  return run;
}

std::vector<std::string> SqliteScoreStore::QueuedRuns() {
  const std::lock_guard lock(readMutex_);
  sqlite3_stmt* stmt = nullptr;
  // Oldest first by submission time, which the runs_queued index serves.
  if (sqlite3_prepare_v2(reader_, "SELECT id FROM runs WHERE state = 'queued' ORDER BY submitted",
                         -1, &stmt, nullptr) != SQLITE_OK)
    Fail("prepare", reader_);
  std::vector<std::string> ids;
  while (sqlite3_step(stmt) == SQLITE_ROW) ids.push_back(Text(stmt, 0));
  sqlite3_finalize(stmt);
  return ids;
}

std::optional<std::string> SqliteScoreStore::RunBody(const std::string& id) {
  const std::lock_guard lock(readMutex_);
  sqlite3_stmt* stmt = nullptr;
  // An ended run whose file has not arrived has a NULL body and gives nullopt.
  if (sqlite3_prepare_v2(reader_, "SELECT body FROM runs WHERE id = ? AND body IS NOT NULL", -1,
                         &stmt, nullptr) != SQLITE_OK)
    Fail("prepare", reader_);
  sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  std::optional<std::string> body;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const void* data = sqlite3_column_blob(stmt, 0);
    // Copied by byte count, so a binary file keeps any zero bytes it has.
    body = std::string(static_cast<const char*>(data),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
  }
  sqlite3_finalize(stmt);
  return body;
}

// The verdict and, for a verified run, its new score row share one transaction, so neither is
// stored without the other. Selecting only a run still in state 'queued' lets just the first
// verdict through. A verified score takes the name and country stored with the run.
void SqliteScoreStore::FinishRun(const std::string& id, const RunOutcome& outcome) {
  const std::lock_guard lock(mutex_);
  Exec("BEGIN IMMEDIATE");
  try {
    const auto run = [&] {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db_,
                             "SELECT name, country FROM runs WHERE id = ? AND state = 'queued'", -1,
                             &stmt, nullptr) != SQLITE_OK)
        Fail("prepare");
      sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      std::optional<std::pair<std::string, std::string>> found;
      if (sqlite3_step(stmt) == SQLITE_ROW) found.emplace(Text(stmt, 0), Text(stmt, 1));
      sqlite3_finalize(stmt);
      return found;
    }();
    if (!run) {  // finished before (by another worker): the first verdict stands
      Exec("ROLLBACK");
      return;
    }
    std::int64_t scoreId = 0;
    if (outcome.verified) {
      Write(
          "INSERT INTO scores (name, country, score, created, verified, level, distance, "
          "version, run) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?)",
          [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 1, run->first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, run->second.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, outcome.score);
            sqlite3_bind_int64(s, 4, outcome.createdUnix);
            sqlite3_bind_int(s, 5, outcome.level);
            sqlite3_bind_int(s, 6, outcome.distance);
            sqlite3_bind_text(s, 7, outcome.gameVersion.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 8, id.c_str(), -1, SQLITE_TRANSIENT);
          });
      scoreId = sqlite3_last_insert_rowid(db_);
    }
    // A refused run gets a NULL score_id. A verified run stores the code word of Other, so its
    // code claims nothing.
    Write(
        "UPDATE runs SET state = ?, score = ?, level = ?, distance = ?, reason = ?, "
        "score_id = ?, code = ? WHERE id = ?",
        [&](sqlite3_stmt* s) {
          sqlite3_bind_text(s, 1, outcome.verified ? "verified" : "refused", -1, SQLITE_STATIC);
          sqlite3_bind_int(s, 2, outcome.score);
          sqlite3_bind_int(s, 3, outcome.level);
          sqlite3_bind_int(s, 4, outcome.distance);
          sqlite3_bind_text(s, 5, outcome.reason.c_str(), -1, SQLITE_TRANSIENT);
          if (outcome.verified)
            sqlite3_bind_int64(s, 6, scoreId);
          else
            sqlite3_bind_null(s, 6);
          const std::string_view code = score_protocol::RefusalCodeWord(
              outcome.verified ? score_protocol::RefusalCode::Other : outcome.code);
          sqlite3_bind_text(s, 7, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
          sqlite3_bind_text(s, 8, id.c_str(), -1, SQLITE_TRANSIENT);
        });
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Copies into to + ".partial" and renames that over `to` only after the whole copy succeeded, so
// `to` never holds a half-written copy. A leftover partial file is removed first so that
// CreatePrivate makes it afresh with 0600. Any failure removes the partial file and throws with
// the reason.
void BackupDatabase(const std::string& from, const std::string& to) {
  // Only an existing database is copied: opening without CREATE keeps a typing error from
  // backing up a new, empty table.
  sqlite3* source = OpenFile(from, SQLITE_OPEN_READWRITE);
  const std::string partial = to + ".partial";
  std::remove(partial.c_str());
  sqlite3* target = nullptr;
  std::string error;
  try {
    CreatePrivate(partial);
    target = OpenFile(partial, SQLITE_OPEN_READWRITE);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (backup == nullptr) {
      error = sqlite3_errmsg(target);
    } else {
      // All pages in one step: one read transaction, so the copy is of one moment.
      int rc;
      // -1 asks for every page in one step. BUSY or LOCKED is retried every 50 ms until the
      // source's locks allow the copy.
      while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
        sqlite3_sleep(50);
      if (rc != SQLITE_DONE) error = sqlite3_errstr(rc);
      // A finishing error is reported only when no earlier error was recorded.
      if (sqlite3_backup_finish(backup) != SQLITE_OK && error.empty())
        error = sqlite3_errmsg(target);
    }
  } catch (const StoreError& e) {
    error = e.what();
  }
  // A copy is standalone: fold its log into the file itself.
  if (error.empty() &&
      sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
    error = sqlite3_errmsg(target);
  sqlite3_close(target);
  sqlite3_close(source);
  // Both connections are closed before the rename, so the file that is renamed is complete.
  if (error.empty() && std::rename(partial.c_str(), to.c_str()) != 0)
    error = "cannot rename " + partial + " to " + to;
  if (!error.empty()) {
    std::remove(partial.c_str());
    throw StoreError("backup of " + from + " failed: " + error);
  }
}

}  // namespace krantovar::scores
