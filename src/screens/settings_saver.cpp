#include "screens/settings_saver.h"

#include "persist/settings_file.h"

namespace krantovar {

Settings SettingsSaver::CurrentSettings() const {
  Settings s;
  s.FullScreen = flags_.FullScreen;
  s.Music = flags_.MusicOn;
  s.Sound = flags_.SoundOn;
  s.Country = profile_.Country;
  s.PlayerName = profile_.PlayerName;
  s.HighScores = profile_.HighScores;
  return s;
}

void SettingsSaver::SaveSettings() { SaveSettingsAndRun(std::nullopt); }

void SettingsSaver::SaveSettingsAndRun(std::optional<NewRun> run) {
  profile_.Country = typing_.CountryTyped;
  profile_.PlayerName = typing_.NameTyped;
  const std::optional<SaveFailure> failure =
      profile_.Save(configFile_, CurrentSettings(), std::move(run));
  // A run that could not be kept costs the player only the replay: the trace says why.
  if (!profile_.RunsFailure.empty()) trace_.Line("runs: not kept: " + profile_.RunsFailure);
  if (failure) {
    trace_.Line("settings: not saved");
    // Told once: the table stays in memory and every later occasion tries again, so the same
    // box at every screen change would only be noise. A save that works re-arms it.
    if (!saveFailureShown_)
      notes_.Show("The settings and high scores could not be saved to " + failure->Text() +
                  ". The game goes on and tries again at the next screen.");
    saveFailureShown_ = true;
    return;
  }
  saveFailureShown_ = false;
}

int SettingsSaver::NewEntryRow() const {
  if (!NewEntry) return -1;
  for (size_t i = 0; i < profile_.HighScores.size(); ++i)
    if (profile_.HighScores[i] == *NewEntry) return int(i);
  return -1;
}

void SettingsSaver::InsertHighScore(const std::string& name, int32_t points) {
  // On the disk at once: the score exchange that may follow can block, and a game killed
  // while it waits must not lose the score.
  if (!profile_.Insert(name, points)) return;
  NewEntry = HighScoreEntry{name, points};
  SaveSettingsAndRun(RunOfEntry(name, points));
}

std::optional<NewRun> SettingsSaver::RunOfEntry(const std::string& name, int32_t points) const {
  // Only the race that made the score: a race left before its end, or none at all (a score
  // entered by a signal before the race had a tick), keeps no run.
  if (lastRun_.ticks.empty() || lastRun_.claimed.score != points) return std::nullopt;
  Run run = lastRun_;
  run.name = name;
  run.country = typing_.CountryTyped;
  return NewRun{name, points, run.logicHash, EncodeRun(run)};
}

}  // namespace krantovar
