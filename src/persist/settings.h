#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krantovar {

// Config.cfg: 25 lines, each the encoded text of one value and ended by CR LF.
inline constexpr int kConfigLines = 25;

// Appends '%' until the length is a multiple of 5, so the codec gives the value back exactly.
std::string FillValue(std::string value);
// Removes the '%' fill from the end.
std::string RemoveFill(std::string value);
// A points line's whole number, or nothing when the text is not one (or not a 32-bit one).
std::optional<int32_t> PointsValue(std::string_view text);

// Reads the lines of a file without their line ends (CR LF or LF).
std::vector<std::string> ReadLines(const std::string& path);
// Replaces the file with the given lines, each ended by CR LF. The lines go to a temporary
// file beside it first, which then takes the file's place, so a failure on the way never
// leaves a half-written file behind. Returns an error text, empty on success.
std::string ReplaceFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace krantovar
