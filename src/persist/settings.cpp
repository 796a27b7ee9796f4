#include "persist/settings.h"

#include <charconv>
#include <fstream>

#include "persist/text_codec.h"

namespace krantovar {

std::string FillValue(std::string value) {
  while (value.size() % 5 != 0) value += '%';
  return value;
}

std::string RemoveFill(std::string value) {
  while (!value.empty() && value.back() == '%') value.pop_back();
  return value;
}

std::optional<int32_t> PointsValue(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::string NotSettingsText(std::string_view text) {
  if (text.size() > kMaxConfigBytes) return "the file is too large to be a settings file";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < ' ' || byte > '~') && c != '\r' && c != '\n' && c != '\t')
      return "the file holds characters a settings file never has";
  }
  return "";
}

std::optional<std::string_view> SettingsAtStart(std::string_view text) {
  std::size_t end = 0;
  for (int line = 0; line < kConfigLines; ++line) {
    end = text.find('\n', end);
    if (end == std::string_view::npos) return std::nullopt;
    ++end;
  }
  const std::string_view start = text.substr(0, end);
  if (!NotSettingsText(start).empty()) return std::nullopt;
  return start;
}

namespace {

// The file's lines without their line ends (CR LF or LF); a last line without one counts.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

Settings ParseSettings(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::size_t next = 0;
  // A short file reads as empty lines from where it ends.
  auto nextValue = [&]() -> std::string {
    return next < lines.size() ? DecodeText(lines[next++]) : std::string();
  };

  Settings s;
  s.FullScreen = nextValue() != "false";
  s.Music = nextValue() != "false";
  s.Sound = nextValue() != "false";
  s.Country = RemoveFill(nextValue());
  s.PlayerName = RemoveFill(nextValue());
  for (auto& entry : s.HighScores) {
    // A name that is only fill is written back as an empty line, which reads as the default
    // name; reading it as that name at once keeps a read, write, read cycle unchanged.
    const std::string name = RemoveFill(nextValue());
    if (!name.empty()) entry.Name = name;
    const std::string points = nextValue();
    // An empty line (a short file) keeps the entry's default points.
    if (points.empty()) continue;
    // Points that are no number are worth nothing: the entry keeps its name but must not pass
    // for the score its slot had by default, and the sort below takes it down the table.
    entry.Points = PointsValue(RemoveFill(points)).value_or(0);
  }
  // A damaged or hand-edited table may be out of order; an insert relies on the order.
  SortHighScores(s.HighScores);
  return s;
}

std::string SettingsText(const Settings& s) {
  std::string text;
  auto line = [&text](std::string_view value) {
    text += EncodeText(value);
    text += "\r\n";
  };
  // The flags are not filled: "false" comes back exactly, "true" with a 0 byte in front, and
  // the reader only ever compares them with "false".
  line(s.FullScreen ? "true" : "false");
  line(s.Music ? "true" : "false");
  line(s.Sound ? "true" : "false");
  line(FillValue(s.Country));
  line(FillValue(s.PlayerName));
  for (const auto& entry : s.HighScores) {
    line(FillValue(entry.Name));
    line(FillValue(std::to_string(entry.Points)));
  }
  return text;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace krantovar
