// The ranked runs' protocol, as the game, the server and the load tool all read it.
#include <gtest/gtest.h>

#include <set>

#include "persist/score_protocol.h"

namespace krantovar {
namespace {

using namespace score_protocol;

// A run id of exactly kRunIdLength lower-case letters; the ticket test builds its bad ids from it
// by dropping one letter or by using upper case.
const std::string kId(kRunIdLength, 'a');

TEST(ScoreProtocolRuns, AnswerLinesRoundTripAndStayOneLinePerField) {
  const AnswerFields fields = {{"status", "refused"}, {"reason", "two\nlines\r"}, {"x", ""}};
  const std::string text = AnswerText(fields);
  // Each field becomes name=value and a newline, and each '\n' or '\r' inside a value becomes one
  // space, so the reason "two\nlines\r" comes back as "two lines " with its trailing space kept.
  EXPECT_EQ(text, "status=refused\nreason=two lines \nx=\n");
  const auto back = ReadAnswer(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(FieldValue(*back, "reason"), "two lines ");
  EXPECT_EQ(FieldValue(*back, "x"), "");
  // A field that is not there gives an empty optional, unlike "x", which is there with an empty
  // value.
  EXPECT_FALSE(FieldValue(*back, "y"));
  // Values may hold '=': only the first one splits.
  EXPECT_EQ(FieldValue(*ReadAnswer("a=b=c\r\n"), "a"), "b=c");
}

TEST(ScoreProtocolRuns, MalformedAnswersAreNotRead) {
  // With the two characters of "a=", this line is longer than kMaxAnswerLine.
  const std::string longLine = "a=" + std::string(kMaxAnswerLine, 'x');
  std::string manyLines;
  // The loop adds kMaxAnswerLines + 1 lines, one more than an answer may hold.
  for (std::size_t i = 0; i <= kMaxAnswerLines; ++i) manyLines += "a=1\n";
  // Refused here: a line without '=', an empty name, an empty line between fields, and the two
  // texts over the limits.
  for (const std::string& text : {std::string("no equals"), std::string("=value"),
                                  std::string("a=1\n\nb=2"), longLine, manyLines})
    EXPECT_FALSE(ReadAnswer(text)) << text.substr(0, 40);
}

TEST(ScoreProtocolRuns, TicketAnswers) {
  const auto ticket =
      ReadTicketAnswer("run=" + kId + "\nseed=18446744073709551615\ntime=1700000000123\n");
  ASSERT_TRUE(ticket);
  EXPECT_EQ(ticket->runId, kId);
  // The largest unsigned 64-bit value is read whole, and the bad case one above it is refused.
  EXPECT_EQ(ticket->seed, 18446744073709551615ull);
  EXPECT_EQ(ticket->serverTimeMs, 1700000000123);
  // Each text lacks a field, carries a malformed id or number, or is an error answer; none of them
  // gives a ticket.
  for (const std::string& bad : {
           "run=" + kId + "\nseed=1\n",                                     // no time
           "run=" + kId.substr(1) + "\nseed=1\ntime=1\n",                   // short id
           "run=" + std::string(kRunIdLength, 'A') + "\nseed=1\ntime=1\n",  // upper case
           "run=" + kId + "\nseed=-1\ntime=1\n",                            // negative seed
           "run=" + kId + "\nseed=1x\ntime=1\n",                            // trailing junk
           "run=" + kId + "\nseed=18446744073709551616\ntime=1\n",          // beyond 64 bits
           "run=" + kId + "\nseed=1\ntime=-5\n",
           std::string("error=unranked\nreason=old game\n"),
       })
    EXPECT_FALSE(ReadTicketAnswer(bad)) << bad;
}

TEST(ScoreProtocolRuns, StatusAnswers) {
  const auto verified =
      ReadRunStatus("status=verified\nscore=1200\nlevel=3\ndistance=4500\nrank=7\n");
  ASSERT_TRUE(verified);
  EXPECT_EQ(verified->state, RunStatus::State::Verified);
  EXPECT_EQ(verified->score, 1200);
  EXPECT_EQ(verified->level, 3);
  EXPECT_EQ(verified->distance, 4500);
  EXPECT_EQ(verified->rank, 7);
  const auto refused = ReadRunStatus("status=refused\nreason=seen before\n");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->state, RunStatus::State::Refused);
  EXPECT_EQ(refused->reason, "seen before");
  // Without a code (an older server) and with one not known yet: other.
  EXPECT_EQ(refused->code, RefusalCode::Other);
  // The code word picks the RefusalCode, and "faster", a word not known, falls back to Other.
  EXPECT_EQ(ReadRunStatus("status=refused\ncode=seed\nreason=x\n")->code, RefusalCode::Seed);
  EXPECT_EQ(ReadRunStatus("status=refused\ncode=faster\nreason=x\n")->code, RefusalCode::Other);
  EXPECT_EQ(ReadRunStatus("status=queued\n")->state, RunStatus::State::Queued);
  EXPECT_EQ(ReadRunStatus("status=received\n")->state, RunStatus::State::Received);
  // Also refused: a refusal without a reason or with an empty one, a state not known, no status
  // line at all, and an error answer.
  for (const char* bad :
       {"status=verified\nscore=1\nlevel=1\ndistance=1\n",  // no rank
        "status=verified\nscore=1\nlevel=1\ndistance=1\nrank=0\n", "status=refused\n",
        "status=refused\nreason=\n", "status=maybe\n", "score=5\n", "error=unknown-run\n"})
    EXPECT_FALSE(ReadRunStatus(bad)) << bad;
}

TEST(ScoreProtocolRuns, EveryRefusalCodeHasOneWireWord) {
  const RefusalCode codes[] = {RefusalCode::Other, RefusalCode::Logic,  RefusalCode::Seed,
                               RefusalCode::Time,  RefusalCode::Claims, RefusalCode::NotARun,
                               RefusalCode::Ticket};
  // Because the words go into a set, a duplicate would leave it smaller than the array of codes.
  std::set<std::string_view> words;
  for (const RefusalCode code : codes) {
    const std::string_view word = RefusalCodeWord(code);
    EXPECT_EQ(RefusalCodeOf(word), code) << word;
    // Every word uses only lower-case letters and hyphens.
    EXPECT_EQ(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string_view::npos);
    words.insert(word);
  }
  EXPECT_EQ(words.size(), std::size(codes));
  EXPECT_EQ(RefusalCodeWord(RefusalCode::NotARun), "not-a-run");
  EXPECT_EQ(RefusalCodeOf(""), RefusalCode::Other);
  // Matching is case-sensitive, so "SEED" gives Other, as the empty word does.
  EXPECT_EQ(RefusalCodeOf("SEED"), RefusalCode::Other);
}

TEST(ScoreProtocolRuns, RequestsCarryTheIdAndEncodeTheirValues) {
  // Values are percent-encoded, so the space becomes %20.
  EXPECT_EQ(TicketRequestBody("ab12", "2.1 beta"), "logic=ab12&version=2.1%20beta");
  EXPECT_EQ(RunEndTarget(kId), "/runs/" + kId + "/end");
  // '&' becomes %26 and '/' becomes %2F, so a name cannot add a query field and a country cannot
  // add a path step.
  EXPECT_EQ(RunSubmitTarget(kId, "Ann&Bo", "de/x"),
            "/runs/" + kId + "?name=Ann%26Bo&country=de%2Fx");
  EXPECT_EQ(RunStatusTarget(kId), "/runs/" + kId);
  EXPECT_EQ(RunFileTarget(kId), "/runs/" + kId + ".krun");
  // The base's trailing slash is not doubled.
  EXPECT_EQ(TicketUrl("http://h:1/"), "http://h:1/runs");
  EXPECT_EQ(BestRunUrl("https://h/"), "https://h/runs/best.krun");
  // The file and ftp schemes give an empty URL; http and https are accepted.
  EXPECT_EQ(BestRunUrl("file:///etc"), "");
  EXPECT_EQ(RunStatusUrl("https://h", kId), "https://h/runs/" + kId);
  // An id from a stranger's answer never shapes a path.
  EXPECT_EQ(RunEndUrl("http://h", "../../etc"), "");
  EXPECT_EQ(RunFileUrl("http://h", kId + "?x"), "");
  EXPECT_EQ(RunSubmitUrl("ftp://h", kId, "a", "b"), "");
  EXPECT_TRUE(IsRunId(kId));
  EXPECT_FALSE(IsRunId(""));
}

}  // namespace
}  // namespace krantovar
