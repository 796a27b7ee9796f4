#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game_harness.h"
#include "persist/score_server.h"
#include "persist/text_codec.h"
#include "platform/http.h"

using namespace krantovar;

namespace {

// A one-thread HTTP server on 127.0.0.1 that answers each request with what the test's
// handler returns for its target (raw response bytes, written after an optional delay).
class TinyServer {
 public:
  struct Reply {
    std::string raw;
    int delayMs = 0;
  };
  using Handler = std::function<Reply(const std::string& target)>;

  explicit TinyServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_, 8);
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~TinyServer() {
    stop_ = true;
    thread_.join();
    close(listen_);
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }

  static Reply Ok(const std::string& body) {
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body};
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, std::size_t(n));
      }
      const std::size_t start = request.find(' ') + 1;
      const std::string target = request.substr(start, request.find(' ', start) - start);
      {
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
      }
      const Reply reply = handler_(target);
      for (int waited = 0; waited < reply.delayMs && !stop_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (std::size_t done = 0; done < reply.raw.size();) {
        const ssize_t n = send(fd, reply.raw.data() + done, reply.raw.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += std::size_t(n);
      }
      close(fd);
    }
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> targets_;
};

platform::HttpClient::Options QuickOptions() {
  platform::HttpClient::Options o;
  o.ConnectTimeoutMs = 1000;
  o.TotalTimeoutMs = 400;
  o.MaxBodyBytes = 1000;
  return o;
}

TEST(PersistHttp, GetSucceedsOnlyWithACompleteSmallAnswer) {
  const std::string big(5000, 'x');
  std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (int i = 0; i < 5; ++i) chunked += "3e8\r\n" + std::string(1000, 'y') + "\r\n";
  chunked += "0\r\n\r\n";
  struct Case {
    const char* name;
    TinyServer::Reply reply;
    bool ok;
    std::string body;
  };
  const Case cases[] = {
      {"success", TinyServer::Ok("OK|1|2"), true, "OK|1|2"},
      {"server error",
       {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\nOK"},
       false,
       ""},
      {"slow server", {TinyServer::Ok("OK").raw, 3000}, false, ""},
      {"announced oversize body", TinyServer::Ok(big), false, ""},
      {"chunked oversize body", {chunked}, false, ""},
      {"not HTTP", {"hello\r\n"}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TinyServer server([&](const std::string&) { return c.reply; });
    const auto result = platform::HttpClient(QuickOptions()).Get(server.Address() + "/x");
    EXPECT_EQ(result.Ok, c.ok) << result.Error;
    EXPECT_EQ(result.Body, c.body);
    EXPECT_EQ(result.Error.empty(), c.ok);
  }
}

TEST(PersistHttp, OnlyHttpAndHttpsAreFetched) {
  const platform::HttpClient http(QuickOptions());
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"})
    EXPECT_FALSE(http.Get(url).Ok) << url;
  // A closed port fails quickly.
  EXPECT_FALSE(http.Get("http://127.0.0.1:1/").Ok);
}

TEST(PersistHttp, QueryValuesArePercentEncoded) {
  EXPECT_EQ(platform::HttpClient::Escape("A B&c=d|\xc3\xa9/?#%+"),
            "A%20B%26c%3Dd%7C%C3%A9%2F%3F%23%25%2B");
  EXPECT_EQ(platform::HttpClient::Escape("Krantovar-1._~"), "Krantovar-1._~");
  EXPECT_EQ(platform::HttpClient::Escape(""), "");
  EXPECT_EQ(ScoreSubmissionUrl("http://h", "a&show#b"),
            "http://h/cgi/version.pl?hs&prg=Krantovar&inf=a%26show%23b");
}

TEST(PersistHttp, OnlyPlainServerAddressesAreUsed) {
  struct Case {
    const char* address;
    const char* checked;
  };
  const Case cases[] = {
      {"http://scores.example.org", "http://scores.example.org"},
      {"https://h:8080/base/", "https://h:8080/base"},
      {"", ""},
      {"file:///etc", ""},
      {"scores.example.org", ""},
      {"http://h/?x=1", ""},
      {"http://h/#x", ""},
      {"http://h /", ""},
      {"http://", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckedServerAddress(c.address), c.checked) << c.address;
  EXPECT_EQ(VersionRequestUrl("http://h/"), "http://h/cgi/version.pl?version&prg=Krantovar");
  EXPECT_EQ(ScoresPageUrl("http://h"), "http://h/cgi/version.pl?prg=Krantovar&show&type=0");
  EXPECT_EQ(VersionRequestUrl("file:///x"), "");
}

TEST(PersistScoreRecord, EchoValueIsTheFifthField) {
  struct Case {
    const char* answer;
    const char* value;
  };
  const Case cases[] = {{"OK", ""},           {"OK|a|b|c|d|e", "d"}, {"OK|a|b|c|d", ""},
                        {"OK|a|b|c|d|", "d"}, {"OK||||", ""},        {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(EchoValue(c.answer), c.value) << c.answer;
}

TEST(PersistScoreRecord, FieldsInOrderFilledWithZeros) {
  // A name of 3 and a country of 2 characters: 47 bytes, three '0' to 50.
  EXPECT_EQ(ScoreRecord("Ann", 12345, "K", "d", "EE"),
            "type=0|name=Ann|score=12345|key=K|p=d|add=EE|z=000");
  EXPECT_EQ(ScoreRecord("", 0, "", "", ""), "type=0|name=|score=0|key=|p=|add=|z=0000");
  // A '|' would start a field of its own: it is left out of the values.
  EXPECT_EQ(ScoreRecord("A|score=9", 1, "K", "x|y", "|"),
            "type=0|name=Ascore=9|score=1|key=K|p=xy|add=|z=000");
}

// The game's submission against the tiny server, with its trace as the witness of messages.
class SubmitScoreTest : public ::testing::Test {
 protected:
  kvtest::Game g;
  std::string tracePath = (g.work.Path() / "trace.txt").string();
  void SetUp() override {
    g.Start();
    ASSERT_TRUE(g.app.GetTrace().Open(tracePath));
    auto& s = g.form.ScoreServer;
    s.Key = "K";
    s.ConnectTimeoutMs = 1000;
    s.TotalTimeoutMs = 400;
    s.MaxAnswerBytes = 1000;
    g.form.World.Score = 4321;
    g.form.Edit1 = "EE";
    g.form.Edit2 = "Ann";
  }
  int Messages() {
    g.app.GetTrace().Close();
    std::ifstream in(tracePath);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
      if (line == "message Can't connect to server!") ++n;
    return n;
  }
  static std::string Query(const std::string& target) {
    return target.substr(target.find('?') + 1);
  }
};

TEST_F(SubmitScoreTest, SendsTheEncodedRecordWithTheEchoedValue) {
  TinyServer server([](const std::string& target) {
    return TinyServer::Ok(target.find("version&") != std::string::npos ? "OK|a|b|c|d|e" : "");
  });
  g.form.ScoreServer.Address = server.Address() + "/";
  g.form.SubmitScore();
  const auto targets = server.Targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], "/cgi/version.pl?version&prg=Krantovar");
  const std::string prefix = "/cgi/version.pl?hs&prg=Krantovar&inf=";
  ASSERT_EQ(targets[1].substr(0, prefix.size()), prefix);
  const std::string inf = targets[1].substr(prefix.size());
  EXPECT_EQ(inf, EncodeText("type=0|name=Ann|score=4321|key=K|p=d|add=EE|z=0000"));
  EXPECT_EQ(DecodeText(inf), "type=0|name=Ann|score=4321|key=K|p=d|add=EE|z=0000");
  EXPECT_EQ(Messages(), 0);
}

TEST_F(SubmitScoreTest, SpecialCharactersInNamesNeverReachTheAddress) {
  TinyServer server([](const std::string&) { return TinyServer::Ok("OK|1|2|3|&x=y #|"); });
  g.form.ScoreServer.Address = server.Address();
  g.form.Edit2 = "A&b=c d%|?";
  g.form.Edit1 = "#/\xc3\xa9";
  g.form.SubmitScore();
  const auto targets = server.Targets();
  ASSERT_EQ(targets.size(), 2u);
  const std::string query = Query(targets[1]);
  // Exactly the three parameters, and nothing in the value but code characters.
  ASSERT_EQ(query.substr(0, 21), "hs&prg=Krantovar&inf=");
  const std::string inf = query.substr(21);
  EXPECT_EQ(inf.find_first_not_of(CodeAlphabet), std::string::npos) << inf;
  EXPECT_EQ(DecodeText(inf), "type=0|name=A&b=c d%?|score=4321|key=K|p=&x=y #|add=#/\xc3\xa9|z=0");
  EXPECT_EQ(Messages(), 0);
}

TEST_F(SubmitScoreTest, AnAnswerWithoutBarsStillSendsAnEmptyEcho) {
  TinyServer server([](const std::string&) { return TinyServer::Ok("OK"); });
  g.form.ScoreServer.Address = server.Address();
  g.form.SubmitScore();
  const auto targets = server.Targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(DecodeText(Query(targets[1]).substr(21)),
            "type=0|name=Ann|score=4321|key=K|p=|add=EE|z=");
}

TEST_F(SubmitScoreTest, AFailedVersionRequestShowsOneMessageAndSendsNothing) {
  const TinyServer::Reply error{"HTTP/1.1 500 Oops\r\nContent-Length: 2\r\n\r\nOK"};
  struct Case {
    const char* name;
    TinyServer::Reply reply;
  };
  const Case cases[] = {{"server error", error},
                        {"no OK", TinyServer::Ok("NO|a|b|c|d|e")},
                        {"slow server", {TinyServer::Ok("OK").raw, 3000}},
                        {"oversize answer", TinyServer::Ok("OK" + std::string(2000, '|'))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TinyServer server([&](const std::string&) { return c.reply; });
    g.form.ScoreServer.Address = server.Address();
    ASSERT_TRUE(g.app.GetTrace().Open(tracePath));
    g.form.SubmitScore();
    EXPECT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(Messages(), 1);
  }
}

TEST_F(SubmitScoreTest, WithoutAServerTheMessageShowsAtOnce) {
  g.form.ScoreServer.Address = "";
  g.form.SubmitScore();
  EXPECT_EQ(Messages(), 1);
}

TEST_F(SubmitScoreTest, AFailedSubmissionIsNotReported) {
  TinyServer server([](const std::string& target) {
    if (target.find("version&") != std::string::npos) return TinyServer::Ok("OK|a|b|c|d|e");
    return TinyServer::Reply{"HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n"};
  });
  g.form.ScoreServer.Address = server.Address();
  g.form.SubmitScore();
  EXPECT_EQ(server.Targets().size(), 2u);
  EXPECT_EQ(Messages(), 0);
}

}  // namespace
