#pragma once
#include <string>
#include <vector>

namespace krantovar {

// krantovar.conf, beside Config.cfg: what Config.cfg has no line for. "key = value" lines;
// '#' starts a comment; an empty value means "not set". Mode 0600, as it may hold the score
// server's key.
struct LocalConf {
  int Scale = 0;            // window scale 1..3, 0 = the largest that fits the desktop
  std::string ScoreServer;  // the score server's address
  std::string ScoreKey;     // the key the server expects in a score record

  // Reads the text; a line that is not understood is named in `problems` and skipped.
  static LocalConf Parse(const std::string& text, std::vector<std::string>& problems);
  // The file's text, with a comment saying what each key does.
  std::string Format() const;

  // The file's values, or the defaults when it is missing. Problems go to `problems`.
  static LocalConf Load(const std::string& path, std::vector<std::string>& problems);
  // Writes the file safely (SaveFileAtomically), readable by the player only. Returns an error
  // naming the file, empty on success.
  std::string Save(const std::string& path) const;

  bool operator==(const LocalConf&) const = default;
};

inline constexpr const char* kLocalConfName = "krantovar.conf";
inline constexpr int kMaxScale = 3;

}  // namespace krantovar
