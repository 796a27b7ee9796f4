/*
 * Turns rendered 16-bit samples into a little-endian RIFF WAVE byte image, packs named waves into
 * a collection through the platform encoder, writes bytes with an atomic save, and measures a
 * sample buffer's levels. EncodeWav is built from the Put16, Put32 and PutTag appenders, with
 * size32 guarding every 32-bit size field. Analyze stands apart: one pass gathers sums, peak,
 * steps and sign changes, and a second pass over 10 ms windows finds the longest gap.
 */
#include "wavegen/wavefile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "persist/atomic_save.h"
#include "platform/wave_format.h"
#include "wavegen/recipe.h"

namespace krantovar::tools::wavegen {
namespace {

// Low byte first, as RIFF stores every number.
void Put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// Only the four characters are written; the literal's terminating null is left out.
void PutTag(Bytes& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Throws instead of truncating, since RIFF size fields hold only 32 bits.
std::uint32_t size32(std::size_t size, const char* what) {
  if (size > std::numeric_limits<std::uint32_t>::max())
    throw std::runtime_error(std::string(what) + " is too large");
  return static_cast<std::uint32_t>(size);
}

// -200 marks silence, the same value WaveStats starts its levels at.
double ToDb(double level) { return level > 0.0 ? 20.0 * std::log10(level) : -200.0; }

}  // namespace

Bytes EncodeWav(const std::vector<std::int16_t>& samples) {
  const std::uint32_t dataBytes = size32(samples.size() * 2, "a wave");
  Bytes out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts everything after this field: "WAVE" (4), the fmt chunk with its header (24) and the
  // data header (8) make 36, plus the data.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * 2);  // bytes per second
  Put16(out, 2);                // bytes per sample frame
  Put16(out, 16);               // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  // The cast keeps the two's-complement bits, so -1 is written as FF FF.
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

Bytes PackCollection(const std::vector<NamedWave>& waves) {
  std::vector<platform::WaveRecord> records;
  for (const NamedWave& wave : waves) records.push_back({wave.name, wave.wav});
  return platform::EncodeWaveCollection(records);
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  const std::string why =
      SaveFileAtomically(path, 0644, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  if (!why.empty()) throw std::runtime_error(path + ": " + why);
}

WaveStats Analyze(const std::vector<std::int16_t>& samples) {
  WaveStats stats;
  stats.samples = samples.size();
  stats.seconds = static_cast<double>(samples.size()) / kSampleRate;
  if (samples.empty()) return stats;

  double sum = 0.0, squares = 0.0;
  int peak = 0;
  std::size_t crossings = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int s = samples[i];
    sum += s;
    squares += static_cast<double>(s) * s;
    peak = std::max(peak, std::abs(s));
    if (i > 0) {
      stats.largestStep = std::max(stats.largestStep, std::abs(s - samples[i - 1]));
      // Zero counts as positive, so 0 to -1 is a crossing but 1 to 0 is not.
      if ((samples[i - 1] < 0) != (s < 0)) ++crossings;
    }
  }
  const double count = static_cast<double>(samples.size());
  stats.peakDb = ToDb(peak / 32767.0);
  stats.rmsDb = ToDb(std::sqrt(squares / count) / 32767.0);
  stats.dcOffset = sum / count;
  stats.crossingsPerSecond = static_cast<double>(crossings) / stats.seconds;
  stats.first = samples.front();
  stats.last = samples.back();
  stats.wrapStep = std::abs(stats.first - stats.last);

  // A gap is near silence that the sound clearly comes back from; a tail that
  // dies away into quiet crackles is not one. Levels are judged over 10 ms, so
  // that a wave merely crossing zero is not silence.
  constexpr int kQuiet = 33;  // about -60 dBFS
  constexpr int kBack = 520;  // about -36 dBFS
  const auto window = static_cast<std::size_t>(kSampleRate / 100);
  std::size_t run = 0, longest = 0;
  bool started = false;
  for (std::size_t i = 0; i < samples.size(); i += window) {
    int level = 0;
    for (std::size_t j = i; j < std::min(i + window, samples.size()); ++j)
      level = std::max(level, std::abs(static_cast<int>(samples[j])));
    // After sound has started, a window between the two levels neither adds to nor resets the run,
    // so quiet crackles do not split a gap. A run is recorded only when a loud window ends it, so
    // trailing quiet never counts. Example: loud, three quiet windows, loud gives 3 × 441 samples,
    // 0.03 s.
    if (level <= kQuiet) {
      run += window;
    } else {
      if (level >= kBack) {
        if (started) longest = std::max(longest, run);
        started = true;
      }
      if (level >= kBack || !started) run = 0;
    }
  }
  stats.longestGap = static_cast<double>(longest) / kSampleRate;
  return stats;
}

}  // namespace krantovar::tools::wavegen
