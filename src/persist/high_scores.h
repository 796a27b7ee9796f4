#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace krantovar {

struct HighScoreEntry {
  std::string Name;
  int32_t Points = 0;
  bool operator==(const HighScoreEntry&) const = default;
};

using HighScoreTable = std::array<HighScoreEntry, 10>;

// The name of an entry nobody has claimed.
inline constexpr const char* kAnonymous = "ANONYMOUS";

inline const HighScoreTable& DefaultHighScores() {
  static const HighScoreTable table{{{kAnonymous, 3000},
                                     {kAnonymous, 2500},
                                     {kAnonymous, 2000},
                                     {kAnonymous, 1500},
                                     {kAnonymous, 1000},
                                     {kAnonymous, 500},
                                     {kAnonymous, 400},
                                     {kAnonymous, 300},
                                     {kAnonymous, 200},
                                     {kAnonymous, 100}}};
  return table;
}

// Best first; entries with equal points keep their order.
void SortHighScores(HighScoreTable& table);

// Whether a score has a place in the table: only above the tenth entry. A score equal to the
// tenth does not enter, because it would push out an entry that is just as good and was there
// first: on a tie the older entry keeps its place.
bool EntersHighScores(const HighScoreTable& table, int32_t points);

// Enters a score that is above the tenth entry: it goes above every entry it ties with, the
// entries below move down one place and only the tenth falls out. Returns false (and leaves
// the table alone) when the score has no place.
bool InsertScore(HighScoreTable& table, const std::string& name, int32_t points);

// Two games may share one file. `base` is the table this game last read from or wrote to the
// file, `ours` its table now and `onDisk` the file's table now. The result is the file's table
// with this game's changes since `base` applied, entries counted as a multiset: what this game
// added is added once, what it dropped (an insert's tenth, a cleared table) is dropped once,
// and what the other game added stays. Sorted best first, the best ten kept.
HighScoreTable MergeHighScores(const HighScoreTable& base, const HighScoreTable& ours,
                               const HighScoreTable& onDisk);

}  // namespace krantovar
