// The settings file's text: any text reads as settings (or as the defaults when it is no
// settings file), the table comes out sorted, and reading, writing and reading again changes
// nothing. Two games' inserts merged keep both scores, once each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "persist/high_scores.h"
#include "persist/settings.h"

namespace {

using namespace krantovar;

void Require(bool holds) {
  if (!holds) std::abort();
}

bool Sorted(const HighScoreTable& t) {
  return std::is_sorted(t.begin(), t.end(),
                        [](const auto& a, const auto& b) { return a.Points > b.Points; });
}

// Both games start from `base`; each enters one score; the merge keeps both.
void MergeCycle(HighScoreTable base, int32_t x, int32_t y) {
  // The file's names might be ours: only the two new scores may carry these.
  for (auto& e : base) e.Name = "B";
  HighScoreTable ours = base, theirs = base;
  const bool oursIn = InsertScore(ours, "OURS", x);
  const bool theirsIn = InsertScore(theirs, "THEIRS", y);
  const HighScoreTable merged = MergeHighScores(base, ours, theirs);
  Require(Sorted(merged));
  std::vector<int32_t> expected;
  for (const auto& e : base) expected.push_back(e.Points);
  if (oursIn) expected.push_back(x);
  if (theirsIn) expected.push_back(y);
  std::sort(expected.rbegin(), expected.rend());
  for (std::size_t i = 0; i < merged.size(); ++i) Require(merged[i].Points == expected[i]);
  auto count = [&](const char* name) {
    return std::count_if(merged.begin(), merged.end(),
                         [&](const auto& e) { return e.Name == name; });
  };
  // A new score strictly above the merged tenth entry is never lost, and never doubled.
  Require(count("OURS") <= 1 && count("THEIRS") <= 1);
  if (oursIn && x > merged.back().Points) Require(count("OURS") == 1);
  if (theirsIn && y > merged.back().Points) Require(count("THEIRS") == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool isSettings = NotSettingsText(text).empty();
  // The settings at a text's start are a clean part of it, and read as the whole text would.
  if (const auto start = SettingsAtStart(text)) {
    Require(NotSettingsText(*start).empty() && text.substr(0, start->size()) == *start);
    if (isSettings) Require(ParseSettings(*start) == ParseSettings(text));
  }
  const Settings first = isSettings ? ParseSettings(text) : Settings{};
  Require(Sorted(first.HighScores));

  const std::string written = SettingsText(first);
  Require(NotSettingsText(written).empty());
  const Settings second = ParseSettings(written);
  Require(second == first);
  Require(SettingsText(second) == written);

  if (size >= 8) {
    int32_t x, y;
    std::copy_n(data, 4, reinterpret_cast<uint8_t*>(&x));
    std::copy_n(data + 4, 4, reinterpret_cast<uint8_t*>(&y));
    MergeCycle(first.HighScores, x, y);
  }
  return 0;
}
