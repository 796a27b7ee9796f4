// The game against the real score server: krantovar-scores runs as its own process on
// 127.0.0.1 with a fresh database, and the game, on its game-over screen, sends a qualifying
// score through its own exchange code. A relay in between keeps the requests the game made,
// so that its submission can be sent a second time.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "game_harness.h"
#include "persist/score_protocol.h"
#include "persist/text_codec.h"
#include "platform/http.h"
#include "server_process.h"

extern char** environ;

using namespace krantovar;

namespace {

constexpr const char* kKey = kvtest::kServerKey;

using kvtest::ServerProcess;

// Passes every GET on to the server unchanged and keeps its target.
class Relay {
 public:
  explicit Relay(int serverPort) : serverPort_(serverPort) {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        const std::lock_guard lock(mutex_);
        targets_.push_back(req.target);
      }
      const auto answer = Send(req.target);
      res.status = answer ? answer->status : 502;
      if (answer) res.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Bound means listening: connections wait in the queue until the loop takes them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Relay() {
    server_.stop();
    thread_.join();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Targets() {
    const std::lock_guard lock(mutex_);
    return targets_;
  }
  // One request straight to the server, the target exactly as given.
  httplib::Result Send(const std::string& target) const {
    httplib::Client client("127.0.0.1", serverPort_);
    client.set_url_encode(false);
    return client.Get(target);
  }

 private:
  int serverPort_;
  int port_ = 0;
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> targets_;
};

TEST(ScoreServerEndToEnd, TheGamesScoreReachesThePagesAndItsReplayIsRefused) {
  kvtest::Game g;
  const std::string log = (g.work.Path() / "server.log").string();
  ServerProcess server((g.work.Path() / "scores.db").string(), log);
  ASSERT_GT(server.Port(), 0) << kvtest::ReadFile(log);
  Relay relay(server.Port());

  g.Start();
  ASSERT_TRUE(g.StartTrace());
  g.form.TheGame.ScoreServer.Key = kKey;
  kvtest::ConfirmQualifyingScore(g, relay.Address());
  if (HasFatalFailure()) return;
  // The exchange runs off the game thread; the demo's clock waits for it between passes.
  EXPECT_TRUE(g.form.TheGame.Online.Exchange.Running());
  g.Step(2);
  EXPECT_FALSE(g.form.TheGame.Online.Exchange.Running());
  const std::string trace = g.TraceSince();
  EXPECT_NE(trace.find("score server: score sent"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Can't connect to server!"), std::string::npos);

  const auto targets = relay.Targets();
  ASSERT_EQ(targets.size(), 2u);
  const std::string submission = targets[1];
  ASSERT_TRUE(submission.starts_with("/cgi/version.pl?hs&prg=Krantovar&inf="));

  // The page the high-score screen opens shows verified scores only; an old client's score
  // is on the page of all scores, marked, and in its JSON.
  const platform::HttpClient http{platform::HttpClient::Options{}};
  const auto page = http.Get(g.form.TheGame.Online.ScoresPage());
  ASSERT_TRUE(page.Ok) << page.Error;
  EXPECT_EQ(page.Body.find("ANN"), std::string::npos) << page.Body;
  const auto all = http.Get(relay.Address() + "/scores?all=1");
  ASSERT_TRUE(all.Ok) << all.Error;
  EXPECT_NE(all.Body.find(
                "<tr><td class=\"n\" data-label=\"Rank\">1</td><td class=\"t\" data-label=\"Name\">"
                "ANN</td><td class=\"t\" data-label=\"Country\"></td><td class=\"n\" "
                "data-label=\"Score\">4321 <span class=\"no\">not&nbsp;verified</span>"),
            std::string::npos)
      << all.Body;
  const std::string entry = "\"rank\":1,\"id\":1,\"name\":\"ANN\",\"country\":\"\",\"score\":4321,";
  const auto json = http.Get(relay.Address() + "/scores.json?all=1");
  ASSERT_TRUE(json.Ok) << json.Error;
  EXPECT_NE(json.Body.find(entry), std::string::npos) << json.Body;

  // The very same submission again is refused and changes nothing.
  const auto replay = relay.Send(submission);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->status, 403);
  EXPECT_EQ(replay->body, "ERR stale one-time value");
  const auto after = http.Get(relay.Address() + "/scores.json?all=1");
  EXPECT_EQ(after.Body, json.Body);

  // One log line per request, and neither the key, nor the record, nor the value in any.
  EXPECT_EQ(server.Stop(), 0);
  const std::string lines = kvtest::ReadFile(log);
  EXPECT_EQ(kvtest::Occurrences(lines, " GET /cgi/version.pl "), 4u) << lines;
  EXPECT_EQ(kvtest::Occurrences(lines, " GET /scores.json "), 2u) << lines;
  EXPECT_NE(lines.find("submission: stored id=1 name=ANN score=4321"), std::string::npos);
  EXPECT_NE(lines.find("submission: stale one-time value"), std::string::npos);
  const std::string inf = submission.substr(submission.find("inf=") + 4);
  const std::string record = DecodeText(inf);
  const std::size_t p = record.find("|p=") + 3;
  const std::string value = record.substr(p, record.find('|', p) - p);
  ASSERT_EQ(value.size(), 32u) << record;
  EXPECT_EQ(lines.find(value), std::string::npos);
  EXPECT_EQ(lines.find(kKey), std::string::npos);
  EXPECT_EQ(lines.find(inf.substr(0, 16)), std::string::npos);
  EXPECT_EQ(lines.find("inf="), std::string::npos);
}

// The same from a played game: the game-over demo's race lost to the lava, the name typed, the
// send box ticked and Enter, with the game started as a player would start it (the server on
// the command line). The race is ranked: it races with the server's ticket, the server hears
// its end and gets its run. A demo keeps its own seed (so that it plays the same every time)
// and plays on a virtual clock, far faster than real time: the server refuses the run for its
// seed, which the player reads in a note; nothing enters the verified table.
TEST(ScoreServerEndToEnd, APlayedDemoRacesRankedAndItsRunIsRefusedForItsSeed) {
  kvtest::TempWorkDir work;
  const std::string log = (work.Path() / "server.log").string();
  ServerProcess server((work.Path() / "scores.db").string(), log);
  ASSERT_GT(server.Port(), 0) << kvtest::ReadFile(log);
  const std::string address = "http://127.0.0.1:" + std::to_string(server.Port());
  // Fixed arguments only; the settings folder is the test's own, so no player's file is read.
  const std::string cmd = "XDG_CONFIG_HOME=" + work.Path().string() +
                          " KRANTOVAR_SCORE_KEY=" + kKey + " " + kvtest::BuildDir() +
                          "/krantovar --demo " KV_SOURCE_DIR
                          "/tests/demos/online_score.demo --trace trace.txt --score-server " +
                          address + " >out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << kvtest::ReadFile("out.txt");
  const std::string trace = kvtest::ReadFile("trace.txt");
  EXPECT_EQ(kvtest::Occurrences(trace, "score server: ranked race"), 1u);
  EXPECT_EQ(kvtest::Occurrences(
                trace, "message Score refused: the race was not played with its ticket's seed"),
            1u)
      << trace.substr(trace.find("score server: run verdict"), 300);
  EXPECT_EQ(trace.find("Can't connect"), std::string::npos);

  const platform::HttpClient http{platform::HttpClient::Options{}};
  const auto json = http.Get(address + "/scores.json?all=1");
  ASSERT_TRUE(json.Ok) << json.Error;
  EXPECT_EQ(json.Body.find("DRIVER"), std::string::npos) << json.Body;
  EXPECT_EQ(server.Stop(), 0);
  const std::string lines = kvtest::ReadFile(log);
  for (const char* step :
       {"POST /runs 200 ticket: issued", "/end 200 end: stored", "202 submission: queued"})
    EXPECT_NE(lines.find(step), std::string::npos) << step << "\n" << lines;
}

// A raw connection from a chosen loopback address, for requests no well-behaved client sends.
class RawConnection {
 public:
  RawConnection(int port, const char* source = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, source, &a.sin_addr);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawConnection() { close(fd_); }
  bool Connected() const { return connected_; }
  // Sends what it can; a server that stops reading and closes ends the sending.
  void Send(const std::string& data) {
    for (std::size_t at = 0; at < data.size();) {
      const ssize_t n = send(fd_, data.data() + at, data.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  }
  // Everything until the server closes the connection (or a minute passes: a failure).
  std::string ReadToClose() {
    std::string out;
    char buffer[4096];
    pollfd p{fd_, POLLIN, 0};
    while (poll(&p, 1, 60000) == 1) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return out;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out + "<no close>";
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class ScoreServerLimits : public ::testing::Test {
 protected:
  // Limits small enough to reach; the deadline and the idle timeout far off unless asked. One
  // serving thread takes connections in the order they came, so which of three from one
  // address is over the limit does not depend on how threads are scheduled.
  void SetUp() override { Start("3600"); }
  void Start(const std::string& deadline) {
    server_.reset();
    server_ = std::make_unique<ServerProcess>(
        (work.Path() / "scores.db").string(), log(),
        std::vector<std::string>{"--max-requests", "3", "--max-per-address", "2",
                                 "--request-deadline", deadline, "--idle-timeout", "3600",
                                 "--threads", "1"});
    ASSERT_GT(server_->Port(), 0) << kvtest::ReadFile(log());
  }
  std::string log() const { return (work.Path() / "server.log").string(); }
  int Port() const { return server_->Port(); }

  kvtest::TempWorkDir work;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(ScoreServerLimits, OversizedRequestsAreRefusedWithoutReadingThem) {
  // Short bodies: a close with more of the request unread would reset the connection, and
  // the answer with it.
  const std::string chunks = "5\r\nhello\r\n0\r\n\r\n";
  std::string headers;
  for (int i = 0; i < 200; ++i)
    headers += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'y') + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    std::string answer;  // the start of the answer
    std::string body;    // in the answer
  };
  const Case cases[] = {
      {"body in chunks",
       "POST /scores.json HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks,
       "HTTP/1.1 411", "ERR a body must have a length"},
      {"declared body over the limit",
       "GET /scores.json HTTP/1.1\r\nHost: x\r\nContent-Length: 1025\r\n\r\n", "HTTP/1.1 413",
       "ERR body too large"},
      {"small body, ignored",
       "GET /scores.json HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nConnection: "
       "close\r\n\r\nhello",
       "HTTP/1.1 200", "{\"scores\":[]}"},
      {"headers beyond the connection's memory",
       "GET /scores.json HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n", "HTTP/1.1 431", ""},
      {"a method that is not GET",
       "DELETE /scores.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 405",
       "ERR method not allowed"},
      {"the root page", "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 200",
       "href=\"/scores.json\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection raw(Port());
    ASSERT_TRUE(raw.Connected());
    raw.Send(c.request);
    const std::string answer = raw.ReadToClose();
    EXPECT_TRUE(answer.starts_with(c.answer)) << answer.substr(0, 200);
    EXPECT_NE(answer.find(c.body), std::string::npos) << answer.substr(0, 400);
  }
}

TEST_F(ScoreServerLimits, AConnectionServesItsAllowanceOfRequestsThenCloses) {
  RawConnection raw(Port());
  std::string requests;
  for (int i = 0; i < 5; ++i) requests += "GET /scores.json HTTP/1.1\r\nHost: x\r\n\r\n";
  raw.Send(requests);
  const std::string answers = raw.ReadToClose();
  EXPECT_EQ(kvtest::Occurrences(answers, "HTTP/1.1 200"), 3u) << answers;
  EXPECT_EQ(kvtest::Occurrences(answers, "Connection: close"), 1u) << answers;
}

TEST_F(ScoreServerLimits, OneAddressHoldsFewConnectionsWhileOthersAreServed) {
  // Two requests begun and never finished, from one address: its allowance.
  RawConnection slow1(Port(), "127.0.0.9"), slow2(Port(), "127.0.0.9");
  slow1.Send("GET /scores.json HTTP/1.1\r\nHo");
  slow2.Send("GET /scores.json HTTP/1.1\r\nHo");
  const std::string request = "GET /scores.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  // One more connection from that address is closed unanswered; other players are served.
  RawConnection third(Port(), "127.0.0.9");
  third.Send(request);
  EXPECT_EQ(third.ReadToClose(), "");
  RawConnection other(Port(), "127.0.0.10");
  other.Send(request);
  EXPECT_TRUE(other.ReadToClose().starts_with("HTTP/1.1 200"));
}

TEST_F(ScoreServerLimits, ARequestThatTakesTooLongIsCut) {
  Start("1");
  // Begun and never finished: closed at the deadline, whatever the idle timeout says.
  RawConnection slow(Port(), "127.0.0.9");
  slow.Send("GET /scores.json HTTP/1.1\r\nHo");
  EXPECT_EQ(slow.ReadToClose(), "");
}

TEST_F(ScoreServerLimits, TheTableIsPrivateAndTheVersionIsKnown) {
  struct stat info {};
  ASSERT_EQ(stat((work.Path() / "scores.db").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(std::system((std::string(KV_SCORES_BIN) + " --version >version.txt").c_str()), 0);
  EXPECT_TRUE(kvtest::ReadFile("version.txt").starts_with("krantovar-scores 2."));
}

// A store package holds the server alone, a player's install the game alone.
TEST(ScoreServerInstall, TheServerIsAComponentOfItsOwn) {
  kvtest::TempWorkDir work;
  const std::filesystem::path server = work.Path() / "server", game = work.Path() / "game";
  const std::string install = std::string(KV_CMAKE_COMMAND) + " --install " + kvtest::BuildDir() +
                              " >out.txt 2>&1 --prefix ";
  ASSERT_EQ(std::system((install + server.string() + " --component server").c_str()), 0)
      << kvtest::ReadFile("out.txt");
  EXPECT_TRUE(std::filesystem::exists(server / "bin/krantovar-scores"));
  EXPECT_TRUE(std::filesystem::exists(server / "bin/krantovar-verify"));
  EXPECT_FALSE(std::filesystem::exists(server / "bin/krantovar"));
  const std::string unit = kvtest::ReadFile(server / "lib/systemd/system/krantovar-scores.service");
  EXPECT_NE(unit.find("ExecStart=" + (server / "bin/krantovar-scores").string() + " "),
            std::string::npos)
      << unit;
  ASSERT_EQ(std::system((install + game.string()).c_str()), 0) << kvtest::ReadFile("out.txt");
  EXPECT_TRUE(std::filesystem::exists(game / "bin/krantovar"));
  EXPECT_FALSE(std::filesystem::exists(game / "bin/krantovar-scores"));
  EXPECT_FALSE(std::filesystem::exists(game / "lib/systemd"));
}

}  // namespace
