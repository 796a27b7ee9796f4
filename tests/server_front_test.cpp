// What the score server's HTTP front decides itself: the client's address behind a proxy,
// methods and header counts; and the service's parts that keep it cheap to attack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/score_protocol.h"
#include "persist/text_codec.h"
#include "server/front_rules.h"
#include "server_fixture.h"

using namespace krantovar;
using namespace krantovar::scores;

namespace {

// ClientAddress uses the forwarded header only when trust is true; otherwise it returns the peer,
// 127.0.0.1. It takes the last entry of the last header whose name matches in any case, with
// spaces trimmed. An entry that is not an address, an empty last entry, or a 100-character value
// all fall back to the peer.
TEST(ServerFront, TheClientAddressIsTheLastHopThatTheProxyAppended) {
  struct Case {
    const char* what;
    HeaderList headers;
    bool trust;
    std::string address;
  };
  // The headers are views: the text they view lives as long as the cases.
  const std::string kOverlong(100, '1');
  const Case cases[] = {
      {"no header", {}, true, "127.0.0.1"},
      {"not trusted", {{"X-Forwarded-For", "1.2.3.4"}}, false, "127.0.0.1"},
      {"one hop", {{"X-Forwarded-For", "1.2.3.4"}}, true, "1.2.3.4"},
      {"a forged hop before the proxy's",
       {{"X-Forwarded-For", "6.6.6.6, 1.2.3.4"}},
       true,
       "1.2.3.4"},
      // A client's own X-Forwarded-For comes first; the proxy's entry is in the last header.
      {"several headers",
       {{"X-Forwarded-For", "6.6.6.6"}, {"Host", "x"}, {"x-forwarded-for", "7.7.7.7,  1.2.3.4 "}},
       true,
       "1.2.3.4"},
      {"IPv6", {{"X-Forwarded-For", "6.6.6.6, 2001:db8::7"}}, true, "2001:db8::7"},
      {"not an address", {{"X-Forwarded-For", "1.2.3.4, evil\x01name"}}, true, "127.0.0.1"},
      {"empty last entry", {{"X-Forwarded-For", "1.2.3.4,"}}, true, "127.0.0.1"},
      {"overlong", {{"X-Forwarded-For", kOverlong}}, true, "127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClientAddress(c.headers, "127.0.0.1", c.trust), c.address);
  }
}

// The method check is case-sensitive, so "get" is refused with 405. Exactly kMaxHeaderLines
// headers pass, and one more gives 431. The address out-parameter is filled with the request's
// peer even when the request is refused. At this layer HEAD gets the same body as GET.
TEST(ServerFront, OnlyGetAndHeadWithFewHeadersReachTheService) {
  kvtest::ServiceRig rig;
  const HeaderList many(kMaxHeaderLines + 1, {"X-A", "b"});
  const HeaderList enough(kMaxHeaderLines, {"X-A", "b"});
  struct Case {
    std::string_view method;
    HeaderList headers;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"GET", {}, 200, "{\"scores\":[]}\n"},       {"HEAD", enough, 200, "{\"scores\":[]}\n"},
      {"POST", {}, 405, "ERR method not allowed"}, {"get", {}, 405, "ERR method not allowed"},
      {"GET", many, 431, "ERR too many headers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.headers.size()));
    RequestView request{c.method, "/scores.json", c.headers, "10.0.0.1"};
    std::string address;
    const Answer a = AnswerRequest(*rig.service, request, false, address);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body, c.body);
    EXPECT_EQ(address, "10.0.0.1");
  }
}

TEST(ServerFront, TheRootPageLinksTheTable) {
  kvtest::ServiceRig rig;
  const Answer a = rig.Get("/");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.contentType, "text/html; charset=utf-8");
  EXPECT_NE(a.body.find("href=\"/scores\""), std::string::npos) << a.body;
  EXPECT_NE(a.body.find("href=\"/scores.json\""), std::string::npos);
  // Only "/" serves the root page; /index.html is not an alias and gives 404.
  EXPECT_EQ(rig.Get("/index.html").status, 404);
}

// Fails the next Add as a full disk would.
class FailingStore final : public ScoreStore {
 public:
  // Every call is forwarded to the real store. failNext is cleared before the throw, so exactly
  // one Add fails per setting of the flag.
  explicit FailingStore(ScoreStore& real) : real_(real) {}
  std::int64_t Add(const NewScore& s) override {
    if (failNext) {
      failNext = false;
      throw StoreError("database or disk is full");
    }
    return real_.Add(s);
  }
  std::vector<StoredScore> Best(int n, bool all) override { return real_.Best(n, all); }
  bool Remove(std::int64_t id) override { return real_.Remove(id); }
  std::int64_t Count() override { return real_.Count(); }
  std::uint64_t DataVersion() override { return real_.DataVersion(); }
  bool failNext = false;

 private:
  ScoreStore& real_;
};

TEST(ServerFront, ASubmissionThatCouldNotBeStoredKeepsItsValue) {
  kvtest::ServiceRig rig;
  FailingStore failing(rig.store);
  ScoreService service(failing, rig.clock, kvtest::RigSettings());
  const std::string value =
      EchoValue(service.Handle("/cgi/version.pl?version&prg=Krantovar", "10.0.0.1").body);
  const std::string submission =
      ScoreSubmissionUrl("http://h", EncodeText(ScoreRecord("Ann", 55, "Key42", value, "EE")))
          .substr(8);  // the target of the game's own address
  failing.failNext = true;
  const Answer failed = service.Handle(submission, "10.0.0.1");
  EXPECT_EQ(failed.status, 500);
  EXPECT_EQ(failed.body, "ERR server error");
  EXPECT_EQ(rig.store.Count(), 0);
  // The failed store did not use up the one-time value, so the same submission succeeds once; the
  // next try is then refused as stale.
  EXPECT_EQ(service.Handle(submission, "10.0.0.1").body, "OK");
  EXPECT_EQ(service.Handle(submission, "10.0.0.1").body, "ERR stale one-time value");
  EXPECT_EQ(rig.store.Count(), 1);
}

// Rows written through a second connection to the same file must show on the next page rather than
// a kept one. Bob, with 20 over Ann's 10, ranks 1 and gets id 2. Removing id 2 through yet another
// connection takes him off again.
TEST(ServerFront, PagesFollowWritesOfOtherProcesses) {
  kvtest::ServiceRig rig;
  rig.store.Add({"Ann", "EE", 10, 0});
  EXPECT_NE(rig.Get("/scores.json?all=1").body.find("\"Ann\""), std::string::npos);
  {
    // Another connection, as `krantovar-scores remove` or a second server would have.
    SqliteScoreStore other(rig.folder.File("scores.db"));
    other.Add({"Bob", "EE", 20, 0});
  }
  const std::string json = rig.Get("/scores.json?all=1").body;
  EXPECT_NE(json.find("\"rank\":1,\"id\":2,\"name\":\"Bob\""), std::string::npos) << json;
  // The temporary store lives only for this statement, so its connection is closed before the next
  // page is asked for.
  SqliteScoreStore(rig.folder.File("scores.db")).Remove(2);
  EXPECT_EQ(rig.Get("/scores.json?all=1").body.find("Bob"), std::string::npos);
}

}  // namespace
