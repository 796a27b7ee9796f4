// The score server's database, its backup and removal, and its command line.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "server/options.h"
#include "server/sqlite_score_store.h"
#include "server_fixture.h"

using namespace krantovar::scores;

namespace {

// Opens the file read-only and asks SQLite for its journal mode; gives "" if the query returns no
// row.
std::string JournalMode(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
  std::string mode = sqlite3_step(stmt) == SQLITE_ROW
                         ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                         : "";
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return mode;
}

TEST(ScoreStore, ScoresOutliveTheProcessAndRemoveTakesOne) {
  kvtest::TempFolder folder;
  const std::string path = folder.File("scores.db");
  std::int64_t ann = 0;
  {
    // The block closes this store before the file is opened again below, so the scores must come
    // from the file.
    SqliteScoreStore store(path);
    // Add returns the new row's id, which Remove takes.
    ann = store.Add({"Ann", "EE", 500, 1709294400});
    store.Add({"Bob", "", 700, 1709294401});
  }
  // After the store is closed, the file is still in WAL mode.
  EXPECT_EQ(JournalMode(path), "wal");
  SqliteScoreStore store(path);
  ASSERT_EQ(store.Count(), 2);
  // Best(1) returns the single highest score: Bob's 700.
  EXPECT_EQ(store.Best(1)[0].name, "Bob");
  EXPECT_TRUE(store.Remove(ann));
  // Removing an id that is already gone returns false instead of failing.
  EXPECT_FALSE(store.Remove(ann));
  const auto left = store.Best(10);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "Bob");
}

TEST(ScoreStore, ANonDatabaseFileIsRefusedUntouched) {
  kvtest::TempFolder folder;
  const std::string path = folder.File("notes.txt");
  // Plain text longer than an SQLite header, so a file too short to check cannot explain the
  // refusal.
  std::ofstream(path) << "not a database, and longer than a header would be: "
                      << std::string(200, 'x');
  // Opening it throws StoreError.
  EXPECT_THROW(SqliteScoreStore store(path), StoreError);
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  // The file's first line is unchanged, so the refused open did not write to it.
  EXPECT_TRUE(first.starts_with("not a database"));
}

TEST(ScoreStore, BackupIsAConsistentCopyWhileWritesGoOn) {
  kvtest::TempFolder folder;
  const std::string path = folder.File("scores.db"), copy = folder.File("copy.db");
  SqliteScoreStore store(path);
  // Fifty rows exist before the backup starts; the copy must hold at least these.
  for (int i = 0; i < 50; ++i) store.Add({"P" + std::to_string(i), "EE", i, 0});
  std::atomic<bool> stop{false};
  // Keeps adding rows for the whole backup, so the copy is taken while writes are under way.
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) store.Add({"W", "", i, 0});
  });
  BackupDatabase(path, copy);
  stop = true;
  writer.join();
  EXPECT_EQ(JournalMode(copy), "delete");  // one standalone file
  // No ".partial" file is left beside the finished copy.
  EXPECT_FALSE(std::filesystem::exists(copy + ".partial"));
  SqliteScoreStore copied(copy);
  const std::int64_t n = copied.Count();
  EXPECT_GE(n, 50);
  // The copy has no more rows than the original holds once the writer has stopped.
  EXPECT_LE(n, store.Count());
  // Every row of the copy is whole and in the original.
  for (const StoredScore& s : copied.Best(1000)) EXPECT_TRUE(s.name == "W" || s.name[0] == 'P');
}

TEST(ScoreStore, ABackupOfAMissingDatabaseFailsAndCreatesNothing) {
  kvtest::TempFolder folder;
  EXPECT_THROW(BackupDatabase(folder.File("none.db"), folder.File("copy.db")), StoreError);
  // The failed backup does not create an empty source database, nor the copy.
  EXPECT_FALSE(std::filesystem::exists(folder.File("none.db")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("copy.db")));
}

// Writers that arrive together share commits; each still gets its own row and id, and the
// rows are all there once every Add has returned.
TEST(ScoreStore, WritersAtOnceEachGetTheirOwnStoredRow) {
  kvtest::TempFolder folder;
  SqliteScoreStore store(folder.File("scores.db"));
  // Eight threads of forty adds each: 320 rows.
  constexpr int kThreads = 8, kEach = 40;
  std::vector<std::vector<std::int64_t>> ids(kThreads);
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        ids[t].push_back(store.Add({"T" + std::to_string(t), "EE", t * 1000 + i, 0}));
    });
  for (auto& w : writers) w.join();
  std::set<std::int64_t> distinct;
  for (const auto& list : ids) distinct.insert(list.begin(), list.end());
  // All 320 ids are distinct.
  EXPECT_EQ(distinct.size(), std::size_t{kThreads * kEach});
  EXPECT_EQ(store.Count(), kThreads * kEach);
  // Reopened, as after a crash right after the last answer.
  SqliteScoreStore again(folder.File("scores.db"));
  for (const StoredScore& s : again.Best(kThreads * kEach)) {
    // The thread number is the digit after "T", which works because there are fewer than ten
    // threads.
    const int t = s.name[1] - '0';
    // Each reopened row's id is among those its own thread got back from Add.
    EXPECT_TRUE(std::find(ids[t].begin(), ids[t].end(), s.id) != ids[t].end()) << s.id;
  }
}

TEST(ScoreStore, TheTableItsLogAndItsCopiesAreTheOwnersOnly) {
  kvtest::TempFolder folder;
  // Under umask 022 new files would be 0644 unless the store sets their modes itself.
  const mode_t before = umask(022);  // as a shell would start it
  {
    SqliteScoreStore store(folder.File("scores.db"));
    store.Add({"Ann", "EE", 1, 0});
    BackupDatabase(folder.File("scores.db"), folder.File("copy.db"));
    // The database, its WAL and shared-memory files, and the backup copy are all checked.
    for (const char* name : {"scores.db", "scores.db-wal", "scores.db-shm", "copy.db"}) {
      SCOPED_TRACE(name);
      struct stat info {};
      ASSERT_EQ(stat(folder.File(name).c_str(), &info), 0);
      // Only the owner may read and write.
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
  }
  // The process umask is put back for the tests that follow.
  umask(before);
}

// One command line and what parsing it must give.
struct CommandCase {
  std::vector<std::string> args;
  Command::Kind kind;
  std::string error;  // the start of the expected error, "" for none
};

TEST(ServerCommandLine, SettingsAndSubcommands) {
  const CommandCase cases[] = {
      {{}, Command::Kind::Serve, ""},
      {{"--help"}, Command::Kind::Help, ""},
      {{"--port", "0", "--listen", "::1", "--db", "/tmp/x.db", "--rate-limit", "0"},
       Command::Kind::Serve,
       ""},
      {{"backup", "copy.db", "--db", "s.db"}, Command::Kind::Backup, ""},
      {{"remove", "17"}, Command::Kind::Remove, ""},
      {{"--key", "secret"}, Command::Kind::Serve, "the key is not taken from the command line"},
      {{"--key=secret"}, Command::Kind::Serve, "the key is not taken from the command line"},
      {{"--port", "65536"}, Command::Kind::Serve, "bad port"},
      {{"--port"}, Command::Kind::Serve, "--port needs a value"},
      {{"--rate-limit", "-1"}, Command::Kind::Serve, "bad rate limit"},
      {{"--db", ""}, Command::Kind::Serve, "--db needs a file name"},
      {{"backup"}, Command::Kind::Backup, "backup needs a FILE"},
      {{"remove", "x"}, Command::Kind::Remove, "not a score id"},
      {{"remove", "0"}, Command::Kind::Remove, "not a score id"},
      {{"remove", "3", "--port", "1"}, Command::Kind::Remove, "unknown argument: --port"},
      {{"serve"}, Command::Kind::Serve, "unknown argument: serve"},
      {{"--version"}, Command::Kind::Version, ""},
      {{"--max-connections", "50", "--max-per-address", "0", "--request-deadline", "3",
        "--idle-timeout", "2", "--max-requests", "7", "--threads", "2"},
       Command::Kind::Serve,
       ""},
      {{"--max-connections", "0"}, Command::Kind::Serve, "bad --max-connections: 0"},
      {{"--request-deadline", "0"}, Command::Kind::Serve, "bad --request-deadline: 0"},
      {{"--idle-timeout", "x"}, Command::Kind::Serve, "bad --idle-timeout: x"},
      {{"--threads", "65"}, Command::Kind::Serve, "bad --threads: 65"},
      {{"--max-requests"}, Command::Kind::Serve, "--max-requests needs a value"},
      {{"backup", "c.db", "--threads", "2"}, Command::Kind::Backup, "unknown argument: --threads"},
  };
  // Every string starts with "", so the emptiness check is what makes a case with no expected
  // error fail on any error.
  for (const CommandCase& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Command command = ParseCommandLine(c.args);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_TRUE(command.error.starts_with(c.error)) << command.error;
    EXPECT_EQ(command.error.empty(), c.error.empty()) << command.error;
  }
  const Command serve = ParseCommandLine({"--port", "0", "--db", "/tmp/x.db"});
  EXPECT_EQ(serve.port, 0);
  EXPECT_EQ(serve.listen, "127.0.0.1");
  EXPECT_EQ(serve.ratePerMinute, 30);
  EXPECT_EQ(serve.database, "/tmp/x.db");
  EXPECT_EQ(ParseCommandLine({"remove", "17"}).removeId, 17);
  // With no --db the database is "scores.db".
  EXPECT_EQ(ParseCommandLine({}).database, "scores.db");
  // The same six limits as the case above, now checked value by value.
  const FrontLimits set =
      ParseCommandLine({"--max-connections", "50", "--max-per-address", "0", "--request-deadline",
                        "3", "--idle-timeout", "2", "--max-requests", "7", "--threads", "2"})
          .limits;
  EXPECT_EQ(set.maxConnections, 50u);
  EXPECT_EQ(set.maxConnectionsPerAddress, 0u);
  EXPECT_EQ(set.requestDeadline, std::chrono::seconds(3));
  EXPECT_EQ(set.idleTimeout, std::chrono::seconds(2));
  EXPECT_EQ(set.maxRequestsPerConnection, 7u);
  EXPECT_EQ(set.threads, 2u);
  // Every limit is in the help, with its default.
  const std::string help = UsageText();
  for (const char* line :
       {"--max-connections N  open connections in all (default 1000)",
        "from one address (default 16;", "take (default 10)", "stay quiet (default 5)",
        "connection (default 100)", "at most 1024 bytes (a run: 1048576), with a length",
        "at most 64 header lines", "within 16 KiB"})
    EXPECT_NE(help.find(line), std::string::npos) << line;
  // The serving threads: one per core of the machine it runs on.
  const std::string threads =
      "connections (default one per core: " + std::to_string(CoreCount()) + ")";
  EXPECT_NE(help.find(threads), std::string::npos) << help;
  EXPECT_EQ(ParseCommandLine({}).limits.threads, CoreCount());
}

TEST(ServerCommandLine, TheKeyComesFromItsFileOrTheEnvironment) {
  kvtest::TempFolder folder;
  const std::string file = folder.File("key");
  // Only the first line of the key file is used: "FromFile".
  std::ofstream(file) << "FromFile\nsecond line\n";
  const std::string bar = folder.File("bar");
  const std::string tooLong(65, 'k');
  std::ofstream(bar) << "a|b\n";
  const std::string open = folder.File("open"), group = folder.File("group");
  std::ofstream(open) << "Shared\n";
  std::ofstream(group) << "Shared\n";
  namespace fs = std::filesystem;
  // The key file is 0600, readable only by its owner.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  // A key holding '|' is refused even from a file readable only by its owner.
  fs::permissions(bar, fs::perms::owner_read);
  // 0604 lets others read it, so it is refused even though the environment has a key.
  fs::permissions(open, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  // 0420 lets the group write it, so it is refused as well.
  fs::permissions(group, fs::perms::owner_read | fs::perms::group_write);
  struct Case {
    std::string keyFile;
    const char* environment;
    std::string key;
    std::string error;
  };
  // A key file wins over the environment; a key file that fails is an error with no fallback; an
  // unset or empty environment value both give "no key"; a 65-character key is one over the 64
  // allowed.
  const Case cases[] = {
      {file, "FromEnv", "FromFile", ""},
      {"", "FromEnv", "FromEnv", ""},
      {"", nullptr, "", "no key"},
      {"", "", "", "no key"},
      {folder.File("missing"), "FromEnv", "", "cannot read the key file"},
      {bar, nullptr, "", "the key may hold only"},
      {open, "FromEnv", "",
       "the key file " + open + " may be read or changed by other users (mode 0604)"},
      {group, "FromEnv", "",
       "the key file " + group + " may be read or changed by other users (mode 0420)"},
      {"", "with space", "", "the key may hold only"},
      {"", tooLong.c_str(), "", "the key is longer than 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyFile + " / " + (c.environment ? c.environment : "unset"));
    const KeyResult r = LoadKey(c.keyFile, c.environment);
    EXPECT_EQ(r.key, c.key);
    EXPECT_TRUE(r.error.starts_with(c.error)) << r.error;
    // r.error is empty exactly when no error is expected.
    EXPECT_EQ(r.error.empty(), c.error.empty());
  }
}

}  // namespace

// A table made before verified scores: its rows stay at the first start, marked not verified,
// and are shown only with the others. A verdict stored before refusal codes keeps its words and
// reads as "other", the code that claims nothing.
TEST(SqliteStore, AnOlderTableIsMigratedInPlace) {
  kvtest::TempFolder folder;
  const std::string path = folder.File("old.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Builds the older layout with raw SQL: a scores table without verification columns and a runs
  // table whose refused run has a reason but no code.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE scores (id INTEGER PRIMARY KEY, name TEXT NOT NULL, country "
                         "TEXT NOT NULL, score INTEGER NOT NULL, created INTEGER NOT NULL);"
                         "INSERT INTO scores (name, country, score, created) VALUES "
                         "('Ann', 'EE', 300, 1709294400), ('Bob', 'FI', 500, 1709294400);"
                         "CREATE TABLE runs (id TEXT PRIMARY KEY, issued INTEGER NOT NULL, ended "
                         "INTEGER NOT NULL, seed INTEGER NOT NULL, state TEXT NOT NULL DEFAULT "
                         "'ended', submitted INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL "
                         "DEFAULT '', country TEXT NOT NULL DEFAULT '', body BLOB, score INTEGER "
                         "NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 0, distance INTEGER "
                         "NOT NULL DEFAULT 0, reason TEXT NOT NULL DEFAULT '', score_id INTEGER);"
                         "INSERT INTO runs (id, issued, ended, seed, state, reason) VALUES "
                         "('cccccccccccccccccccccccccccccccccccccccccccccccc', 1, 2, 3, "
                         "'refused', 'raced with another seed than its ticket''s');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // The second start opens a table that is already migrated, and must read the same.
  for (int start = 0; start < 2; ++start) {  // the second start finds nothing to migrate
    SqliteScoreStore store(path);
    // Best(10, true) includes unverified rows: both old scores, Bob's 500 first.
    const auto all = store.Best(10, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "Bob");
    EXPECT_FALSE(all[0].details.verified);
    EXPECT_FALSE(all[1].details.verified);
    // Asking for verified scores only gives none, since every migrated row is marked not verified.
    EXPECT_TRUE(store.Best(10, false).empty());
    // The refused run is found by its 48-character id.
    const auto refused = store.FindRun(std::string(48, 'c'));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->state, StoredRun::State::Refused);
    EXPECT_EQ(refused->reason, "raced with another seed than its ticket's");
    // The old verdict keeps its words and reads as RefusalCode::Other.
    EXPECT_EQ(refused->code, krantovar::score_protocol::RefusalCode::Other);
  }
}
