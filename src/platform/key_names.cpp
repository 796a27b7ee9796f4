/*
 * Converts between key codes and the names players write, and between controller button numbers
 * and their names. Letters, digits, numpad digits and F1..F12 come from code ranges. Other keys
 * come from a table where several names may share a code and the first is the one shown. Reading
 * ignores case through SameName.
 */
#include "platform/key_names.h"

#include <array>
#include <cctype>

#include "platform/input.h"

namespace platform {

namespace {

struct NamedKey {
  uint16_t key;
  const char* name;
};

// The first name of a key is the one shown; the others are read too.
constexpr NamedKey kNamedKeys[] = {
    {vk::Back, "Backspace"},  {vk::Tab, "Tab"},       {vk::Return, "Enter"},
    {vk::Return, "Return"},   {vk::Shift, "Shift"},   {vk::Control, "Ctrl"},
    {vk::Control, "Control"}, {vk::Menu, "Alt"},      {vk::Pause, "Pause"},
    {vk::Escape, "Esc"},      {vk::Escape, "Escape"}, {vk::Space, "Space"},
    {vk::Prior, "PageUp"},    {vk::Next, "PageDown"}, {vk::End, "End"},
    {vk::Home, "Home"},       {vk::Left, "Left"},     {vk::Up, "Up"},
    {vk::Right, "Right"},     {vk::Down, "Down"},     {vk::Insert, "Insert"},
    {vk::Delete, "Delete"},   {vk::Multiply, "Num*"}, {vk::Add, "Num+"},
    {vk::Subtract, "Num-"},   {vk::Decimal, "Num."},  {vk::Divide, "Num/"},
    {186, "Semicolon"},       {187, "Equals"},        {188, "Comma"},
    {189, "Minus"},           {190, "Period"},        {191, "Slash"},
    {192, "Backquote"},       {219, "LeftBracket"},   {220, "Backslash"},
    {221, "RightBracket"},    {222, "Quote"},
};

constexpr std::array<const char*, kPadButtonCount> kPadNames = {
    "A",          "B",  "X",  "Y",      "Back",     "Guide",    "Start",    "LeftStick",
    "RightStick", "LB", "RB", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};

// Lengths first, then each byte after tolower, so "ENTER" matches "Enter".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string KeyName(uint16_t key) {
  // Letter and digit codes equal their ASCII capitals and digits: 65 gives "A", 48 gives "0".
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
  // Codes 96..105 give Num0..Num9: 104 gives "Num8".
  if (key >= vk::Numpad0 && key <= vk::Numpad0 + 9)
    return "Num" + std::to_string(key - vk::Numpad0);
  // 112 gives "F1", 123 gives "F12".
  if (key >= vk::F1 && key <= vk::F12) return "F" + std::to_string(key - vk::F1 + 1);
  // The first match wins, so 13 shows as "Enter" though "Return" also reads as 13.
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.name;
  return "";
}

std::optional<uint16_t> KeyFromName(std::string_view name) {
  // A single letter or digit maps to its capital: "w" gives 87.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return uint16_t(std::toupper(static_cast<unsigned char>(name[0])));
  for (const NamedKey& k : kNamedKeys)
    if (SameName(name, k.name)) return k.key;
  // Each candidate name is built and compared, so "num8" gives 104 and "f12" gives 123.
  for (uint16_t n = 0; n <= 9; ++n)
    if (SameName(name, "Num" + std::to_string(n))) return uint16_t(vk::Numpad0 + n);
  for (uint16_t n = 1; n <= 12; ++n)
    if (SameName(name, "F" + std::to_string(n))) return uint16_t(vk::F1 + n - 1);
  return std::nullopt;
}

std::string PadButtonName(int button) {
  return button >= 0 && button < kPadButtonCount ? kPadNames[size_t(button)] : "";
}

std::optional<int> PadButtonFromName(std::string_view name) {
  for (int b = 0; b < kPadButtonCount; ++b)
    if (SameName(name, kPadNames[size_t(b)])) return b;
  return std::nullopt;
}

}  // namespace platform
