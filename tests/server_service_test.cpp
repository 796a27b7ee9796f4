// The score server's answers, driven with the game's own request addresses and records.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "game_harness.h"
#include "persist/score_protocol.h"
#include "persist/text_codec.h"
#include "server/one_time_values.h"
#include "server/score_pages.h"
#include "server_fixture.h"

using namespace krantovar;
using namespace krantovar::scores;
using namespace std::chrono_literals;

namespace {

// Target strips exactly kHost.size() characters, so every address built from this prefix turns
// into a bare path and query that rig.Get can serve as an incoming request.
constexpr std::string_view kHost = "http://h";

// The target (path and query) of one of the game's request addresses.
std::string Target(const std::string& url) { return url.substr(kHost.size()); }

// The game's own version request with the host removed; each answer to it carries a fresh one-time
// value.
std::string VersionTarget() { return Target(VersionRequestUrl(kHost)); }

// A submission as the game sends it.
std::string GameSubmission(const std::string& name, int32_t score, const std::string& key,
                           const std::string& value, const std::string& country) {
  // ScoreRecord builds the record text and EncodeText turns it into the inf parameter, as the game
  // does; cases that need broken records use RawSubmission instead.
  return Target(
      ScoreSubmissionUrl(kHost, EncodeText(ScoreRecord(name, score, key, value, country))));
}

// A submission of any record text, filled like the game's.
std::string RawSubmission(std::string record) {
  while (record.size() % 5 != 0) record += '0';
  // The record is padded with '0' to a multiple of five characters before encoding; "hello world"
  // has 11 characters, so four zeros bring it to 15.
  return Target(ScoreSubmissionUrl(kHost, EncodeText(record)));
}

// Puts the text into inf as it stands, with no encoding, so tests can send overlong, empty or
// out-of-code values, or an encoded record with one stray character.
std::string InfSubmission(const std::string& inf) {
  return "/cgi/version.pl?hs&prg=Krantovar&inf=" + inf;
}

// Each test gets a new ServiceRig, so the store, the clock and the issued values start empty every
// time.
class ScoreServiceTest : public ::testing::Test {
 protected:
  // Holds the service, its store and a manual clock; Get takes a target and an optional sender
  // address.
  kvtest::ServiceRig rig;

  // A fresh one-time value, taken from the answer the way the game takes it.
  std::string Value(const std::string& from = "10.0.0.1") {
    // The EXPECTs mark the test failed if the version request was refused, for example by a rate
    // limit, rather than letting an empty value slip through unnoticed.
    const Answer a = rig.Get(VersionTarget(), from);
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.body.starts_with("OK"));
    return EchoValue(a.body);
  }
  // Sent from the rig's default address with the key "Key42" and country "EE"; only the value,
  // name and score vary between calls.
  Answer Submit(const std::string& value, const std::string& name = "Ann", int32_t score = 4321) {
    return rig.Get(GameSubmission(name, score, "Key42", value, "EE"));
  }
  // Lists the stored scores in Best's order as "name:score ", so one string comparison checks both
  // the rows and their ranking.
  std::string Names() {
    std::string out;
    for (const StoredScore& s : rig.store.Best(1000))
      out += s.name + ":" + std::to_string(s.score) + " ";
    return out;
  }
};

// The submission is built once and sent twice, so the replay is byte for byte the accepted
// request.
TEST_F(ScoreServiceTest, AGameSubmissionIsStoredOnceAndItsValueIsUsedUp) {
  const std::string value = Value();
  // An issued value is always 32 characters; OneTimeValues checks the same length directly.
  EXPECT_EQ(value.size(), 32u);
  const std::string submission = GameSubmission("Ann", 4321, "Key42", value, "EE");
  const Answer first = rig.Get(submission);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, "OK");
  // Reads the store itself rather than a page, so the row is known to come from this submission.
  const auto best = rig.store.Best(10);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(best[0].name, "Ann");
  EXPECT_EQ(best[0].country, "EE");
  EXPECT_EQ(best[0].score, 4321);
  // The record carries no time, so the stored time can only come from the rig's clock.
  EXPECT_EQ(DateOf(best[0].createdUnix), "2024-03-01");

  // The first answer used up the value, so the identical request is refused with 403 and the store
  // still holds one row.
  const Answer replay = rig.Get(submission);
  EXPECT_EQ(replay.status, 403);
  EXPECT_EQ(replay.body, "ERR stale one-time value");
  EXPECT_EQ(rig.store.Count(), 1);
}

TEST_F(ScoreServiceTest, EveryVersionAnswerCarriesAFreshValueInTheFifthField) {
  const Answer a = rig.Get(VersionTarget());
  // The first 19 characters are fixed; the value follows them and is closed by a final bar.
  ASSERT_EQ(a.body.substr(0, 19), "OK|Krantovar|1|600|");
  EXPECT_EQ(a.body.back(), '|');
  const std::string first = EchoValue(a.body);
  // The value holds only lowercase hex digits.
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  // A second version request gets a different value.
  EXPECT_NE(Value(), first);
}

TEST_F(ScoreServiceTest, BadRequestsGetAClearAnswerAndChangeNothing) {
  // One stored score gives a baseline; after every bad request below, Names must still equal it.
  ASSERT_EQ(Submit(Value(), "First", 10).body, "OK");
  const std::string before = Names();
  // v is a live, unused value carried by many cases, so each refusal must come from the fault
  // under test and not from a stale value.
  const std::string v = Value();
  struct Case {
    const char* what;
    std::string target;
    int status;
    const char* body;
  };
  // Each case gives the exact status and body expected; the key and value cases get 403, a
  // 1100-character inf gets 414, and the other faults get 400.
  const Case cases[] = {
      {"unknown path", "/cgi/other.pl?version&prg=Krantovar", 404, "ERR not found"},
      {"overlong", InfSubmission(std::string(1100, '0')), 414, "ERR request too long"},
      {"no query", "/cgi/version.pl", 400, "ERR unknown program"},
      {"other program", "/cgi/version.pl?version&prg=Other", 400, "ERR unknown program"},
      {"broken escape", "/cgi/version.pl?version&prg=Krantovar%G1", 400, "ERR bad query"},
      {"cut escape", "/cgi/version.pl?version&prg=Krantovar%4", 400, "ERR bad query"},
      {"name twice", "/cgi/version.pl?version&prg=Krantovar&prg=Krantovar", 400, "ERR bad query"},
      {"two requests in one", "/cgi/version.pl?version&hs&prg=Krantovar", 400, "ERR bad query"},
      {"no request", "/cgi/version.pl?prg=Krantovar", 400, "ERR bad query"},
      {"flag with a value", "/cgi/version.pl?version=1&prg=Krantovar", 400, "ERR bad query"},
      {"stray parameter", "/cgi/version.pl?version&prg=Krantovar&x=1", 400, "ERR bad query"},
      {"submission without inf", "/cgi/version.pl?hs&prg=Krantovar", 400, "ERR bad query"},
      {"empty inf", InfSubmission(""), 400, "ERR bad record"},
      {"record too long", InfSubmission(std::string(520, '0')), 400, "ERR record too long"},
      {"outside the code", InfSubmission("ABCDEFGU"), 400, "ERR bad record"},
      {"not whole bytes", InfSubmission(EncodeText(ScoreRecord("Ann", 5, "Key42", v, "EE")) + "0"),
       400, "ERR bad record"},
      {"not a record", RawSubmission("hello world"), 400, "ERR bad record"},
      {"fields out of order",
       RawSubmission("type=0|score=5|name=Ann|key=Key42|p=" + v + "|add=EE|z="), 400,
       "ERR bad record"},
      {"field missing", RawSubmission("type=0|name=Ann|score=5|key=Key42|p=" + v + "|z="), 400,
       "ERR bad record"},
      {"fill not zeros", RawSubmission("type=0|name=Ann|score=5|key=Key42|p=" + v + "|add=|z=x"),
       400, "ERR bad record"},
      {"other type", RawSubmission("type=1|name=Ann|score=5|key=Key42|p=" + v + "|add=EE|z="), 400,
       "ERR bad type"},
      {"empty name", GameSubmission("", 5, "Key42", v, "EE"), 400, "ERR bad name"},
      {"eleven letters", GameSubmission("ABCDEFGHIJK", 5, "Key42", v, "EE"), 400, "ERR bad name"},
      {"markup in the name", GameSubmission("<b>x</b>", 5, "Key42", v, "EE"), 400, "ERR bad name"},
      {"space in the name", GameSubmission("A B", 5, "Key42", v, "EE"), 400, "ERR bad name"},
      {"country too long", GameSubmission("Ann", 5, "Key42", v, "ABCDEFGHIJK"), 400,
       "ERR bad country"},
      {"country not typeable", GameSubmission("Ann", 5, "Key42", v, "\xc3\xa9"), 400,
       "ERR bad country"},
      {"negative score", GameSubmission("Ann", -1, "Key42", v, "EE"), 400, "ERR bad score"},
      {"score too high", GameSubmission("Ann", 100'000'000, "Key42", v, "EE"), 400,
       "ERR bad score"},
      {"score not a number",
       RawSubmission("type=0|name=Ann|score=12a|key=Key42|p=" + v + "|add=EE|z="), 400,
       "ERR bad score"},
      {"wrong key", GameSubmission("Ann", 5, "Key41", v, "EE"), 403, "ERR wrong key"},
      {"no key", GameSubmission("Ann", 5, "", v, "EE"), 403, "ERR wrong key"},
      {"longer key", GameSubmission("Ann", 5, "Key42x", v, "EE"), 403, "ERR wrong key"},
      {"unknown value", GameSubmission("Ann", 5, "Key42", "0123456789abcdef", "EE"), 403,
       "ERR stale one-time value"},
      {"no value", GameSubmission("Ann", 5, "Key42", "", "EE"), 403, "ERR stale one-time value"},
      {"page of another table", "/cgi/version.pl?prg=Krantovar&show&type=1", 400, "ERR bad type"},
  };
  // After every case the stored table must be unchanged, so no refused request may write a row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = rig.Get(c.target);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body, c.body);
    EXPECT_EQ(Names(), before);
  }
  // None of them used up the value they carried.
  EXPECT_EQ(Submit(v, "Last", 20).body, "OK");
  // "Last" is listed first because Best orders by score, 20 before 10.
  EXPECT_EQ(Names(), "Last:20 First:10 ");
}

TEST_F(ScoreServiceTest, TheEdgesOfEveryFieldAreTaken) {
  // Both ends of the score range are accepted, while -1 and 100,000,000 are refused in the
  // bad-request cases.
  for (const int32_t score : {0, 99'999'999}) EXPECT_EQ(Submit(Value(), "Edge", score).body, "OK");
  const std::string tenLetters = "ABCDEFGHIJ", tenDigits = "0123456789";
  // Ten characters is the longest name and country accepted; eleven of either is refused above.
  EXPECT_EQ(rig.Get(GameSubmission(tenLetters, 1, "Key42", Value(), tenDigits)).body, "OK");
  // A one-letter name and an empty country are also accepted.
  EXPECT_EQ(rig.Get(GameSubmission("z", 1, "Key42", Value(), "")).body, "OK");
  // Highest score first; the two rows tied at 1 appear in the order they were stored.
  EXPECT_EQ(Names(), "Edge:99999999 ABCDEFGHIJ:1 z:1 Edge:0 ");
}

// after is how far the clock moves between issuing a value and submitting it.
struct LifetimeCase {
  std::chrono::seconds after;
  bool accepted;
};

TEST_F(ScoreServiceTest, AValueLastsTenMinutes) {
  // 599 seconds is accepted and 600 is not: a value stops being good exactly 600 seconds after it
  // was issued.
  const LifetimeCase cases[] = {{0s, true}, {599s, true}, {600s, false}, {3600s, false}};
  for (const LifetimeCase& c : cases) {
    SCOPED_TRACE(c.after.count());
    const std::string value = Value();
    rig.clock.Advance(c.after);
    // Every case takes a fresh value, so an earlier case's expired or used value cannot decide the
    // result.
    EXPECT_EQ(Submit(value).status, c.accepted ? 200 : 403);
  }
  // Only the 0s and 599s cases stored a row.
  EXPECT_EQ(rig.store.Count(), 2);
}

// A flood of version requests from many addresses once filled a pool of values and locked every
// player out; handing out a value must cost nothing that a flood could use up.
TEST(ScoreServiceLimits, AFloodOfVersionRequestsLeavesNothingBehindAndLocksNobodyOut) {
  // RigSettings(n) sets the per-address allowance per minute; here it is 30.
  kvtest::ServiceRig rig(kvtest::RigSettings(30));
  // 3500 addresses times 30 requests gives 105,000 version answers, each address staying exactly
  // at its limit so none is refused.
  for (int address = 0; address < 3500; ++address)
    for (int i = 0; i < 30; ++i)
      ASSERT_EQ(rig.Get(VersionTarget(), "10.1." + std::to_string(address)).status, 200);
  // A new address still gets a value that is accepted after the flood, so issuing values stored
  // nothing the flood could fill up.
  const std::string fresh = EchoValue(rig.Get(VersionTarget(), "10.2.0.1").body);
  EXPECT_EQ(rig.Get(GameSubmission("Ann", 7, "Key42", fresh, "EE"), "10.2.0.1").body, "OK");
}

TEST(OneTimeValues, OnlyValuesSignedHereAndUnexpiredAreTakenOnce) {
  kvtest::ManualClock clock;
  // Two issuers on one clock, with the same lifetime but different secrets, so a value from one
  // can be offered to the other.
  OneTimeValues values(clock, 600s, "secret one");
  OneTimeValues other(clock, 600s, "secret two");
  const std::string v = values.Issue();
  ASSERT_EQ(v.size(), 32u);
  std::string flipped = v;
  // Swapping '0' and '1' always changes the last character and keeps it hex, so only the signature
  // check can refuse it.
  flipped[31] = flipped[31] == '0' ? '1' : '0';
  std::string later = v;  // the expiry moved on, the signature kept
  // Swapping 'e' and 'f' keeps the value valid hex while changing its content.
  later[7] = later[7] == 'f' ? 'e' : 'f';
  std::string upper = v;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    const char* what;
    std::string value;
  };
  // Each refused value is offered before v is ever used, so none of these refusals can be put down
  // to v having been taken.
  const Case refused[] = {
      {"signed with another secret", other.Issue()},
      {"signature changed", flipped},
      {"expiry changed", later},
      {"upper case", upper},
      {"cut short", v.substr(0, 30)},
      {"longer", v + "00"},
      {"empty", ""},
      {"not hex", std::string(32, 'g')},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(values.Use(c.value));
  }
  // Refused values leave nothing remembered; only a successful Use adds an entry.
  EXPECT_EQ(values.Remembered(), 0u);
  EXPECT_TRUE(values.Use(v));
  // A second Use of the same value fails while it is remembered.
  EXPECT_FALSE(values.Use(v));
  // Given back after a failed store, it is good once more.
  values.Release(v);
  EXPECT_TRUE(values.Use(v));
  // Release followed by Use leaves exactly one entry, not two.
  EXPECT_EQ(values.Remembered(), 1u);
  // A used value is forgotten once it has expired: it can no longer be taken anyway.
  clock.Advance(600s);
  // When the clock reaches the lifetime, the entry is dropped, and Use refuses the value because
  // it has expired.
  EXPECT_EQ(values.Remembered(), 0u);
  EXPECT_FALSE(values.Use(v));
}

TEST(ScoreServiceLimits, SubmissionsAndVersionRequestsAreLimitedPerAddressAndMinute) {
  // An allowance of three requests per address per minute.
  kvtest::ServiceRig rig(kvtest::RigSettings(3));
  auto value = [&](const std::string& from) {
    return EchoValue(rig.Get(VersionTarget(), from).body);
  };
  auto submit = [&](const std::string& v, const std::string& from) {
    return rig.Get(GameSubmission("Ann", 7, "Key42", v, "EE"), from);
  };
  // Three values use up A's allowance of version requests.
  const std::string v1 = value("A"), v2 = value("A"), v3 = value("A");
  // A refused version request leaves no value behind.
  const Answer fourth = rig.Get(VersionTarget(), "A");
  // The fourth version request is refused; no value is read from it.
  EXPECT_EQ(fourth.status, 429);
  EXPECT_EQ(fourth.body, "ERR too many requests");

  // Bad submissions count too: the limit is what stops guessing at the key.
  EXPECT_EQ(submit(v1, "A").body, "OK");
  // The wrong-key attempt is A's second submission; the submission allowance is counted apart from
  // the version one, since A got three submissions after already making four version requests.
  EXPECT_EQ(rig.Get(GameSubmission("Ann", 7, "guess", v2, "EE"), "A").body, "ERR wrong key");
  EXPECT_EQ(submit(v2, "A").body, "OK");
  // v1, the wrong-key guess and v2 used all three submissions, so v3 is refused and nothing is
  // stored.
  const Answer over = submit(v3, "A");
  EXPECT_EQ(over.status, 429);
  EXPECT_EQ(over.body, "ERR too many requests");
  // Only v1 and v2 were stored.
  EXPECT_EQ(rig.store.Count(), 2);

  // Another address has its own allowance, and after a minute the first has its again; the
  // refused submission did not use up its value.
  EXPECT_EQ(submit(value("B"), "B").body, "OK");
  // At 59 seconds A's minute is not over, so v3 is still refused.
  rig.clock.Advance(59s);
  EXPECT_EQ(submit(v3, "A").status, 429);
  // At 60 seconds the allowance is back; v3 is still within its 600-second lifetime.
  rig.clock.Advance(1s);
  EXPECT_EQ(submit(v3, "A").body, "OK");
  // Four rows: v1, v2, B's submission and v3.
  EXPECT_EQ(rig.store.Count(), 4);
}

TEST(ScoreServiceLimits, ZeroMeansNoLimit) {
  // An allowance of 0 turns the limit off: 200 version requests and 200 submissions from one
  // address all pass.
  kvtest::ServiceRig rig(kvtest::RigSettings(0));
  for (int i = 0; i < 200; ++i) {
    const std::string v = EchoValue(rig.Get(VersionTarget()).body);
    ASSERT_EQ(rig.Get(GameSubmission("Ann", i, "Key42", v, "EE")).body, "OK") << i;
  }
}

TEST_F(ScoreServiceTest, ThePageEscapesEveryValueAndRunsNothing) {
  // The submission path refuses such a name; the page must not trust its database anyway.
  rig.store.Add({"<script>alert('x')</script>&\"", "<i>EE</i>", 500, 1709294400});
  // all=1 lists unverified scores too; without it only verified ones are shown, as the JSON test
  // checks.
  const Answer a = rig.Get("/scores?all=1");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.contentType, "text/html; charset=utf-8");
  EXPECT_EQ(a.body.find("<script"), std::string::npos);
  EXPECT_EQ(a.body.find("<i>"), std::string::npos);
  // The whole row must appear with every special character in name and country escaped, and the
  // score marked not verified because it was added without a check.
  EXPECT_NE(a.body.find(
                "<tr><td class=\"n\" data-label=\"Rank\">1</td><td class=\"t\" data-label=\"Name\">"
                "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;</td>"
                "<td class=\"t\" data-label=\"Country\">&lt;i&gt;EE&lt;/i&gt;</td>"
                "<td class=\"n\" data-label=\"Score\">500 <span class=\"no\">not&nbsp;"
                "verified</span></td>"),
            std::string::npos)
      << a.body;
  bool noScripts = false;
  // Only a Content-Security-Policy header starting with default-src 'none' passes; if several are
  // sent, the last one decides.
  for (const auto& [name, value] : a.headers)
    if (name == "Content-Security-Policy") noScripts = value.starts_with("default-src 'none'");
  EXPECT_TRUE(noScripts);
}

TEST_F(ScoreServiceTest, JsonHoldsTheSameTableWithEveryStringEscaped) {
  rig.store.Add({"Ann", "EE", 300, 1709294400});
  // A name with a quote, backslash, markup and a newline, and a country of valid UTF-8 followed by
  // an invalid 0xFF byte.
  rig.store.Add({"q\"b\\s</x>\n", "\xc3\xa9\xff", 300, 1709380800});
  rig.store.Add({"Top", "", 900, 0});
  const Answer a = rig.Get("/scores.json?all=1");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.contentType, "application/json");
  // The closing fields shared by every row added directly to the store: unverified, with no level,
  // distance or run.
  const std::string old =
      ",\"verified\":false,\"mark\":\"not verified\",\"level\":null,\"distance\":null,"
      "\"version\":\"\",\"run\":null}";
  EXPECT_EQ(a.body,
            "{\"scores\":["
            "{\"rank\":1,\"id\":3,\"name\":\"Top\",\"country\":\"\",\"score\":900,"
            "\"date\":\"1970-01-01\"" +
                old +
                ","
                "{\"rank\":2,\"id\":1,\"name\":\"Ann\",\"country\":\"EE\",\"score\":300,"
                "\"date\":\"2024-03-01\"" +
                old +
                ","
                "{\"rank\":3,\"id\":2,\"name\":\"q\\\"b\\\\s\\u003c/x\\u003e\\u000a\","
                "\"country\":\"\xc3\xa9\\ufffd\",\"score\":300,\"date\":\"2024-03-02\"" +
                old + "]}\n");
  // Only verified scores unless asked for all.
  EXPECT_EQ(rig.Get("/scores.json").body, "{\"scores\":[]}\n");
}

TEST_F(ScoreServiceTest, PagesShowTheBestHundred) {
  // Scores run from 10 to 1050, so the best hundred are P6 to P105 and P1 to P5 are left out.
  for (int i = 1; i <= 105; ++i) rig.store.Add({"P" + std::to_string(i), "EE", i * 10, 0});
  const std::string page = rig.Get("/scores?all=1").body;
  const std::string json = rig.Get("/scores.json?all=1").body;
  EXPECT_EQ(kvtest::Occurrences(page, "<tr><td"), 100u);
  EXPECT_EQ(kvtest::Occurrences(json, "\"rank\":"), 100u);
  EXPECT_NE(page.find("\"Name\">P105</td>"), std::string::npos);
  EXPECT_NE(page.find("\"Name\">P6</td>"), std::string::npos);
  EXPECT_EQ(page.find("\"Name\">P5</td>"), std::string::npos);
  // Rank 100 is P6, the sixth row added, so its id is 6.
  EXPECT_NE(json.find("\"rank\":100,\"id\":6,"), std::string::npos);
}

TEST_F(ScoreServiceTest, AnEmptyTableSaysSo) {
  // The page the game links to, with the host removed; with no rows it shows the empty-table text.
  EXPECT_NE(rig.Get(Target(ScoresPageUrl(kHost))).body.find("No scores yet."), std::string::npos);
  EXPECT_EQ(rig.Get("/scores.json").body, "{\"scores\":[]}\n");
}

}  // namespace
