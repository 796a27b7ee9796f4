// In-memory form of a song source: everything the module writer needs to
// produce an XM file, already validated by the parser.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace krantovar::tools::xmwrite {

// Oscillator shape of an instrument. The tonal shapes are built additively
// from sine partials so the sample stays band-limited.
enum class Wave { Sine, Triangle, Square, Saw, Pulse, Noise };

// How an instrument's sample is synthesized.
struct Recipe {
  Wave wave = Wave::Sine;
  double pulseWidth = 0.5;        // duty cycle of Wave::Pulse, 0 < w < 1
  std::vector<double> harmonics;  // explicit partial amplitudes (partial 1, 2, ...)
  std::vector<double> ratios;     // frequency ratio of each partial (one-shots only)
  int partials = 12;              // band limit for the shaped waves
  double detuneCents = 0.0;       // second, detuned oscillator (0 = none)
  double noise = 0.0;             // white-noise share in the mix, 0..1
  double noiseDecayMs = 0.0;      // decay of the noise part (0 = same as decay)
  double lowpassHz = 0.0;         // one-pole filters on the noise part (0 = off)
  double highpassHz = 0.0;
  double toneHz = 261.6255653;      // pitch heard when the note is C-4
  double pitchDropSemitones = 0.0;  // start this much higher and glide down...
  double pitchDropMs = 0.0;         // ...within this time
  double lengthMs = 0.0;            // > 0: one-shot of this length, else a seamless loop
  double attackMs = 1.0;            // one-shot fade-in
  double decayMs = 0.0;             // one-shot exponential decay time constant (0 = none)
  double damping = 0.0;             // higher partials decay faster by this factor
  int sampleRate = 33452;           // rate the sample is rendered at (C-4 is played at it)
  int bits = 16;                    // 8 or 16
};

// XM volume envelope described as attack / decay / sustain / release.
struct Adsr {
  bool enabled = false;
  double attackMs = 0.0;
  double decayMs = 0.0;
  int sustain = 64;  // 0..64
  double releaseMs = 0.0;
};

struct AutoVibrato {
  int type = 0;  // 0 sine, 1 square, 2 ramp down, 3 ramp up
  int sweep = 0;
  int depth = 0;  // 0..15
  int rate = 0;   // 0..63
};

struct Instrument {
  int number = 0;  // 1-based, as used in pattern cells
  std::string name;
  Recipe recipe;
  Adsr envelope;
  AutoVibrato vibrato;
  int volume = 64;    // default sample volume 0..64
  int panning = 128;  // 0 left .. 255 right
  int fadeout = 0;    // 0..4095, volume fade per tick after key-off
  int line = 0;       // source line, for messages
};

// One cell of a pattern, stored with the values the XM file uses:
// note 1..96 (C-0..B-7) or 97 (key off), volume column 0x10..0x50, etc.
struct Cell {
  std::uint8_t note = 0;
  std::uint8_t instrument = 0;
  std::uint8_t volume = 0;
  std::uint8_t effect = 0;
  std::uint8_t param = 0;

  bool empty() const {
    return note == 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0;
  }
};

constexpr std::uint8_t kKeyOff = 97;

struct Pattern {
  std::string name;
  int rows = 64;
  std::vector<Cell> cells;  // rows x channels, row-major
  int line = 0;

  Cell& at(int row, int channel, int channels) {
    return cells[static_cast<std::size_t>(row * channels + channel)];
  }
  const Cell& at(int row, int channel, int channels) const {
    return cells[static_cast<std::size_t>(row * channels + channel)];
  }
};

struct Song {
  std::string title;
  int speed = 6;  // ticks per row
  int bpm = 125;  // ticks per second = bpm * 2 / 5
  int channels = 8;
  bool linearFrequencies = true;
  std::vector<Instrument> instruments;  // numbered 1..n in this order
  std::vector<Pattern> patterns;        // written in this order; index = XM pattern number
  std::vector<int> order;               // pattern indices
};

// Thrown for any problem in a song source; the message names the line.
class SongError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace krantovar::tools::xmwrite
