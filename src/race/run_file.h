// A run: one race as a small file that plays it again exactly. A short header (what the race
// was played with and what it claims to have reached), then, per tick, the tick's command.
// Nothing from the menus and nothing from the machine: the race is a pure function of its
// logic, its seed and its commands, so a run can be checked or watched anywhere.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "race/race_state.h"
#include "race/tick_command.h"

namespace krantovar {

// What a run file may hold; a reader refuses more. They bound what a stranger's file can cost
// whoever reads it (the game, the score server): the bytes on disk or on the wire, and the
// ticks, four hours of play.
inline constexpr size_t kMaxRunBytes = 1 << 20;
inline constexpr uint32_t kMaxRunTicks = 4 * 3600 * 1000 / platform::kFrameIntervalMs;
// The player's name and country, as the high-score table keeps them.
inline constexpr size_t kMaxRunTextBytes = 64;
// A run file's type, for the desktop and for the score server's downloads.
inline constexpr const char* kRunMimeType = "application/x-krantovar-run";
inline constexpr const char* kRunExtension = ".krun";

// What a race reached: the score, the level and the distance into it.
struct RaceResult {
  int32_t score = 0;
  int32_t level = 0;
  int32_t distance = 0;
  bool operator==(const RaceResult&) const = default;
};
RaceResult ResultOf(const RaceState& state);

struct Run {
  // The game's version that played it, and the logic it played under: a run of another logic
  // plays differently, so it is refused rather than played into a silent desync.
  std::string gameVersion;
  std::string logicHash;
  uint64_t seed = 0;
  // Known when the race ended with a name entered; empty otherwise.
  std::string name, country;
  // What the race claims to have reached.
  RaceResult claimed;
  // Every tick of the race, from its first to the game over (or to leaving it).
  std::vector<TickCommand> ticks;

  // The race time the run covers.
  uint32_t PlayTimeMs() const { return ticks.empty() ? 0 : ticks.back().timeMs; }
};

// The run as a file's bytes: the header, then the ticks compressed.
std::string EncodeRun(const Run& run);

// A file's bytes read back, or why they are not a run.
struct RunReading {
  std::optional<Run> run;
  std::string error;
};
RunReading DecodeRun(std::string_view bytes);

// Reads and writes run files. Writing goes through a temporary file and a rename, so a run
// is either whole or not there.
RunReading ReadRunFile(const std::string& path);
bool WriteRunFile(const std::string& path, const Run& run);

}  // namespace krantovar
