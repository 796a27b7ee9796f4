#pragma once
#include <sys/types.h>

#include <string>

namespace krantovar {

// Replaces `path` with `contents` so that a crash or a full disk never leaves a half-written
// file: the text goes to a new temporary file in the same folder (created exclusively, never
// through a symbolic link, with `mode`), is flushed to the disk, then renamed over the file.
// Returns an error text, empty on success; on failure the old file is left as it was.
std::string SaveFileAtomically(const std::string& path, const std::string& contents, mode_t mode);

}  // namespace krantovar
