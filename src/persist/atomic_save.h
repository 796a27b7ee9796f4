#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace krantovar {

// Puts new contents in `path`'s place so that a crash or a full disk never leaves a
// half-written file: a new temporary file beside it (a random name, created exclusively and
// never through a symbolic link planted there) gets exactly `mode`, is filled by `fill` (given
// its descriptor; returns errno or 0), is synced to the disk and then renamed over `path`; the
// folder is synced last. A symbolic link at `path` is replaced, never written through: a caller
// that wants the link's target passes that. Returns why it failed, in words for the player
// ("it cannot be written (No space left on device)"), "" on success; on a failure the old file
// is left as it was and the temporary file never stays behind.
std::string SaveFileAtomically(const std::string& path, mode_t mode,
                               const std::function<int(int fd)>& fill);

// The same with the whole new contents at hand.
std::string SaveFileAtomically(const std::string& path, mode_t mode, std::string_view contents);

// Removes the temporary files that saves of `path` left behind when their process was killed
// between making one and renaming it. Only for a caller holding a lock that keeps every other
// save of `path` out: a temporary file of a save in progress looks just the same. Returns how
// many were removed.
int RemoveLeftoverTemporaries(const std::string& path);

// Makes the folder and any missing parents, each new one readable only by the player (it may
// hold the score server's key, or the player's runs). Returns an error text, empty on success.
std::string MakePrivateFolder(const std::string& folder);

}  // namespace krantovar
