#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/one_time_values.h"

namespace krantovar::scores {

struct NewScore {
  std::string name;
  std::string country;
  std::int32_t score = 0;
  std::int64_t createdUnix = 0;  // seconds since 1970, UTC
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

  // For a database that several server processes share: where they remember used one-time
  // values, and the secret they all sign them with. A store of one process gives null and an
  // empty secret (the values then live in that process's memory, under its own secret).
  virtual UsedValues* SharedUsedValues() { return nullptr; }
  virtual std::string SharedSecret() { return ""; }
};

}  // namespace krantovar::scores
