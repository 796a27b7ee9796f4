#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persist/high_scores.h"

namespace krantovar {

// Config.cfg: 25 lines, each the encoded text of one value and ended by CR LF.
inline constexpr int kConfigLines = 25;
// A settings file is 25 short lines; anything much bigger is something else.
inline constexpr std::size_t kMaxConfigBytes = 64 * 1024;

// Everything Config.cfg keeps, as plain values.
struct Settings {
  bool FullScreen = false;
  bool Music = true;
  bool Sound = true;
  std::string Country;
  std::string PlayerName;
  HighScoreTable HighScores = DefaultHighScores();
  bool operator==(const Settings&) const = default;
};

// Appends '%' until the length is a multiple of 5, so the codec gives the value back exactly.
std::string FillValue(std::string value);
// Removes the '%' fill from the end.
std::string RemoveFill(std::string value);
// A points line's whole number, or nothing when the text is not one (or not a 32-bit one).
std::optional<int32_t> PointsValue(std::string_view text);

// Why a file's text is not a settings file ("" when it is one): a settings file is short and
// holds only printable characters and line ends, so anything else was never written by us.
std::string NotSettingsText(std::string_view text);
// A whole settings file at the start of a text that is no settings file as a whole (junk
// written after it, or a file grown past the size limit): its first 25 lines, when they are
// complete and clean. Nothing when the start is no settings file either.
std::optional<std::string_view> SettingsAtStart(std::string_view text);
// The settings a file's text holds. Missing lines keep the defaults; the table comes out
// sorted best first.
Settings ParseSettings(std::string_view text);
// The file's text for the settings: 25 lines, each ended by CR LF.
std::string SettingsText(const Settings& settings);

// Reads the lines of a file without their line ends (CR LF or LF).
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace krantovar
