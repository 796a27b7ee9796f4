/*
 * Reads and writes krantovar.conf as "key = value" lines. Load reads at most one byte past
 * kMaxLocalConfBytes, rejects anything that is not a readable regular file, and hands the text to
 * Parse, putting the path in front of every problem. Parse fills the scalar fields and collects
 * every key./pad. line in order; for the same scalar key, a later accepted line replaces an
 * earlier one. Format writes the same keys back with comments. Save stores that text through
 * SaveFileAtomically with mode 0600.
 */
#include "persist/local_conf.h"

#include <charconv>
#include <sstream>

#include "persist/atomic_save.h"
#include "persist/file_reading.h"

namespace krantovar {

namespace {

// How much of a key not understood a message shows.
constexpr std::size_t kMaxKeyShown = 40;

std::string Trim(const std::string& s) {
  // Carriage returns are stripped too, so a file saved with CRLF line ends parses the same.
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

}  // namespace

LocalConf LocalConf::Parse(const std::string& text, std::vector<std::string>& problems) {
  LocalConf conf;
  std::istringstream in(text);
  std::string raw;
  std::size_t badLines = 0;
  // Every bad line is counted, but only the first kMaxReportedConfLines are named: with 13 bad
  // lines there are 10 messages and then "and 3 more lines not understood".
  const auto report = [&](std::string problem) {
    if (++badLines <= kMaxReportedConfLines) problems.push_back(std::move(problem));
  };
  // lineNo counts every line, blank and comment lines too, so it matches what an editor shows.
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // Only the first '=' splits the line, so a value may itself contain '='.
    const auto eq = line.find('=');
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (eq == std::string::npos) {
      report(where + "no \"key = value\"");
      continue;
    }
    const std::string key = Trim(line.substr(0, eq));
    const std::string value = Trim(line.substr(eq + 1));
    if (key == "scale") {
      int scale = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
      // An empty value means the largest scale that fits. "2x" fails because from_chars must
      // consume the whole value. A rejected value leaves the earlier Scale standing.
      if (value.empty()) {
        conf.Scale = 0;
      } else if (ec != std::errc() || end != value.data() + value.size() || scale < 1 ||
                 scale > kMaxScale) {
        report(where + "scale must be 1, 2 or 3");
      } else {
        conf.Scale = scale;
      }
    } else if (key == "score_server") {
      conf.ScoreServer = value;
    } else if (key == "score_key") {
      conf.ScoreKey = value;
    } else if (key == "score_ca") {
      conf.ScoreCa = value;
    } else if (key.starts_with("key.") || key.starts_with("pad.")) {
      conf.Bindings.push_back({key, value, lineNo});
    } else {
      report(where + "unknown key \"" + PrintableExcerpt(key, kMaxKeyShown) + "\"");
    }
  }
  if (badLines > kMaxReportedConfLines)
    problems.push_back("and " + std::to_string(badLines - kMaxReportedConfLines) +
                       " more lines not understood");
  return conf;
}

std::string LocalConf::Format(const std::string& bindingHelp) const {
  std::ostringstream out;
  out << "# Krantovar's own settings (Config.cfg holds the options and the high scores).\n"
         "# A value given on the command line or in the environment wins over this file.\n"
         "\n"
         "# Window scale: 1, 2 or 3 times 800 x 600. Empty: the largest that fits the desktop.\n"
         "scale = "
      << (Scale != 0 ? std::to_string(Scale) : "")
      << "\n\n"
         "# The online score table: the server's address (http:// or https://) and its key.\n"
         "score_server = "
      << ScoreServer << "\nscore_key = " << ScoreKey
      << "\n# A certificate file (PEM) that the server's is checked against, for a server\n"
         "# whose certificate no common authority signed. Empty: the system's authorities.\n"
         "score_ca = "
      << ScoreCa << "\n";
  // The blank separator appears only when help or a binding follows. A help text without a final
  // newline gets one, so the first binding starts its own line.
  if (!bindingHelp.empty() || !Bindings.empty()) out << "\n" << bindingHelp;
  if (!bindingHelp.empty() && bindingHelp.back() != '\n') out << "\n";
  for (const BindingLine& b : Bindings) out << b.Key << " = " << b.Value << "\n";
  return out.str();
}

LocalConf LocalConf::Load(const std::string& path, std::vector<std::string>& problems) {
  // One byte past the limit is asked for: a file of exactly kMaxLocalConfBytes is read, and one
  // byte more shows that the file is larger.
  const FileRead file = ReadRegularFile(path, kMaxLocalConfBytes + 1);
  const std::string notRead = ", so it is not read and the defaults are used";
  switch (file.Status) {
    case FileReadStatus::Missing: return {};
    case FileReadStatus::NotAFile:
    case FileReadStatus::Unreadable:
      problems.push_back(path + ": " + file.Reason + notRead);
      return {};
    case FileReadStatus::Read: break;
  }
  if (file.Text.size() > kMaxLocalConfBytes) {
    problems.push_back(path + ": it is too large for this file (more than " +
                       std::to_string(kMaxLocalConfBytes) + " bytes)" + notRead);
    return {};
  }
  std::vector<std::string> found;
  LocalConf conf = Parse(file.Text, found);
  for (const auto& p : found) problems.push_back(path + ": " + p);
  return conf;
}

std::string LocalConf::Save(const std::string& path, const std::string& bindingHelp) const {
  // Private: the file may hold the score server's key.
  const std::string why = SaveFileAtomically(path, 0600, Format(bindingHelp));
  return why.empty() ? "" : path + ": " + why;
}

}  // namespace krantovar
