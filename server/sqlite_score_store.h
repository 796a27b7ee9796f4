#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "server/commit_queue.h"
#include "server/score_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace krantovar::scores {

// The score table in one SQLite file, in write-ahead-log mode: a crash in the middle of a
// write leaves the table as it was before that write. Submissions that arrive while another
// commit is on its way to the disk wait and are then stored together in one transaction (one
// disk flush for all); each Add returns only once the commit holding its row is durable.
// Reads go through a connection of their own, so they never wait for a flush.
// The file, its log and its copies are made readable by their owner only: they also hold the
// secret that run tickets are signed with.
class SqliteScoreStore final : public ScoreStore {
 public:
  // Opens or creates the file; throws StoreError.
  explicit SqliteScoreStore(const std::string& path);
  ~SqliteScoreStore() override;
  SqliteScoreStore(const SqliteScoreStore&) = delete;
  SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

  std::int64_t Add(const NewScore& score) override;
  std::vector<StoredScore> Best(int count, bool all = true) override;
  bool Remove(std::int64_t id) override;
  std::int64_t Count() override;
  std::uint64_t DataVersion() override;

  std::string RunTicketSecret() override { return ticketSecret_; }

  std::int64_t EndRun(const std::string& id, std::int64_t issuedMs, std::uint64_t seed,
                      std::int64_t endedMs) override;
  bool QueueRun(const std::string& id, std::int64_t submittedMs, const std::string& name,
                const std::string& country, const std::string& body) override;
  std::optional<StoredRun> FindRun(const std::string& id) override;
  std::vector<std::string> QueuedRuns() override;
  std::optional<std::string> RunBody(const std::string& id) override;
  void FinishRun(const std::string& id, const RunOutcome& outcome) override;

 private:
  void Close();
  void Exec(const char* sql);
  void Migrate();
  int Write(const char* sql, const std::function<void(sqlite3_stmt*)>& bind);
  [[noreturn]] void Fail(const std::string& what, sqlite3* db = nullptr);
  void CommitTogether(const std::vector<CommitQueue::Waiting*>& batch);

  // Runs one of the prepared statements that take no values; false when it failed.
  bool Step(sqlite3_stmt* stmt);
  // The version as SQLite tells it, asked on the reading connection.
  std::uint64_t AskDataVersion();

  std::mutex mutex_;  // the writing connection
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;

  std::mutex readMutex_;  // the reading connection
  sqlite3* reader_ = nullptr;
  sqlite3_stmt* best_ = nullptr;
  sqlite3_stmt* bestVerified_ = nullptr;
  sqlite3_stmt* dataVersion_ = nullptr;

  // The head of the write-ahead log's index, which every commit by any connection rewrites:
  // while it stays as it was when the version was last asked, nothing was committed since,
  // and the version is known without a read transaction (whose file locks cost a page more
  // than all the rest of it). None where the index is not shared memory.
  const volatile std::uint32_t* walIndex_ = nullptr;
  std::mutex versionMutex_;
  bool versionKnown_ = false;
  std::uint32_t versionIndex_[12] = {};
  std::uint64_t version_ = 0;

  CommitQueue queue_;
  std::string ticketSecret_;
};

// Creates `path` empty with mode 0600 when it does not exist yet (SQLite gives its log files
// the mode of the database file). Throws StoreError.
void CreatePrivate(const std::string& path);

// A consistent copy of the database at `from` in the new file `to`, taken with SQLite's backup
// interface, so the server may go on writing meanwhile. The copy is written beside `to` and
// renamed into place when complete. Throws StoreError.
void BackupDatabase(const std::string& from, const std::string& to);

}  // namespace krantovar::scores
