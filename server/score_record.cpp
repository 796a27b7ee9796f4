#include "server/score_record.h"

#include <array>
#include <vector>

#include "persist/text_codec.h"

namespace krantovar::scores {

namespace {

// The record's fields, always in this order.
constexpr std::array<std::string_view, 7> kFields = {"type", "name", "score", "key",
                                                     "p",    "add",  "z"};

std::vector<std::string_view> SplitBars(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar - start));
    if (bar == std::string_view::npos) return parts;
    start = bar + 1;
  }
}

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
  const std::vector<std::string_view> parts = SplitBars(text);
  std::array<std::string_view, kFields.size()> values;
  bool fieldsInOrder = wellFormed && parts.size() == kFields.size();
  for (std::size_t i = 0; fieldsInOrder && i < kFields.size(); ++i) {
    const std::string_view part = parts[i];
    fieldsInOrder = part.size() > kFields[i].size() && part.starts_with(kFields[i]) &&
                    part[kFields[i].size()] == '=';
    if (fieldsInOrder) values[i] = part.substr(kFields[i].size() + 1);
  }
  // The last field is only the fill: up to four '0'.
  if (!fieldsInOrder || values[6].size() > 4 ||
      values[6].find_first_not_of('0') != std::string_view::npos) {
    check.error = "bad record";
    return check;
  }
  Submission& s = check.submission;
  if (values[0] != "0") {
    check.error = "bad type";
  } else if (values[1].empty() || !TypeableText(values[1])) {
    check.error = "bad name";
  } else if (!TypeableText(values[5])) {
    check.error = "bad country";
  } else if (!ParseScore(values[2], s.score)) {
    check.error = "bad score";
  } else {
    s.name = values[1];
    s.country = values[5];
    s.key = values[3];
    s.oneTimeValue = values[4];
  }
  return check;
}

}  // namespace krantovar::scores
