#pragma once
// What the HTTP front decides before and around the service, kept apart from the HTTP library
// so that it can be tested and fuzzed on its own.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "server/score_service.h"

namespace krantovar::scores {

// The largest request body taken, however it is sent (with a length or in chunks), but for a
// run's submission, whose limit is the run file's own (kMaxRunBytes). Anything longer is
// refused before more of it is read.
inline constexpr std::size_t kMaxRequestBody = 1024;
// The bodies of all requests under way together: a run is held in memory until it is stored,
// so this bounds what many slow uploads at once can cost.
inline constexpr std::size_t kMaxBodiesInFlight = 16 * 1024 * 1024;
// Header lines in one request at most.
inline constexpr std::size_t kMaxHeaderLines = 64;
// What one connection may hold in memory: the request line and headers must fit in it.
inline constexpr std::size_t kConnectionMemory = 16 * 1024;
// Requests that may wait for the database answered at once (ScoreService::MayWait): as many
// submissions as this are stored by one commit at most; more wait for the next.
inline constexpr unsigned kWaiters = 16;

// The cores of this machine (1 when it cannot tell; 64 at most, the most --threads takes).
inline unsigned CoreCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, 64u); }

// The limits an operator may change (krantovar-scores --help lists them).
struct FrontLimits {
  unsigned maxConnections = 1000;
  // 0 for none (behind a proxy every connection comes from the proxy's address).
  unsigned maxConnectionsPerAddress = 16;
  // The longest a request may take, from its connection or the previous answer to its answer.
  std::chrono::seconds requestDeadline{10};
  // How long a connection may be quiet before it is closed.
  std::chrono::seconds idleTimeout{5};
  // Requests on one kept-alive connection; the last answer closes it.
  unsigned maxRequestsPerConnection = 100;
  // One a core: a serving thread never waits for the disk (kWaiters do), so more would only
  // take turns on the same cores (on two cores, 4 stored a quarter fewer submissions than 2).
  unsigned threads = CoreCount();
};

using HeaderList = std::vector<std::pair<std::string_view, std::string_view>>;

struct RequestView {
  std::string_view method;
  std::string_view target;  // path and query, as sent
  HeaderList headers;       // in the order they came
  std::string peer;         // the connection's address
  std::string_view body;
};

// The longest body a request to `target` with `method` may have.
std::size_t BodyLimit(std::string_view method, std::string_view target);

// The client's address: with `trustForwardedFor`, the last entry of all X-Forwarded-For
// headers taken in order (a proxy such as nginx appends the address it saw to what came in,
// so only that last entry is its own); the peer when there is none or it is not an address.
std::string ClientAddress(const HeaderList& headers, const std::string& peer,
                          bool trustForwardedFor);

// The answer to one whole request: refusals of the front itself, else the service's.
// `address` is set to the client's address for the log.
Answer AnswerRequest(ScoreService& service, const RequestView& request, bool trustForwardedFor,
                     std::string& address);

// A front refusal: the status and "ERR reason".
Answer Refusal(int status, const std::string& reason);

}  // namespace krantovar::scores
