#pragma once
#include <optional>
#include <string>

#include "persist/settings.h"

namespace krantovar {

// How reading the settings file went.
enum class ReadStatus {
  Read,        // a settings file was read
  Missing,     // no file: the defaults stand (the first start)
  NotAFile,    // a folder, a named pipe, a device...: left alone, the defaults stand
  Unreadable,  // it could not be opened or read (permissions, I/O): the defaults stand
  Damaged,     // a regular file that is no settings file: the defaults stand
};

struct ReadResult {
  Settings Value;  // the defaults unless Status is Read
  ReadStatus Status = ReadStatus::Missing;
  std::string Reason;  // why, for anything but Read and Missing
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
};

// Writes the settings, safely and for two games at once:
// - if the file is a symlink, the file it points to is written;
// - a read-only file, or anything that is not a regular file, is left alone (a failure);
// - the text goes to a new temporary file beside it, is synced, and then takes the file's
//   place, so a failure on the way never leaves a half-written file; the file's mode is kept;
// - under a lock on "<file>.lock", the file is read again and its table merged with ours
//   (see MergeHighScores, `base` being the table last read from or written to the file); the
//   other values are ours.
WriteResult WriteSettings(const std::string& path, const Settings& value,
                          const HighScoreTable& base);

// Keeps a damaged settings file as "<file>.bad" (replacing an older one), so the defaults
// written next do not destroy what the player may want back.
std::optional<SaveFailure> KeepAsBad(const std::string& path);

}  // namespace krantovar
