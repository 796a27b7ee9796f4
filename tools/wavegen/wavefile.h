// RIFF WAVE encoding, the .dxw wave collection, and a level report for checking
// what a recipe produced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace krantovar::tools::wavegen {

using Bytes = std::vector<std::uint8_t>;

// A complete RIFF WAVE file: PCM, 16-bit signed, kSampleRate Hz, mono.
Bytes EncodeWav(const std::vector<std::int16_t>& samples);

struct NamedWave {
  std::string name;
  Bytes wav;
};

// The .dxw wave collection of the waves, in their order (its layout:
// src/platform/wave_format.h).
Bytes PackCollection(const std::vector<NamedWave>& waves);

// Writes the file safely (SaveFileAtomically), so a failed run never leaves a half-written
// file that a build would take as up to date. Throws std::runtime_error naming the file.
void WriteFile(const std::string& path, const Bytes& bytes);

struct WaveStats {
  std::size_t samples = 0;
  double seconds = 0.0;
  double peakDb = -200.0;  // dBFS
  double rmsDb = -200.0;   // dBFS, over the whole wave
  double dcOffset = 0.0;   // mean sample value, in steps of the 16-bit scale
  double crossingsPerSecond = 0.0;
  int first = 0, last = 0;  // first and last sample values
  int largestStep = 0;      // largest jump between neighbouring samples
  int wrapStep = 0;         // jump from the last sample back to the first
  double longestGap = 0.0;  // seconds of near silence between the first and last sound
};

WaveStats Analyze(const std::vector<std::int16_t>& samples);

}  // namespace krantovar::tools::wavegen
