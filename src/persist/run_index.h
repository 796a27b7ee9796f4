// The runs of the high-score table's entries: each entry that a race of this game made keeps
// that race's run file in a folder of its own, so that the player can watch it again. An index
// file in the same folder ties each entry to its run; the settings file keeps its format.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persist/high_scores.h"

namespace krantovar {

// One line of the index: the entry (name and points) and its run.
struct RunIndexRow {
  std::string Name;
  int32_t Points = 0;
  std::string File;   // the run file's name in the folder (never a path)
  std::string Logic;  // the race logic that recorded it, as the run's header names it
  bool operator==(const RunIndexRow&) const = default;
};

// A run to keep with the entry it made.
struct NewRun {
  std::string Name;
  int32_t Points = 0;
  std::string Logic;
  std::string Bytes;  // the run file's contents
};

inline constexpr const char* kRunIndexName = "index";
// An index holds a line per entry of the table: a file longer than this is no index of ours,
// and only what fits is read.
inline constexpr std::size_t kMaxRunIndexBytes = 16 * 1024;

// The index of `folder`, newest run first; lines that are not an index line are skipped. An
// absent or unreadable index has no rows.
std::vector<RunIndexRow> ReadRunIndex(const std::string& folder);

// The index's text, and reading it back (what ReadRunIndex does with a file's text).
std::string RunIndexText(const std::vector<RunIndexRow>& rows);
std::vector<RunIndexRow> ParseRunIndex(const std::string& text);

// Which run each entry of `table` has, if any. Entries are told apart only by name and points,
// like the merge of two games' tables does: the newest run of a name and points goes to the
// highest entry with them, which is where a new score is entered among equal ones.
std::array<std::optional<RunIndexRow>, 10> RunsOfEntries(const HighScoreTable& table,
                                                         const std::vector<RunIndexRow>& rows);

// The name a run file is kept under: its points and a hash of its bytes, so that the same run
// kept twice is one file and a name never holds anything but our own characters.
std::string RunFileName(const NewRun& run);

// Brings the folder in line with `table`, the table the settings file now holds: stores
// `added` (when given) as the newest run, drops the index lines that no entry of the table
// ties to (an entry that fell off, a cleared table) and removes every run file of ours that
// the index no longer names, so the folder never holds more than the table's ten runs. Only
// for a caller holding the settings file's lock, so that two games never tidy it at once. The
// folder is made (private to the player) when missing. Returns why it failed, "" on success.
std::string KeepRuns(const std::string& folder, const HighScoreTable& table,
                     const std::optional<NewRun>& added);

}  // namespace krantovar
