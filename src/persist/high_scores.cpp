#include "persist/high_scores.h"

#include <algorithm>
#include <vector>

namespace krantovar {

namespace {

using Entries = std::vector<HighScoreEntry>;

bool Better(const HighScoreEntry& a, const HighScoreEntry& b) { return a.Points > b.Points; }

// The entries of `a` that `b` does not have, counting repeats: {x, x, y} less {x} is {x, y}.
Entries Less(const HighScoreTable& a, const HighScoreTable& b) {
  Entries rest(a.begin(), a.end());
  for (const auto& entry : b) {
    const auto it = std::find(rest.begin(), rest.end(), entry);
    if (it != rest.end()) rest.erase(it);
  }
  return rest;
}

}  // namespace

void SortHighScores(HighScoreTable& table) { std::stable_sort(table.begin(), table.end(), Better); }

bool EntersHighScores(const HighScoreTable& table, int32_t points) {
  return points > table.back().Points;
}

bool InsertScore(HighScoreTable& table, const std::string& name, int32_t points) {
  if (!EntersHighScores(table, points)) return false;
  std::size_t k = table.size() - 1;
  for (std::size_t j = 0; j + 1 < table.size(); ++j)
    if (table[j].Points <= points) --k;
  // The entries from k on move down one place, so the table keeps every better score and only
  // the tenth falls out.
  for (std::size_t i = table.size() - 1; i > k; --i) table[i] = table[i - 1];
  table[k] = {name, points};
  return true;
}

HighScoreTable MergeHighScores(const HighScoreTable& base, const HighScoreTable& ours,
                               const HighScoreTable& onDisk) {
  // Starting from our table keeps its order among equal points (a new score above its ties);
  // the other game's changes since `base` are applied to it.
  Entries merged(ours.begin(), ours.end());
  for (const auto& dropped : Less(base, onDisk)) {
    const auto it = std::find(merged.begin(), merged.end(), dropped);
    if (it != merged.end()) merged.erase(it);
  }
  for (const auto& added : Less(onDisk, base)) merged.push_back(added);
  std::stable_sort(merged.begin(), merged.end(), Better);
  // Both sides hold ten entries, so at least ten remain; pad anyway rather than trust it.
  while (merged.size() < ours.size()) merged.push_back({kAnonymous, 0});
  HighScoreTable result;
  std::copy_n(merged.begin(), result.size(), result.begin());
  return result;
}

}  // namespace krantovar
