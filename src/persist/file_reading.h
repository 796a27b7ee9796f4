#pragma once
// Reading the small files the player keeps beside the game (Config.cfg, krantovar.conf), which
// may hold anything a disk can: a named pipe, a device, a huge file, binary junk.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace krantovar {

enum class FileReadStatus {
  Read,        // a regular file was read (up to the limit asked for)
  Missing,     // there is no such file
  NotAFile,    // a folder, a named pipe, a socket, a device...: not read
  Unreadable,  // it could not be opened, examined or read
};

struct FileRead {
  FileReadStatus Status = FileReadStatus::Missing;
  std::string Text;    // at most the limit asked for
  std::string Reason;  // why, for NotAFile and Unreadable ("it is a named pipe")
};

// Reads at most `limit` bytes of a regular file (following symlinks). Never blocks on a named
// pipe or a device: it is opened non-blocking and only a regular file is read.
FileRead ReadRegularFile(const std::string& path, std::size_t limit);

// "a folder", "a named pipe", ... for a mode that is not a regular file's.
std::string KindOfFile(mode_t mode);

// A file's text made safe to show in a message: every byte that is not printable ASCII is
// written as \xNN (so nothing reaches the terminal as a control sequence), and text longer
// than `maxChars` is cut, ending in "...".
std::string PrintableExcerpt(std::string_view text, std::size_t maxChars);

}  // namespace krantovar
