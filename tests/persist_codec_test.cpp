#include <gtest/gtest.h>

#include <set>
#include <string>

#include "persist/settings.h"
#include "persist/text_codec.h"

using namespace krantovar;
using namespace std::string_literals;

namespace {

TEST(PersistCodec, AlphabetIsThirtyTwoDistinctPrintableCharacters) {
  ASSERT_EQ(CodeAlphabet.size(), 32u);
  const std::set<char> distinct(CodeAlphabet.begin(), CodeAlphabet.end());
  EXPECT_EQ(distinct.size(), 32u);
  for (const char c : CodeAlphabet) EXPECT_TRUE(c > ' ' && c < 127) << int(c);
}

// Known encodings pin the alphabet and the bit order: a change here breaks every stored
// Config.cfg and every score record the server has to read.
TEST(PersistCodec, KnownEncodingsAndTheirWayBack) {
  struct Case {
    std::string text, code, decoded;
  };
  const Case cases[] = {
      {"", "", ""},
      {"abc", "62RK3", "\0abc"s},  // one fill bit in front, a 0 byte comes back in front
      {"false", "CSGPRWV5", "false"},
      {"true", "1T74XB5", "\0true"s},
      {"12345", "64S36D1N", "12345"},
      {"ANONYMOUS%", "8574YKJS9N7NAMS5", "ANONYMOUS%"},
      {"3000%", "6CR30C15", "3000%"},
      {"100%%", "64R30995", "100%%"},
      {"\xff\x00\x80"s, "FY040", "\0\xff\x00\x80"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(EncodeText(c.text), c.code);
    EXPECT_EQ(DecodeText(c.code), c.decoded);
  }
}

TEST(PersistCodec, LengthsAndFillForEveryRemainder) {
  for (std::size_t n = 0; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += char(i * 37 + 1);
    const std::string code = EncodeText(text);
    EXPECT_EQ(code.size(), (8 * n + 4) / 5);
    // A multiple of 5 bytes comes back exactly; anything else behind exactly one 0 byte.
    EXPECT_EQ(DecodeText(code), n % 5 == 0 ? text : "\0"s + text);
  }
}

TEST(PersistCodec, AllByteValuesSurviveWhenFilledToFiveBytes) {
  std::string text;
  for (int b = 0; b < 256; ++b) text += char(b);
  text += "%%%%";  // 260 bytes
  EXPECT_EQ(DecodeText(EncodeText(text)), text);
  EXPECT_EQ(RemoveFill(DecodeText(EncodeText(FillValue("EST")))), "EST");
}

TEST(PersistCodec, CharactersOutsideTheAlphabetAreSkipped) {
  EXPECT_EQ(DecodeText(" CS GP\tRW-V5 "), "false");
  EXPECT_EQ(DecodeText("csgprwv"), "");  // lower case is not in the alphabet
  EXPECT_EQ(CodeToBits("I?2"), "00010");
}

TEST(PersistCodec, BitStringSteps) {
  EXPECT_EQ(TextToBits("A"), "01000001");
  // Any character but '0' counts as a 1 bit when coding; only '1' when turning bits to bytes.
  EXPECT_EQ(BitsToCode("1x"), BitsToCode("11"));
  EXPECT_EQ(BitsToText("x1"), "\x01");
  EXPECT_EQ(BitsToText(""), "");
  EXPECT_EQ(CodeToBits(BitsToCode("011000010110001001100011")), "0011000010110001001100011");
}

TEST(PersistCodec, FillAndItsRemoval) {
  struct Case {
    std::string value, filled;
  };
  const Case cases[] = {{"", ""},
                        {"A", "A%%%%"},
                        {"EST", "EST%%"},
                        {"ABCDE", "ABCDE"},
                        {"ANONYMOUS", "ANONYMOUS%"},
                        {"100", "100%%"},
                        {"ABCDEFGHIJ", "ABCDEFGHIJ"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FillValue(c.value), c.filled);
    EXPECT_EQ(RemoveFill(c.filled), c.value);
  }
  EXPECT_EQ(RemoveFill("%%%"), "");
  EXPECT_EQ(RemoveFill("A%B%"), "A%B");
}

}  // namespace
