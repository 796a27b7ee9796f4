// The score table on PostgreSQL beside SQLite, and servers that share one PostgreSQL database.
// These run against the throwaway cluster that server_postgres_cluster.sh starts once for the
// whole run (its state file is in KV_PG_STATE); every test has a database of its own.
#include "server_postgres.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "persist/score_protocol.h"
#include "persist/text_codec.h"
#include "server/postgres_score_store.h"
#include "server/sqlite_score_store.h"
#include "server_fixture.h"
#include "server_process.h"

using namespace krantovar;
using namespace krantovar::scores;
using krantovar::score_protocol::SubmissionTarget;
using krantovar::score_protocol::VersionRequestTarget;

namespace {

// Each store test runs on both databases: a fresh one, and more stores on the same one (as
// other processes would open it).
class StoreTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (Postgres()) {
      ASSERT_FALSE(database_.Url().empty()) << "no test cluster: KV_PG_STATE";
    }
  }
  bool Postgres() const { return std::string(GetParam()) == "PostgreSQL"; }
  std::unique_ptr<ScoreStore> Open() {
    if (Postgres()) return std::make_unique<PostgresScoreStore>(database_.Url());
    return std::make_unique<SqliteScoreStore>(folder_.File("scores.db"));
  }

 private:
  kvtest::TempFolder folder_;
  kvtest::PostgresDatabase database_;
};

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

// A ranked run's way through the store: ended once, queued once, its verdict once (from any
// store on the database), a verified score ranked among the verified ones only, and its bytes
// back as they came.
TEST_P(StoreTest, RunsAreEndedQueuedAndJudgedOnce) {
  const auto store = Open();
  const auto other = Open();
  store->Add({"Old", "EE", 99999, 1709294400});  // an old client's score: not verified
  const std::string a(48, 'a'), b(48, 'b');
  const std::uint64_t seed = 0xFEDCBA9876543210ull;  // beyond a signed 64-bit number
  EXPECT_EQ(store->EndRun(a, 1000, seed, 5000), 5000);
  EXPECT_EQ(other->EndRun(a, 1000, seed, 9000), 5000);  // the first end stands
  const std::string bytes("KRUN\0\x01\xff body", 12);
  EXPECT_FALSE(store->QueueRun(b, 6000, "Ann", "EE", bytes));  // never ended
  EXPECT_TRUE(store->QueueRun(a, 6000, "Ann", "EE", bytes));
  EXPECT_FALSE(other->QueueRun(a, 6001, "Eve", "EE", "x"));  // one run per ticket
  EXPECT_EQ(other->QueuedRuns(), std::vector<std::string>{a});
  EXPECT_EQ(other->RunBody(a), bytes);
  const auto queued = other->FindRun(a);
  ASSERT_TRUE(queued);
  EXPECT_EQ(queued->state, StoredRun::State::Queued);
  EXPECT_EQ(queued->seed, seed);
  EXPECT_EQ(queued->issuedMs, 1000);
  RunOutcome verified;
  verified.verified = true;
  verified.score = 700;
  verified.level = 3;
  verified.distance = 4500;
  verified.gameVersion = "9.9";
  verified.createdUnix = 1709294400;
  store->FinishRun(a, verified);
  RunOutcome late;
  late.reason = "late";
  other->FinishRun(a, late);  // the first verdict stands
  const auto done = other->FindRun(a);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->state, StoredRun::State::Verified);
  EXPECT_EQ(done->score, 700);
  EXPECT_EQ(done->rank, 1);  // the old 99999 is not ranked among the verified
  EXPECT_TRUE(other->QueuedRuns().empty());
  const auto best = other->Best(10, false);
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(best[0].name, "Ann");
  EXPECT_TRUE(best[0].details.verified);
  EXPECT_EQ(best[0].details.distance, 4500);
  EXPECT_EQ(best[0].details.runId, a);
  EXPECT_EQ(other->Best(10, true).size(), 2u);
}

// A refusal is stored with its code beside its words, and read back so by any store.
TEST_P(StoreTest, ARefusalKeepsItsCode) {
  const auto store = Open();
  const auto other = Open();
  const std::string a(48, 'a');
  store->EndRun(a, 1000, 7, 5000);
  ASSERT_TRUE(store->QueueRun(a, 6000, "Ann", "EE", "x"));
  RunOutcome refused;
  refused.reason = "raced with another seed than its ticket's";
  refused.code = score_protocol::RefusalCode::Seed;
  store->FinishRun(a, refused);
  const auto run = other->FindRun(a);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->state, StoredRun::State::Refused);
  EXPECT_EQ(run->code, score_protocol::RefusalCode::Seed);
  EXPECT_EQ(run->reason, refused.reason);
}

// On PostgreSQL the queue of runs is the table: a claimed run is held by one worker until its
// lease runs out (its process died) or it is given back. SQLite's service keeps its queue in
// memory.
TEST_P(StoreTest, AClaimedRunIsHeldUntilItsLeaseRunsOutOrItIsGivenBack) {
  const auto a = Open();
  const auto b = Open();
  if (!Postgres()) {
    EXPECT_FALSE(a->SharesRunQueue());
    return;
  }
  EXPECT_TRUE(a->SharesRunQueue());
  const std::string x(48, 'a'), y(48, 'b');
  for (const std::string& id : {x, y}) {
    a->EndRun(id, 1000, 7, 5000);
    ASSERT_TRUE(a->QueueRun(id, id == x ? 6000 : 7000, "Ann", "EE", "run"));
  }
  EXPECT_EQ(a->QueuedRunCount(), 2u);
  EXPECT_EQ(a->ClaimRun(10'000, 5'000), x);  // oldest first
  EXPECT_EQ(b->ClaimRun(10'000, 5'000), y);
  EXPECT_FALSE(b->ClaimRun(14'999, 5'000));  // both held
  // The process holding x died: once its lease has run out, x is taken again.
  EXPECT_EQ(b->ClaimRun(15'000, 5'000), x);
  // A stopped check gives its run back at once.
  b->ReleaseRun(x);
  EXPECT_EQ(a->ClaimRun(15'001, 5'000), x);
  RunOutcome refused;
  refused.reason = "checked";
  a->FinishRun(x, refused);
  b->FinishRun(y, refused);
  EXPECT_FALSE(a->ClaimRun(1'000'000, 5'000));  // judged runs are no longer queued
  EXPECT_EQ(a->QueuedRunCount(), 0u);
}

TEST_P(StoreTest, ScoresComeBestFirstOutliveTheStoreAndRemoveTakesOne) {
  std::int64_t ann = 0;
  {
    const auto store = Open();
    ann = store->Add({"Ann", "EE", 500, 1709294400});
    store->Add({"Bob", "", 700, 1709294401});
    store->Add({"Cy", "FI", 500, 1709294402});
  }
  const auto store = Open();
  ASSERT_EQ(store->Count(), 3);
  const auto best = store->Best(10);
  ASSERT_EQ(best.size(), 3u);
  // Equal scores in the order they came.
  EXPECT_EQ(best[0].name + best[1].name + best[2].name, "BobAnnCy");
  EXPECT_EQ(best[1].country, "EE");
  EXPECT_EQ(best[1].score, 500);
  EXPECT_EQ(best[1].createdUnix, 1709294400);
  EXPECT_EQ(store->Best(1).size(), 1u);
  EXPECT_TRUE(store->Remove(ann));
  EXPECT_FALSE(store->Remove(ann));
  EXPECT_EQ(store->Count(), 2);
}

TEST_P(StoreTest, WritersAtOnceEachGetTheirOwnStoredRow) {
  const auto store = Open();
  constexpr int kThreads = 8, kEach = 25;
  std::vector<std::vector<std::int64_t>> ids(kThreads);
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        ids[t].push_back(store->Add({"T" + std::to_string(t), "EE", t * 1000 + i, 0}));
    });
  for (auto& w : writers) w.join();
  std::set<std::int64_t> distinct;
  for (const auto& list : ids) distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), std::size_t{kThreads * kEach});
  const auto again = Open();
  ASSERT_EQ(again->Count(), kThreads * kEach);
  for (const StoredScore& s : again->Best(kThreads * kEach)) {
    const int t = s.name[1] - '0';
    EXPECT_TRUE(std::find(ids[t].begin(), ids[t].end(), s.id) != ids[t].end()) << s.id;
  }
}

// The pages are kept until the version moves: it must move for a change made through another
// connection (another server process) too, and stay put when nothing changed.
TEST_P(StoreTest, TheDataVersionMovesWithEveryChangeWhoeverMadeIt) {
  const auto store = Open();
  const auto other = Open();
  const std::uint64_t start = store->DataVersion();
  EXPECT_EQ(store->DataVersion(), start);
  const std::int64_t id = other->Add({"Ann", "EE", 5, 0});
  const std::uint64_t added = store->DataVersion();
  EXPECT_NE(added, start);
  ASSERT_EQ(store->Best(10).size(), 1u);
  EXPECT_TRUE(other->Remove(id));
  EXPECT_NE(store->DataVersion(), added);
  EXPECT_TRUE(store->Best(10).empty());
}

// Two services on one database, as two server processes behind one proxy: a value that one
// issued is good at either, once. With SQLite each process keeps its own.
TEST_P(StoreTest, AValueIssuedByOneServerIsTakenOnceAcrossServers) {
  kvtest::ManualClock clock;
  const auto storeA = Open(), storeB = Open();
  ScoreService a(*storeA, clock, kvtest::RigSettings()), b(*storeB, clock, kvtest::RigSettings());
  auto submit = [](ScoreService& at, const std::string& value) {
    return at.Handle(SubmissionTarget(EncodeText(ScoreRecord("Ann", 10, "Key42", value, "EE"))),
                     "10.0.0.1");
  };
  const std::string value = EchoValue(a.Handle(VersionRequestTarget(), "10.0.0.1").body);
  if (!Postgres()) {
    EXPECT_EQ(submit(b, value).status, 403);
    EXPECT_EQ(submit(a, value).body, "OK");
    return;
  }
  EXPECT_EQ(submit(b, value).body, "OK");
  EXPECT_EQ(submit(a, value).body, "ERR stale one-time value");
  EXPECT_EQ(submit(b, value).body, "ERR stale one-time value");
  EXPECT_EQ(storeA->Count(), 1);
  // Expired values are refused by their signature, whoever remembers them.
  const std::string old = EchoValue(b.Handle(VersionRequestTarget(), "10.0.0.1").body);
  clock.Advance(std::chrono::seconds(600));
  EXPECT_EQ(submit(a, old).status, 403);
}

TEST(PostgresAddress, APasswordInTheAddressIsRefused) {
  const struct {
    std::string url;
    std::string error;  // the start of it; "" for a usable address
  } cases[] = {
      {"postgresql://scores@db.example:5432/scores", ""},
      {"postgresql:///scores?host=/run/postgresql", ""},
      {"postgresql://scores:secret@db.example/scores", "the PostgreSQL address holds a password"},
      {"postgresql://db.example/scores?password=secret", "the PostgreSQL address holds a password"},
      {"postgresql://db.example/scores?nonsense=1", "not a usable PostgreSQL address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string error = CheckPostgresUrl(c.url);
    EXPECT_TRUE(error.starts_with(c.error)) << error;
    EXPECT_EQ(error.empty(), c.error.empty()) << error;
    // Never in a message: the password itself.
    EXPECT_EQ(error.find("secret"), std::string::npos);
  }
  EXPECT_THROW(PostgresScoreStore("postgresql://scores:secret@127.0.0.1:1/x"), StoreError);
  EXPECT_TRUE(IsPostgresUrl("postgres://h/d"));
  EXPECT_FALSE(IsPostgresUrl("scores.db"));
}

TEST(PostgresBackup, PgDumpWritesAPrivateCopyThatRestores) {
  kvtest::PostgresDatabase database;
  ASSERT_FALSE(database.Url().empty()) << "no test cluster: KV_PG_STATE";
  {
    PostgresScoreStore store(database.Url());
    store.Add({"Ann", "EE", 500, 0});
  }
  kvtest::TempFolder folder;
  const std::string copy = folder.File("scores.dump");
  const mode_t before = umask(077);  // as krantovar-scores sets it
  BackupPostgres(database.Url(), copy);
  umask(before);
  EXPECT_FALSE(std::filesystem::exists(copy + ".partial"));
  struct stat info {};
  ASSERT_EQ(stat(copy.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream in(copy, std::ios::binary);
  std::string magic(5, '\0');
  in.read(magic.data(), 5);
  EXPECT_EQ(magic, "PGDMP");  // pg_restore's format

  // A database that does not exist: no copy, and no file left half written.
  const std::string url = database.Url() + "_missing";
  EXPECT_THROW(BackupPostgres(url, folder.File("none.dump")), StoreError);
  EXPECT_FALSE(std::filesystem::exists(folder.File("none.dump")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("none.dump.partial")));
}

// A store that notes every run its process's workers claim.
class ClaimNoting final : public ScoreStore {
 public:
  explicit ClaimNoting(const std::string& url) : store_(url) {}
  std::int64_t Add(const NewScore& score) override { return store_.Add(score); }
  std::vector<StoredScore> Best(int count, bool all) override { return store_.Best(count, all); }
  bool Remove(std::int64_t id) override { return store_.Remove(id); }
  std::int64_t Count() override { return store_.Count(); }
  std::uint64_t DataVersion() override { return store_.DataVersion(); }
  bool RemembersUsedValues() const override { return store_.RemembersUsedValues(); }
  std::string SharedSecret() override { return store_.SharedSecret(); }
  std::int64_t EndRun(const std::string& id, std::int64_t issuedMs, std::uint64_t seed,
                      std::int64_t endedMs) override {
    return store_.EndRun(id, issuedMs, seed, endedMs);
  }
  bool QueueRun(const std::string& id, std::int64_t submittedMs, const std::string& name,
                const std::string& country, const std::string& body) override {
    return store_.QueueRun(id, submittedMs, name, country, body);
  }
  std::optional<StoredRun> FindRun(const std::string& id) override { return store_.FindRun(id); }
  std::vector<std::string> QueuedRuns() override { return store_.QueuedRuns(); }
  std::size_t QueuedRunCount() override { return store_.QueuedRunCount(); }
  bool SharesRunQueue() const override { return store_.SharesRunQueue(); }
  std::optional<std::string> ClaimRun(std::int64_t nowMs, std::int64_t leaseMs) override {
    auto id = store_.ClaimRun(nowMs, leaseMs);
    const std::lock_guard lock(mutex_);
    if (id) claimed_.push_back(*id);
    return id;
  }
  void ReleaseRun(const std::string& id) override { store_.ReleaseRun(id); }
  std::optional<std::string> RunBody(const std::string& id) override { return store_.RunBody(id); }
  void FinishRun(const std::string& id, const RunOutcome& outcome) override {
    store_.FinishRun(id, outcome);
  }
  std::vector<std::string> TakeClaimed() {
    const std::lock_guard lock(mutex_);
    return std::exchange(claimed_, {});
  }

 private:
  PostgresScoreStore store_;
  std::mutex mutex_;
  std::vector<std::string> claimed_;
};

// Ticket, end and run at `service`, as the game sends them: the run's id.
std::string SendRun(ScoreService& service) {
  ServiceRequest ticket;
  ticket.method = "POST";
  ticket.target = score_protocol::kRunsPath;
  const std::string form = score_protocol::TicketRequestBody("logic-a", "9.9");
  ticket.body = form;
  ticket.address = "10.0.0.1";
  const auto t = score_protocol::ReadTicketAnswer(service.Handle(ticket).body);
  if (!t) return "";
  ServiceRequest end = ticket;
  const std::string endTarget = score_protocol::RunEndTarget(t->runId);
  end.target = endTarget;
  end.body = "";
  if (service.Handle(end).status != 200) return "";
  ServiceRequest submit = end;
  const std::string submitTarget = score_protocol::RunSubmitTarget(t->runId, "Ann", "EE");
  submit.target = submitTarget;
  submit.body = "any run";
  submit.contentType = "application/x-krantovar-run";
  return service.Handle(submit).status == 202 ? t->runId : "";
}

// Waits until none of `ids` is queued any more.
void AwaitVerdicts(ScoreStore& store, const std::vector<std::string>& ids) {
  for (const std::string& id : ids)
    for (int i = 0; i < 3000; ++i) {
      const auto run = store.FindRun(id);
      if (!run || run->state != StoredRun::State::Queued) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Two processes (two stores, two services) on one database share one queue of runs: a run sent
// to one is checked by the other's worker, and with workers on both every run is checked once.
TEST(PostgresRunQueue, ARunSentToOneProcessIsCheckedOnceByAnyProcess) {
  kvtest::PostgresDatabase database;
  ASSERT_FALSE(database.Url().empty()) << "no test cluster: KV_PG_STATE";
  kvtest::TempFolder folder;
  const std::string verifier = folder.File("verifier");
  std::ofstream(verifier) << "#!/bin/sh\nprintf 'read=0\\nerror=checked\\n'\n";
  std::filesystem::permissions(verifier, std::filesystem::perms::owner_all);
  kvtest::ManualClock clock;
  ClaimNoting storeA(database.Url()), storeB(database.Url());
  ServiceSettings settings;
  settings.ratePerMinute = 0;
  settings.verifiers = {{"logic-a", verifier}};
  ServiceSettings withWorkers = settings;
  withWorkers.verifyWorkers = 2;
  settings.verifyWorkers = 0;

  std::vector<std::string> sent;
  {
    ScoreService a(storeA, clock, settings);  // no workers of its own
    ScoreService b(storeB, clock, withWorkers);
    for (int i = 0; i < 4; ++i) sent.push_back(SendRun(a));
    AwaitVerdicts(storeA, sent);
  }
  for (const std::string& id : sent) {
    const auto run = storeA.FindRun(id);
    ASSERT_TRUE(run) << id;
    EXPECT_EQ(run->state, StoredRun::State::Refused) << id;
    EXPECT_NE(run->reason.find("checked"), std::string::npos) << run->reason;
  }
  EXPECT_TRUE(storeA.TakeClaimed().empty());
  auto claimed = storeB.TakeClaimed();
  std::sort(claimed.begin(), claimed.end());
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(claimed, sent);

  sent.clear();
  {
    ScoreService a(storeA, clock, withWorkers), b(storeB, clock, withWorkers);
    for (int i = 0; i < 16; ++i) sent.push_back(SendRun(i % 2 == 0 ? a : b));
    AwaitVerdicts(storeA, sent);
  }
  claimed = storeA.TakeClaimed();
  const auto claimedB = storeB.TakeClaimed();
  claimed.insert(claimed.end(), claimedB.begin(), claimedB.end());
  std::sort(claimed.begin(), claimed.end());
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(claimed, sent);  // each exactly once
  EXPECT_EQ(storeA.QueuedRunCount(), 0u);
}

std::string Get(int port, const std::string& target) {
  httplib::Client client("127.0.0.1", port);
  client.set_url_encode(false);
  const auto r = client.Get(target);
  return r ? std::to_string(r->status) + " " + r->body : "no answer";
}

std::string Submission(const std::string& value, const std::string& name) {
  return SubmissionTarget(EncodeText(ScoreRecord(name, 77, kvtest::kServerKey, value, "EE")));
}

// Two krantovar-scores processes on one database: values issued by one are taken at the
// other, and a value sent to both at the same moment is stored by exactly one of them.
TEST(PostgresServers, TwoProcessesShareTheTableAndTakeEachValueOnce) {
  kvtest::PostgresDatabase database;
  ASSERT_FALSE(database.Url().empty()) << "no test cluster: KV_PG_STATE";
  kvtest::TempFolder folder;
  const std::string logA = folder.File("a.log"), logB = folder.File("b.log");
  kvtest::ServerProcess a(database.Url(), logA, {"--rate-limit", "0"}),
      b(database.Url(), logB, {"--rate-limit", "0"});
  ASSERT_GT(a.Port(), 0) << kvtest::ReadFile(logA);
  ASSERT_GT(b.Port(), 0) << kvtest::ReadFile(logB);

  const std::string first = EchoValue(Get(a.Port(), VersionRequestTarget()).substr(4));
  ASSERT_EQ(first.size(), 32u);
  EXPECT_EQ(Get(b.Port(), Submission(first, "Ann")), "200 OK");
  EXPECT_EQ(Get(a.Port(), Submission(first, "Ann")), "403 ERR stale one-time value");
  // The page at the other process shows it at once.
  EXPECT_NE(Get(a.Port(), "/scores.json?all=1").find("\"name\":\"Ann\""), std::string::npos);

  constexpr int kValues = 20;
  int stored = 0;
  for (int i = 0; i < kValues; ++i) {
    const int issuer = i % 2 == 0 ? a.Port() : b.Port();
    const std::string value = EchoValue(Get(issuer, VersionRequestTarget()).substr(4));
    const std::string target = Submission(value, "Racer" + std::to_string(i));
    auto atA = std::async(std::launch::async, [&] { return Get(a.Port(), target); });
    auto atB = std::async(std::launch::async, [&] { return Get(b.Port(), target); });
    const std::string answers[] = {atA.get(), atB.get()};
    int ok = 0;
    for (const std::string& answer : answers) {
      ok += answer == "200 OK";
      EXPECT_TRUE(answer == "200 OK" || answer == "403 ERR stale one-time value") << answer;
    }
    EXPECT_EQ(ok, 1) << i;
    stored += ok;
  }
  EXPECT_EQ(stored, kValues);
  EXPECT_EQ(PostgresScoreStore(database.Url()).Count(), kValues + 1);
  EXPECT_EQ(a.Stop(), 0);
  EXPECT_EQ(b.Stop(), 0);
}

}  // namespace
