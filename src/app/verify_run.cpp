/*
 * Runs the --verify check: it reads a run file, checks it with CheckRun, writes one key=value line
 * and maps the outcome to an exit code.
 */
#include "app/verify_run.h"

#include "persist/file_reading.h"
#include "race/run_check.h"
#include "race/run_file.h"

namespace krantovar {

namespace {
std::string Quoted(const std::string& text) {
  // The reason may quote the file's own bytes: only printable ones reach the terminal.
  std::string quoted = PrintableExcerpt(text, 200);
  // Each quote becomes a backslash and a quote. Stepping by 2 skips the inserted pair, so the same
  // quote is never found again.
  for (size_t at = 0; (at = quoted.find('"', at)) != std::string::npos; at += 2)
    quoted.replace(at, 1, "\\\"");
  return "\"" + quoted + "\"";
}
}  // namespace

int VerifyRunFile(const std::string& path, std::FILE* out) {
  const RunReading reading = ReadRunFile(path);
  if (!reading.run) {
    std::fprintf(out, "reason=%s\n", Quoted("not a run: " + reading.error).c_str());
    return kRunUnreadable;
  }
  const RunVerdict verdict = CheckRun(*reading.run);
  std::fprintf(out, "score=%d level=%d distance=%d ticks=%u play_ms=%u", verdict.reached.score,
               verdict.reached.level, verdict.reached.distance, verdict.ticks, verdict.playTimeMs);
  if (!verdict.reason.empty()) std::fprintf(out, " reason=%s", Quoted(verdict.reason).c_str());
  std::fputc('\n', out);
  if (verdict.matches) return kRunMatches;
  // A run that does not match counts as unreadable when it comes from another logic, and otherwise
  // as differing.
  return verdict.otherLogic ? kRunUnreadable : kRunDiffers;
}

}  // namespace krantovar
