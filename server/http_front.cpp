#include "server/http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace krantovar::scores {

namespace {

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One connection, from its accept to its close.
struct Connection {
  int fd = -1;
  // When the request under way began: the connection's start or the previous answer.
  std::atomic<std::int64_t> requestStartMs{0};
  unsigned requests = 0;
  bool cut = false;  // shut down for overrunning its deadline (the sweeper's own flag)
};

// One request, from its request line to its completion.
struct Request {
  std::string target;
  std::string body;
  std::size_t limit = 0;     // the longest body this request may have
  std::size_t reserved = 0;  // its share of kMaxBodiesInFlight
  std::size_t bodyBytes = 0;
  bool headersSeen = false;
  bool answered = false;
  // A request answered by a waiter: what it asked (its views stay valid while its connection
  // is suspended), and once `ready`, the answer and the client's address.
  RequestView view;
  Answer answer;
  std::string address;
  std::atomic<bool> ready{false};
};

// The threads that answer requests which may wait for the database (ScoreService::MayWait),
// each with its connection suspended meanwhile: the serving threads go on with every other
// connection, and all the submissions that wait at once are stored by one commit.
class Waiters {
 public:
  explicit Waiters(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~Waiters() { Close(); }
  Waiters(const Waiters&) = delete;
  Waiters& operator=(const Waiters&) = delete;

  // Runs `start` and queues `job`, unless closing: false then, and neither is run.
  bool Offer(const std::function<void()>& start, std::function<void()> job) {
    const std::lock_guard lock(mutex_);
    if (closing_) return false;
    start();
    jobs_.push_back(std::move(job));
    changed_.notify_one();
    return true;
  }

  // Takes no more jobs, finishes those queued and ends the threads.
  void Close() {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // closing, and nothing left
      const std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

std::string PeerAddress(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) return "-";
  char text[INET6_ADDRSTRLEN] = "-";
  const sockaddr* a = info->client_addr;
  if (a->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
  else if (a->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
  return text;
}

Connection* ConnectionOf(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info != nullptr ? static_cast<Connection*>(info->socket_context) : nullptr;
}

}  // namespace

std::string LogSafe(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    if (out.size() >= limit) {
      out += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

struct HttpFront::Impl {
  Impl(ScoreService& s, LogSink l, bool trust, FrontLimits f)
      : service(s), log(std::move(l)), trustForwardedFor(trust), limits(f), waiters(kWaiters) {}
  ScoreService& service;
  LogSink log;
  bool trustForwardedFor;
  FrontLimits limits;
  int listenFd = -1;

  std::mutex stopMutex;
  std::condition_variable stopped;
  bool stopping = false;

  // Every open connection, for the sweeper that enforces the request deadline.
  std::mutex connectionsMutex;
  std::unordered_set<Connection*> connections;

  // The bodies of the requests under way, together (kMaxBodiesInFlight).
  std::atomic<std::size_t> bodiesInFlight{0};

  Waiters waiters;

  void Log(const std::string& address, std::string_view method, std::string_view target,
           const Answer& a) {
    // The path only: the query holds the record, and with it the key.
    const std::string_view path = target.substr(0, target.find('?'));
    auto field = [](std::string_view text, std::size_t limit) {
      return text.empty() ? std::string("-") : LogSafe(text, limit);
    };
    log(UtcNow() + " " + field(address, 64) + " " + field(method, 16) + " " + field(path, 120) +
        " " + std::to_string(a.status) + " " + a.note);
  }

  static MHD_Response* MakeResponse(const Answer& a) {
    MHD_Response* response = MHD_create_response_from_buffer(
        a.body.size(), const_cast<char*>(a.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return nullptr;
    MHD_add_response_header(response, "Content-Type", a.contentType.c_str());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : a.headers)
      MHD_add_response_header(response, name.c_str(), value.c_str());
    return response;
  }

  // The library's form of a kept answer, made by the first to send it and shared by every
  // connection after (the library counts who still sends it); none when it could not be made.
  static MHD_Response* KeptResponse(const Answer& a) {
    const KeptAnswer& kept = *a.kept;
    std::call_once(kept.made, [&] {
      if (MHD_Response* response = MakeResponse(a))
        kept.front = std::shared_ptr<void>(
            response, [](void* r) { MHD_destroy_response(static_cast<MHD_Response*>(r)); });
    });
    return static_cast<MHD_Response*>(kept.front.get());
  }

  MHD_Result Send(MHD_Connection* c, Request& r, const Answer& a) {
    r.answered = true;
    bool last = false;
    if (Connection* state = ConnectionOf(c)) {
      last = ++state->requests >= limits.maxRequestsPerConnection;
      state->requestStartMs = SteadyMs();
    }
    // The last answer on a connection says so in a header of its own: never a shared one.
    if (a.kept != nullptr && !last)
      if (MHD_Response* kept = KeptResponse(a))
        return MHD_queue_response(c, static_cast<unsigned>(a.status), kept);
    MHD_Response* response = MakeResponse(a);
    if (response == nullptr) return MHD_NO;
    if (last) MHD_add_response_header(response, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(c, static_cast<unsigned>(a.status), response);
    MHD_destroy_response(response);
    return queued;
  }

  MHD_Result OnRequest(MHD_Connection* c, const char* method, const char* uploadData,
                       std::size_t* uploadSize, void** requestContext) {
    auto* r = static_cast<Request*>(*requestContext);
    if (r == nullptr) return MHD_NO;
    if (r->answered) {  // the rest of a body already refused
      *uploadSize = 0;
      return MHD_YES;
    }
    if (r->ready) {  // back from a waiter
      Log(r->address, method, r->target, r->answer);
      return Send(c, *r, r->answer);
    }
    if (!r->headersSeen) {
      r->headersSeen = true;
      const char* length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Content-Length");
      std::size_t declared = 0;
      r->limit = BodyLimit(method, r->target);
      if (length != nullptr) {
        const std::string_view text(length);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), declared);
        if (ec != std::errc() || declared > r->limit)
          return Refuse(c, *r, method, Refusal(413, "body too large"));
      }
      // A body in chunks has no length up front, and the library can answer only before a
      // body is read or after all of it: refused at once rather than read to its end.
      if (MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Transfer-Encoding") != nullptr)
        return Refuse(c, *r, method, Refusal(411, "a body must have a length"));
      if (declared > 0) {
        // Room for the whole body up front, within what all bodies together may hold.
        std::size_t held = bodiesInFlight.load();
        do {
          if (held + declared > kMaxBodiesInFlight)
            return Refuse(c, *r, method, Refusal(503, "busy"));
        } while (!bodiesInFlight.compare_exchange_weak(held, held + declared));
        r->reserved = declared;
        r->body.reserve(declared);
      }
      return MHD_YES;
    }
    if (*uploadSize != 0) {
      r->bodyBytes += *uploadSize;
      // More than was declared cannot be answered any more: the connection is dropped.
      if (r->bodyBytes > r->reserved) return MHD_NO;
      r->body.append(uploadData, *uploadSize);
      *uploadSize = 0;
      return MHD_YES;
    }
    RequestView& view = r->view;
    view.method = method;
    view.target = r->target;
    view.peer = PeerAddress(c);
    view.body = r->body;
    MHD_get_connection_values(
        c, MHD_HEADER_KIND,
        [](void* list, MHD_ValueKind, const char* name, const char* value) {
          static_cast<HeaderList*>(list)->emplace_back(name, value != nullptr ? value : "");
          return MHD_YES;
        },
        &view.headers);
    // The method, the target, the headers and the body stay where they are while the
    // connection waits; the answer comes back to this function when the waiter resumes it.
    if (ScoreService::MayWait(view.method, view.target) &&
        waiters.Offer([c] { MHD_suspend_connection(c); },
                      [this, c, r] {
                        r->answer = AnswerRequest(service, r->view, trustForwardedFor, r->address);
                        r->ready = true;
                        MHD_resume_connection(c);
                      }))
      return MHD_YES;
    std::string address;
    const Answer a = AnswerRequest(service, view, trustForwardedFor, address);
    Log(address, method, r->target, a);
    return Send(c, *r, a);
  }

  MHD_Result Refuse(MHD_Connection* c, Request& r, const char* method, const Answer& a) {
    Log(PeerAddress(c), method, r.target, a);
    // The rest of the body is not read: the connection closes after the answer.
    return Send(c, r, a);
  }

  void Sweep() {
    const std::int64_t limit = std::chrono::milliseconds(limits.requestDeadline).count();
    const std::int64_t now = SteadyMs();
    const std::lock_guard lock(connectionsMutex);
    for (Connection* state : connections) {
      if (state->cut || now - state->requestStartMs.load() <= limit) continue;
      // The library notices and closes the connection; the descriptor stays valid meanwhile,
      // since it is closed only after the close notice, which waits for this lock.
      ::shutdown(state->fd, SHUT_RDWR);
      state->cut = true;
    }
  }
};

namespace {

void* OnRequestLine(void* cls, const char* uri, MHD_Connection*) {
  (void)cls;
  auto* r = new Request;
  r->target = uri != nullptr ? uri : "";
  return r;
}

void OnCompleted(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode) {
  auto* r = static_cast<Request*>(*requestContext);
  if (r != nullptr) static_cast<HttpFront::Impl*>(cls)->bodiesInFlight -= r->reserved;
  delete r;
  *requestContext = nullptr;
}

void OnConnection(void* cls, MHD_Connection* c, void** socketContext,
                  MHD_ConnectionNotificationCode code) {
  auto* impl = static_cast<HttpFront::Impl*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    auto* state = new Connection;
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
    state->fd = info != nullptr ? info->connect_fd : -1;
    state->requestStartMs = SteadyMs();
    *socketContext = state;
    const std::lock_guard lock(impl->connectionsMutex);
    impl->connections.insert(state);
  } else {
    auto* state = static_cast<Connection*>(*socketContext);
    {
      const std::lock_guard lock(impl->connectionsMutex);
      impl->connections.erase(state);
    }
    delete state;
    *socketContext = nullptr;
  }
}

MHD_Result OnAccess(void* cls, MHD_Connection* c, const char*, const char* method, const char*,
                    const char* uploadData, std::size_t* uploadSize, void** requestContext) {
  return static_cast<HttpFront::Impl*>(cls)->OnRequest(c, method, uploadData, uploadSize,
                                                       requestContext);
}

}  // namespace

HttpFront::HttpFront(ScoreService& service, LogSink log, bool trustForwardedFor, FrontLimits limits)
    : impl_(std::make_unique<Impl>(service, std::move(log), trustForwardedFor, limits)) {}

HttpFront::~HttpFront() {
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
}

int HttpFront::Bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) return -1;
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
  impl_->listenFd = fd;
  return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

bool HttpFront::Run() {
  Impl& m = *impl_;
  if (m.listenFd < 0) return false;
  MHD_Daemon* daemon = MHD_start_daemon(
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr,
      nullptr, &OnAccess, &m, MHD_OPTION_LISTEN_SOCKET, m.listenFd, MHD_OPTION_THREAD_POOL_SIZE,
      static_cast<unsigned>(m.limits.threads), MHD_OPTION_CONNECTION_LIMIT,
      static_cast<unsigned>(m.limits.maxConnections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      static_cast<unsigned>(m.limits.maxConnectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(m.limits.idleTimeout.count()), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      kConnectionMemory, MHD_OPTION_URI_LOG_CALLBACK, &OnRequestLine, &m,
      MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, &m, MHD_OPTION_NOTIFY_CONNECTION, &OnConnection,
      &m, MHD_OPTION_SIGPIPE_HANDLED_BY_APP, 1, MHD_OPTION_END);
  if (daemon == nullptr) return false;
  // The daemon closes the listening socket when it stops.
  m.listenFd = -1;
  {
    std::unique_lock lock(m.stopMutex);
    while (!m.stopping) {
      m.stopped.wait_for(lock, std::chrono::milliseconds(500));
      if (!m.stopping) m.Sweep();
    }
  }
  // Every suspended connection is resumed before the library stops: the waiters finish what
  // they hold (a submission under way is stored and answered), and take nothing more.
  m.waiters.Close();
  MHD_stop_daemon(daemon);
  return true;
}

void HttpFront::Stop() {
  const std::lock_guard lock(impl_->stopMutex);
  impl_->stopping = true;
  impl_->stopped.notify_all();
}

}  // namespace krantovar::scores
