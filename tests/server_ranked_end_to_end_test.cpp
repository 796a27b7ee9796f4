// A ranked run against the real krantovar-scores process on 127.0.0.1: ticket, a short race on
// the real clock, end, run, verification by its krantovar-verify child; the page lists the score
// as verified (read by headless Chromium too), and the downloaded run verifies locally to the
// same score.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <regex>
#include <thread>

#include "persist/score_protocol.h"
#include "race/run_check.h"
#include "race/run_file.h"
#include "race_logic.h"
#include "server/sqlite_score_store.h"
#include "server_process.h"
#include "test_files.h"

namespace {

using namespace krantovar;
using namespace std::chrono_literals;
using RaceRun = krantovar::Run;
namespace sp = krantovar::score_protocol;

// About `seconds` of racing from `seed`, claiming what it reaches.
RaceRun ShortRace(std::uint64_t seed, int seconds) {
  RaceRun run;
  run.gameVersion = "9.9";
  run.logicHash = kLogicHash;
  run.seed = seed;
  const std::size_t ticks = static_cast<std::size_t>(seconds) * 1000 / 15;
  for (std::size_t i = 0; i < ticks; ++i) {
    TickCommand c;
    c.timeMs = std::uint32_t(15 * (i + 1));
    c.held[platform::isUp] = i > 20;
    c.held[platform::isLeft] = i % 90 < 6;
    run.ticks.push_back(c);
  }
  run.claimed = CheckRun(run).reached;
  return run;
}

// Ticket, the race played in real time, end and run; the run id.
std::string RankedRace(httplib::Client& http, int seconds, RaceRun* played = nullptr) {
  const auto ticket =
      http.Post(std::string(sp::kRunsPath), sp::TicketRequestBody(kLogicHash, "9.9"),
                "application/x-www-form-urlencoded");
  EXPECT_TRUE(ticket && ticket->status == 200);
  if (!ticket) return "";
  const auto t = sp::ReadTicketAnswer(ticket->body);
  EXPECT_TRUE(t) << ticket->body;
  if (!t) return "";
  const RaceRun run = ShortRace(t->seed, seconds);
  // The race takes its time on the server's clock too: the time check is never turned off.
  std::this_thread::sleep_for(std::chrono::milliseconds(run.PlayTimeMs()));
  const auto end = http.Post(sp::RunEndTarget(t->runId), "", "text/plain");
  EXPECT_TRUE(end && end->status == 200);
  const auto sent =
      http.Post(sp::RunSubmitTarget(t->runId, "RACER", "EE"), EncodeRun(run), kRunMimeType);
  EXPECT_TRUE(sent && sent->status == 202) << (sent ? sent->body : "no answer");
  if (played != nullptr) *played = run;
  return t->runId;
}

sp::RunStatus Verdict(httplib::Client& http, const std::string& id) {
  for (int i = 0; i < 3000; ++i) {
    const auto a = http.Get(sp::RunStatusTarget(id));
    const auto status = a ? sp::ReadRunStatus(a->body) : std::nullopt;
    if (status && status->state != sp::RunStatus::State::Queued) return *status;
    std::this_thread::sleep_for(10ms);
  }
  ADD_FAILURE() << "no verdict";
  return {};
}

TEST(RankedEndToEnd, ARaceIsVerifiedListedAndItsDownloadVerifiesLocally) {
  kvtest::TempWorkDir work;
  kvtest::ServerProcess server((work.Path() / "scores.db").string(),
                               (work.Path() / "log.txt").string(), {}, true);
  ASSERT_GT(server.Port(), 0) << kvtest::ReadFile(work.Path() / "log.txt");
  httplib::Client http("127.0.0.1", server.Port());
  RaceRun run;
  const std::string id = RankedRace(http, 3, &run);
  const sp::RunStatus v = Verdict(http, id);
  ASSERT_EQ(v.state, sp::RunStatus::State::Verified) << v.reason;
  EXPECT_EQ(v.score, run.claimed.score);
  EXPECT_EQ(v.rank, 1);

  const auto page = http.Get("/scores");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("RACER"), std::string::npos);
  EXPECT_NE(page->body.find("/runs/" + id + ".krun"), std::string::npos);

  const auto file = http.Get(sp::RunFileTarget(id));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->get_header_value("Content-Type"), kRunMimeType);
  kvtest::WriteFile("downloaded.krun", file->body);
  ASSERT_EQ(std::system((std::string(KV_BUILD_DIR) + "/krantovar --verify downloaded.krun "
                                                     ">verify.txt 2>&1")
                            .c_str()),
            0)
      << kvtest::ReadFile("verify.txt");
  EXPECT_TRUE(kvtest::ReadFile("verify.txt").starts_with("score=" + std::to_string(v.score) + " "))
      << kvtest::ReadFile("verify.txt");
  // The old clients' way is closed on a server that does not take it.
  const auto old = http.Get(sp::VersionRequestTarget());
  ASSERT_TRUE(old);
  EXPECT_EQ(old->status, 410);
  EXPECT_EQ(server.Stop(), 0);
}

// The game itself, played live on the real clock by the autopilot against the server: it takes
// a ticket on the main menu, races with its seed, tells the end at game over and sends the run
// with the name. The server's own check (seed, time window, replay) verifies it; the player
// reads the rank in a note; the page lists the name as verified; the run the page links to
// verifies here to the score the game reached.
TEST(RankedEndToEnd, AGamePlayedLiveIsVerifiedAndTheNoteSaysItsRank) {
  kvtest::TempWorkDir work;
  kvtest::ServerProcess server((work.Path() / "scores.db").string(),
                               (work.Path() / "log.txt").string(), {}, true);
  ASSERT_GT(server.Port(), 0) << kvtest::ReadFile(work.Path() / "log.txt");
  const std::string address = "http://127.0.0.1:" + std::to_string(server.Port());
  const std::string autopilot = std::string(KV_BUILD_DIR) + "/krantovar_autopilot";
  // Bounded: a scenario that lost its way would otherwise wait for ever.
  const int rc =
      std::system(("timeout 120 " + autopilot + " ranked_race ranked.demo --live-run live.krun " +
                   "--score-server " + address + " >autopilot.txt 2>&1")
                      .c_str());
  const std::string said = kvtest::ReadFile("autopilot.txt");
  ASSERT_EQ(rc, 0) << said;
  std::smatch score;
  ASSERT_TRUE(std::regex_search(said, score, std::regex("score (\\d+),"))) << said;
  EXPECT_GT(std::stoi(score[1]), 0) << said;
  EXPECT_NE(said.find("note: Score verified: rank 1 in the online table."), std::string::npos)
      << said << kvtest::ReadFile(work.Path() / "log.txt");

  httplib::Client http("127.0.0.1", server.Port());
  const auto page = http.Get("/scores");
  ASSERT_TRUE(page);
  std::smatch link;
  ASSERT_TRUE(std::regex_search(page->body, link, std::regex("/runs/([0-9a-f]+)\\.krun")))
      << page->body;
  EXPECT_NE(page->body.find("DRIVER"), std::string::npos);
  const auto file = http.Get(sp::RunFileTarget(link[1].str()));
  ASSERT_TRUE(file && file->status == 200);
  kvtest::WriteFile("downloaded.krun", file->body);
  ASSERT_EQ(std::system((std::string(KV_BUILD_DIR) + "/krantovar --verify downloaded.krun "
                                                     ">verify.txt 2>&1")
                            .c_str()),
            0)
      << kvtest::ReadFile("verify.txt");
  EXPECT_TRUE(kvtest::ReadFile("verify.txt").starts_with("score=" + score[1].str() + " "))
      << kvtest::ReadFile("verify.txt") << said;
  // The one verified run is the table's best, which the game's high-score table fetches.
  const auto best = http.Get(std::string(sp::kBestRunPath));
  ASSERT_TRUE(best && best->status == 200);
  EXPECT_EQ(best->body, file->body);
  EXPECT_EQ(server.Stop(), 0);
}

// The page in a real browser: its rows as headless Chromium reads them, and screenshots at a
// phone's width and a desktop's (build/scores-page-360.png, -1280.png) to look at.
TEST(RankedEndToEnd, ChromiumReadsTheTableAtAPhonesWidthAndADesktops) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "chromium is not installed (scripts/bootstrap installs it)";
  kvtest::TempWorkDir work;
  const std::string db = (work.Path() / "scores.db").string();
  {
    // Old scores (not verified) with names a page must escape, made before the server starts.
    scores::SqliteScoreStore store(db);
    store.Add({"<b>Old & \"bold\"</b>", "Suomi", 9000, 1709294400});
    store.Add({"Averyveryverylongnamewithoutanyspacesatallthatwouldstretchatable", "EE", 800,
               1709294400});
  }
  kvtest::ServerProcess server(db, (work.Path() / "log.txt").string());
  ASSERT_GT(server.Port(), 0);
  httplib::Client http("127.0.0.1", server.Port());
  const std::string id = RankedRace(http, 4);
  ASSERT_EQ(Verdict(http, id).state, sp::RunStatus::State::Verified);

  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/scores?all=1";
  const std::string chromium =
      "chromium --headless --no-sandbox --disable-background-networking "
      "--disable-component-update --no-first-run --no-proxy-server --disable-gpu "
      "--user-data-dir=" +
      (work.Path() / "profile").string();
  ASSERT_EQ(std::system((chromium + " --dump-dom '" + url + "' >dom.html 2>chromium.txt").c_str()),
            0)
      << kvtest::ReadFile("chromium.txt");
  const std::string dom = kvtest::ReadFile("dom.html");
  const std::regex row(
      "<tr><td class=\"n\" data-label=\"Rank\">(\\d+)</td><td class=\"t\" data-label=\"Name\">"
      "([^<]*)</td>.*?data-label=\"Score\">(\\d+) <span class=\"(ok|no)\">");
  std::vector<std::string> rows;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), row); it != std::sregex_iterator();
       ++it)
    rows.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + " " +
                   (*it)[4].str());
  ASSERT_EQ(rows.size(), 3u) << dom;
  EXPECT_EQ(rows[0], "1 &lt;b&gt;Old &amp; \"bold\"&lt;/b&gt; 9000 no");
  // The race's score may stand anywhere below: the one verified row is its own.
  std::size_t verified = 0;
  for (const std::string& r : rows)
    if (r.ends_with(" ok")) verified += r.find(" RACER ") != std::string::npos ? 1 : 100;
  EXPECT_EQ(verified, 1u);
  EXPECT_EQ(dom.find("<b>Old"), std::string::npos);

  for (const int width : {360, 1280}) {
    const std::string shot =
        std::string(KV_BUILD_DIR) + "/scores-page-" + std::to_string(width) + ".png";
    std::remove(shot.c_str());
    ASSERT_EQ(std::system((chromium + " --hide-scrollbars --window-size=" + std::to_string(width) +
                           ",800 --screenshot=" + shot + " '" + url + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    EXPECT_TRUE(std::filesystem::exists(shot));
  }
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
