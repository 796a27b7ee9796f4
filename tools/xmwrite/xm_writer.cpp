#include "xmwrite/xm_writer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "xmwrite/song_parser.h"

namespace krantovar::tools::xmwrite {
namespace {

constexpr std::uint32_t kSongHeaderSize = 276;  // counted from the size field itself
constexpr std::uint32_t kPatternHeaderSize = 9;
constexpr std::uint32_t kInstrumentHeaderSize = 263;  // with one or more samples
constexpr std::uint32_t kSampleHeaderSize = 40;
constexpr int kEnvelopePoints = 12;

class Bytes {
 public:
  void u8(unsigned v) { out_.push_back(static_cast<std::uint8_t>(v & 0xFFu)); }
  void u16(unsigned v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFFu);
    u16(v >> 16);
  }
  // Fixed-size text field, padded with zero bytes.
  void text(std::string_view s, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
  }
  void Zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
  void append(const std::vector<std::uint8_t>& v) { out_.insert(out_.end(), v.begin(), v.end()); }
  std::size_t size() const { return out_.size(); }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

// Packed cells: a flag byte (0x80 | which fields follow) and the present
// fields, or all five bytes plain when every field is set.
std::vector<std::uint8_t> packPattern(const Pattern& p, int channels) {
  std::vector<std::uint8_t> out;
  for (int row = 0; row < p.rows; ++row) {
    for (int ch = 0; ch < channels; ++ch) {
      const Cell& c = p.at(row, ch, channels);
      const std::uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
      unsigned mask = 0;
      for (unsigned i = 0; i < 5; ++i) {
        if (fields[i] != 0) mask |= 1u << i;
      }
      if (mask == 0x1Fu) {
        out.insert(out.end(), fields, fields + 5);
        continue;
      }
      out.push_back(static_cast<std::uint8_t>(0x80u | mask));
      for (unsigned i = 0; i < 5; ++i) {
        if (fields[i] != 0) out.push_back(fields[i]);
      }
    }
  }
  return out;
}

struct EnvelopePoint {
  unsigned x;  // ticks
  unsigned y;  // 0..64
};

// Attack / decay / sustain / release as an XM volume envelope with its
// sustain point on the sustain level; key-off runs on to the last point.
std::vector<EnvelopePoint> EnvelopePoints(const Adsr& e, int bpm, int& sustainIndex) {
  const double ticksPerMs = bpm / 2500.0;  // bpm * 2 / 5 ticks per second
  auto ticks = [&](double ms) {
    return std::max(1u, static_cast<unsigned>(std::lround(ms * ticksPerMs)));
  };
  std::vector<EnvelopePoint> pts;
  unsigned x = 0;
  if (e.attackMs > 0.0) {
    pts.push_back({0, 0});
    x += ticks(e.attackMs);
  }
  pts.push_back({x, 64});
  if (e.sustain != 64) {
    x += e.decayMs > 0.0 ? ticks(e.decayMs) : 1u;
    pts.push_back({x, static_cast<unsigned>(e.sustain)});
  }
  sustainIndex = static_cast<int>(pts.size()) - 1;
  x += e.releaseMs > 0.0 ? ticks(e.releaseMs) : 1u;
  pts.push_back({x, 0});
  return pts;
}

void WriteInstrument(Bytes& b, const Song& song, const Instrument& ins, const RenderedSample& s) {
  const std::size_t start = b.size();
  b.u32(kInstrumentHeaderSize);
  b.text(ins.name, 22);
  b.u8(0);   // type
  b.u16(1);  // samples
  b.u32(kSampleHeaderSize);
  b.Zeros(96);  // every note plays sample 0

  Adsr env = ins.envelope;
  if (!env.enabled && s.looped) {
    // A sustained sound needs an envelope to end softly at key-off.
    env = Adsr{true, 0.0, 0.0, 64, 30.0};
  }
  int sustainIndex = 0;
  std::vector<EnvelopePoint> pts;
  if (env.enabled) pts = EnvelopePoints(env, song.bpm, sustainIndex);
  for (int i = 0; i < kEnvelopePoints; ++i) {
    const EnvelopePoint p =
        i < static_cast<int>(pts.size()) ? pts[static_cast<std::size_t>(i)] : EnvelopePoint{0, 0};
    b.u16(p.x);
    b.u16(p.y);
  }
  b.Zeros(kEnvelopePoints * 4);  // panning envelope unused
  b.u8(static_cast<unsigned>(pts.size()));
  b.u8(0);  // panning points
  b.u8(static_cast<unsigned>(sustainIndex));
  b.u8(0);                            // volume loop start
  b.u8(0);                            // volume loop end
  b.u8(0);                            // panning sustain
  b.u8(0);                            // panning loop start
  b.u8(0);                            // panning loop end
  b.u8(env.enabled ? 0x03u : 0x00u);  // on + sustain
  b.u8(0);                            // panning envelope off
  b.u8(static_cast<unsigned>(ins.vibrato.type));
  b.u8(static_cast<unsigned>(ins.vibrato.sweep));
  b.u8(static_cast<unsigned>(ins.vibrato.depth));
  b.u8(static_cast<unsigned>(ins.vibrato.rate));
  b.u16(static_cast<unsigned>(ins.fadeout));
  b.Zeros(kInstrumentHeaderSize - (b.size() - start));  // reserved

  const std::uint32_t bytesPerFrame = s.bits == 16 ? 2u : 1u;
  b.u32(static_cast<std::uint32_t>(s.frames.size()) * bytesPerFrame);
  b.u32(s.loopStart * bytesPerFrame);
  b.u32(s.loopLength * bytesPerFrame);
  b.u8(static_cast<unsigned>(ins.volume));
  b.u8(static_cast<std::uint8_t>(s.finetune));
  b.u8((s.looped ? 0x01u : 0x00u) | (s.bits == 16 ? 0x10u : 0x00u));
  b.u8(static_cast<unsigned>(ins.panning));
  b.u8(static_cast<std::uint8_t>(s.relativeNote));
  b.u8(0);  // reserved
  b.text(ins.name, 22);

  // Sample data is stored as differences between neighbouring values.
  if (s.bits == 16) {
    std::int16_t prev = 0;
    for (std::int16_t v : s.frames) {
      b.u16(static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) -
                                       static_cast<std::uint16_t>(prev)));
      prev = v;
    }
  } else {
    std::int8_t prev = 0;
    for (std::int16_t v16 : s.frames) {
      const auto v = static_cast<std::int8_t>(v16 >> 8);
      b.u8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(v) -
                                     static_cast<std::uint8_t>(prev)));
      prev = v;
    }
  }
}

}  // namespace

std::vector<std::uint8_t> WriteModule(const Song& song,
                                      const std::vector<RenderedSample>& samples) {
  Bytes b;
  b.text("Extended Module: ", 17);
  b.text(song.title, 20);
  b.u8(0x1A);
  b.text("Krantovar xmwrite", 20);
  b.u16(0x0104);
  b.u32(kSongHeaderSize);
  b.u16(static_cast<unsigned>(song.order.size()));
  b.u16(0);  // restart position: the game notices the loop by the order going back to 0
  b.u16(static_cast<unsigned>(song.channels));
  b.u16(static_cast<unsigned>(song.patterns.size()));
  b.u16(static_cast<unsigned>(song.instruments.size()));
  b.u16(song.linearFrequencies ? 1u : 0u);
  b.u16(static_cast<unsigned>(song.speed));
  b.u16(static_cast<unsigned>(song.bpm));
  for (std::size_t i = 0; i < 256; ++i)
    b.u8(i < song.order.size() ? static_cast<unsigned>(song.order[i]) : 0u);

  for (const Pattern& p : song.patterns) {
    const std::vector<std::uint8_t> packed = packPattern(p, song.channels);
    b.u32(kPatternHeaderSize);
    b.u8(0);  // packing type
    b.u16(static_cast<unsigned>(p.rows));
    b.u16(static_cast<unsigned>(packed.size()));
    b.append(packed);
  }
  for (std::size_t i = 0; i < song.instruments.size(); ++i)
    WriteInstrument(b, song, song.instruments[i], samples.at(i));
  return b.take();
}

std::vector<RenderedSample> RenderInstruments(const Song& song, const std::string& sourceName) {
  std::vector<RenderedSample> out;
  for (const Instrument& ins : song.instruments) {
    try {
      // Seeded by the instrument number, so noise stays the same from build to build.
      out.push_back(RenderSample(ins.recipe, 0x9E3779B9u * static_cast<std::uint32_t>(ins.number)));
    } catch (const std::runtime_error& e) {
      throw SongError(sourceName + ":" + std::to_string(ins.line) + ": instrument " +
                      std::to_string(ins.number) + ": " + e.what());
    }
  }
  return out;
}

std::vector<std::uint8_t> compileSong(std::string_view text, const std::string& sourceName,
                                      std::vector<std::string>* warnings) {
  const Song song = ParseSong(text, sourceName, warnings);
  return WriteModule(song, RenderInstruments(song, sourceName));
}

}  // namespace krantovar::tools::xmwrite
