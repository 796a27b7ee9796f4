#include "persist/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/main_form.h"
#include "persist/text_codec.h"
#include "platform/trace.h"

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

std::string ReplaceFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";

  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + temporary + ": " + std::strerror(errno);
  std::string error;
  for (std::size_t done = 0; done < text.size() && error.empty();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = "cannot write " + temporary + ": " + std::strerror(errno);
    else
      done += static_cast<std::size_t>(n);
  }
  // The data must be on the disk before the new file replaces the old one.
  if (error.empty() && ::fsync(fd) != 0)
    error = "cannot write " + temporary + ": " + std::strerror(errno);
  if (::close(fd) != 0 && error.empty())
    error = "cannot write " + temporary + ": " + std::strerror(errno);
  if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
    error = "cannot replace " + path + ": " + std::strerror(errno);
  if (!error.empty()) {
    ::unlink(temporary.c_str());
    return error;
  }
  // Make the new name itself lasting too (best effort: not every file system allows it).
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = std::filesystem::current_path();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return error;
}

void TMainForm::ResetHighScores() {
  HighScores = DefaultHighScores();
  SetScreen(ssHighScore);
}

void TMainForm::LoadSettings() {
  const std::vector<std::string> lines = ReadLines(Paths.ConfigFile);
  std::size_t next = 0;
  // A short file reads as empty lines from where it ends.
  auto nextValue = [&]() -> std::string {
    return next < lines.size() ? DecodeText(lines[next++]) : std::string();
  };

  if (nextValue() != "false") GameFullScreenClick();
  if (nextValue() == "false") Flags.GameMusic = false;
  if (nextValue() == "false") Flags.GameSound = false;
  Edit1 = Country = RemoveFill(nextValue());
  Edit2 = PlayerName = RemoveFill(nextValue());
  for (auto& entry : HighScores) {
    const std::string name = nextValue();
    if (!name.empty()) entry.Name = RemoveFill(name);
    const std::string points = nextValue();
    if (points.empty()) continue;
    // A points line that is no whole number keeps the entry's points (a damaged file must not
    // stop the start-up).
    if (const auto value = PointsValue(RemoveFill(points))) {
      entry.Points = *value;
    } else {
      std::fprintf(stderr, "%s: a score is not a number; it keeps its default\n",
                   Paths.ConfigFile.c_str());
      App.GetTrace().Line("settings: a score is not a number");
    }
  }
}

void TMainForm::SaveSettings() {
  Country = Edit1;
  PlayerName = Edit2;
  auto flag = [](bool set) { return EncodeText(set ? "true" : "false"); };
  std::vector<std::string> lines;
  lines.reserve(kConfigLines);
  lines.push_back(flag(Flags.GameFullScreen));
  lines.push_back(flag(Flags.GameMusic));
  lines.push_back(flag(Flags.GameSound));
  lines.push_back(EncodeText(FillValue(Country)));
  lines.push_back(EncodeText(FillValue(PlayerName)));
  for (const auto& entry : HighScores) {
    lines.push_back(EncodeText(FillValue(entry.Name)));
    lines.push_back(EncodeText(FillValue(std::to_string(entry.Points))));
  }
  // A file that cannot be written leaves the old one as it was; the game goes on.
  const std::string error = ReplaceFile(Paths.ConfigFile, lines);
  if (!error.empty()) {
    std::fprintf(stderr, "Settings not saved: %s\n", error.c_str());
    App.GetTrace().Line("settings: not saved");
  }
}

void TMainForm::InsertHighScore(const std::string& name, int32_t points) {
  // Only a score above the tenth entry has a place; anything else would push out a better one.
  if (points <= HighScores[9].Points) return;
  std::size_t k = HighScores.size() - 1;
  for (std::size_t j = 0; j + 1 < HighScores.size(); ++j)
    if (HighScores[j].Points <= points) --k;
  // The entries from k on move down one place, so the table keeps every better score and only
  // the tenth falls out.
  for (std::size_t i = HighScores.size() - 1; i > k; --i) HighScores[i] = HighScores[i - 1];
  HighScores[k] = {name, points};
}

}  // namespace krantovar
