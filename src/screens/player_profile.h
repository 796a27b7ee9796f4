// The player's profile: the country and name, the high-score table and how it is kept in the
// settings file. Failures are returned as values; telling the player is the game's part.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "persist/high_scores.h"
#include "persist/run_index.h"
#include "persist/settings.h"
#include "persist/settings_file.h"

namespace krantovar {

class PlayerProfile {
 public:
  std::string Country;
  std::string PlayerName;
  HighScoreTable HighScores = DefaultHighScores();

  // Takes the values read from the settings file; the table read is the base that what
  // another game writes to the same file is merged against.
  void Load(const Settings& read);
  // The table as it was read or last written (after Load, or the defaults).
  void MarkTableSaved() { savedHighScores_ = HighScores; }

  // Where the table's runs are kept ("" for nowhere: no run is kept, none is offered).
  std::string RunsFolder;

  // Writes the settings file `file` with these values and this profile, and keeps `added`, the
  // run of a score just entered, with the table's runs. On success the table becomes what the
  // file holds (another game's new scores merged in); on failure nothing changes and the reason
  // is returned. Why the runs could not be kept, if so, is in RunsFailure.
  std::optional<SaveFailure> Save(const std::string& file, Settings values,
                                  std::optional<NewRun> added = std::nullopt);
  std::string RunsFailure;

  // The run each entry of the table has, as the runs' folder holds them now.
  std::array<std::optional<RunIndexRow>, 10> EntryRuns() const;

  // Whether the score has a place in the table, and entering it (false when it has none).
  bool Qualifies(int32_t points) const { return EntersHighScores(HighScores, points); }
  bool Insert(const std::string& name, int32_t points) {
    return InsertScore(HighScores, name, points);
  }
  void ResetTable() { HighScores = DefaultHighScores(); }

  // The name a score gets when the game ends before the player confirms one: the name typed
  // so far, else the remembered player name, else "ANONYMOUS".
  std::string NameForUnconfirmedScore(const std::string& typed) const;

 private:
  // The table as this game last read it from or wrote it to the file: what another game
  // changed in the file since then is merged in on saving.
  HighScoreTable savedHighScores_ = DefaultHighScores();
};

}  // namespace krantovar
