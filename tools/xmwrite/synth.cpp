#include "xmwrite/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace krantovar::tools::xmwrite {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kC4Rate = 8363.0;  // XM plays C-4 of an untuned sample at this rate
constexpr double kPeak = 0.9;       // normalized peak, a little under full scale
constexpr std::size_t kMinLoopFrames = 2048;
constexpr std::size_t kMaxFrames = 160000;

struct Partial {
  double amplitude;
  double ratio;  // frequency relative to the tone
  double phase;  // radians at time 0
};

// Band-limited partial series of the recipe's shape.
std::vector<Partial> PartialsOf(const Recipe& r) {
  std::vector<Partial> out;
  const double nyquist = 0.48 * r.sampleRate;
  auto add = [&](double amplitude, double ratio, double phase) {
    if (amplitude != 0.0 && ratio * r.toneHz < nyquist) out.push_back({amplitude, ratio, phase});
  };
  switch (r.wave) {
    case Wave::Sine:
      if (r.harmonics.empty()) {
        add(1.0, 1.0, 0.0);
      } else {
        for (std::size_t i = 0; i < r.harmonics.size(); ++i) {
          const double ratio = r.ratios.empty() ? static_cast<double>(i + 1) : r.ratios[i];
          add(r.harmonics[i], ratio, 0.0);
        }
      }
      break;
    case Wave::Saw:
      for (int k = 1; k <= r.partials; ++k) add(1.0 / k, k, 0.0);
      break;
    case Wave::Square:
      for (int k = 1; k <= r.partials; k += 2) add(1.0 / k, k, 0.0);
      break;
    case Wave::Triangle:
      for (int k = 1, n = 0; k <= r.partials; k += 2, ++n)
        add((n % 2 == 0 ? 1.0 : -1.0) / (k * k), k, 0.0);
      break;
    case Wave::Pulse:
      for (int k = 1; k <= r.partials; ++k) {
        add(std::sin(std::numbers::pi * k * r.pulseWidth) / k, k, std::numbers::pi / 2.0);
      }
      break;
    case Wave::Noise: break;
  }
  return out;
}

// Small deterministic generator: the same seed gives the same noise everywhere.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x6D2B79F5u : seed) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Two cascaded one-pole sections per filter: gentle, and free of overshoot.
class NoiseFilter {
 public:
  NoiseFilter(const Recipe& r)
      : lp_(r.lowpassHz > 0.0 ? 1.0 - std::exp(-kTwoPi * r.lowpassHz / r.sampleRate) : 1.0),
        hp_(r.highpassHz > 0.0 ? 1.0 - std::exp(-kTwoPi * r.highpassHz / r.sampleRate) : 0.0) {}
  double operator()(double x) {
    l1_ += lp_ * (x - l1_);
    l2_ += lp_ * (l1_ - l2_);
    double y = l2_;
    if (hp_ > 0.0) {
      h1_ += hp_ * (y - h1_);
      const double y1 = y - h1_;
      h2_ += hp_ * (y1 - h2_);
      y = y1 - h2_;
    }
    return y;
  }

 private:
  double lp_, hp_;
  double l1_ = 0, l2_ = 0, h1_ = 0, h2_ = 0;
};

void Normalize(std::vector<double>& v, double peak) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::abs(x));
  if (m <= 0.0) return;
  const double g = peak / m;
  for (double& x : v) x *= g;
}

// Sum of the tone and noise parts, each first brought to a common peak so
// that 'noise' is a plain mix ratio.
std::vector<double> mix(std::vector<double> tone, std::vector<double> noise, const Recipe& r) {
  const double noiseShare = r.wave == Wave::Noise ? 1.0 : r.noise;
  Normalize(tone, 1.0);
  Normalize(noise, 1.0);
  std::vector<double> out(std::max(tone.size(), noise.size()), 0.0);
  for (std::size_t i = 0; i < tone.size(); ++i) out[i] += (1.0 - noiseShare) * tone[i];
  for (std::size_t i = 0; i < noise.size(); ++i) out[i] += noiseShare * noise[i];
  return out;
}

// A loop that holds a whole number of periods of every partial, so it
// repeats without a seam. The period count is picked so the loop is long
// enough for the tuning to be within half a cent.
std::vector<double> RenderLoop(const Recipe& r, const std::vector<Partial>& partials,
                               std::uint32_t seed, std::uint32_t& loopLength) {
  const double periodFrames = r.sampleRate / r.toneHz;
  double cycles = 0.0;
  double cycles2 = 0.0;
  if (r.detuneCents > 0.0) {
    // The second oscillator runs one period more per loop than the first.
    const double ratio = std::pow(2.0, r.detuneCents / 1200.0);
    cycles = std::max(1.0, std::round(1.0 / (ratio - 1.0)));
    cycles2 = cycles + 1.0;
  } else {
    cycles = std::ceil(static_cast<double>(kMinLoopFrames) / periodFrames);
  }
  // With two oscillators the loop is sized for the period count between
  // theirs, so one sits as far below the tone as the other sits above it.
  const double centre = cycles2 > 0.0 ? cycles + 0.5 : cycles;
  const std::size_t frames = static_cast<std::size_t>(std::lround(centre * periodFrames));
  if (frames > kMaxFrames) {
    throw std::runtime_error("loop of " + std::to_string(frames) +
                             " frames is too long: use more detune, a higher tone or a lower rate");
  }
  loopLength = static_cast<std::uint32_t>(frames);

  std::vector<double> tone;
  if (!partials.empty()) {
    tone.assign(frames, 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
      const double pos = static_cast<double>(i) / static_cast<double>(frames);
      double v = 0.0;
      for (const Partial& p : partials) {
        v += p.amplitude * std::sin(kTwoPi * p.ratio * cycles * pos + p.phase);
        if (cycles2 > 0.0) v += p.amplitude * std::sin(kTwoPi * p.ratio * cycles2 * pos + p.phase);
      }
      tone[i] = v;
    }
  }
  std::vector<double> noise;
  if (r.wave == Wave::Noise || r.noise > 0.0) {
    Noise gen(seed);
    NoiseFilter filter(r);
    std::vector<double> white(frames);
    for (double& x : white) x = gen.next();
    // Run the filters over the loop twice so their state at the seam is settled.
    for (double x : white) filter(x);
    noise.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) noise[i] = filter(white[i]);
  }
  return mix(std::move(tone), std::move(noise), r);
}

std::vector<double> RenderOneShot(const Recipe& r, const std::vector<Partial>& partials,
                                  std::uint32_t seed) {
  const std::size_t frames =
      static_cast<std::size_t>(std::lround(r.lengthMs * r.sampleRate / 1000.0));
  if (frames > kMaxFrames) throw std::runtime_error("one-shot is too long for its rate");
  const double rate = r.sampleRate;
  const double decay = r.decayMs / 1000.0;
  const double noiseDecay = (r.noiseDecayMs > 0.0 ? r.noiseDecayMs : r.decayMs) / 1000.0;
  const double dropTau = r.pitchDropMs / 4000.0;  // ~2% of the drop is left after pitchDropMs
  const double detune = std::pow(2.0, r.detuneCents / 1200.0);

  std::vector<double> partialTau;
  for (const Partial& p : partials)
    partialTau.push_back(decay / (1.0 + r.damping * (p.ratio - 1.0)));

  std::vector<double> tone;
  if (!partials.empty()) {
    tone.assign(frames, 0.0);
    double phase = 0.0;
    double phase2 = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / rate;
      double v = 0.0;
      for (std::size_t k = 0; k < partials.size(); ++k) {
        const Partial& p = partials[k];
        const double env = decay > 0.0 ? std::exp(-t / partialTau[k]) : 1.0;
        double s = std::sin(p.ratio * phase + p.phase);
        if (r.detuneCents > 0.0) s = 0.5 * (s + std::sin(p.ratio * phase2 + p.phase));
        v += p.amplitude * env * s;
      }
      tone[i] = v;
      const double bend =
          dropTau > 0.0 ? std::pow(2.0, r.pitchDropSemitones * std::exp(-t / dropTau) / 12.0) : 1.0;
      phase += kTwoPi * r.toneHz * bend / rate;  // left unwrapped: partial ratios need not be whole
      phase2 += kTwoPi * r.toneHz * bend * detune / rate;
    }
  }
  std::vector<double> noise;
  if (r.wave == Wave::Noise || r.noise > 0.0) {
    Noise gen(seed);
    NoiseFilter filter(r);
    noise.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / rate;
      noise[i] = filter(gen.next()) * (noiseDecay > 0.0 ? std::exp(-t / noiseDecay) : 1.0);
    }
  }
  std::vector<double> out = mix(std::move(tone), std::move(noise), r);

  // Fade in over the attack and out over the last few milliseconds so the
  // sound neither starts nor stops with a click.
  const std::size_t attack = static_cast<std::size_t>(r.attackMs * rate / 1000.0);
  for (std::size_t i = 0; i < std::min(attack, frames); ++i)
    out[i] *= static_cast<double>(i) / static_cast<double>(attack);
  const std::size_t tail = std::min(frames / 4, static_cast<std::size_t>(0.010 * rate));
  for (std::size_t i = 0; i < tail; ++i) {
    const double g =
        0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(tail));
    out[frames - 1 - i] *= g;
  }
  return out;
}

}  // namespace

RenderedSample RenderSample(const Recipe& recipe, std::uint32_t seed) {
  RenderedSample s;
  s.bits = recipe.bits;
  const std::vector<Partial> partials = PartialsOf(recipe);
  std::vector<double> v;
  if (recipe.lengthMs > 0.0) {
    v = RenderOneShot(recipe, partials, seed);
  } else {
    std::uint32_t loopLength = 0;
    v = RenderLoop(recipe, partials, seed, loopLength);
    s.looped = true;
    s.loopStart = 0;
    s.loopLength = loopLength;
  }
  Normalize(v, kPeak);

  s.frames.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (recipe.bits == 8) {
      const long q = std::clamp(std::lround(v[i] * 127.0), -128L, 127L);
      s.frames[i] = static_cast<std::int16_t>(q * 256);
    } else {
      s.frames[i] =
          static_cast<std::int16_t>(std::clamp(std::lround(v[i] * 32767.0), -32768L, 32767L));
    }
  }

  // Tune so that C-4 plays the frames at the render rate.
  const double semitones = 12.0 * std::log2(recipe.sampleRate / kC4Rate);
  const long rel = std::lround(semitones);
  const long fine =
      std::clamp(std::lround((semitones - static_cast<double>(rel)) * 128.0), -128L, 127L);
  s.relativeNote = static_cast<std::int8_t>(rel);
  s.finetune = static_cast<std::int8_t>(fine);
  return s;
}

}  // namespace krantovar::tools::xmwrite
