#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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

struct StoredScore {
  std::int64_t id = 0;
  std::string name;
  std::string country;
  std::int32_t score = 0;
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
  // The best `count` scores, highest first; equal scores in the order they came.
  virtual std::vector<StoredScore> Best(int count) = 0;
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
};

}  // namespace krantovar::scores
