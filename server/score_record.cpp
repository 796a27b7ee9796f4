#include "server/score_record.h"

#include "persist/score_protocol.h"
#include "persist/text_codec.h"

namespace krantovar::scores {

namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Plain decimal digits, at most eight of them: 0 .. 99,999,999.
bool ParseScore(std::string_view text, std::int32_t& score) {
  if (text.empty() || text.size() > 8) return false;
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  score = value;
  return true;
}

}  // namespace

bool TypeableText(std::string_view text) {
  if (text.size() > kMaxNameLength) return false;
  for (const char c : text)
    if (!IsAsciiAlnum(c)) return false;
  return true;
}

RecordCheck CheckRecord(std::string_view encoded) {
  RecordCheck check;
  if (encoded.size() > kMaxEncodedRecord) {
    check.error = "record too long";
    return check;
  }
  // The game fills its record to a multiple of 5 bytes, which is 8 code characters each;
  // anything else, or a character outside the code, was not made by the game. (The codec
  // itself skips strange characters; here they are refused instead.)
  const bool wellFormed = !encoded.empty() && encoded.size() % 8 == 0 &&
                          encoded.find_first_not_of(CodeAlphabet) == std::string_view::npos;
  const std::string text = wellFormed ? DecodeText(encoded) : std::string();
  const auto values = wellFormed ? ReadScoreRecord(text) : std::nullopt;
  if (!values) {
    check.error = "bad record";
    return check;
  }
  using namespace score_protocol;
  Submission& s = check.submission;
  if ((*values)[kType] != "0") {
    check.error = "bad type";
  } else if ((*values)[kName].empty() || !TypeableText((*values)[kName])) {
    check.error = "bad name";
  } else if (!TypeableText((*values)[kCountry])) {
    check.error = "bad country";
  } else if (!ParseScore((*values)[kScore], s.score)) {
    check.error = "bad score";
  } else {
    s.name = (*values)[kName];
    s.country = (*values)[kCountry];
    s.key = (*values)[kKey];
    s.oneTimeValue = (*values)[kEcho];
  }
  return check;
}

}  // namespace krantovar::scores
