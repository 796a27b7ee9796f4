/*
 * Tests the HTTP client, the score protocol helpers and the game's score submission against a
 * local TinyServer. Each exchange the game makes is two requests in order: a version request whose
 * answer must start with OK, then an hs request whose inf value is the encoded score record. The
 * version answer's fifth field is echoed in the record's p field. The fixture counts "Can't
 * connect to server!" lines in the game's trace to see what the player was told.
 */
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
#include "persist/score_protocol.h"
#include "persist/text_codec.h"
#include "platform/http.h"
#include "tiny_server.h"

using namespace krantovar;
using kvtest::TinyServer;

namespace {

// The 400 ms total is well below the slow case's 3000 ms delay, and 1000 body bytes is below both
// the 5000-byte bodies, so those cases fail quickly.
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
  // Each chunk announces 1000 bytes in hex, so the body reaches 5000 bytes with no Content-Length
  // to refuse it up front; only counting while reading can stop it.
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
      // Not a success, but the refusal's words are kept: they say why.
      {"server error",
       {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\nOK"},
       false,
       "OK"},
      {"slow server", {TinyServer::Ok("OK").raw, 3000}, false, ""},
      {"announced oversize body", TinyServer::Ok(big), false, ""},
      {"chunked oversize body", {chunked}, false, ""},
      {"not HTTP", {"hello\r\n"}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh server for each case; the lambda holds c by reference, which lives as long as the
    // server does.
    TinyServer server([&](const std::string&) { return c.reply; });
    const auto result = platform::HttpClient(QuickOptions()).Get(server.Address() + "/x");
    EXPECT_EQ(result.Ok, c.ok) << result.Error;
    EXPECT_EQ(result.Body, c.body);
    // Error is empty exactly when Ok is true, so every failure carries a reason.
    EXPECT_EQ(result.Error.empty(), c.ok);
  }
}

TEST(PersistHttp, OnlyHttpAndHttpsAreFetched) {
  const platform::HttpClient http(QuickOptions());
  // These schemes fail without any connection being made.
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"})
    EXPECT_FALSE(http.Get(url).Ok) << url;
  // A closed port fails quickly.
  EXPECT_FALSE(http.Get("http://127.0.0.1:1/").Ok);
}

TEST(PersistHttp, QueryValuesArePercentEncoded) {
  // Unreserved characters stay as they are; every other byte becomes %XX in upper-case hex, so the
  // two UTF-8 bytes of é give two escapes.
  EXPECT_EQ(score_protocol::PercentEncode("A B&c=d|\xc3\xa9/?#%+"),
            "A%20B%26c%3Dd%7C%C3%A9%2F%3F%23%25%2B");
  EXPECT_EQ(score_protocol::PercentEncode("Krantovar-1._~"), "Krantovar-1._~");
  EXPECT_EQ(score_protocol::PercentEncode(""), "");
  // The inf value is encoded, so & and # cannot add parameters or cut off the query.
  EXPECT_EQ(ScoreSubmissionUrl("http://h", "a&show#b"),
            "http://h/cgi/version.pl?hs&prg=Krantovar&inf=a%26show%23b");
}

TEST(PersistHttp, OnlyPlainServerAddressesAreUsed) {
  struct Case {
    const char* address;
    const char* checked;
  };
  // Only http or https with a host passes, with any trailing slash removed; a query, fragment,
  // space, missing scheme or missing host gives "".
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
  // The value is the text between the fourth and fifth bar: "OK|a|b|c|d|e" gives "d", but
  // "OK|a|b|c|d" has no closing bar and gives "".
  const Case cases[] = {{"OK", ""},           {"OK|a|b|c|d|e", "d"}, {"OK|a|b|c|d", ""},
                        {"OK|a|b|c|d|", "d"}, {"OK||||", ""},        {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(EchoValue(c.answer), c.value) << c.answer;
}

// Zeros fill z until the record is a multiple of 5 bytes, so it decodes without a leading 0 byte:
// the empty record is 36 bytes and gets four zeros to make 40.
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
  // Initialised after g, whose work folder it uses, because members are built in declaration
  // order.
  std::string tracePath = (g.work.Path() / "trace.txt").string();
  void SetUp() override {
    g.Start();
    // The trace must be open before submitting, or Messages would find nothing to count.
    ASSERT_TRUE(g.app.GetTrace().Open(tracePath));
    auto& s = g.form.TheGame.ScoreServer;
    s.Key = "K";
    s.ConnectTimeoutMs = 1000;
    s.TotalTimeoutMs = 400;
    s.MaxAnswerBytes = 1000;
    kvtest::RaceOf(g.form.TheGame.World).Score = 4321;
    g.form.TheGame.Typing.CountryTyped = "EE";
    g.form.TheGame.Typing.NameTyped = "Ann";
  }
  // Closing the trace flushes it before reading. Every test that submits again afterwards has to
  // reopen it.
  int Messages() {
    g.app.GetTrace().Close();
    std::ifstream in(tracePath);
    std::string line;
    int n = 0;
    while (std::getline(in, line))
      if (line == "message Can't connect to server!") ++n;
    return n;
  }
  // Starts the exchange and runs the loop until its outcome has come (on a virtual clock the
  // loop waits for it at the end of the first pass, and the second pass takes it).
  void SubmitAndWait() {
    // The score comes from the race's 4321 set in SetUp.
    g.form.TheGame.Online.SubmitScore(g.form.TheGame.World.State().Score);
    g.Step(2);
    EXPECT_FALSE(g.form.TheGame.Online.Exchange.Running());
  }
  static std::string Query(const std::string& target) {
    // If there is no '?', npos + 1 wraps to 0 and the whole target comes back.
    return target.substr(target.find('?') + 1);
  }
};

TEST_F(SubmitScoreTest, SendsTheEncodedRecordWithTheEchoedValue) {
  TinyServer server([](const std::string& target) {
    // The version request gets the echo "d"; the submission gets an empty OK.
    return TinyServer::Ok(target.find("version&") != std::string::npos ? "OK|a|b|c|d|e" : "");
  });
  g.form.TheGame.ScoreServer.Address = server.Address() + "/";
  SubmitAndWait();
  const auto targets = server.Targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], "/cgi/version.pl?version&prg=Krantovar");
  const std::string prefix = "/cgi/version.pl?hs&prg=Krantovar&inf=";
  ASSERT_EQ(targets[1].substr(0, prefix.size()), prefix);
  const std::string inf = targets[1].substr(prefix.size());
  // The 50-byte record (46 bytes plus four zeros) is a multiple of 5, so it decodes exactly.
  EXPECT_EQ(inf, EncodeText("type=0|name=Ann|score=4321|key=K|p=d|add=EE|z=0000"));
  EXPECT_EQ(DecodeText(inf), "type=0|name=Ann|score=4321|key=K|p=d|add=EE|z=0000");
  EXPECT_EQ(Messages(), 0);
}

TEST_F(SubmitScoreTest, SpecialCharactersInNamesNeverReachTheAddress) {
  TinyServer server([](const std::string&) { return TinyServer::Ok("OK|1|2|3|&x=y #|"); });
  g.form.TheGame.ScoreServer.Address = server.Address();
  // The '|' is dropped from the name. The other characters survive only inside the encoded value.
  g.form.TheGame.Typing.NameTyped = "A&b=c d%|?";
  g.form.TheGame.Typing.CountryTyped = "#/\xc3\xa9";
  SubmitAndWait();
  const auto targets = server.Targets();
  ASSERT_EQ(targets.size(), 2u);
  const std::string query = Query(targets[1]);
  // Exactly the three parameters, and nothing in the value but code characters.
  ASSERT_EQ(query.substr(0, 21), "hs&prg=Krantovar&inf=");
  const std::string inf = query.substr(21);
  // inf holds nothing but alphabet characters, so none of the name's characters can reach the URL
  // as they are.
  EXPECT_EQ(inf.find_first_not_of(CodeAlphabet), std::string::npos) << inf;
  EXPECT_EQ(DecodeText(inf), "type=0|name=A&b=c d%?|score=4321|key=K|p=&x=y #|add=#/\xc3\xa9|z=0");
  EXPECT_EQ(Messages(), 0);
}

TEST_F(SubmitScoreTest, AnAnswerWithoutBarsStillSendsAnEmptyEcho) {
  // The answer "OK" has no fifth field, so p is empty; the record is already 45 bytes and z gets
  // no zeros.
  TinyServer server([](const std::string&) { return TinyServer::Ok("OK"); });
  g.form.TheGame.ScoreServer.Address = server.Address();
  SubmitAndWait();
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
  // A 500 status, a first field other than OK, an answer slower than 400 ms and one over 1000
  // bytes all fail at the version step.
  const Case cases[] = {{"server error", error},
                        {"no OK", TinyServer::Ok("NO|a|b|c|d|e")},
                        {"slow server", {TinyServer::Ok("OK").raw, 3000}},
                        {"oversize answer", TinyServer::Ok("OK" + std::string(2000, '|'))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TinyServer server([&](const std::string&) { return c.reply; });
    g.form.TheGame.ScoreServer.Address = server.Address();
    // Reopened because Messages closed the trace in the previous case.
    ASSERT_TRUE(g.app.GetTrace().Open(tracePath));
    SubmitAndWait();
    EXPECT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(Messages(), 1);
  }
}

TEST_F(SubmitScoreTest, WithoutAServerTheMessageShowsAtOnce) {
  // An empty address fails CheckedServerAddress, so the message comes without any request.
  g.form.TheGame.ScoreServer.Address = "";
  SubmitAndWait();
  EXPECT_EQ(Messages(), 1);
}

TEST_F(SubmitScoreTest, AFailedSubmissionIsNotReported) {
  TinyServer server([](const std::string& target) {
    // Only the version step's failure reaches the player; the 503 for the submission must stay
    // silent.
    if (target.find("version&") != std::string::npos) return TinyServer::Ok("OK|a|b|c|d|e");
    return TinyServer::Reply{"HTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n"};
  });
  g.form.TheGame.ScoreServer.Address = server.Address();
  SubmitAndWait();
  EXPECT_EQ(server.Targets().size(), 2u);
  EXPECT_EQ(Messages(), 0);
}

}  // namespace
