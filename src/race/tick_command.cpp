/*
 * Turns a TickCommand into one line of words and reads such a line back. ToString writes t=, mc=
 * and held= with one letter per driving state, then one word for each flag that is set. Parse
 * accepts the words in any order, each at most once, requires t=, mc= and held=, and rejects any
 * other word, so ToString's output parses back to an equal command.
 */
#include "race/tick_command.h"

#include <charconv>
#include <sstream>
#include <vector>

namespace krantovar {
namespace {

// One letter per driving state, in the states' order; '.' where it is not held.
constexpr std::string_view kHeldLetters = "UDLR123";
// Ties the letter table to the count of driving states, so held= always has one letter per state
// and Parse can check its length against this table.
static_assert(kHeldLetters.size() == platform::isStateCount);

template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
  // The whole text must be consumed: "12x" fails because end stops before the 'x', an empty text
  // fails with an error, and a value too large for Number fails as out of range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string TickCommand::ToString() const {
  std::string heldText;
  // The first and third states held give "U.L....".
  for (size_t i = 0; i < held.size(); ++i) heldText += held[i] ? kHeldLetters[i] : '.';
  std::string out =
      "t=" + std::to_string(timeMs) + " mc=" + std::to_string(moveCount) + " held=" + heldText;
  if (fire) out += " fire";
  if (pause) out += " pause";
  // The confirmation holds one value, so at most one of hold and resume is written.
  if (confirmation == Confirmation::Held) out += " hold";
  if (confirmation == Confirmation::Resumed) out += " resume";
  if (windowInactive) out += " inactive";
  return out;
}

std::optional<TickCommand> TickCommand::Parse(std::string_view text) {
  TickCommand c;
  // Reading with >> splits on whitespace, so extra spaces or tabs between words do not matter.
  std::istringstream words{std::string(text)};
  bool time = false, moves = false, heldSeen = false;
  for (std::string word; words >> word;) {
    const std::string_view w = word;
    // A second t= word fails this test and falls to the final else, which rejects the line; the
    // same holds for mc= and held=.
    if (w.starts_with("t=") && !time) {
      time = ParseNumber(w.substr(2), c.timeMs);
      if (!time) return std::nullopt;
    } else if (w.starts_with("mc=") && !moves) {
      unsigned value = 0;
      // Read into a wider type and range-checked, so "mc=300" is rejected instead of wrapping when
      // it is stored as uint8_t.
      moves = ParseNumber(w.substr(3), value) && value <= 255;
      if (!moves) return std::nullopt;
      c.moveCount = uint8_t(value);
    } else if (w.starts_with("held=") && !heldSeen) {
      const std::string_view letters = w.substr(5);
      if (letters.size() != kHeldLetters.size()) return std::nullopt;
      for (size_t i = 0; i < letters.size(); ++i) {
        // Each position must be '.' or that position's own letter, so "D......" is rejected
        // because D belongs in the second position.
        if (letters[i] != '.' && letters[i] != kHeldLetters[i]) return std::nullopt;
        c.held[i] = letters[i] != '.';
      }
      heldSeen = true;
    } else if (w == "fire" && !c.fire) {
      c.fire = true;
    } else if (w == "pause" && !c.pause) {
      c.pause = true;
    } else if (w == "hold" && c.confirmation == Confirmation::None) {
      c.confirmation = Confirmation::Held;
    } else if (w == "resume" && c.confirmation == Confirmation::None) {
      c.confirmation = Confirmation::Resumed;
    } else if (w == "inactive" && !c.windowInactive) {
      c.windowInactive = true;
    } else {
      return std::nullopt;
    }
  }
  // A line missing t=, mc= or held= gives none, and so does an empty line.
  if (!time || !moves || !heldSeen) return std::nullopt;
  return c;
}

}  // namespace krantovar
