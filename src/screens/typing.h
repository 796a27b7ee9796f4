// Typing into the country and name fields.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace krantovar {

// Letter keys type capitals, digit keys digits, and the codes 97..122 (numeric pad 1..9, the
// pad's operator keys, F1..F11) small letters.
constexpr std::string_view kTypingAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";

inline void TypeCharacter(std::string& text, uint16_t key) {
  const char c = static_cast<char>(key & 0xFF);
  if (kTypingAlphabet.find(c) != std::string_view::npos) text.push_back(c);
}

// The key types a character into a field (Backspace takes one away).
inline bool TypesCharacter(uint16_t key) {
  return key == platform::vk::Back ||
         (key <= 0xFF && kTypingAlphabet.find(static_cast<char>(key)) != std::string_view::npos);
}

inline void RemoveCharacter(std::string& text) {
  if (!text.empty()) text.pop_back();
}

inline bool IsModifier(uint16_t key) {
  using namespace platform::vk;
  return key == Shift || key == Control || key == Menu;
}

}  // namespace krantovar
