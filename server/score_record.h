#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace krantovar::scores {

// What a score submission carries once its `inf` value is decoded.
struct Submission {
  std::string name;
  std::string country;
  std::int32_t score = 0;
  std::string key;
  std::string oneTimeValue;
};

struct RecordCheck {
  // Empty when the record is sound; otherwise the short reason sent back ("bad name", ...).
  std::string error;
  Submission submission;
};

// The longest `inf` value taken: a record with the longest name, country, key and one-time
// value the game sends fits several times over.
inline constexpr std::size_t kMaxEncodedRecord = 512;
inline constexpr std::size_t kMaxNameLength = 10;
inline constexpr std::int32_t kMaxScore = 99'999'999;

// Decodes the game's score record ("type=0|name=..|score=..|key=..|p=..|add=..|z=000") with
// the game's own text codec and checks every field but the key and the one-time value, which
// need the server's state.
RecordCheck CheckRecord(std::string_view encoded);

// A name or country as the game's entry fields make them: letters and digits, at most 10.
bool TypeableText(std::string_view text);

}  // namespace krantovar::scores
