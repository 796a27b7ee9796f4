/*
 * Turns text into the 32-character code and back through a string of '0' and '1' characters:
 * EncodeText runs TextToBits then BitsToCode, and DecodeText runs CodeToBits then BitsToText. Each
 * regrouping pads at the front, which is why fill shows up as leading bytes.
 */
#include "persist/text_codec.h"

namespace krantovar {

std::string TextToBits(std::string_view text) {
  std::string bits;
  bits.reserve(text.size() * 8);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    for (int bit = 7; bit >= 0; --bit) bits += ((byte >> bit) & 1) != 0 ? '1' : '0';
  }
  return bits;
}

std::string BitsToCode(std::string_view bits) {
  // Example: one byte gives 8 bits, so the fill is (5 - 3) % 5 = 2 and the result is 2 code
  // characters.
  const std::size_t fill = (5 - bits.size() % 5) % 5;
  std::string padded(fill, '0');
  padded += bits;
  std::string code;
  code.reserve(padded.size() / 5);
  for (std::size_t at = 0; at < padded.size(); at += 5) {
    unsigned value = 0;
    for (std::size_t i = 0; i < 5; ++i) value = value * 2 + (padded[at + i] != '0' ? 1 : 0);
    code += CodeAlphabet[value];
  }
  return code;
}

std::string CodeToBits(std::string_view code) {
  std::string bits;
  bits.reserve(code.size() * 5);
  for (const char c : code) {
    const std::size_t value = CodeAlphabet.find(c);
    // Skipping a stray character drops its 5 bits without shifting the bits of the characters
    // after it.
    if (value == std::string_view::npos) continue;
    for (int bit = 4; bit >= 0; --bit) bits += ((value >> bit) & 1) != 0 ? '1' : '0';
  }
  return bits;
}

std::string BitsToText(std::string_view bits) {
  // Example: 2 code characters give 10 bits, so the fill is 6 and the result is 2 bytes, the first
  // of them 0.
  const std::size_t fill = (8 - bits.size() % 8) % 8;
  std::string padded(fill, '0');
  padded += bits;
  std::string text;
  text.reserve(padded.size() / 8);
  for (std::size_t at = 0; at < padded.size(); at += 8) {
    unsigned value = 0;
    for (std::size_t i = 0; i < 8; ++i) value = value * 2 + (padded[at + i] == '1' ? 1 : 0);
    text += static_cast<char>(value);
  }
  return text;
}

std::string EncodeText(std::string_view text) { return BitsToCode(TextToBits(text)); }

std::string DecodeText(std::string_view code) { return BitsToText(CodeToBits(code)); }

}  // namespace krantovar
