// Config.cfg kept up to date: the values saved are gathered from the switches, the profile and the
// fields as typed, and a save that fails is told to the player. A score entered goes into the
// table and onto the disk at once, with the run that made it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "persist/high_scores.h"
#include "persist/run_index.h"
#include "persist/settings.h"
#include "platform/trace.h"
#include "race/run_file.h"
#include "screens/field_typing.h"
#include "screens/flags.h"
#include "screens/note.h"
#include "screens/player_profile.h"

namespace krantovar {

class SettingsSaver {
 public:
  // `configFile`: the settings file's path, as it is at each save; `lastRun`: the run of the
  // race in play or the last one played, kept with the entry it made.
  SettingsSaver(const ProgramFlags& flags, PlayerProfile& profile, const FieldTyping& typing,
                const std::string& configFile, const Run& lastRun, platform::Trace& trace,
                Note& notes)
      : flags_(flags),
        profile_(profile),
        typing_(typing),
        configFile_(configFile),
        lastRun_(lastRun),
        trace_(trace),
        notes_(notes) {}
  SettingsSaver(const SettingsSaver&) = delete;
  SettingsSaver& operator=(const SettingsSaver&) = delete;

  // Writes Config.cfg; a failure is told to the player once and the game goes on.
  void SaveSettings();
  // The same, keeping `run` with the table's runs.
  void SaveSettingsAndRun(std::optional<NewRun> run);
  // The run of the last race, named for the entry it made; none when it made another score.
  std::optional<NewRun> RunOfEntry(const std::string& name, int32_t points) const;
  // Enters a score above the tenth entry and saves the table at once.
  void InsertHighScore(const std::string& name, int32_t points);
  // The entry just made, lit on the high-score table until the table is left.
  std::optional<HighScoreEntry> NewEntry;
  // Its row in the table (-1: none).
  int NewEntryRow() const;
  // The values Config.cfg keeps, as they are now.
  Settings CurrentSettings() const;

 private:
  const ProgramFlags& flags_;
  PlayerProfile& profile_;
  const FieldTyping& typing_;
  const std::string& configFile_;
  const Run& lastRun_;
  platform::Trace& trace_;
  Note& notes_;
  // A failed save has been told to the player (and no save has worked since).
  bool saveFailureShown_ = false;
};

}  // namespace krantovar
