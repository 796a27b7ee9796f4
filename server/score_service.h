#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "server/clock.h"
#include "server/one_time_values.h"
#include "server/rate_limit.h"
#include "server/run_tickets.h"
#include "server/score_store.h"
#include "server/verifier_child.h"

namespace krantovar::scores {

// A verifier program and the race logic it plays (what `PROGRAM --logic` says).
struct Verifier {
  std::string logic;
  std::string program;
};

struct ServiceSettings {
  // The old clients' submission (`version.pl?hs`), which the server cannot check: taken only
  // when the operator asks for it, and its scores are marked "not verified".
  bool acceptUnverified = false;
  // The value every such score record must carry in its key field.
  std::string key;
  // Ranked runs: one verifier per race logic accepted; the limits each check runs within; how
  // many checks run at once (0: none, the runs only wait); how many runs may wait (more are refused
  // as busy).
  std::vector<Verifier> verifiers;
  ChildLimits childLimits;
  int verifyWorkers = 1;
  std::size_t maxQueuedRuns = 1000;
  // Version requests and submissions, each, per address and minute; 0 for no limit.
  int ratePerMinute = 30;
  std::chrono::seconds oneTimeLifetime{600};
  // What the one-time values are signed with; empty for a random one made at the start.
  std::string secret;
  // The longest request target (path and query) taken.
  std::size_t maxTarget = 1024;
  int tableSize = 100;
};

// What a front keeps beside an answer the service hands out again and again (a score page, until
// the table changes): its own ready-to-send form of the whole answer, made once by the first to
// send it, so that such an answer costs the front no more than the shortest refusal.
struct KeptAnswer {
  mutable std::once_flag made;
  // Opaque to the service; it goes when the service has moved on to a newer answer and the
  // last copy of this one has been sent.
  mutable std::shared_ptr<void> front;
};

struct Answer {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // What the request was and what became of it, for the log: never the key, never `inf`.
  std::string note;
  // Set on a kept answer: the same object for every copy of the same answer.
  std::shared_ptr<const KeptAnswer> kept;
};

// One request as the service sees it.
struct ServiceRequest {
  std::string_view method = "GET";
  std::string_view target;  // path and query
  std::string_view body;
  std::string_view contentType;
  std::string address;
};

// The score server's answers, without the HTTP plumbing: a request target and the client's
// address in, an answer out. Safe to call from several threads.
//
//   /cgi/version.pl?version&prg=Krantovar         "OK|Krantovar|1|600|<one-time value>|"
//   /cgi/version.pl?hs&prg=Krantovar&inf=<record> "OK", or "ERR <reason>"
//   /cgi/version.pl?prg=Krantovar&show&type=0     the best scores as a page
//   /scores.json                                  the same as JSON
//   /                                             a short page that links the table
//   /runs...                                      ranked runs (score_protocol.h)
// The pages are kept as answers ready to send, made again only when the table has changed.
class ScoreService {
 public:
  // Starts the verification workers, with the runs still queued in the store (or, on a store
  // that shares its queue among processes, taking the runs from the store as they come).
  ScoreService(ScoreStore& store, const Clock& clock, ServiceSettings settings);
  // Stops the workers at once: a check under way is killed and its run stays queued, to be
  // checked at the next start (or by another process sharing the store).
  ~ScoreService();
  ScoreService(const ScoreService&) = delete;
  ScoreService& operator=(const ScoreService&) = delete;

  Answer Handle(const ServiceRequest& request);
  // A GET.
  Answer Handle(std::string_view target, const std::string& address);

  // True for a request whose answer may wait for the database to write (a submission, a
  // ranked run's ticket, end or file): a front answers these apart from the others, so that
  // no other request waits behind a disk flush, and the more of them wait together, the more
  // one commit stores.
  static bool MayWait(std::string_view method, std::string_view target);

  // Runs queued or being checked.
  std::size_t RunsWaiting();

 private:
  Answer Script(std::string_view query, const std::string& address);
  Answer Version(const std::string& address);
  Answer Submit(const std::string& encoded, const std::string& address);
  Answer Page(bool all);
  Answer Json(bool all);
  Answer Runs(const ServiceRequest& request, std::string_view path, std::string_view query);
  Answer Ticket(const ServiceRequest& request);
  Answer EndRun(const RunTicketInfo& ticket);
  Answer SubmitRun(const RunTicketInfo& ticket, const ServiceRequest& request,
                   std::string_view query);
  Answer RunState(const std::string& id);
  Answer RunFile(const std::string& id);
  void Work();
  // A worker's loop on a store that shares its queue: claims runs from the store.
  void WorkShared();
  // False when the check was stopped before its verdict.
  bool Check(const std::string& id);
  Answer Home();
  // The table's pages as whole answers, made once for each version of the table.
  struct Pages {
    std::uint64_t dataVersion = 0;
    Answer html, json, htmlAll, jsonAll;
  };
  // The table's pages as of now: the kept ones, or new ones when the table changed.
  std::shared_ptr<const Pages> CurrentPages();

  ScoreStore& store_;
  const Clock& clock_;
  const ServiceSettings settings_;
  OneTimeValues oneTime_;
  RateLimiter versionLimit_;
  RateLimiter submitLimit_;
  std::mutex pagesMutex_;
  std::shared_ptr<const Pages> pages_;

  RunTickets tickets_;
  RateLimiter ticketLimit_;
  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<std::string> queue_;
  std::size_t checking_ = 0;
  // Runs sent to this process since a worker of a shared queue last looked.
  std::size_t sharedArrivals_ = 0;
  bool stopping_ = false;
  // Set when stopping: kills the verifier children at once.
  std::atomic<bool> cancelChecks_{false};
  std::vector<std::thread> workers_;
};

}  // namespace krantovar::scores
