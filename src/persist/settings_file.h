#pragma once
#include <optional>
#include <string>

#include "persist/run_index.h"
#include "persist/settings.h"

namespace krantovar {

// How reading the settings file went.
enum class ReadStatus {
  Read,     // a settings file was read
  Missing,  // no file: the defaults stand (the first start)
  // A folder, a named pipe, a device..., or a symlink to a file that is no settings file
  // (another program's file, say): left alone, never replaced, the defaults stand.
  NotAFile,
  Unreadable,  // it could not be opened or read (permissions, I/O): the defaults stand
  // A regular file that is no settings file: the defaults stand, unless a whole settings file
  // stands at its start (see SettingsAtStart); then Value holds that one.
  Damaged,
};

struct ReadResult {
  Settings Value;  // the defaults unless Status is Read, or Damaged with FromItsStart
  ReadStatus Status = ReadStatus::Missing;
  std::string Reason;         // why, for anything but Read and Missing
  bool FromItsStart = false;  // Damaged: Value was read from the settings at its start
};

// Reads the settings file (following a symlink). Never blocks on a named pipe and never reads
// more than a settings file can hold.
ReadResult ReadSettings(const std::string& path);

// Why a settings file was not written, for the player.
struct SaveFailure {
  std::string File;
  std::string Reason;
  std::string Text() const { return File + ": " + Reason; }
};

struct WriteResult {
  std::optional<SaveFailure> Failure;
  // The table the file holds now: this game's merged with the one another game wrote since
  // `base` (the written values' table unless the save failed).
  HighScoreTable HighScores;
  // Why the table's runs could not be kept ("" when they were, or none were asked for). The
  // settings are written all the same: a run is worth less than the score.
  std::string RunsFailure;
};

// The high-score table's runs (see run_index.h): the folder they are kept in and the run of a
// score just entered, if any.
struct RunKeeping {
  std::string Folder;
  std::optional<NewRun> Added;
};

// Writes the settings, safely and for two games at once:
// - if the file is a symlink, the file it points to is written, unless that is no settings
//   file (then it is left alone: a failure);
// - a read-only file, or anything that is not a regular file, is left alone (a failure);
// - temporary files an interrupted save left beside the file (a game killed while saving)
//   are removed, under the lock, so that no other save can be using them;
// - the text goes to a new temporary file beside it, is synced, and then takes the file's
//   place, so a failure on the way never leaves a half-written file; the file's mode is kept;
// - under a lock on "<file>.lock", the file is read again and its table merged with ours
//   (see MergeHighScores, `base` being the table last read from or written to the file); the
//   other values are ours;
// - with `runs`, under the same lock and once the file is written, the runs' folder is brought
//   in line with the table the file now holds (KeepRuns), so two games never tidy it at once.
WriteResult WriteSettings(const std::string& path, const Settings& value,
                          const HighScoreTable& base, const RunKeeping* runs = nullptr);

// Keeps a damaged settings file as "<file>.bad" (replacing an older one), so the defaults
// written next do not destroy what the player may want back. Under the same lock as
// WriteSettings, so a copy that a killed game left half-made is removed by the next save.
std::optional<SaveFailure> KeepAsBad(const std::string& path);

}  // namespace krantovar
