#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "server/commit_queue.h"
#include "server/score_store.h"

struct pg_conn;

namespace krantovar::scores {

// True for a --db value that names a PostgreSQL database (postgresql://... or postgres://...).
bool IsPostgresUrl(const std::string& database);

// Why a PostgreSQL address cannot be used, or "" when it can. A password inside it is refused:
// the command line can be read by every user of the machine with `ps`. libpq takes the
// password from PGPASSFILE or ~/.pgpass instead.
std::string CheckPostgresUrl(const std::string& url);

// The score table in a PostgreSQL database that several krantovar-scores processes (on one
// machine or several) may share. The table is the same as SQLite's; beside it the database
// holds what those processes must agree on: the secret they sign one-time values with and the
// values already used, so that a value issued by one process is taken at any of them once
// only: a score's value is used up in the commit that stores it. Submissions that arrive together
// are stored in one transaction, each acknowledged only once that commit is durable (the server's
// default synchronous_commit). Two connections: one for writes, one for reads (pages never wait for
// a commit).
class PostgresScoreStore final : public ScoreStore {
 public:
  // Connects and creates what is missing; throws StoreError.
  explicit PostgresScoreStore(const std::string& url);
  ~PostgresScoreStore() override;
  PostgresScoreStore(const PostgresScoreStore&) = delete;
  PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

  std::int64_t Add(const NewScore& score) override;
  std::vector<StoredScore> Best(int count, bool all = true) override;
  bool Remove(std::int64_t id) override;
  std::int64_t Count() override;
  std::uint64_t DataVersion() override;
  bool RemembersUsedValues() const override { return true; }
  std::string SharedSecret() override { return secret_; }

  // Ranked runs, as SQLite keeps them. The queue is the table itself: a worker of any process
  // claims the oldest queued run nobody holds (SELECT ... FOR UPDATE SKIP LOCKED) for a lease,
  // so a run sent to one process may be checked by another, each run by one worker, and the
  // run of a process killed mid-check is taken again once its lease has run out. Of two
  // verdicts (a lease that ran out during a slow check), the first stands.
  std::int64_t EndRun(const std::string& id, std::int64_t issuedMs, std::uint64_t seed,
                      std::int64_t endedMs) override;
  bool QueueRun(const std::string& id, std::int64_t submittedMs, const std::string& name,
                const std::string& country, const std::string& body) override;
  std::optional<StoredRun> FindRun(const std::string& id) override;
  std::vector<std::string> QueuedRuns() override;
  std::size_t QueuedRunCount() override;
  bool SharesRunQueue() const override { return true; }
  std::optional<std::string> ClaimRun(std::int64_t nowMs, std::int64_t leaseMs) override;
  void ReleaseRun(const std::string& id) override;
  std::optional<std::string> RunBody(const std::string& id) override;
  void FinishRun(const std::string& id, const RunOutcome& outcome) override;

 private:
  void CommitTogether(const std::vector<CommitQueue::Waiting*>& batch);

  std::mutex writeMutex_;
  pg_conn* writer_ = nullptr;
  std::mutex readMutex_;
  pg_conn* reader_ = nullptr;
  std::int64_t nextSweep_ = 0;  // when expired used values are deleted next (seconds since 1970)
  std::string secret_;
  CommitQueue queue_;
};

// A consistent copy of the PostgreSQL database at `url` in the new file `to` (pg_dump's own
// format: restore it with pg_restore), taken while servers go on writing. The copy is written
// beside `to` and renamed into place when pg_dump succeeded. Throws StoreError.
void BackupPostgres(const std::string& url, const std::string& to);

}  // namespace krantovar::scores
