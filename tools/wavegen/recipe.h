// A sound recipe: the readable description of one wave, as parsed from a
// .recipe file. The syntax is explained in assets/sounds/FORMAT.txt.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krantovar::tools::wavegen {

inline constexpr int kSampleRate = 44100;

// A recipe mistake, reported as "file:line: message".
class RecipeError : public std::runtime_error {
 public:
  RecipeError(const std::string& where, int line, const std::string& message);
};

// A value that starts somewhere and glides through further values, each reached
// after its own duration. Used for pitches and filter cutoffs, so it moves on a
// logarithmic scale (equal ratios per equal time), which is how a glide sounds even.
struct Ramp {
  double start = 0.0;
  std::vector<std::pair<double, double>> steps;  // (target value, seconds to get there)

  double at(double seconds) const;
  bool moving() const { return !steps.empty(); }
  double duration() const;
  void scale(double factor);
};

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

enum class FilterKind { Lowpass, Highpass, Bandpass };

struct Filter {
  FilterKind kind = FilterKind::Lowpass;
  Ramp cutoff;
  double q = 0.7071;
};

struct Envelope {
  double attack = 0.002;
  double decay = 0.0;
  double sustain = 1.0;
  double release = 0.01;
};

struct Voice {
  int line = 0;  // where the voice starts in its file, for messages
  Waveform waveform = Waveform::Sine;
  std::optional<Ramp> freq;  // for noise: the rate of smooth noise; none = white noise
  double pulseWidth = 0.5;
  double start = 0.0;
  Envelope env;
  bool envSet = false;
  std::optional<double> hold;  // seconds from the start to the release
  double gainDb = 0.0;
  std::vector<Filter> filters;                   // applied in the order written
  double vibratoRate = 0.0, vibratoDepth = 0.0;  // Hz, semitones
  double tremoloRate = 0.0, tremoloDepth = 0.0;  // Hz, 0..1
  double burstRate = 0.0, burstDecay = 0.0;      // bursts per second, seconds
  double drive = 0.0;                            // 0 = clean
  std::vector<double> notes;                     // one copy of the voice per note
  std::optional<double> noteStep;                // seconds between the copies; 0 = a chord

  // Seconds from the voice's start to the end of its release.
  double duration() const;
};

struct Echo {
  double delay = 0.0;      // seconds; 0 = no echo
  double levelDb = -10.0;  // of the first repeat; each further repeat drops as much again
  int repeats = 0;
};

struct Recipe {
  std::string name;  // the wave name: the file's base name
  std::string file;  // for messages
  std::optional<double> length;
  bool loop = false;
  std::uint64_t seed = 0;
  std::optional<double> peakDb;
  double volumeDb = 0.0;
  Echo echo;
  std::vector<Voice> voices;  // note lists already expanded into single voices
};

// Parses recipe text. `file` names it in messages; `name` becomes the wave name.
Recipe ParseRecipe(std::string_view text, const std::string& file, const std::string& name);

// Reads and parses a .recipe file; the wave name is the file's base name.
Recipe LoadRecipe(const std::string& path);

// Frequency of a note name such as "A4" (440 Hz), "C#5" or "Eb3".
std::optional<double> NoteFrequency(std::string_view token);

}  // namespace krantovar::tools::wavegen
