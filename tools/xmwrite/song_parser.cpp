/*
 * Turns the text of a song into a checked Song, throwing SongError at the first problem and
 * collecting harmless oddities as warnings. ParseSong builds a Parser, and its run loop splits the
 * text into lines, strips comments, tokenizes each line and sends it to one of three handlers by
 * mode: top-level keywords, instrument settings between "instrument" and "end", or pattern rows
 * between "pattern" and "end". The optional instrument_ and pattern_ members hold the open block,
 * which is moved into song_ when its "end" arrives. Order names are only collected while reading
 * and are resolved in finish, once every pattern is known. Instruments must come before the
 * patterns whose cells use them, and 'channels' must come before the first pattern.
 */
#include "xmwrite/song_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace krantovar::tools::xmwrite {
namespace {

// Inclusive upper bounds checked by the parser; row labels therefore run from 0 to kMaxRows - 1.
constexpr int kMaxRows = 256;
constexpr int kMaxPatterns = 256;
constexpr int kMaxOrders = 256;
constexpr int kMaxInstruments = 99;  // two-digit numbers in the cells
constexpr int kMaxPartials = 64;

// quoted is set when the text came from between double quotes, which are dropped; number and
// integer reject quoted tokens, so "5" in quotes is never read as a value.
struct Token {
  std::string text;
  bool quoted = false;
};

class Parser {
 public:
  Parser(std::string_view text, std::string name, std::vector<std::string>* warnings)
      : text_(text), name_(std::move(name)), warnings_(warnings) {}

  Song run();

 private:
  // Always blames the current line_, so callers reporting an earlier line (an unclosed block, an
  // unknown order name) set line_ before calling.
  [[noreturn]] void fail(const std::string& what) const {
    throw SongError(name_ + ":" + std::to_string(line_) + ": " + what);
  }
  // Takes its own line because warnings are raised in finish, when line_ no longer points at the
  // culprit; with no warnings vector they are dropped.
  void warn(const std::string& what, int line) const {
    if (warnings_ != nullptr)
      warnings_->push_back(name_ + ":" + std::to_string(line) + ": " + what);
  }

  static std::string StripComment(std::string_view line);
  std::vector<Token> Tokenize(std::string_view line) const;

  double number(const Token& t, double lo, double hi, const char* what) const;
  int integer(const Token& t, int lo, int hi, const char* what) const;
  void ExpectCount(const std::vector<Token>& t, std::size_t lo, std::size_t hi) const;

  void TopLevel(const std::vector<Token>& t);
  void InstrumentLine(const std::vector<Token>& t);
  void FinishInstrument();
  void PatternLine(std::string_view rawLine, const std::vector<Token>& t);
  void FinishPattern();
  Cell ParseCell(std::string_view field) const;
  void finish();

  std::string_view text_;
  std::string name_;
  std::vector<std::string>* warnings_;
  // 1-based; run increments it before each line is handled.
  int line_ = 0;

  Song song_;
  // Together with sawPattern_, makes 'channels' required before the first pattern and forbidden
  // after it; repeats before any pattern are allowed and the last one wins.
  bool channelsSet_ = false;
  bool sawPattern_ = false;
  std::optional<Instrument> instrument_;
  // Keys given so far in the open instrument, used both to reject repeats and, in
  // FinishInstrument, to see which one-shot-only keys were given.
  std::set<std::string> instrumentKeys_;
  std::optional<Pattern> pattern_;
  // Index of the next row the open pattern expects.
  int patternRow_ = 0;
  // Filled only when a pattern reaches 'end', so an unclosed or failed pattern is never findable
  // by name.
  std::map<std::string, int> patternIndex_;
  // Several 'order' lines append to this list, and they may name patterns defined further down.
  std::vector<std::pair<std::string, int>> orderNames_;  // name, line
};

// A '#' inside double quotes never starts a comment: in 'title "A #1" # note' the cut falls at the
// last '#', keeping the quoted text whole.
std::string Parser::StripComment(std::string_view line) {
  // '#' starts a comment at the line start or after blank space, so that
  // sharps in note names ("C#4") are not taken for one.
  bool inQuote = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') inQuote = !inQuote;
    if (c == '#' && !inQuote && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return std::string(line.substr(0, i));
    }
  }
  return std::string(line);
}

// Splits on spaces, tabs and CR. A quote opens a quoted token only where a token starts, and the
// quoted span stays one token even with blanks inside; a quote in the middle of a bare word is
// kept as an ordinary character.
std::vector<Token> Parser::Tokenize(std::string_view line) const {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '"') {
      const std::size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) fail("unterminated quoted name");
      out.push_back({std::string(line.substr(i + 1, end - i - 1)), true});
      i = end + 1;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    out.push_back({std::string(line.substr(i, end - i)), false});
    i = end;
  }
  return out;
}

// The whole token must parse: "0.5x" fails because from_chars stops before 'x', "+3" fails because
// from_chars takes no leading plus, and inf or nan fail the finite check. The range is inclusive
// at both ends.
double Parser::number(const Token& t, double lo, double hi, const char* what) const {
  double v = 0.0;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e || t.quoted || !std::isfinite(v)) {
    fail(std::string(what) + ": '" + t.text + "' is not a number");
  }
  if (v < lo || v > hi) {
    fail(std::string(what) + " " + t.text + " is out of range (" + std::to_string(lo) + " to " +
         std::to_string(hi) + ")");
  }
  return v;
}

// Like number, but "2.0" fails as not whole because parsing stops at the '.', and a value too big
// for int is reported the same way.
int Parser::integer(const Token& t, int lo, int hi, const char* what) const {
  int v = 0;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e || t.quoted)
    fail(std::string(what) + ": '" + t.text + "' is not a whole number");
  if (v < lo || v > hi) {
    fail(std::string(what) + " " + t.text + " is out of range (" + std::to_string(lo) + " to " +
         std::to_string(hi) + ")");
  }
  return v;
}

// t[0] is the keyword and only the values after it are counted; callers always pass a non-empty
// line. For example a bare "speed" has 0 values against lo 1 and fails with "'speed' takes 1
// value(s)".
void Parser::ExpectCount(const std::vector<Token>& t, std::size_t lo, std::size_t hi) const {
  const std::size_t args = t.size() - 1;
  if (args < lo || args > hi) {
    if (lo == hi) fail("'" + t[0].text + "' takes " + std::to_string(lo) + " value(s)");
    fail("'" + t[0].text + "' takes " + std::to_string(lo) + " to " + std::to_string(hi) +
         " values");
  }
}

// Looping while pos <= size handles a last line with no newline; text ending in '\n' yields one
// extra empty line, and empty text yields a single empty line that then fails in finish for having
// no instruments.
Song Parser::run() {
  std::size_t pos = 0;
  while (pos <= text_.size()) {
    std::size_t end = text_.find('\n', pos);
    if (end == std::string_view::npos) end = text_.size();
    ++line_;
    const std::string_view raw = text_.substr(pos, end - pos);
    const std::string code = StripComment(raw);
    const std::vector<Token> tokens = Tokenize(code);
    // Pattern lines go through even when blank, since PatternLine skips them itself; blank lines
    // elsewhere are skipped here.
    if (pattern_) {
      PatternLine(code, tokens);
    } else if (instrument_) {
      if (!tokens.empty()) InstrumentLine(tokens);
    } else if (!tokens.empty()) {
      TopLevel(tokens);
    }
    if (end == text_.size()) break;
    pos = end + 1;
  }
  // An unclosed block is reported at its header line rather than at the end of the text.
  if (instrument_) {
    line_ = instrument_->line;
    fail("instrument " + std::to_string(instrument_->number) + " has no 'end'");
  }
  if (pattern_) {
    line_ = pattern_->line;
    fail("pattern '" + pattern_->name + "' has no 'end'");
  }
  finish();
  return std::move(song_);
}

void Parser::TopLevel(const std::vector<Token>& t) {
  const std::string& key = t[0].text;
  if (key == "title") {
    ExpectCount(t, 1, 1);
    if (t[1].text.size() > 20) fail("title is longer than 20 characters");
    song_.title = t[1].text;
  } else if (key == "speed") {
    ExpectCount(t, 1, 1);
    song_.speed = integer(t[1], 1, 31, "speed");
  } else if (key == "bpm") {
    ExpectCount(t, 1, 1);
    song_.bpm = integer(t[1], 32, 255, "bpm");
  } else if (key == "channels") {
    ExpectCount(t, 1, 1);
    if (sawPattern_) fail("'channels' must come before the first pattern");
    song_.channels = integer(t[1], 2, 32, "channels");
    if (song_.channels % 2 != 0) fail("channels must be an even number (2 to 32)");
    channelsSet_ = true;
  } else if (key == "frequencies") {
    ExpectCount(t, 1, 1);
    if (t[1].text == "linear") {
      song_.linearFrequencies = true;
    } else if (t[1].text == "amiga") {
      song_.linearFrequencies = false;
    } else {
      fail("frequencies is 'linear' or 'amiga'");
    }
  } else if (key == "instrument") {
    ExpectCount(t, 2, 2);
    // Instruments are pushed only at their 'end', so expected is one past the number finished;
    // after two instruments, "instrument 4" fails asking for 3.
    const int expected = static_cast<int>(song_.instruments.size()) + 1;
    const int number = integer(t[1], 1, kMaxInstruments, "instrument number");
    if (number != expected) {
      fail("instruments are numbered 1, 2, 3... in order; expected " + std::to_string(expected));
    }
    if (t[2].text.size() > 22) fail("instrument name is longer than 22 characters");
    instrument_.emplace();
    instrument_->number = number;
    instrument_->name = t[2].text;
    instrument_->line = line_;
    instrumentKeys_.clear();
  } else if (key == "pattern") {
    ExpectCount(t, 2, 2);
    if (!channelsSet_) fail("set 'channels' before the first pattern");
    const std::string& name = t[1].text;
    if (patternIndex_.count(name) != 0) fail("pattern '" + name + "' is defined twice");
    // Checked before the new pattern opens, so the 257th header fails at once.
    if (static_cast<int>(song_.patterns.size()) >= kMaxPatterns) fail("more than 256 patterns");
    sawPattern_ = true;
    pattern_.emplace();
    pattern_->name = name;
    pattern_->rows = integer(t[2], 1, kMaxRows, "pattern rows");
    // Every cell starts as a default Cell, so channels a row leaves out stay empty.
    pattern_->cells.assign(static_cast<std::size_t>(pattern_->rows * song_.channels), Cell{});
    pattern_->line = line_;
    patternRow_ = 0;
  } else if (key == "order") {
    // One line may list up to kMaxOrders names; finish checks the total over all 'order' lines.
    ExpectCount(t, 1, kMaxOrders);
    for (std::size_t i = 1; i < t.size(); ++i) orderNames_.emplace_back(t[i].text, line_);
  } else if (key == "end") {
    fail("'end' without an instrument or pattern");
  } else {
    fail("unknown keyword '" + key + "'");
  }
}

// 'end' closes the block; any other key may appear once per instrument, so 'harmonics' cannot be
// split over two lines.
void Parser::InstrumentLine(const std::vector<Token>& t) {
  Instrument& ins = *instrument_;
  Recipe& r = ins.recipe;
  const std::string& key = t[0].text;
  if (key == "end") {
    ExpectCount(t, 0, 0);
    FinishInstrument();
    return;
  }
  if (!instrumentKeys_.insert(key).second) fail("'" + key + "' is given twice for this instrument");

  if (key == "wave") {
    ExpectCount(t, 1, 1);
    static const std::map<std::string, Wave> waves = {
        {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
        {"saw", Wave::Saw},   {"pulse", Wave::Pulse},       {"noise", Wave::Noise}};
    const auto it = waves.find(t[1].text);
    if (it == waves.end())
      fail("unknown wave '" + t[1].text + "' (sine, triangle, square, saw, pulse, noise)");
    r.wave = it->second;
  } else if (key == "pulse_width") {
    ExpectCount(t, 1, 1);
    r.pulseWidth = number(t[1], 0.01, 0.99, "pulse_width");
  } else if (key == "harmonics" || key == "ratios") {
    ExpectCount(t, 1, kMaxPartials);
    std::vector<double>& list = key == "harmonics" ? r.harmonics : r.ratios;
    for (std::size_t i = 1; i < t.size(); ++i) {
      list.push_back(key == "harmonics" ? number(t[i], 0.0, 1.0, "harmonic amplitude")
                                        : number(t[i], 0.1, 64.0, "partial ratio"));
    }
  } else if (key == "partials") {
    ExpectCount(t, 1, 1);
    r.partials = integer(t[1], 1, kMaxPartials, "partials");
  } else if (key == "detune") {
    ExpectCount(t, 1, 1);
    r.detuneCents = number(t[1], 0.0, 50.0, "detune (cents)");
  } else if (key == "noise") {
    ExpectCount(t, 1, 1);
    r.noise = number(t[1], 0.0, 1.0, "noise");
  } else if (key == "noise_decay") {
    ExpectCount(t, 1, 1);
    r.noiseDecayMs = number(t[1], 0.1, 10000.0, "noise_decay (ms)");
  } else if (key == "lowpass" || key == "highpass") {
    ExpectCount(t, 1, 1);
    (key == "lowpass" ? r.lowpassHz : r.highpassHz) = number(t[1], 10.0, 20000.0, key.c_str());
  } else if (key == "tone") {
    ExpectCount(t, 1, 1);
    // A note name is converted with C-4 (note 49) at 261.63 Hz and 12 semitones per octave, so
    // "A-4" (note 58) gives 261.63 * 2^(9/12) = 440 Hz; anything else is read as Hz from 8 to
    // 8000.
    const int note = ParseNoteName(t[1].text);
    r.toneHz = note > 0 ? 261.6255653 * std::pow(2.0, (note - 49) / 12.0)
                        : number(t[1], 8.0, 8000.0, "tone (Hz)");
  } else if (key == "pitch_drop") {
    ExpectCount(t, 2, 2);
    r.pitchDropSemitones = number(t[1], -48.0, 48.0, "pitch_drop (semitones)");
    r.pitchDropMs = number(t[2], 1.0, 5000.0, "pitch_drop (ms)");
  } else if (key == "length") {
    ExpectCount(t, 1, 1);
    r.lengthMs = number(t[1], 5.0, 4000.0, "length (ms)");
  } else if (key == "attack") {
    ExpectCount(t, 1, 1);
    r.attackMs = number(t[1], 0.0, 2000.0, "attack (ms)");
  } else if (key == "decay") {
    ExpectCount(t, 1, 1);
    r.decayMs = number(t[1], 1.0, 10000.0, "decay (ms)");
  } else if (key == "damping") {
    ExpectCount(t, 1, 1);
    r.damping = number(t[1], 0.0, 10.0, "damping");
  } else if (key == "rate") {
    ExpectCount(t, 1, 1);
    r.sampleRate = integer(t[1], 4000, 48000, "rate");
  } else if (key == "bits") {
    ExpectCount(t, 1, 1);
    r.bits = integer(t[1], 8, 16, "bits");
    // The range check admits 9 to 15, so this second test narrows the value to exactly 8 or 16.
    if (r.bits != 8 && r.bits != 16) fail("bits is 8 or 16");
  } else if (key == "envelope") {
    ExpectCount(t, 4, 4);
    ins.envelope.enabled = true;
    ins.envelope.attackMs = number(t[1], 0.0, 20000.0, "envelope attack (ms)");
    ins.envelope.decayMs = number(t[2], 0.0, 20000.0, "envelope decay (ms)");
    ins.envelope.sustain = integer(t[3], 0, 64, "envelope sustain level");
    ins.envelope.releaseMs = number(t[4], 0.0, 20000.0, "envelope release (ms)");
  } else if (key == "volume") {
    ExpectCount(t, 1, 1);
    ins.volume = integer(t[1], 0, 64, "volume");
  } else if (key == "pan") {
    ExpectCount(t, 1, 1);
    ins.panning = integer(t[1], 0, 255, "pan");
  } else if (key == "fadeout") {
    ExpectCount(t, 1, 1);
    ins.fadeout = integer(t[1], 0, 4095, "fadeout");
  } else if (key == "vibrato") {
    ExpectCount(t, 2, 4);
    ins.vibrato.depth = integer(t[1], 0, 15, "vibrato depth");
    ins.vibrato.rate = integer(t[2], 0, 63, "vibrato rate");
    // t.size() counts the keyword, so more than 3 means the optional sweep was given and more than
    // 4 means the type was given.
    if (t.size() > 3) ins.vibrato.sweep = integer(t[3], 0, 255, "vibrato sweep");
    if (t.size() > 4) {
      static const std::map<std::string, int> types = {
          {"sine", 0}, {"square", 1}, {"ramp_down", 2}, {"ramp_up", 3}};
      const auto it = types.find(t[4].text);
      if (it == types.end()) fail("vibrato type is sine, square, ramp_down or ramp_up");
      ins.vibrato.type = it->second;
    }
  } else {
    fail("unknown instrument setting '" + key + "'");
  }
}

// Checks settings that only make sense together, then moves the instrument into song_; these
// checks see the recipe's values whether they were given or left at their defaults.
void Parser::FinishInstrument() {
  Instrument& ins = *instrument_;
  const Recipe& r = ins.recipe;
  // 'length' accepts only 5 to 4000, so a given length always makes the sound a one-shot.
  const bool oneShot = r.lengthMs > 0.0;
  if (!oneShot) {
    // A loop has to repeat seamlessly, so nothing in it may change over time.
    for (const char* key : {"decay", "damping", "pitch_drop", "attack", "ratios", "noise_decay"}) {
      if (instrumentKeys_.count(key) != 0) {
        fail(std::string("'") + key +
             "' shapes a one-shot sound and needs 'length' (use 'envelope' for sustained ones)");
      }
    }
  }
  // Paired by position: "harmonics 1 0.5 0.25" needs three ratios, and "ratios 1 2" beside it
  // fails.
  if (!r.ratios.empty() && r.ratios.size() != r.harmonics.size()) {
    fail("'ratios' needs one value for each of the 'harmonics'");
  }
  if (instrumentKeys_.count("pulse_width") != 0 && r.wave != Wave::Pulse)
    fail("'pulse_width' is for 'wave pulse'");
  if (!r.harmonics.empty() && r.wave != Wave::Sine) {
    fail("'harmonics' builds the sound from sine partials: use it with 'wave sine'");
  }
  if (r.detuneCents > 0.0 && r.detuneCents < 4.5 && !oneShot) {
    fail("a sustained detune below 4.5 cents makes the loop too long");
  }
  // Noise has no pitch, so only pitched waves are checked; at rate 8000 a tone of 4000 Hz or above
  // fails.
  if (r.wave != Wave::Noise && 2.0 * r.toneHz >= r.sampleRate)
    fail("tone is above half the sample rate");
  song_.instruments.push_back(std::move(ins));
  instrument_.reset();
}

// Blank lines are ignored, and a lone 'end' closes the pattern; the row-count test runs before the
// row is parsed, so one row too many fails even if it is badly written.
void Parser::PatternLine(std::string_view code, const std::vector<Token>& t) {
  if (t.empty()) return;
  if (t.size() == 1 && t[0].text == "end") {
    FinishPattern();
    return;
  }
  Pattern& p = *pattern_;
  if (patternRow_ >= p.rows)
    fail("pattern '" + p.name + "' has more than " + std::to_string(p.rows) + " rows");

  // Split "NN | cell | cell ..." on the bars.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = code.find('|', start);
    fields.push_back(
        code.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (fields.size() < 2) fail("a row is written 'NN | cell | cell ...'");
  const std::vector<Token> label = Tokenize(fields[0]);
  if (label.size() != 1) fail("a row starts with its row number");
  // Labels are decimal, so "07" and "7" are the same row; they must run 0, 1, 2... without gaps.
  const int row = integer(label[0], 0, kMaxRows - 1, "row number");
  if (row != patternRow_)
    fail("row number " + std::to_string(row) + " where row " + std::to_string(patternRow_) +
         " was expected");

  // Only one trailing empty field is dropped, and never the only cell: in "03 | C-4 01 | |" the
  // middle empty field stays as an empty cell and the last one is dropped.
  std::size_t cellCount = fields.size() - 1;
  // A closing bar after the last cell is allowed.
  if (cellCount > 1 && Tokenize(fields.back()).empty()) --cellCount;
  // Fewer cells than channels is allowed; the rest keep their default Cell.
  if (cellCount > static_cast<std::size_t>(song_.channels)) {
    fail("row has " + std::to_string(cellCount) + " cells but the song has " +
         std::to_string(song_.channels) + " channels");
  }
  for (std::size_t c = 0; c < cellCount; ++c) {
    p.at(patternRow_, static_cast<int>(c), song_.channels) = ParseCell(fields[c + 1]);
  }
  ++patternRow_;
}

// Uppercase letters only, mapping 'A' to 10 through 'Z' to 35; 'K' gives 20.
int EffectNumber(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False on an empty string, so an empty token is never a placeholder.
bool AllOf(const std::string& s, char c) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [c](char x) { return x == c; });
}

bool IsDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char x) { return x >= '0' && x <= '9'; });
}

// The trimming only tidies the field text quoted in error messages, since Tokenize skips blanks
// anyway. Parts may come in any order, each kind at most once, and "---" or ".." count as empty.
Cell Parser::ParseCell(std::string_view field) const {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r'))
    field.remove_suffix(1);
  Cell cell;
  bool haveNote = false, haveIns = false, haveVol = false, haveFx = false;
  for (const Token& tok : Tokenize(field)) {
    const std::string& s = tok.text;
    if (AllOf(s, '-') || AllOf(s, '.')) continue;  // placeholders
    if (s == "off" || s == "===" || s == "^^^") {
      if (haveNote) fail("cell '" + std::string(field) + "' has two notes");
      cell.note = kKeyOff;
      haveNote = true;
    } else if (const int note = ParseNoteName(s); note > 0) {
      if (haveNote) fail("cell '" + std::string(field) + "' has two notes");
      cell.note = static_cast<std::uint8_t>(note);
      haveNote = true;
    } else if (s.size() == 2 && IsDigits(s)) {
      if (haveIns) fail("cell '" + std::string(field) + "' has two instruments");
      const int n = (s[0] - '0') * 10 + (s[1] - '0');
      if (n < 1 || n > static_cast<int>(song_.instruments.size())) {
        fail("instrument " + s +
             " is not defined (instruments come before the patterns that use them)");
      }
      cell.instrument = static_cast<std::uint8_t>(n);
      haveIns = true;
    } else if (s.size() >= 2 && s.size() <= 3 && s[0] == 'v' && IsDigits(s.substr(1))) {
      if (haveVol) fail("cell '" + std::string(field) + "' has two volumes");
      const int v = std::stoi(s.substr(1));
      if (v > 64) fail("volume " + s + " is above v64");
      cell.volume = static_cast<std::uint8_t>(0x10 + v);
      haveVol = true;
    } else if (s.size() == 3 && EffectNumber(s[0]) >= 0 && HexDigit(s[1]) >= 0 &&
               HexDigit(s[2]) >= 0) {
      if (haveFx) fail("cell '" + std::string(field) + "' has two effects");
      const int fx = EffectNumber(s[0]);
      const int param = HexDigit(s[1]) * 16 + HexDigit(s[2]);
      static const std::set<int> known = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                          12, 13, 14, 15, 16, 17, 20, 21, 25, 27, 29, 33};
      if (known.count(fx) == 0) fail("'" + s + "' is not an XM effect");
      if (fx == 0x0B) {
        fail(
            "position jumps (B) are not allowed: the song loops by running off the end of the "
            "order list");
      }
      if (fx == 0x0F && param == 0) fail("F00 would stop the song");
      cell.effect = static_cast<std::uint8_t>(fx);
      cell.param = static_cast<std::uint8_t>(param);
      haveFx = true;
    } else {
      fail("cannot read '" + s + "' in cell '" + std::string(field) + "'");
    }
  }
  return cell;
}

// Every declared row must be present; the name is indexed before the pattern is moved so the index
// matches its position in song_.patterns.
void Parser::FinishPattern() {
  Pattern& p = *pattern_;
  if (patternRow_ != p.rows) {
    fail("pattern '" + p.name + "' has " + std::to_string(patternRow_) + " rows, " +
         std::to_string(p.rows) + " declared");
  }
  patternIndex_[p.name] = static_cast<int>(song_.patterns.size());
  song_.patterns.push_back(std::move(p));
  pattern_.reset();
}

// Resolves each order name to a pattern index, failing at the line that named an unknown pattern;
// a pattern may appear in the order many times, and patterns never listed are only warned about at
// their header lines.
void Parser::finish() {
  if (song_.instruments.empty()) fail("the song has no instruments");
  if (song_.patterns.empty()) fail("the song has no patterns");
  if (orderNames_.empty()) fail("the song has no 'order'");
  if (orderNames_.size() > static_cast<std::size_t>(kMaxOrders))
    fail("the order list is longer than 256");
  std::vector<bool> used(song_.patterns.size(), false);
  for (const auto& [name, line] : orderNames_) {
    const auto it = patternIndex_.find(name);
    if (it == patternIndex_.end()) {
      line_ = line;
      fail("order names pattern '" + name + "', which is not defined");
    }
    song_.order.push_back(it->second);
    used[static_cast<std::size_t>(it->second)] = true;
  }
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (!used[i])
      warn("pattern '" + song_.patterns[i].name + "' is not in the order list",
           song_.patterns[i].line);
  }
}

}  // namespace

// Needs exactly three characters: an uppercase A to G, then '-', '#' or 'b', then octave 0 to 7.
// note = octave * 12 + semitone + 1, so "C-4" gives 49, while "Cb0" (0) and "B#7" (97) fall
// outside 1 to 96 and return 0.
int ParseNoteName(std::string_view s) {
  if (s.size() != 3) return 0;
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s[0] < 'A' || s[0] > 'G') return 0;
  int semitone = kSemitone[s[0] - 'A'];
  if (s[1] == '#') {
    ++semitone;
  } else if (s[1] == 'b') {
    --semitone;
  } else if (s[1] != '-') {
    return 0;
  }
  if (s[2] < '0' || s[2] > '7') return 0;
  const int note = (s[2] - '0') * 12 + semitone + 1;
  return note >= 1 && note <= 96 ? note : 0;
}

// A fresh Parser per call, since run moves the song out of it.
Song ParseSong(std::string_view text, const std::string& sourceName,
               std::vector<std::string>* warnings) {
  Parser parser(text, sourceName, warnings);
  return parser.run();
}

}  // namespace krantovar::tools::xmwrite
