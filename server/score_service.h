#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/clock.h"
#include "server/one_time_values.h"
#include "server/rate_limit.h"
#include "server/score_store.h"

namespace krantovar::scores {

struct ServiceSettings {
  // The value every score record must carry in its key field.
  std::string key;
  // Version requests and submissions, each, per address and minute; 0 for no limit.
  int ratePerMinute = 30;
  std::chrono::seconds oneTimeLifetime{600};
  // What the one-time values are signed with; empty for a random one made at the start.
  std::string secret;
  // The longest request target (path and query) taken.
  std::size_t maxTarget = 1024;
  int tableSize = 100;
};

struct Answer {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // What the request was and what became of it, for the log: never the key, never `inf`.
  std::string note;
};

// The score server's answers, without the HTTP plumbing: a request target and the client's
// address in, an answer out. Safe to call from several threads.
//
//   /cgi/version.pl?version&prg=Krantovar         "OK|Krantovar|1|600|<one-time value>|"
//   /cgi/version.pl?hs&prg=Krantovar&inf=<record> "OK", or "ERR <reason>"
//   /cgi/version.pl?prg=Krantovar&show&type=0     the best scores as a page
//   /scores.json                                  the same as JSON
//   /                                             a short page that links the table
// The pages are kept as answers ready to send, made again only when the table has changed.
class ScoreService {
 public:
  ScoreService(ScoreStore& store, const Clock& clock, ServiceSettings settings);

  Answer Handle(std::string_view target, const std::string& address);

 private:
  Answer Script(std::string_view query, const std::string& address);
  Answer Version(const std::string& address);
  Answer Submit(const std::string& encoded, const std::string& address);
  Answer Page();
  Answer Json();
  Answer Home();
  struct Pages {
    std::uint64_t dataVersion = 0;
    std::shared_ptr<const std::string> html, json;
  };
  // The table's pages as of now: the kept ones, or new ones when the table changed.
  Pages CurrentPages();

  ScoreStore& store_;
  const Clock& clock_;
  const ServiceSettings settings_;
  OneTimeValues oneTime_;
  RateLimiter versionLimit_;
  RateLimiter submitLimit_;
  std::mutex pagesMutex_;
  Pages pages_;
};

}  // namespace krantovar::scores
