#include "screens/player_profile.h"

namespace krantovar {

void PlayerProfile::Load(const Settings& read) {
  Country = read.Country;
  PlayerName = read.PlayerName;
  HighScores = read.HighScores;
}

std::optional<SaveFailure> PlayerProfile::Save(const std::string& file, Settings values,
                                               std::optional<NewRun> added) {
  values.Country = Country;
  values.PlayerName = PlayerName;
  values.HighScores = HighScores;
  const RunKeeping runs{RunsFolder, std::move(added)};
  const WriteResult written = WriteSettings(file, values, savedHighScores_, &runs);
  RunsFailure = written.RunsFailure;
  if (written.Failure) return written.Failure;
  // Another game on the same file may have added scores: the table is what the file holds.
  HighScores = savedHighScores_ = written.HighScores;
  return std::nullopt;
}

std::array<std::optional<RunIndexRow>, 10> PlayerProfile::EntryRuns() const {
  if (RunsFolder.empty()) return {};
  return RunsOfEntries(HighScores, ReadRunIndex(RunsFolder));
}

std::string PlayerProfile::NameForUnconfirmedScore(const std::string& typed) const {
  if (!typed.empty()) return typed;  // typed so far (it starts as the remembered name)
  if (!PlayerName.empty()) return PlayerName;
  return kAnonymous;
}

}  // namespace krantovar
