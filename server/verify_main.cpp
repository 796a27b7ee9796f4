// krantovar-verify: plays one run for the score server, in a child process the server starts
// with tight limits and no network. Reads the run file on stdin and writes what it holds and
// what playing it reaches as key=value lines (the score protocol's answer form). Writes no
// file and opens nothing beyond its input.
//
//   krantovar-verify           the verdict on the run on stdin
//   krantovar-verify --logic   the race logic this verifier plays (its hash)
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "persist/score_protocol.h"
#include "race/run_check.h"
#include "race/run_file.h"
#include "race_logic.h"
#include "server/verifier_report.h"

using namespace krantovar;

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--logic") {
    std::printf("%s\n", kLogicHash);
    return 0;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: krantovar-verify [--logic] < RUN\n");
    return 2;
  }
  // One byte past the limit tells an oversized run from one just within it.
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= kMaxRunBytes) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  scores::VerifierReport report;
  if (bytes.size() > kMaxRunBytes) {
    report.error = "larger than " + std::to_string(kMaxRunBytes) + " bytes";
  } else {
    const RunReading reading = DecodeRun(bytes);
    if (!reading.run) {
      report.error = "not a run: " + reading.error;
    } else {
      const Run& run = *reading.run;
      report.read = true;
      report.logic = run.logicHash;
      report.gameVersion = run.gameVersion;
      report.seed = run.seed;
      report.claimed = {run.claimed.score, run.claimed.level, run.claimed.distance};
      const RunVerdict verdict = CheckRun(run);
      report.matches = verdict.matches;
      report.reason = verdict.reason;
      report.reached = {verdict.reached.score, verdict.reached.level, verdict.reached.distance};
      // What the run says it lasted, even past a game over that ends its replay early.
      report.playTimeMs = run.PlayTimeMs();
    }
  }
  const std::string text = scores::VerifierReportText(report);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
