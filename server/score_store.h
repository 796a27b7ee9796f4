#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "persist/score_protocol.h"

namespace krantovar::scores {

struct NewScore {
  std::string name;
  std::string country;
  std::int32_t score = 0;
  std::int64_t createdUnix = 0;  // seconds since 1970, UTC
  // For a store that remembers used one-time values: the value the submission brought and its
  // expiry (seconds since 1970). It is used up in the same commit that stores the score.
  std::string oneTimeValue = {};
  std::int64_t valueExpiry = 0;
};

// How a score came in: replayed by the server from its run, or told by an old client.
struct ScoreDetails {
  bool verified = false;
  std::int32_t level = 0, distance = 0;
  std::string gameVersion;
  std::string runId;  // verified scores only: the run it was replayed from
};

struct StoredScore {
  std::int64_t id = 0;
  std::string name;
  std::string country;
  std::int32_t score = 0;
  std::int64_t createdUnix = 0;
  ScoreDetails details = {};
};

// A ranked run's ticket once it ended, and what became of its run.
struct StoredRun {
  enum class State { Ended, Queued, Verified, Refused };
  std::string id;
  State state = State::Ended;
  std::int64_t issuedMs = 0, endedMs = 0, submittedMs = 0;
  std::uint64_t seed = 0;
  std::string name, country;
  std::int32_t score = 0, level = 0, distance = 0;
  std::int64_t rank = 0;  // verified: its place among the verified scores
  std::string reason;     // refused
  // Refused: its kind (a verdict stored before kinds were kept reads as Other).
  score_protocol::RefusalCode code = score_protocol::RefusalCode::Other;
};

// What the check of a queued run decided.
struct RunOutcome {
  bool verified = false;
  std::string reason;  // refused
  score_protocol::RefusalCode code = score_protocol::RefusalCode::Other;
  std::int32_t score = 0, level = 0, distance = 0;
  std::string gameVersion;
  std::int64_t createdUnix = 0;
};

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Add's answer when the score's one-time value was used before (by any process): nothing was
// stored.
class ValueAlreadyUsed : public StoreError {
 public:
  ValueAlreadyUsed() : StoreError("one-time value already used") {}
};

// Everything the server asks of its database. One small interface, so that another database
// can take SQLite's place without the rest of the server changing. Implementations are safe to
// use from several threads and throw StoreError when the database fails.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  // Stores one score, all or nothing, and returns its id.
  virtual std::int64_t Add(const NewScore& score) = 0;
  // The best `count` scores, highest first; equal scores in the order they came. Only verified
  // ones unless `all`.
  virtual std::vector<StoredScore> Best(int count, bool all = true) = 0;
  // False when there is no score with that id.
  virtual bool Remove(std::int64_t id) = 0;
  virtual std::int64_t Count() = 0;
  // A number that changes whenever the table may have changed, by this process or another;
  // cheap enough to ask before every page.
  virtual std::uint64_t DataVersion() = 0;

  // For a database that several server processes share: true when Add uses up the score's
  // one-time value itself (throwing ValueAlreadyUsed when it was used before), and the secret
  // all the processes sign their values with. A store of one process gives false and an
  // empty secret: the used values then live in that process's memory, under its own secret.
  virtual bool RemembersUsedValues() const { return false; }
  virtual std::string SharedSecret() { return ""; }
  // What run tickets are signed with: kept in the database, so that a ticket issued before a
  // restart is still this server's after it (the tickets used are the runs the database keeps,
  // so a kept secret lets no ticket count twice). One-time values are another matter: a store
  // that does not remember the used ones signs them with a secret of each process, as a kept
  // secret would let a value used before a restart be used again after it.
  virtual std::string RunTicketSecret() { return SharedSecret(); }

  // Ranked runs. A ticket is stored only when its race ends: EndRun records that end once and
  // gives back the end stored first (a second end keeps the first).
  virtual std::int64_t EndRun(const std::string& id, std::int64_t issuedMs, std::uint64_t seed,
                              std::int64_t endedMs) {
    (void)id, (void)issuedMs, (void)seed, (void)endedMs;
    throw StoreError("this database does not keep ranked runs yet");
  }
  // Queues the run of an ended ticket; false when the ticket was not ended or already has a
  // run (a ticket takes one run only).
  virtual bool QueueRun(const std::string& id, std::int64_t submittedMs, const std::string& name,
                        const std::string& country, const std::string& body) {
    (void)id, (void)submittedMs, (void)name, (void)country, (void)body;
    throw StoreError("this database does not keep ranked runs yet");
  }
  virtual std::optional<StoredRun> FindRun(const std::string& id) {
    (void)id;
    return std::nullopt;
  }
  // The queued runs' ids, oldest first (after a restart the checking starts again with them).
  virtual std::vector<std::string> QueuedRuns() { return {}; }
  virtual std::size_t QueuedRunCount() { return QueuedRuns().size(); }
  // For a database that several server processes share: true when the queue of runs lives in
  // the database, so that any process's workers check the runs sent to any of them (ClaimRun).
  // A store of one process gives false: its service keeps the queue in memory.
  virtual bool SharesRunQueue() const { return false; }
  // Takes the oldest queued run that no worker holds, or whose holder's claim ran out by
  // `nowMs` (its process was killed), and holds it until `nowMs + leaseMs`; none when there is
  // none. A run is held by one worker at a time.
  virtual std::optional<std::string> ClaimRun(std::int64_t nowMs, std::int64_t leaseMs) {
    (void)nowMs, (void)leaseMs;
    return std::nullopt;
  }
  // Gives a held run back to the queue at once (its check was stopped).
  virtual void ReleaseRun(const std::string& id) { (void)id; }
  // A run's file as it was sent.
  virtual std::optional<std::string> RunBody(const std::string& id) {
    (void)id;
    return std::nullopt;
  }
  // The verdict, and for a verified run its score in the table, in one commit.
  virtual void FinishRun(const std::string& id, const RunOutcome& outcome) {
    (void)id, (void)outcome;
    throw StoreError("this database does not keep ranked runs yet");
  }
};

}  // namespace krantovar::scores
