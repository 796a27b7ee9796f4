#include "server/sqlite_score_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace krantovar::scores {

namespace {

// Writers wait this long for another process (a backup, a removal) to finish.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL,"
    "  country TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  created INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, id ASC);";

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

std::string Text(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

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
  db_ = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  try {
    Exec("PRAGMA journal_mode=WAL");
    // A score answered with "OK" is on the disk, not only in the log's cache.
    Exec("PRAGMA synchronous=FULL");
    Exec(kSchema);
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO scores (name, country, score, created) VALUES (?, ?, ?, ?)",
                           -1, &insert_, nullptr) != SQLITE_OK)
      Fail("prepare");
    reader_ = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (sqlite3_prepare_v2(reader_,
                           "SELECT id, name, country, score, created FROM scores "
                           "ORDER BY score DESC, id ASC LIMIT ?",
                           -1, &best_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(reader_, "PRAGMA data_version", -1, &dataVersion_, nullptr) != SQLITE_OK)
      Fail("prepare", reader_);
  } catch (...) {
    Close();
    throw;
  }
}

SqliteScoreStore::~SqliteScoreStore() { Close(); }

void SqliteScoreStore::Close() {
  sqlite3_finalize(insert_);
  sqlite3_finalize(best_);
  sqlite3_finalize(dataVersion_);
  sqlite3_close(reader_);
  sqlite3_close(db_);
}

void SqliteScoreStore::Fail(const std::string& what, sqlite3* db) {
  throw StoreError(what + ": " + sqlite3_errmsg(db != nullptr ? db : db_));
}

void SqliteScoreStore::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError(std::string(sql).substr(0, 40) + ": " + message);
  }
}

std::int64_t SqliteScoreStore::Add(const NewScore& score) {
  return queue_.Add(score, [this](const auto& batch) { CommitTogether(batch); });
}

void SqliteScoreStore::CommitTogether(const std::vector<CommitQueue::Waiting*>& batch) {
  const std::lock_guard lock(mutex_);
  try {
    Exec("BEGIN IMMEDIATE");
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
      Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  } catch (...) {
    // None of the rows is stored: every one of them hears so.
    for (CommitQueue::Waiting* w : batch) w->error = std::current_exception();
  }
}

std::uint64_t SqliteScoreStore::DataVersion() {
  const std::lock_guard lock(readMutex_);
  const Statement s(reader_, dataVersion_);
  if (sqlite3_step(dataVersion_) != SQLITE_ROW) Fail("data_version", reader_);
  return static_cast<std::uint64_t>(sqlite3_column_int64(dataVersion_, 0));
}

std::vector<StoredScore> SqliteScoreStore::Best(int count) {
  const std::lock_guard lock(readMutex_);
  const Statement s(reader_, best_);
  sqlite3_bind_int(best_, 1, count);
  std::vector<StoredScore> out;
  int rc;
  while ((rc = sqlite3_step(best_)) == SQLITE_ROW) {
    StoredScore row;
    row.id = sqlite3_column_int64(best_, 0);
    row.name = Text(best_, 1);
    row.country = Text(best_, 2);
    row.score = sqlite3_column_int(best_, 3);
    row.createdUnix = sqlite3_column_int64(best_, 4);
    out.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) Fail("select", reader_);
  return out;
}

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
      while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
        sqlite3_sleep(50);
      if (rc != SQLITE_DONE) error = sqlite3_errstr(rc);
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
  if (error.empty() && std::rename(partial.c_str(), to.c_str()) != 0)
    error = "cannot rename " + partial + " to " + to;
  if (!error.empty()) {
    std::remove(partial.c_str());
    throw StoreError("backup of " + from + " failed: " + error);
  }
}

}  // namespace krantovar::scores
