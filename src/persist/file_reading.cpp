/*
 * Reads a small file by what the opened descriptor is, not by what its name showed.
 * ReadRegularFile opens without blocking and checks the descriptor with fstat. Only a regular file
 * is passed to ReadUpTo, which reads up to the limit. KindOfFile words the other kinds for the
 * Reason. PrintableExcerpt turns file text into something a message can show.
 */
#include "persist/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "persist/file_descriptor.h"

namespace krantovar {

namespace {

// Reads at most `limit` bytes; returns errno of a failed read, 0 otherwise.
int ReadUpTo(int fd, std::size_t limit, std::string& out) {
  char buffer[8192];
  // Each read asks only for what is left under the limit, so out never grows past it: with a limit
  // of 20000, the reads are 8192, 8192 and at most 3616.
  while (out.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - out.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

FileRead ReadRegularFile(const std::string& path, std::size_t limit) {
  FileRead result;
  // Non-blocking, so that opening a named pipe returns at once instead of waiting for a writer.
  FileDescriptor fd(OpenNoInterrupt(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    // Only ENOENT counts as missing; the status stays the default Missing and Reason stays empty.
    if (errno == ENOENT) return result;
    result.Status = FileReadStatus::Unreadable;
    result.Reason = std::string("it cannot be opened (") + std::strerror(errno) + ")";
    return result;
  }
  // What was opened decides, not what the name showed a moment before.
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    result.Status = FileReadStatus::Unreadable;
    result.Reason = std::string("it cannot be examined (") + std::strerror(errno) + ")";
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.Status = FileReadStatus::NotAFile;
    result.Reason = "it is " + KindOfFile(st.st_mode);
    return result;
  }
  if (const int error = ReadUpTo(fd.Get(), limit, result.Text); error != 0) {
    result.Status = FileReadStatus::Unreadable;
    result.Reason = std::string("it cannot be read (") + std::strerror(error) + ")";
    // Text read before the failing read is dropped, so Unreadable always comes with empty Text.
    result.Text.clear();
    return result;
  }
  result.Status = FileReadStatus::Read;
  return result;
}

std::string PrintableExcerpt(std::string_view text, std::size_t maxChars) {
  std::string out;
  // The cut counts input bytes: 50 bytes with maxChars 40 keep the first 40, and each of those may
  // still grow to four characters.
  const bool cut = text.size() > maxChars;
  if (cut) text = text.substr(0, maxChars);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A backslash is escaped too, so a literal "\x41" in the file cannot pass for an escape;
    // escaped holds the backslash, x, two hex digits and the terminator.
    if (byte >= ' ' && byte <= '~' && c != '\\') {
      out += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  if (cut) out += "...";
  return out;
}

}  // namespace krantovar
