/*
 * Turns recipe text into a Recipe. LoadRecipe reads the file and takes the wave name from its base
 * name, and a Parser then walks the text line by line. Each line is split into whitespace tokens
 * and dispatched: before the first 'voice' line it is a whole-wave setting, after it a setting of
 * the latest voice. Single values are checked as they are read, while rules spanning several
 * settings wait for finish, which also splits each voice that has notes into one voice per note.
 * Every failure throws RecipeError carrying the file and, where known, the line.
 */
#include "wavegen/recipe.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace krantovar::tools::wavegen {

// A line of 0 or below leaves the number out, giving "x.recipe: cannot be read" rather than
// "x.recipe:3: ...".
RecipeError::RecipeError(const std::string& where, int line, const std::string& message)
    : std::runtime_error(line > 0 ? where + ":" + std::to_string(line) + ": " + message
                                  : where + ": " + message) {}

// Each step moves geometrically from the current value to its target over span seconds, then the
// next step starts from there. With start 100 and one step (400, 2), at(1) = 100 * 4^0.5 = 200.
// Times at or before 0 return the start, and times past the last step return the last target.
double Ramp::at(double seconds) const {
  double value = start;
  for (const auto& [target, span] : steps) {
    if (seconds <= 0.0) return value;
    if (seconds < span) return value * std::pow(target / value, seconds / span);
    seconds -= span;
    value = target;
  }
  return value;
}

double Ramp::duration() const {
  double total = 0.0;
  for (const auto& step : steps) total += step.second;
  return total;
}

// Every level is multiplied by the same factor, so the ratios and the shape of a slide are kept.
// finish uses this to move a ramp onto a note.
void Ramp::scale(double factor) {
  start *= factor;
  for (auto& step : steps) step.first *= factor;
}

double Voice::duration() const { return hold.value_or(env.attack + env.decay) + env.release; }

std::optional<double> NoteFrequency(std::string_view token) {
  // Semitones above C, indexed by letter minus 'A'.
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return std::nullopt;
  int semitone = kSemitone[token[0] - 'A'];
  std::size_t pos = 1;
  // The size check above guarantees token[1] exists. A flat on C gives -1, which the MIDI sum
  // below still turns into the B of the octave below.
  if (token[pos] == '#') {
    ++semitone;
    ++pos;
  } else if (token[pos] == 'b') {
    --semitone;
    ++pos;
  }
  int octave = 0;
  const char* first = token.data() + pos;
  const char* last = token.data() + token.size();
  auto [end, ec] = std::from_chars(first, last, octave);
  if (ec != std::errc() || end != last || octave < 0 || octave > 9) return std::nullopt;
  // C4 gives MIDI 60 and A4 gives 69, which is 440 Hz. C4 works out to about 261.63 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// The same name always yields the same default seed, so a recipe without 'seed' sounds the same on
// every run.
std::uint64_t nameSeed(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

class Parser {
 public:
  Parser(const std::string& file, const std::string& name) : file_(file) {
    recipe_.name = name;
    recipe_.file = file;
    recipe_.seed = nameSeed(name);
  }

  // The loop runs while begin <= size, so a last line without a newline is still handled. A
  // trailing newline produces one empty line, which is ignored. line_ counts from 1.
  Recipe run(std::string_view text) {
    std::size_t begin = 0;
    while (begin <= text.size()) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string_view::npos) end = text.size();
      ++line_;
      HandleLine(text.substr(begin, end - begin));
      begin = end + 1;
    }
    finish();
    return std::move(recipe_);
  }

 private:
  [[noreturn]] void fail(const std::string& message) const {
    throw RecipeError(file_, line_, message);
  }

  // '#' starts a comment anywhere on a line. Tabs and carriage returns count as whitespace, so
  // CRLF files parse the same.
  void HandleLine(std::string_view raw) {
    if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    tokens_.clear();
    std::size_t i = 0;
    while (i < raw.size()) {
      while (i < raw.size() && std::isspace(static_cast<unsigned char>(raw[i]))) ++i;
      std::size_t j = i;
      while (j < raw.size() && !std::isspace(static_cast<unsigned char>(raw[j]))) ++j;
      if (j > i) tokens_.emplace_back(raw.substr(i, j - i));
      i = j;
    }
    if (tokens_.empty()) return;
    // Index 0 is the key, so values start at 1.
    next_ = 1;
    const std::string key = tokens_[0];
    if (key == "voice") {
      ExpectEnd();
      // 'voice' takes no values. Clearing seen_ lets each new voice give its own keys once again.
      recipe_.voices.push_back(Voice{});
      recipe_.voices.back().line = line_;
      seen_.clear();
      return;
    }
    if (recipe_.voices.empty()) {
      GlobalSetting(key);
    } else {
      VoiceSetting(key, recipe_.voices.back());
    }
    ExpectEnd();
  }

  void once(const std::string& key) {
    if (!seen_.insert(key).second) fail("'" + key + "' is given twice");
  }

  void GlobalSetting(const std::string& key) {
    once(key);
    if (key == "length") {
      recipe_.length = seconds(key);
      if (*recipe_.length <= 0.0 || *recipe_.length > 30.0)
        fail("length must be above 0 and at most 30 seconds");
    } else if (key == "loop") {
      recipe_.loop = true;
    } else if (key == "seed") {
      const std::string token = take(key);
      std::uint64_t seed = 0;
      auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), seed);
      if (ec != std::errc() || end != token.data() + token.size())
        fail("seed must be a whole number, not '" + token + "'");
      // The name hash still enters the result, so the same seed number in two differently named
      // recipes does not simply reuse one seed.
      recipe_.seed = nameSeed(recipe_.name) ^ (seed * 0x9E3779B97F4A7C15ull);
    } else if (key == "peak") {
      recipe_.peakDb = number(key);
      if (*recipe_.peakDb > -1.0 || *recipe_.peakDb < -60.0)
        fail("peak must lie between -60 and -1 dBFS");
    } else if (key == "volume") {
      recipe_.volumeDb = number(key);
      // The flag records that 'volume' was given at all, so finish can reject it together with
      // 'peak'.
      volumeGiven_ = true;
    } else if (key == "echo") {
      recipe_.echo.delay = seconds(key);
      recipe_.echo.levelDb = number(key);
      // The repeat count is truncated, so 2.7 becomes 2 before the range check.
      recipe_.echo.repeats = static_cast<int>(number(key));
      if (recipe_.echo.delay <= 0.0 || recipe_.echo.levelDb >= 0.0 || recipe_.echo.repeats < 1 ||
          recipe_.echo.repeats > 16)
        fail("echo needs a delay above 0, a level below 0 dB and 1 to 16 repeats");
    } else if (IsVoiceKey(key)) {
      fail("'" + key + "' belongs to a voice: start one with 'voice' first");
    } else {
      fail("unknown setting '" + key + "'");
    }
  }

  static bool IsVoiceKey(const std::string& key) {
    static const std::set<std::string> keys = {
        "wave",     "freq",     "pw",      "at",      "adsr",   "hold",  "gain",  "lowpass",
        "highpass", "bandpass", "vibrato", "tremolo", "bursts", "drive", "notes", "step"};
    return keys.count(key) != 0;
  }

  void VoiceSetting(const std::string& key, Voice& voice) {
    // Filter keys may repeat and each one adds another filter. Every other voice key is allowed
    // once per voice.
    if (key != "lowpass" && key != "highpass" && key != "bandpass") once(key);
    if (key == "wave") {
      const std::string name = take(key);
      if (name == "sine")
        voice.waveform = Waveform::Sine;
      else if (name == "square")
        voice.waveform = Waveform::Square;
      else if (name == "saw")
        voice.waveform = Waveform::Saw;
      else if (name == "triangle")
        voice.waveform = Waveform::Triangle;
      else if (name == "noise")
        voice.waveform = Waveform::Noise;
      else
        fail("unknown wave '" + name + "' (sine, square, saw, triangle or noise)");
    } else if (key == "freq") {
      voice.freq = ramp(key);
    } else if (key == "pw") {
      voice.pulseWidth = number(key);
      if (voice.pulseWidth <= 0.02 || voice.pulseWidth >= 0.98)
        fail("pw must lie between 0.02 and 0.98");
    } else if (key == "at") {
      voice.start = seconds(key);
    } else if (key == "adsr") {
      voice.env.attack = seconds(key);
      voice.env.decay = seconds(key);
      voice.env.sustain = number(key);
      voice.env.release = seconds(key);
      voice.envSet = true;
      if (voice.env.sustain < 0.0 || voice.env.sustain > 1.0)
        fail("the sustain level of adsr must lie between 0 and 1");
    } else if (key == "hold") {
      voice.hold = seconds(key);
    } else if (key == "gain") {
      voice.gainDb = number(key);
    } else if (key == "lowpass" || key == "highpass" || key == "bandpass") {
      Filter filter;
      filter.kind = key == "lowpass"    ? FilterKind::Lowpass
                    : key == "highpass" ? FilterKind::Highpass
                                        : FilterKind::Bandpass;
      filter.cutoff = ramp(key);
      // An optional "q VALUE" may follow the cutoff ramp.
      if (next_ < tokens_.size() && tokens_[next_] == "q") {
        ++next_;
        filter.q = number(key);
        if (filter.q < 0.3 || filter.q > 30.0) fail("q must lie between 0.3 and 30");
      }
      voice.filters.push_back(filter);
    } else if (key == "vibrato") {
      voice.vibratoRate = number(key);
      voice.vibratoDepth = number(key);
      if (voice.vibratoRate <= 0.0 || voice.vibratoDepth < 0.0 || voice.vibratoDepth > 12.0)
        fail("vibrato needs a rate above 0 Hz and a depth of 0 to 12 semitones");
    } else if (key == "tremolo") {
      voice.tremoloRate = number(key);
      voice.tremoloDepth = number(key);
      if (voice.tremoloRate <= 0.0 || voice.tremoloDepth < 0.0 || voice.tremoloDepth > 1.0)
        fail("tremolo needs a rate above 0 Hz and a depth of 0 to 1");
    } else if (key == "bursts") {
      voice.burstRate = number(key);
      voice.burstDecay = seconds(key);
      if (voice.burstRate <= 0.0 || voice.burstRate > 2000.0 || voice.burstDecay <= 0.0)
        fail("bursts needs a rate of 0 to 2000 per second and a decay above 0");
    } else if (key == "drive") {
      voice.drive = number(key);
      if (voice.drive < 0.0 || voice.drive > 20.0) fail("drive must lie between 0 and 20");
    } else if (key == "notes") {
      if (next_ >= tokens_.size()) fail("notes needs at least one note");
      while (next_ < tokens_.size()) voice.notes.push_back(frequency(key));
    } else if (key == "step") {
      voice.noteStep = seconds(key);
    } else if (key == "length" || key == "loop" || key == "seed" || key == "peak" ||
               key == "volume" || key == "echo") {
      fail("'" + key + "' belongs to the whole wave: put it before the first voice");
    } else {
      fail("unknown setting '" + key + "'");
    }
  }

  std::string take(const std::string& key) {
    if (next_ >= tokens_.size()) fail("'" + key + "' needs more values");
    return tokens_[next_++];
  }

  double number(const std::string& key) {
    const std::string token = take(key);
    double value = 0.0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value))
      fail("'" + token + "' is not a number");
    return value;
  }

  double seconds(const std::string& key) {
    const double value = number(key);
    if (value < 0.0) fail("a time cannot be negative");
    return value;
  }

  double frequency(const std::string& key) {
    const std::string token = take(key);
    if (auto note = NoteFrequency(token)) return *note;
    double value = 0.0;
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size())
      fail("'" + token + "' is neither a frequency in Hz nor a note name like A4");
    if (value <= 0.0 || value > 22000.0) fail("a frequency must lie between 0 and 22000 Hz");
    return value;
  }

  // VALUE [-> VALUE SECONDS]...
  Ramp ramp(const std::string& key) {
    Ramp result;
    result.start = frequency(key);
    while (next_ < tokens_.size() && tokens_[next_] == "->") {
      ++next_;
      const double target = frequency(key);
      const double span = seconds(key);
      result.steps.emplace_back(target, span);
    }
    return result;
  }

  // Runs after each line's setting is handled, so extra values are rejected rather than ignored.
  void ExpectEnd() {
    if (next_ < tokens_.size()) fail("unexpected '" + tokens_[next_] + "'");
  }

  void CheckVoice(const Voice& voice) {
    // Points errors at the voice's own 'voice' line, since finish runs after the whole text has
    // been read.
    line_ = voice.line;
    if (voice.waveform != Waveform::Noise && !voice.freq && voice.notes.empty())
      fail("this voice needs a 'freq' or 'notes'");
    if (voice.notes.size() > 1 && !voice.noteStep)
      fail("several notes need a 'step' (seconds between them, 0 for a chord)");
    if (voice.burstRate > 0.0 && voice.burstDecay <= 0.0) fail("bursts needs a decay");
    // A loop repeats its samples end to end, so anything that changes over time within a voice is
    // refused.
    if (!recipe_.loop) return;
    auto refuse = [&](bool used, const char* what) {
      if (used) fail(std::string("a loop cannot use ") + what + ": it would not repeat seamlessly");
    };
    refuse(voice.start > 0.0, "'at'");
    refuse(voice.envSet || voice.hold.has_value(), "an envelope");
    refuse(voice.freq && voice.freq->moving(), "a pitch slide");
    refuse(voice.vibratoRate > 0.0, "vibrato");
    refuse(!voice.notes.empty(), "notes");
    for (const Filter& filter : voice.filters) refuse(filter.cutoff.moving(), "a filter sweep");
  }

  void finish() {
    // Errors about the whole recipe carry no line number.
    line_ = 0;
    if (recipe_.voices.empty()) fail("a recipe needs at least one voice");
    if (recipe_.loop) {
      if (!recipe_.length) fail("a loop needs a 'length'");
      if (recipe_.echo.repeats > 0) fail("a loop cannot use echo");
    }
    if (recipe_.peakDb && volumeGiven_) fail("give either 'peak' or 'volume', not both");
    for (const Voice& voice : recipe_.voices) CheckVoice(voice);

    // Checks run before expansion, so their error messages refer to the voices as written.
    std::vector<Voice> expanded;
    for (const Voice& voice : recipe_.voices) {
      if (voice.notes.empty()) {
        expanded.push_back(voice);
        continue;
      }
      // Note i starts i * step seconds after the voice's own start, and a step of 0 stacks the
      // notes into a chord. A freq ramp is transposed so it starts on the note: "freq 200 -> 400
      // 0.1" with note A4 becomes 440 -> 880 0.1. Without freq, the note becomes a steady ramp.
      for (std::size_t i = 0; i < voice.notes.size(); ++i) {
        Voice copy = voice;
        copy.notes.clear();
        copy.start = voice.start + static_cast<double>(i) * voice.noteStep.value_or(0.0);
        if (copy.freq) {
          copy.freq->scale(voice.notes[i] / copy.freq->start);
        } else {
          copy.freq = Ramp{voice.notes[i], {}};
        }
        expanded.push_back(std::move(copy));
      }
    }
    recipe_.voices = std::move(expanded);
  }

  // Only a reference is held, so the string passed in must outlive the Parser, as it does within
  // ParseRecipe.
  const std::string& file_;
  Recipe recipe_;
  int line_ = 0;
  std::vector<std::string> tokens_;
  std::size_t next_ = 0;
  std::set<std::string> seen_;
  bool volumeGiven_ = false;
};

}  // namespace

Recipe ParseRecipe(std::string_view text, const std::string& file, const std::string& name) {
  Parser parser(file, name);
  return parser.run(text);
}

// The file is read whole in binary; carriage returns are then handled by the whitespace splitting.
// Names that are empty or longer than 65535 bytes are refused before parsing.
Recipe LoadRecipe(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecipeError(path, 0, "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string name = std::filesystem::path(path).stem().string();
  if (name.empty() || name.size() > 0xFFFF) throw RecipeError(path, 0, "has no usable wave name");
  return ParseRecipe(text.str(), path, name);
}

}  // namespace krantovar::tools::wavegen
