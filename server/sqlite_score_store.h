#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/score_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace krantovar::scores {

// The score table in one SQLite file, in write-ahead-log mode: a crash in the middle of a
// write leaves the table as it was before that write.
class SqliteScoreStore final : public ScoreStore {
 public:
  // Opens or creates the file; throws StoreError.
  explicit SqliteScoreStore(const std::string& path);
  ~SqliteScoreStore() override;
  SqliteScoreStore(const SqliteScoreStore&) = delete;
  SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

  std::int64_t Add(const NewScore& score) override;
  std::vector<StoredScore> Best(int count) override;
  bool Remove(std::int64_t id) override;
  std::int64_t Count() override;

 private:
  void Exec(const char* sql);
  [[noreturn]] void Fail(const std::string& what);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* best_ = nullptr;
};

// A consistent copy of the database at `from` in the new file `to`, taken with SQLite's backup
// interface, so the server may go on writing meanwhile. The copy is written beside `to` and
// renamed into place when complete. Throws StoreError.
void BackupDatabase(const std::string& from, const std::string& to);

}  // namespace krantovar::scores
