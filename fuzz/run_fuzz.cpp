// Run files come from strangers (a download, the score server's uploads): the reader refuses
// what is not a run without harm, whatever it reads back encodes to the same run, and a run
// it accepts plays to a verdict. Runs longer than a few thousand ticks are read but not
// played, so that each input stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "race/run_check.h"
#include "race/run_file.h"
#include "race_logic.h"

namespace {

constexpr size_t kMostTicksPlayed = 3000;

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace krantovar;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RunReading reading = DecodeRun(bytes);
  Require(reading.run.has_value() != !reading.error.empty());
  if (!reading.run) return 0;
  Run& run = *reading.run;
  Require(run.ticks.size() <= kMaxRunTicks);
  const RunReading again = DecodeRun(EncodeRun(run));
  Require(again.run.has_value());
  Require(again.run->ticks == run.ticks && again.run->seed == run.seed &&
          again.run->claimed == run.claimed && again.run->name == run.name);
  if (run.ticks.size() > kMostTicksPlayed) return 0;
  // Played under this build's logic whatever it names, so that the race itself is fuzzed.
  run.logicHash = kLogicHash;
  const RunVerdict verdict = CheckRun(run);
  Require(verdict.matches == verdict.reason.empty());
  Require(verdict.ticks <= run.ticks.size());
  return 0;
}
