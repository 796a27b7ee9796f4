#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace krantovar {

// A "key.ACTION = ..." or "pad.ACTION = ..." line, kept as written: the game above this layer
// knows its actions and key names, and reports what it cannot use by the line's number.
struct BindingLine {
  std::string Key;  // "key.accelerate"
  std::string Value;
  int Line = 0;  // in the file read; 0 for a line not read from a file
  bool operator==(const BindingLine&) const = default;
};

// krantovar.conf, beside Config.cfg: what Config.cfg has no line for. "key = value" lines;
// '#' starts a comment; an empty value means "not set". Mode 0600, as it may hold the score
// server's key.
struct LocalConf {
  int Scale = 0;            // window scale 1..3, 0 = the largest that fits the desktop
  std::string ScoreServer;  // the score server's address
  std::string ScoreKey;     // the key the server expects in a score record
  // A certificate (PEM) to trust for the score server besides the system's authorities: a
  // server with a certificate of its own, never a way to switch verification off.
  std::string ScoreCa;
  // The player's own keys and controller buttons, where they differ from the defaults.
  std::vector<BindingLine> Bindings;

  // Reads the text; a line that is not understood is named in `problems` (its text made
  // printable) and skipped. Past kMaxReportedConfLines such lines, one more problem says how
  // many more there were.
  static LocalConf Parse(const std::string& text, std::vector<std::string>& problems);
  // The file's text, with a comment saying what each key does. `bindingHelp` is the comment
  // above the bindings (the actions and names the game knows), each line starting with '#'.
  std::string Format(const std::string& bindingHelp = "") const;

  // The file's values, or the defaults when it is missing. Problems go to `problems`; a file
  // that is not a regular one (a named pipe...) or is larger than kMaxLocalConfBytes is not
  // read, and the defaults stand.
  static LocalConf Load(const std::string& path, std::vector<std::string>& problems);
  // Writes the file safely (SaveFileAtomically), readable by the player only. Returns an error
  // naming the file, empty on success.
  std::string Save(const std::string& path, const std::string& bindingHelp = "") const;

  bool operator==(const LocalConf&) const = default;
};

inline constexpr const char* kLocalConfName = "krantovar.conf";
inline constexpr int kMaxScale = 3;
// A few lines a player writes by hand: anything larger is something else.
inline constexpr std::size_t kMaxLocalConfBytes = 16 * 1024;
// Lines not understood that are named one by one; the rest are counted.
inline constexpr std::size_t kMaxReportedConfLines = 10;

}  // namespace krantovar
