// The HTTP front in this process, over a store whose commits the test holds at a gate: a
// submission waiting for its commit ties up no serving thread, the submissions that arrive
// meanwhile are stored by one commit, and a kept page is sent whole however it ends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "persist/score_protocol.h"
#include "persist/text_codec.h"
#include "server/commit_queue.h"
#include "server/http_front.h"
#include "server_fixture.h"

using namespace krantovar;
using namespace krantovar::scores;

namespace {

// Stores through a commit queue like the real stores, every commit held until the test opens
// the gate; the table itself is the rig's SQLite file.
class GatedStore final : public ScoreStore {
 public:
  explicit GatedStore(ScoreStore& real) : real_(real) {}
  std::int64_t Add(const NewScore& score) override {
    {
      const std::lock_guard lock(mutex_);
      ++arrived_;
      changed_.notify_all();
    }
    return queue_.Add(score, [&](const std::vector<CommitQueue::Waiting*>& batch) {
      std::unique_lock lock(mutex_);
      batches_.push_back(batch.size());
      changed_.notify_all();
      changed_.wait(lock, [&] { return open_; });
      lock.unlock();
      for (CommitQueue::Waiting* w : batch) w->id = real_.Add(*w->score);
    });
  }
  std::vector<StoredScore> Best(int n, bool all) override { return real_.Best(n, all); }
  bool Remove(std::int64_t id) override { return real_.Remove(id); }
  std::int64_t Count() override { return real_.Count(); }
  std::uint64_t DataVersion() override { return real_.DataVersion(); }

  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Waits until `submissions` have come to Add and `commits` commits have begun; false when
  // they have not within a minute (the gate is then opened, so that nothing hangs).
  bool AwaitArrivals(std::size_t submissions, std::size_t commits) {
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, std::chrono::minutes(1),
                          [&] { return arrived_ >= submissions && batches_.size() >= commits; }))
      return true;
    open_ = true;
    changed_.notify_all();
    return false;
  }
  std::vector<std::size_t> Batches() {
    const std::lock_guard lock(mutex_);
    return batches_;
  }

 private:
  ScoreStore& real_;
  CommitQueue queue_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t arrived_ = 0;
  std::vector<std::size_t> batches_;
  bool open_ = false;
};

// Sends `requests` on one new connection and gives back everything until the server closes it.
std::string Exchange(int port, const std::string& requests) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string out;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      send(fd, requests.data(), requests.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(requests.size())) {
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 60000) == 1) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return out;
}

std::string Get(int port, const std::string& target) {
  return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
}

std::string BodyOf(const std::string& answer) {
  const std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}

struct FrontRig {
  explicit FrontRig(ScoreStore& store, FrontLimits limits = {})
      : service(store, clock, kvtest::RigSettings()),
        front(
            service, [](const std::string&) {}, false, limits) {
    port = front.Bind("127.0.0.1", 0);
    serving = std::thread([this] { front.Run(); });
  }
  ~FrontRig() { Stop(); }
  void Stop() {
    front.Stop();
    if (serving.joinable()) serving.join();
  }
  // A submission as the game sends it: its value from a version request first.
  std::string Submission(const std::string& name) {
    const std::string value = EchoValue(BodyOf(Get(port, score_protocol::VersionRequestTarget())));
    return score_protocol::SubmissionTarget(
        EncodeText(ScoreRecord(name, 10, "Key42", value, "EE")));
  }

  kvtest::ManualClock clock;
  ScoreService service;
  HttpFront front;
  int port = -1;
  std::thread serving;
};

TEST(HttpFront, SubmissionsWaitingForACommitLeaveTheServingThreadsFreeAndShareTheNext) {
  kvtest::ServiceRig tables;
  GatedStore store(tables.store);
  FrontLimits limits;
  limits.threads = 2;
  FrontRig f(store, limits);
  ASSERT_GT(f.port, 0);
  // More submissions than serving threads, each on a connection of its own.
  constexpr int kSubmissions = 5;
  std::vector<std::string> targets;
  for (int i = 0; i < kSubmissions; ++i) targets.push_back(f.Submission("P" + std::to_string(i)));
  std::vector<std::string> answers(kSubmissions);
  std::vector<std::thread> clients;
  clients.emplace_back([&] { answers[0] = Get(f.port, targets[0]); });
  // The first commit is under way, held at the gate.
  const bool first = store.AwaitArrivals(1, 1);
  for (int i = 1; i < kSubmissions; ++i)
    clients.emplace_back([&, i] { answers[i] = Get(f.port, targets[i]); });
  const bool all = first && store.AwaitArrivals(kSubmissions, 1);
  EXPECT_TRUE(all) << "the submissions did not all reach the store while a commit was held";
  // Meanwhile every other request is answered.
  EXPECT_EQ(BodyOf(Get(f.port, "/scores.json?all=1")), "{\"scores\":[]}\n");
  EXPECT_NE(Get(f.port, score_protocol::VersionRequestTarget()).find("200 OK"), std::string::npos);
  store.Open();
  for (std::thread& c : clients) c.join();
  for (const std::string& a : answers) EXPECT_EQ(BodyOf(a), "OK") << a;
  // The first commit held the first; the four that came while it was on its way, the next.
  EXPECT_EQ(store.Batches(), (std::vector<std::size_t>{1, kSubmissions - 1}));
  EXPECT_EQ(tables.store.Count(), kSubmissions);
}

TEST(HttpFront, StoppingWaitsForTheSubmissionUnderWay) {
  kvtest::ServiceRig tables;
  GatedStore store(tables.store);
  FrontRig f(store);
  ASSERT_GT(f.port, 0);
  const std::string target = f.Submission("Ann");
  std::thread client([&] { Get(f.port, target); });
  EXPECT_TRUE(store.AwaitArrivals(1, 1));
  std::thread stopping([&] { f.Stop(); });
  store.Open();
  stopping.join();
  client.join();
  EXPECT_EQ(tables.store.Count(), 1);
}

// A page is made once for each version of the table and shared by every connection, but the
// last answer a connection may have says that it closes: the same page, with that header.
TEST(HttpFront, AKeptPageIsTheSameOnEveryConnectionAndClosesTheLastOne) {
  kvtest::ServiceRig tables;
  tables.store.Add({"Ann", "EE", 10, 0});
  FrontLimits limits;
  limits.maxRequestsPerConnection = 2;
  FrontRig f(tables.store, limits);
  ASSERT_GT(f.port, 0);
  const std::string request = "GET /scores.json?all=1 HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string both = Exchange(f.port, request + request);
  const std::size_t second = both.find("HTTP/1.1 200", 1);
  ASSERT_NE(second, std::string::npos) << both;
  const std::string first = both.substr(0, second), last = both.substr(second);
  EXPECT_EQ(first.find("Connection: close"), std::string::npos) << first;
  EXPECT_NE(last.find("Connection: close"), std::string::npos) << last;
  EXPECT_NE(BodyOf(first).find("\"name\":\"Ann\""), std::string::npos) << first;
  EXPECT_EQ(BodyOf(first), BodyOf(last));
  EXPECT_EQ(BodyOf(Get(f.port, "/scores.json?all=1")), BodyOf(first));
  // A write makes a new page.
  tables.store.Add({"Bob", "EE", 20, 0});
  EXPECT_NE(BodyOf(Get(f.port, "/scores.json?all=1")).find("\"name\":\"Bob\""), std::string::npos);
}

}  // namespace
