#pragma once
#include <string>
#include <string_view>

namespace krantovar {

// The game's own 5-bit text codec: every line of Config.cfg and the score record sent to the
// score server go through it. Any text becomes a text of the 32 code characters below (5 bits
// each) and back, through an intermediate string of '0' and '1' characters.
//
// A text whose length is not a multiple of 5 bytes gains fill bits in front; on the way back
// they come out as one 0 byte in front of the text. Callers that need their text back exactly
// fill it to a multiple of 5 bytes first.

// The code characters: the one at position v stands for the 5-bit value v. Files and score
// records written with one alphabet cannot be read with another, so this never changes.
inline constexpr std::string_view CodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// 8 bit characters per byte, most significant bit first.
std::string TextToBits(std::string_view text);
// One code character per 5 bits; '0' characters are put in front up to a multiple of 5. Any
// character other than '0' counts as a 1 bit.
std::string BitsToCode(std::string_view bits);
// 5 bit characters per code character; characters outside the alphabet are skipped.
std::string CodeToBits(std::string_view code);
// One byte per 8 bits; '0' characters are put in front up to a multiple of 8. Only '1' counts
// as a 1 bit.
std::string BitsToText(std::string_view bits);

std::string EncodeText(std::string_view text);
std::string DecodeText(std::string_view code);

}  // namespace krantovar
