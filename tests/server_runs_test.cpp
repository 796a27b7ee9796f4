// Ranked runs on the score service: tickets, ends, submissions and verdicts, each run played by
// the real krantovar-verify in its sandboxed child, on a clock the test moves.
#include <gtest/gtest.h>

#include <thread>

#include "persist/score_protocol.h"
#include "persist/text_codec.h"
#include "race/run_check.h"
#include "race/run_file.h"
#include "race_logic.h"
#include "server/score_service.h"
#include "server/sqlite_score_store.h"
#include "server_fixture.h"

namespace {

using namespace krantovar;
using RaceRun = krantovar::Run;
using namespace krantovar::scores;
using namespace std::chrono_literals;
namespace sp = krantovar::score_protocol;

const std::string kVerifier = std::string(KV_BUILD_DIR) + "/krantovar-verify";

// A run of `ticks` ticks `stepMs` apart from `seed`, accelerating after a while, claiming what
// it reaches.
RaceRun PlayedRun(std::uint64_t seed, std::size_t ticks, std::uint32_t stepMs = 15) {
  RaceRun run;
  run.gameVersion = "9.9";
  run.logicHash = kLogicHash;
  run.seed = seed;
  for (std::size_t i = 0; i < ticks; ++i) {
    TickCommand c;
    c.timeMs = std::uint32_t(stepMs * (i + 1));
    c.held[platform::isUp] = i > 100;
    run.ticks.push_back(c);
  }
  const RaceResult r = CheckRun(run).reached;
  run.claimed = r;
  return run;
}

ServiceSettings RunSettings(int ratePerMinute = 0) {
  ServiceSettings s;
  s.ratePerMinute = ratePerMinute;
  s.verifiers = {{kLogicHash, kVerifier}};
  return s;
}

struct RunsRig : kvtest::ServiceRig {
  explicit RunsRig(ServiceSettings s = RunSettings()) : ServiceRig(std::move(s)) {}

  Answer Post(const std::string& target, const std::string& body = "",
              const std::string& type = kRunMimeType, const std::string& from = "10.0.0.1") {
    ServiceRequest r;
    r.method = "POST";
    r.target = target;
    r.body = body;
    r.contentType = type;
    r.address = from;
    return service->Handle(r);
  }
  sp::RunTicket Ticket(const std::string& from = "10.0.0.1") {
    const Answer a = Post(std::string(sp::kRunsPath), sp::TicketRequestBody(kLogicHash, "9.9"),
                          "application/x-www-form-urlencoded", from);
    EXPECT_EQ(a.status, 200) << a.body;
    return sp::ReadTicketAnswer(a.body).value_or(sp::RunTicket{});
  }
  Answer End(const std::string& id) { return Post(sp::RunEndTarget(id)); }
  Answer Submit(const std::string& id, const std::string& bytes, const std::string& name = "Ann") {
    return Post(sp::RunSubmitTarget(id, name, "EE"), bytes);
  }
  // The verdict once the worker has one.
  sp::RunStatus Verdict(const std::string& id) {
    for (int i = 0; i < 6000; ++i) {
      const auto status = sp::ReadRunStatus(Get(sp::RunStatusTarget(id)).body);
      if (!status) break;
      if (status->state != sp::RunStatus::State::Queued) return *status;
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "no verdict for " << id;
    return {};
  }
  // Ticket, the race on the server's clock, end, run: its verdict.
  sp::RunStatus Race(const std::function<RaceRun(const sp::RunTicket&)>& make,
                     std::chrono::milliseconds serverSaw = {}) {
    const sp::RunTicket t = Ticket();
    const RaceRun run = make(t);
    clock.Advance(serverSaw.count() > 0 ? serverSaw : std::chrono::milliseconds(run.PlayTimeMs()));
    EXPECT_EQ(End(t.runId).status, 200);
    const Answer sent = Submit(t.runId, EncodeRun(run));
    EXPECT_EQ(sent.status, 202) << sent.body;
    return Verdict(t.runId);
  }
};

TEST(ScoreRuns, AnHonestRunIsVerifiedRankedListedAndServed) {
  RunsRig rig;
  const sp::RunTicket t = rig.Ticket();
  ASSERT_TRUE(sp::IsRunId(t.runId));
  const RaceRun run = PlayedRun(t.seed, 1200);
  ASSERT_GT(run.claimed.distance, 0);
  // No verified run yet: the best run is a clear 404.
  const Answer none = rig.Get(std::string(sp::kBestRunPath));
  EXPECT_EQ(none.status, 404);
  EXPECT_NE(none.body.find("error=unknown-run\n"), std::string::npos) << none.body;
  EXPECT_NE(none.body.find("no verified run"), std::string::npos) << none.body;
  // The player sat on the menus 20 s with a fresh ticket before racing.
  rig.clock.Advance(20s + std::chrono::milliseconds(run.PlayTimeMs()));
  const Answer ended = rig.End(t.runId);
  ASSERT_EQ(ended.status, 200);
  // A second end keeps the first.
  rig.clock.Advance(30s);
  EXPECT_EQ(rig.End(t.runId).body, ended.body);
  const std::string bytes = EncodeRun(run);
  EXPECT_EQ(rig.Submit(t.runId, bytes, "Ann <b>").body, "status=received\n");
  const sp::RunStatus v = rig.Verdict(t.runId);
  ASSERT_EQ(v.state, sp::RunStatus::State::Verified) << v.reason;
  EXPECT_EQ(v.score, run.claimed.score);
  EXPECT_EQ(v.level, run.claimed.level);
  EXPECT_EQ(v.distance, run.claimed.distance);
  EXPECT_EQ(v.rank, 1);

  const Answer file = rig.Get(sp::RunFileTarget(t.runId));
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.contentType, kRunMimeType);
  EXPECT_EQ(file.body, bytes);
  // The table's best verified run, as the game fetches it to watch.
  const Answer best = rig.Get(std::string(sp::kBestRunPath));
  EXPECT_EQ(best.status, 200);
  EXPECT_EQ(best.contentType, kRunMimeType);
  EXPECT_EQ(best.body, bytes);
  const std::string page = rig.Get("/scores").body;
  EXPECT_NE(page.find("Ann &lt;b&gt;"), std::string::npos) << page;
  EXPECT_NE(page.find("&#10003;&nbsp;verified"), std::string::npos);
  EXPECT_NE(page.find("href=\"/runs/" + t.runId + ".krun\""), std::string::npos);
  const std::string json = rig.Get("/scores.json").body;
  EXPECT_NE(json.find("\"verified\":true,\"mark\":\"verified\",\"level\":" +
                      std::to_string(run.claimed.level) +
                      ",\"distance\":" + std::to_string(run.claimed.distance) +
                      ",\"version\":\"9.9\",\"run\":\"/runs/" + t.runId + ".krun\"}"),
            std::string::npos)
      << json;
}

struct Cheat {
  const char* name;
  // The run sent for this ticket (`other` is another ticket of the same server).
  std::function<RaceRun(const sp::RunTicket& t, const sp::RunTicket& other)> make;
  std::chrono::milliseconds serverSaw;  // 0: the run's own play time
  const char* reason;
  sp::RefusalCode code;
};

TEST(ScoreRuns, CheatsAreRefusedWithTheirReasonAndTheTableStaysAsItWas) {
  RunsRig rig;
  const std::vector<Cheat> cheats = {
      {"claims more than it plays",
       [](const auto& t, const auto&) {
         RaceRun r = PlayedRun(t.seed, 900);
         r.claimed.score += 5000;
         return r;
       },
       0ms, "claims score", sp::RefusalCode::Claims},
      {"another ticket's seed", [](const auto&, const auto& o) { return PlayedRun(o.seed, 900); },
       0ms, "another seed", sp::RefusalCode::Seed},
      {"slowed down: 20 s of play while the server saw 10 minutes",
       [](const auto& t, const auto&) { return PlayedRun(t.seed, 1333); }, 600'000ms, "slowed down",
       sp::RefusalCode::Time},
      {"hours of play in a 10-second ticket",
       [](const auto& t, const auto&) {
         return PlayedRun(t.seed, 2 * 3600'000 / kLongestTickGapMs, kLongestTickGapMs);
       },
       10'000ms, "but its ticket lasted 10 s", sp::RefusalCode::Time},
      {"another race logic",
       [](const auto& t, const auto&) {
         RaceRun r = PlayedRun(t.seed, 300);
         r.logicHash = "0123456789abcdef";
         return r;
       },
       0ms, "is not ranked here", sp::RefusalCode::Logic},
  };
  for (const Cheat& cheat : cheats) {
    const sp::RunTicket other = rig.Ticket();
    const auto verdict =
        rig.Race([&](const sp::RunTicket& t) { return cheat.make(t, other); }, cheat.serverSaw);
    EXPECT_EQ(verdict.state, sp::RunStatus::State::Refused) << cheat.name;
    EXPECT_NE(verdict.reason.find(cheat.reason), std::string::npos)
        << cheat.name << ": " << verdict.reason;
    EXPECT_EQ(verdict.code, cheat.code) << cheat.name;
  }
  EXPECT_TRUE(rig.store.Best(100, false).empty());

  // A damaged body: refused by its verdict; an oversized one, and one of another type, at once.
  const sp::RunTicket t = rig.Ticket();
  const std::string bytes = EncodeRun(PlayedRun(t.seed, 300));
  rig.clock.Advance(5s);
  rig.End(t.runId);
  EXPECT_EQ(rig.Submit(t.runId, std::string(kMaxRunBytes + 1, 'x')).status, 413);
  EXPECT_EQ(rig.Post(sp::RunSubmitTarget(t.runId, "Ann", "EE"), bytes, "text/plain").status, 415);
  EXPECT_EQ(rig.Submit(t.runId, bytes.substr(0, bytes.size() / 2)).status, 202);
  const auto damaged = rig.Verdict(t.runId);
  EXPECT_EQ(damaged.state, sp::RunStatus::State::Refused);
  EXPECT_NE(damaged.reason.find("not a run"), std::string::npos) << damaged.reason;
  EXPECT_EQ(damaged.code, sp::RefusalCode::NotARun);
  // The ticket is spent: the whole run afterwards is not taken. Refusals at the door carry
  // their code too.
  const Answer again = rig.Submit(t.runId, bytes);
  EXPECT_EQ(again.status, 409);
  EXPECT_NE(again.body.find("error=used\ncode=ticket\n"), std::string::npos) << again.body;
  EXPECT_NE(rig.Submit(t.runId, std::string(kMaxRunBytes + 1, 'x')).body.find("code=not-a-run"),
            std::string::npos);
  EXPECT_TRUE(rig.store.Best(100, false).empty());
}

TEST(ScoreRuns, TheSameRunTwiceCountsOnce) {
  RunsRig rig;
  const sp::RunTicket t = rig.Ticket();
  const RaceRun run = PlayedRun(t.seed, 600);
  rig.clock.Advance(std::chrono::milliseconds(run.PlayTimeMs()));
  rig.End(t.runId);
  ASSERT_EQ(rig.Submit(t.runId, EncodeRun(run)).status, 202);
  ASSERT_EQ(rig.Verdict(t.runId).state, sp::RunStatus::State::Verified);
  // Again on its own ticket, and on a new one.
  EXPECT_EQ(rig.Submit(t.runId, EncodeRun(run)).status, 409);
  const auto second = rig.Race([&](const sp::RunTicket&) { return run; });
  EXPECT_EQ(second.state, sp::RunStatus::State::Refused);
  EXPECT_NE(second.reason.find("another seed"), std::string::npos) << second.reason;
  EXPECT_EQ(second.code, sp::RefusalCode::Seed);
  EXPECT_EQ(rig.store.Best(100, false).size(), 1u);
}

TEST(ScoreRuns, TicketsAreSignedLimitedPerAddressAndOnlyAcceptedLogicGetsOne) {
  RunsRig rig(RunSettings(30));
  for (int i = 0; i < 30; ++i) rig.Ticket("10.0.0.7");
  const Answer flood = rig.Post(std::string(sp::kRunsPath),
                                sp::TicketRequestBody(kLogicHash, "9.9"), "", "10.0.0.7");
  EXPECT_EQ(flood.status, 429);
  EXPECT_NE(flood.body.find("error=busy"), std::string::npos);
  EXPECT_TRUE(sp::IsRunId(rig.Ticket("10.0.0.8").runId));
  // Nothing was stored for all those tickets.
  EXPECT_FALSE(rig.store.FindRun(rig.Ticket("10.0.0.9").runId));

  const Answer old = rig.Post(std::string(sp::kRunsPath),
                              sp::TicketRequestBody("0123456789abcdef", "1.0"), "", "10.0.0.9");
  EXPECT_EQ(old.status, 403);
  EXPECT_NE(old.body.find("error=unranked\ncode=logic\nreason="), std::string::npos);
  EXPECT_EQ(rig.Post(std::string(sp::kRunsPath), "logic=x", "", "10.0.0.9").status, 400);

  // A made-up id, and one with a flipped signature bit.
  std::string forged = rig.Ticket("10.0.0.9").runId;
  forged.back() = forged.back() == '0' ? '1' : '0';
  for (const std::string& id : {std::string(sp::kRunIdLength, '0'), forged}) {
    EXPECT_EQ(rig.End(id).status, 404) << id;
    EXPECT_EQ(rig.Submit(id, "x").status, 404) << id;
  }
  // A run for a ticket never ended is not taken.
  const sp::RunTicket t = rig.Ticket("10.0.0.9");
  const Answer early = rig.Submit(t.runId, EncodeRun(PlayedRun(t.seed, 10)));
  EXPECT_EQ(early.status, 409);
  EXPECT_NE(early.body.find("error=not-ended"), std::string::npos);
  EXPECT_EQ(rig.Get(sp::RunStatusTarget(t.runId)).status, 404);
  EXPECT_EQ(rig.Get(sp::RunFileTarget(t.runId)).status, 404);
}

// The tickets' signing secret is kept in the database: a race that took its ticket before a
// restart ends and sends its run after it. Another database's server does not know the ticket,
// and the old clients' one-time values, whose used ones live in the process, do not outlive it.
TEST(ScoreRuns, ATicketOutlivesARestartOfItsServer) {
  kvtest::TempFolder folder;
  kvtest::ManualClock clock;
  ServiceSettings settings = RunSettings();
  settings.acceptUnverified = true;
  settings.key = "Key42";
  const auto post = [](ScoreService& service, const std::string& target, const std::string& body) {
    ServiceRequest r;
    r.method = "POST";
    r.target = target;
    r.body = body;
    r.contentType = "application/x-www-form-urlencoded";
    r.address = "10.0.0.1";
    return service.Handle(r);
  };
  std::optional<sp::RunTicket> t;
  std::string value;
  {
    SqliteScoreStore store(folder.File("scores.db"));
    ScoreService service(store, clock, settings);
    t = sp::ReadTicketAnswer(
        post(service, std::string(sp::kRunsPath), sp::TicketRequestBody(kLogicHash, "9.9")).body);
    value = EchoValue(service.Handle(sp::VersionRequestTarget(), "10.0.0.1").body);
  }
  ASSERT_TRUE(t);
  ASSERT_FALSE(value.empty());
  clock.Advance(30s);
  {
    SqliteScoreStore other(folder.File("other.db"));
    ScoreService service(other, clock, settings);
    EXPECT_EQ(post(service, sp::RunEndTarget(t->runId), "").status, 404);
  }
  SqliteScoreStore store(folder.File("scores.db"));
  ScoreService service(store, clock, settings);
  const Answer ended = post(service, sp::RunEndTarget(t->runId), "");
  EXPECT_EQ(ended.status, 200) << ended.body;
  const auto run = store.FindRun(t->runId);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->seed, t->seed);
  const std::string record = EncodeText(ScoreRecord("Ann", 10, "Key42", value, "EE"));
  EXPECT_EQ(service.Handle(sp::SubmissionTarget(record), "10.0.0.1").body,
            "ERR stale one-time value");
}

TEST(ScoreRuns, OldClientsAreTurnedAwayUnlessTheOperatorTakesThem) {
  RunsRig rig;
  const Answer a = rig.Get(sp::VersionRequestTarget());
  EXPECT_EQ(a.status, 410);
  EXPECT_TRUE(a.body.starts_with("ERR ")) << a.body;
}

}  // namespace
