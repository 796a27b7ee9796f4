#include "wavegen/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace krantovar::tools::wavegen {
namespace {

constexpr double kRate = kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Shortest attack we allow: a sound that jumps straight to full level clicks.
constexpr double kMinAttack = 0.0003;
// Filters (resonant ones above all) keep ringing a little after the envelope ends.
constexpr double kFilterTail = 0.03;
// The very end of a one-shot is always faded over this long, so it ends on silence.
constexpr double kEndFade = 0.003;
// Below this level a trailing tail counts as silence and is cut (about -70 dBFS).
constexpr double kSilence = 0.0003;
// Loops are rendered this many times over and the last pass kept, so that the filters
// enter the kept pass in the state they leave it: the end then joins the start.
constexpr int kLoopPasses = 3;

std::uint64_t mix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A random value in [-1, 1) that depends only on its arguments: noise is a pure
// function of the sample index, which makes it both reproducible and loopable.
double HashUnit(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
  const std::uint64_t h = mix64(seed ^ mix64(stream * 0xD1B54A32D192ED03ull + index));
  return static_cast<double>(h >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  double unit() {  // [0, 1)
    state_ = mix64(state_);
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_;
};

class Biquad {
 public:
  void set(FilterKind kind, double cutoff, double q) {
    cutoff = std::clamp(cutoff, 10.0, 0.45 * kRate);
    const double w0 = kTwoPi * cutoff / kRate;
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    switch (kind) {
      case FilterKind::Lowpass:
        b0 = b2 = (1.0 - cosw) / 2.0;
        b1 = 1.0 - cosw;
        break;
      case FilterKind::Highpass:
        b0 = b2 = (1.0 + cosw) / 2.0;
        b1 = -(1.0 + cosw);
        break;
      case FilterKind::Bandpass:  // 0 dB at the centre
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1.0 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cosw / a0;
    a2_ = (1.0 - alpha) / a0;
  }

  double step(double x) {  // transposed direct form II
    const double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double z1_ = 0.0, z2_ = 0.0;
};

// Softens the jump of a saw or square edge so that high notes do not alias into
// harsh, unrelated tones.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Oscillator(Waveform waveform, double phase, double dt, double pulseWidth) {
  switch (waveform) {
    case Waveform::Sine: return std::sin(kTwoPi * phase);
    case Waveform::Saw: return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
    case Waveform::Square: {
      double v = phase < pulseWidth ? 1.0 : -1.0;
      v += PolyBlep(phase, dt);
      v -= PolyBlep(std::fmod(phase + 1.0 - pulseWidth, 1.0), dt);
      return v - (2.0 * pulseWidth - 1.0);  // a narrow pulse would otherwise carry DC
    }
    case Waveform::Triangle: return 1.0 - 4.0 * std::abs(std::fmod(phase + 0.75, 1.0) - 0.5);
    case Waveform::Noise: break;
  }
  return 0.0;
}

// Falls from 1 at x = 0 to exactly 0 at x = 1, fast first, like a natural decay.
double fall(double x) {
  constexpr double k = 5.0;
  static const double floor = std::exp(-k);
  if (x >= 1.0) return 0.0;
  return (std::exp(-k * x) - floor) / (1.0 - floor);
}

double EnvelopeBeforeRelease(const Envelope& env, double attack, double t) {
  if (t < attack) return t / attack;
  t -= attack;
  if (t < env.decay) return env.sustain + (1.0 - env.sustain) * fall(t / env.decay);
  return env.sustain;
}

double Envelope(const Voice& voice, double t) {
  const double attack = std::max(voice.env.attack, kMinAttack);
  const double hold = voice.hold.value_or(attack + voice.env.decay);
  if (t < hold) return EnvelopeBeforeRelease(voice.env, attack, t);
  const double level = EnvelopeBeforeRelease(voice.env, attack, hold);
  if (voice.env.release <= 0.0) return 0.0;
  return level * fall((t - hold) / voice.env.release);
}

// Whole cycles of `hz` that fit the loop, at least one: every periodic part of a
// loop is nudged to such a rate so that it ends exactly where it began.
double CyclesPerLoop(double hz, std::size_t loopSamples) {
  return std::max(1.0, std::round(hz * static_cast<double>(loopSamples) / kRate));
}

// Decaying random bursts (claps, crackles, rattles) as an amplitude curve.
std::vector<double> BurstCurve(const Voice& voice, std::uint64_t seed, std::size_t count,
                               std::size_t loopSamples) {
  std::vector<double> curve(count, 0.0);
  const std::size_t span = loopSamples ? loopSamples : count;
  std::vector<std::pair<std::size_t, double>> events;
  Random random(seed);
  double time = -std::log(1.0 - random.unit()) / voice.burstRate;
  while (time * kRate < static_cast<double>(span)) {
    events.emplace_back(static_cast<std::size_t>(time * kRate), 0.35 + 0.65 * random.unit());
    time += -std::log(1.0 - random.unit()) / voice.burstRate;
  }
  const double decay = std::exp(-1.0 / (voice.burstDecay * kRate));
  const double smooth = std::exp(-1.0 / (0.0004 * kRate));  // a soft onset, not a click
  double level = 0.0, smoothed = 0.0;
  std::size_t next = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t within = n % span;
    if (within == 0) next = 0;
    level *= decay;
    while (next < events.size() && events[next].first == within) level += events[next++].second;
    smoothed = level + (smoothed - level) * smooth;
    curve[n] = smoothed;
  }
  return curve;
}

// Adds one voice into `mix`. For a loop, `loopSamples` is the loop length and the
// voice runs over the whole buffer; otherwise it is 0 and the voice runs from its
// start for its duration.
void RenderVoice(const Voice& voice, std::size_t index, const Recipe& recipe,
                 std::vector<double>& mix, std::size_t loopSamples) {
  const bool loop = loopSamples != 0;
  std::size_t first = 0, count = mix.size();
  if (!loop) {
    first = static_cast<std::size_t>(std::llround(voice.start * kRate));
    const double tail = voice.filters.empty() ? 0.0 : kFilterTail;
    count = static_cast<std::size_t>(std::llround((voice.duration() + tail) * kRate)) + 1;
    if (first >= mix.size()) return;
    count = std::min(count, mix.size() - first);
  }
  const std::uint64_t seed = mix64(recipe.seed + index);
  const double gain = std::pow(10.0, voice.gainDb / 20.0);
  const double driveNorm = voice.drive > 0.0 ? 1.0 / std::tanh(voice.drive) : 1.0;
  const std::vector<double> bursts = voice.burstRate > 0.0
                                         ? BurstCurve(voice, seed ^ 0xB0B5, count, loopSamples)
                                         : std::vector<double>{};

  std::vector<Biquad> filters(voice.filters.size());
  for (std::size_t f = 0; f < filters.size(); ++f)
    filters[f].set(voice.filters[f].kind, voice.filters[f].cutoff.start, voice.filters[f].q);

  // In a loop every rate is a whole number of cycles per loop, and the phase is
  // computed from the sample's place in the loop instead of being accumulated.
  const double loopLength = static_cast<double>(loopSamples);
  const double oscCycles = loop && voice.freq ? CyclesPerLoop(voice.freq->start, loopSamples) : 0.0;
  const double tremoloCycles = loop ? CyclesPerLoop(voice.tremoloRate, loopSamples) : 0.0;

  double phase = 0.0;
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const std::size_t within = loop ? n % loopSamples : n;
    const double wrapped = static_cast<double>(within);

    double freq = 0.0, dt = 0.0;
    if (voice.freq) {
      if (loop) {
        phase = std::fmod(oscCycles * wrapped, loopLength) / loopLength;
        dt = oscCycles / loopLength;
      } else {
        freq = voice.freq->at(t);
        if (voice.vibratoRate > 0.0)
          freq *=
              std::pow(2.0, voice.vibratoDepth * std::sin(kTwoPi * voice.vibratoRate * t) / 12.0);
        dt = std::min(freq / kRate, 0.5);
      }
    }

    double x = 0.0;
    if (voice.waveform == Waveform::Noise) {
      if (!voice.freq) {
        x = HashUnit(seed, 1, within);
      } else {
        // Smooth noise: random points `freq` times a second, eased between.
        const double position = loop ? oscCycles * wrapped / loopLength : phase;
        const double whole = std::floor(position);
        const double frac = position - whole;
        auto point = static_cast<std::uint64_t>(whole);
        std::uint64_t after = point + 1;
        if (loop) {
          point %= static_cast<std::uint64_t>(oscCycles);
          after %= static_cast<std::uint64_t>(oscCycles);
        }
        const double ease = frac * frac * (3.0 - 2.0 * frac);
        x = HashUnit(seed, 2, point) * (1.0 - ease) + HashUnit(seed, 2, after) * ease;
      }
    } else {
      x = Oscillator(voice.waveform, phase, dt, voice.pulseWidth);
    }
    if (!loop) {
      phase += dt;
      if (voice.waveform != Waveform::Noise) phase -= std::floor(phase);
    }

    if (!loop) x *= Envelope(voice, t);
    if (voice.tremoloRate > 0.0) {
      const double tremoloPhase = loop ? std::fmod(tremoloCycles * wrapped, loopLength) / loopLength
                                       : voice.tremoloRate * t;
      x *= 1.0 - voice.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * tremoloPhase));
    }
    if (!bursts.empty()) x *= bursts[n];
    if (voice.drive > 0.0) x = std::tanh(voice.drive * x) * driveNorm;
    for (std::size_t f = 0; f < filters.size(); ++f) {
      const Filter& filter = voice.filters[f];
      if (filter.cutoff.moving()) filters[f].set(filter.kind, filter.cutoff.at(t), filter.q);
      x = filters[f].step(x);
    }
    mix[first + n] += x * gain;
  }
}

double EndOfSound(const Recipe& recipe) {
  double end = 0.0;
  for (const Voice& voice : recipe.voices) {
    const double tail = voice.filters.empty() ? 0.0 : kFilterTail;
    end = std::max(end, voice.start + voice.duration() + tail);
  }
  return end + recipe.echo.delay * recipe.echo.repeats;
}

void AddEcho(const Echo& echo, std::vector<double>& mix) {
  if (echo.repeats == 0) return;
  const std::vector<double> dry = mix;
  const auto delay = static_cast<std::size_t>(std::llround(echo.delay * kRate));
  for (int k = 1; k <= echo.repeats; ++k) {
    const double level = std::pow(10.0, echo.levelDb * k / 20.0);
    const std::size_t shift = delay * static_cast<std::size_t>(k);
    for (std::size_t n = shift; n < mix.size(); ++n) mix[n] += level * dry[n - shift];
  }
}

void RemoveDcOneShot(std::vector<double>& mix) {
  const double pole = std::exp(-kTwoPi * 10.0 / kRate);
  double previousIn = 0.0, previousOut = 0.0;
  for (double& x : mix) {
    const double y = x - previousIn + pole * previousOut;
    previousIn = x;
    previousOut = y;
    x = y;
  }
}

void TrimAndFadeEnd(std::vector<double>& mix, bool trim) {
  if (trim) {
    std::size_t end = mix.size();
    while (end > 0 && std::abs(mix[end - 1]) < kSilence) --end;
    mix.resize(std::min(mix.size(), end + static_cast<std::size_t>(0.002 * kRate)));
  }
  const std::size_t fade = std::min(mix.size(), static_cast<std::size_t>(kEndFade * kRate));
  for (std::size_t i = 0; i < fade; ++i) {
    const double x = static_cast<double>(i + 1) / static_cast<double>(fade);  // 1/fade .. 1
    mix[mix.size() - fade + i] *= 0.5 + 0.5 * std::cos(std::numbers::pi * x);
  }
}

}  // namespace

std::vector<std::int16_t> synthesize(const Recipe& recipe) {
  std::vector<double> mix;
  if (recipe.loop) {
    const auto loopSamples = static_cast<std::size_t>(std::llround(*recipe.length * kRate));
    mix.assign(loopSamples * kLoopPasses, 0.0);
    for (std::size_t i = 0; i < recipe.voices.size(); ++i)
      RenderVoice(recipe.voices[i], i, recipe, mix, loopSamples);
    mix.erase(mix.begin(), mix.end() - static_cast<std::ptrdiff_t>(loopSamples));
    double mean = 0.0;
    for (double x : mix) mean += x;
    mean /= static_cast<double>(mix.size());
    for (double& x : mix) x -= mean;
  } else {
    const double seconds = recipe.length.value_or(EndOfSound(recipe));
    mix.assign(static_cast<std::size_t>(std::llround(seconds * kRate)) + 1, 0.0);
    for (std::size_t i = 0; i < recipe.voices.size(); ++i)
      RenderVoice(recipe.voices[i], i, recipe, mix, 0);
    AddEcho(recipe.echo, mix);
    RemoveDcOneShot(mix);
  }

  double peak = 0.0;
  for (double x : mix) peak = std::max(peak, std::abs(x));
  if (peak <= 0.0) throw RecipeError(recipe.file, 0, "renders to silence");
  const double scale = recipe.peakDb ? std::pow(10.0, *recipe.peakDb / 20.0) / peak
                                     : std::pow(10.0, recipe.volumeDb / 20.0);
  for (double& x : mix) x *= scale;
  if (!recipe.loop) TrimAndFadeEnd(mix, !recipe.length.has_value());

  if (peak * scale > kPeakLimit + 1e-9) {
    char message[160];
    std::snprintf(message, sizeof message,
                  "peaks at %.2f dBFS, above the -1 dBFS limit: lower 'volume' or use 'peak'",
                  20.0 * std::log10(peak * scale));
    throw RecipeError(recipe.file, 0, message);
  }

  std::vector<std::int16_t> samples(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767.0));
  return samples;
}

}  // namespace krantovar::tools::wavegen
