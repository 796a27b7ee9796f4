// krantovar_autopilot SCENARIO DEMO: plays one of the scenarios in this process, writes what it
// pressed as the demo DEMO, then replays DEMO with the game binary and checks that the two runs
// wrote the same trace, tick for tick.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "director.h"
#include "scenarios.h"
#include "session.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// Runs the game binary on the demo; the arguments go to it as they are, never through a shell.
int ReplayWithTheGame(const fs::path& demo, const fs::path& trace, const fs::path& shots) {
  const std::string game = std::string(KV_BUILD_DIR) + "/krantovar";
  std::vector<std::string> args = {game,           "--demo",  demo.string(), "--trace",
                                   trace.string(), "--shots", shots.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execv(game.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line where the two traces differ (0 when they are the same).
size_t FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string la, lb;
  for (size_t n = 1;; ++n) {
    const bool ha = bool(std::getline(x, la)), hb = bool(std::getline(y, lb));
    if (!ha && !hb) return 0;
    if (ha != hb || la != lb) return n;
  }
}

std::string Summary(const autopilot::Director& d) {
  std::ostringstream s;
  const auto& f = d.F();
  s << "steps " << d.Step() << ", screen " << int(f.TheGame.ScreenState) << ", level "
    << f.TheGame.World.State().Level << ", score " << f.TheGame.World.State().Score << ", lives "
    << f.TheGame.World.State().Lives << ", distance " << f.TheGame.World.State().Distance
    << "\ncrashes " << d.Crashes() << ", meteorite hits " << d.MeteorHits() << ", landings "
    << d.Landings() << ", shots fired " << d.ShotsFired() << "\ncollected:";
  for (size_t k = 0; k < size_t(autopilot::PickupKind::Count); ++k)
    s << " " << autopilot::PickupName(autopilot::PickupKind(k)) << "="
      << d.Collected(autopilot::PickupKind(k));
  if (!f.TheGame.Notes.Text().empty()) s << "\nnote: " << f.TheGame.Notes.Text();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string names;
  for (const auto& sc : autopilot::Scenarios()) names += std::string(" ") + sc.name;
  // --live-run FILE: the scenario played live on the real clock, its last race's run kept in
  // FILE (how the committed runs in tests/runs/ are made); its demo cannot replay it.
  // --score-server URL (live only): races against that server, ranked when it hands out
  // tickets.
  std::string liveRun, scoreServer;
  for (bool more = true; more && argc >= 5;) {
    const std::string option = argv[argc - 2];
    more = option == "--live-run" || option == "--score-server";
    if (option == "--live-run") liveRun = fs::absolute(argv[argc - 1]).string();
    if (option == "--score-server") scoreServer = argv[argc - 1];
    if (more) argc -= 2;
  }
  if (!scoreServer.empty() && liveRun.empty()) {
    std::fprintf(stderr, "krantovar_autopilot: --score-server needs --live-run\n");
    return 2;
  }
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr,
                 "usage: krantovar_autopilot SCENARIO DEMO [SEED] [--live-run RUN "
                 "[--score-server URL]]\n"
                 "  scenarios:%s\n"
                 "  SEED: the races' seed, to try another road than the scenario's own\n"
                 "  --live-run RUN: play live on the real clock and keep the last race's run\n"
                 "  --score-server URL: race against that score server (ranked runs)\n",
                 names.c_str());
    return 2;
  }
  const autopilot::Scenario* scenario = nullptr;
  for (const auto& sc : autopilot::Scenarios())
    if (sc.name == std::string(argv[1])) scenario = &sc;
  if (!scenario) {
    std::fprintf(stderr, "krantovar_autopilot: no scenario \"%s\" (%s )\n", argv[1], names.c_str());
    return 2;
  }
  const fs::path demo = fs::absolute(argv[2]);
  char pattern[] = "/tmp/krantovar-autopilot-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("krantovar_autopilot: mkdtemp");
    return 1;
  }
  const fs::path scratch = pattern;
  fs::create_directories(scratch / "shots");
  fs::create_directories(scratch / "replay_shots");

  std::string text, summary;
  try {
    const uint64_t seed = argc == 4 ? std::stoull(argv[3]) : scenario->seed;
    autopilot::Session session((scratch / "trace.txt").string(), (scratch / "shots").string(), seed,
                               liveRun);
    if (!scoreServer.empty()) session.Form().TheGame.ScoreServer.Address = scoreServer;
    autopilot::Director director(session);
    scenario->play(director);
    summary = Summary(director);
    std::istringstream about(scenario->about);
    for (std::string line; std::getline(about, line);) text += "# " + line + "\n";
    text +=
        std::string("# Written by the autopilot (tests/autopilot): build/krantovar_autopilot ") +
        scenario->name + " tests/demos/" + scenario->name + ".demo\n";
    text += session.Demo();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krantovar_autopilot: %s\n", e.what());
    return 1;
  }
  {
    std::ofstream out(demo);
    out << text;
    if (!out) {
      std::fprintf(stderr, "krantovar_autopilot: cannot write \"%s\"\n", demo.c_str());
      return 1;
    }
  }
  std::cout << scenario->name << ": " << summary << "\n";

  if (!liveRun.empty()) {
    std::cout << "live run kept in " << liveRun << "\n";
    return 0;
  }
  const int rc = ReplayWithTheGame(demo, scratch / "replay.txt", scratch / "replay_shots");
  const std::string mine = kvtest::ReadFile(scratch / "trace.txt");
  const std::string theirs = kvtest::ReadFile(scratch / "replay.txt");
  const size_t diff = FirstDifference(mine, theirs);
  std::cout << "replay by the game: exit " << rc << ", trace "
            << (diff == 0 ? "identical" : "differs from line " + std::to_string(diff)) << " ("
            << std::count(mine.begin(), mine.end(), '\n') << " lines)\n"
            << "traces and screenshots in " << scratch.string() << "\n";
  return rc == 0 && diff == 0 ? 0 : 1;
}
