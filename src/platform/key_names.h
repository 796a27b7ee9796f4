// The names players write for keys and controller buttons (in settings files and on screen),
// and back. The game's own actions are above this layer: here are only names and codes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// "Up", "W", "Enter", "Ctrl", "Num8", "F1", "Comma"...; "" for a key without a name.
std::string KeyName(uint16_t key);
// The key of a name, whatever its case ("enter", "Return" and "ENTER" alike); none when the
// name is not a key's.
std::optional<uint16_t> KeyFromName(std::string_view name);

// Controller buttons in SDL's game-controller numbering: "A", "B", "X", "Y", "Back", "Guide",
// "Start", "LeftStick", "RightStick", "LB", "RB", "DpadUp", "DpadDown", "DpadLeft",
// "DpadRight"; "" for a number without a name.
std::string PadButtonName(int button);
std::optional<int> PadButtonFromName(std::string_view name);
// Buttons numbered 0..kPadButtonCount-1 have names.
inline constexpr int kPadButtonCount = 15;

}  // namespace platform
