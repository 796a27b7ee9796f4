// The module writer and the music it builds, checked through libxmp, the
// library the game plays them with.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "xmwrite/song_parser.h"
#include "xmwrite/synth.h"
#include "xmwrite/xm_writer.h"

#ifndef KV_MUSIC_DIR
#error "KV_MUSIC_DIR must name the folder holding Menu.xm, Main.xm and GameOver.xm"
#endif
#ifndef KV_TEST_DATA_DIR
#error "KV_TEST_DATA_DIR must name the folder holding Wrap.xm"
#endif

namespace {

using krantovar::tools::xmwrite::compileSong;
using krantovar::tools::xmwrite::ParseSong;
using krantovar::tools::xmwrite::SongError;

// Sample rate for every playback here; pitchHz and rms take their lags and sample counts from it,
// so 0.9 * kRate is the sample 0.9 s in.
constexpr int kRate = 44100;

// libxmp numbers notes one octave higher than the XM file and keeps key-off apart.
constexpr int kXmpNoteOffset = 12;

// Frees a libxmp context held by Context, releasing the module first only when one is loaded, so
// the same deleter serves contexts whose load failed and contexts that loaded.
struct ContextDeleter {
  void operator()(xmp_context ctx) const {
    if (xmp_get_player(ctx, XMP_PLAYER_STATE) != XMP_STATE_UNLOADED) xmp_release_module(ctx);
    xmp_free_context(ctx);
  }
};
using Context = std::unique_ptr<std::remove_pointer_t<xmp_context>, ContextDeleter>;

// Loads XM bytes into a fresh context; on a load error it returns null, and ContextDeleter frees
// the context made for the attempt as the local goes out of scope.
Context loadFromMemory(const std::vector<std::uint8_t>& bytes) {
  Context ctx(xmp_create_context());
  std::vector<std::uint8_t> copy = bytes;  // the loader takes a non-const pointer
  if (xmp_load_module_from_memory(ctx.get(), copy.data(), static_cast<long>(copy.size())) != 0)
    return nullptr;
  return ctx;
}

// As loadFromMemory, but libxmp reads the file itself; a missing or unreadable file gives null.
Context loadFromFile(const std::string& path) {
  Context ctx(xmp_create_context());
  if (xmp_load_module(ctx.get(), path.c_str()) != 0) return nullptr;
  return ctx;
}

// Reads the whole file as bytes; a path that cannot be opened gives an empty vector, which callers
// catch with a size check.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Plays the loaded module from the start until the order position comes back
// to 0 (or maxSeconds pass), keeping a mono copy of what was rendered.
struct Playback {
  double wrapSeconds = -1.0;   // -1: never wrapped
  std::vector<int> positions;  // order positions in the sequence they were reached
  // One value per rendered stereo frame, (left + right) / 65536, so full scale on both channels
  // stays within -1 to 1.
  std::vector<float> mono;
};

// Renders 512 stereo frames per call and checks the order position after each buffer, so
// wrapSeconds has a resolution of 512 / 44100, about 11.6 ms. It stops once mono holds at least
// maxSeconds * kRate samples (66150 for 1.5 s), when xmp_play_buffer reports an error, or at the
// wrap.
Playback play(xmp_context ctx, double maxSeconds) {
  Playback out;
  // The player must be started at kRate before any buffer is rendered; xmp_end_player below pairs
  // with it.
  EXPECT_EQ(xmp_start_player(ctx, kRate, 0), 0);
  // 1024 int16 values are 512 interleaved left/right frames, passed below as 2048 bytes.
  std::vector<std::int16_t> buf(2 * 512);
  // Playback starts at position 0, so a wrap counts only after some other position has been seen.
  bool leftZero = false;
  xmp_frame_info fi{};
  while (static_cast<double>(out.mono.size()) < maxSeconds * kRate) {
    if (xmp_play_buffer(ctx, buf.data(), static_cast<int>(buf.size() * sizeof(std::int16_t)), 0) !=
        0)
      break;
    for (std::size_t i = 0; i < buf.size(); i += 2)
      out.mono.push_back((buf[i] + buf[i + 1]) / 65536.0f);
    xmp_get_frame_info(ctx, &fi);
    // Only changes are recorded, so an order that lasts many buffers appears once: a song playing
    // orders 0, 1, 2 and wrapping gives {0, 1, 2, 0}.
    if (out.positions.empty() || out.positions.back() != fi.pos) out.positions.push_back(fi.pos);
    if (fi.pos != 0) leftZero = true;
    if (leftZero && fi.pos == 0) {
      EXPECT_EQ(fi.loop_count, 1) << "the wrap back to order 0 should count as the first loop";
      out.wrapSeconds = static_cast<double>(out.mono.size()) / kRate;
      break;
    }
  }
  xmp_end_player(ctx);
  return out;
}

// Parameter names for test ids: letters and digits only.
std::string testName(const std::string& label) {
  std::string out;
  // Each byte that is not a letter or digit becomes '_': "saw loop, detuned, half rate" gives
  // "saw_loop__detuned__half_rate".
  for (char ch : label) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return out;
}

// Root mean square of x over [from, from + count), cut at the end of x; a range starting at or
// past the end gives 0 instead of dividing by zero.
double rms(const std::vector<float>& x, std::size_t from, std::size_t count) {
  double sum = 0.0;
  const std::size_t end = std::min(x.size(), from + count);
  for (std::size_t i = from; i < end; ++i) sum += static_cast<double>(x[i]) * x[i];
  return end > from ? std::sqrt(sum / static_cast<double>(end - from)) : 0.0;
}

// Fundamental by normalized autocorrelation: the shortest lag that comes
// close to the best match, refined between neighbouring lags.
double pitchHz(const std::vector<float>& x, std::size_t from, std::size_t window) {
  // Lags run from 22 to 882 samples, pitches from 2000 Hz down to 50 Hz; r gets one extra slot so
  // the peak search can read lag + 1 for the last lag.
  const int minLag = kRate / 2000;
  const int maxLag = kRate / 50;
  std::vector<double> r(static_cast<std::size_t>(maxLag + 2), 0.0);
  double best = 0.0;
  for (int lag = minLag; lag <= maxLag + 1; ++lag) {
    double xy = 0.0, xx = 0.0, yy = 0.0;
    // Reads up to x[from + window + maxLag + 1], so the caller needs that many samples:
    // NoteTuningTest's 11025 + 4096 + 883 = 16004 lies well inside 1.5 s of audio.
    for (std::size_t i = from; i < from + window; ++i) {
      const double a = x[i];
      const double b = x[i + static_cast<std::size_t>(lag)];
      xy += a * b;
      xx += a * a;
      yy += b * b;
    }
    // Dividing by both energies makes r independent of loudness, 1 for a perfect repeat; the 1e-12
    // keeps silence from dividing by zero.
    r[static_cast<std::size_t>(lag)] = xy / std::sqrt(xx * yy + 1e-12);
    best = std::max(best, r[static_cast<std::size_t>(lag)]);
  }
  for (int lag = minLag + 1; lag <= maxLag; ++lag) {
    const double a = r[static_cast<std::size_t>(lag - 1)];
    const double b = r[static_cast<std::size_t>(lag)];
    const double c = r[static_cast<std::size_t>(lag + 1)];
    // A periodic signal matches as well at twice its period; taking the first local peak within 90
    // % of the best picks the fundamental over such multiples.
    if (b >= 0.9 * best && b >= a && b >= c) {
      // Parabolic fit through the three neighbouring values: a 440 Hz tone repeats every 100.23
      // samples, so the peak lands on lag 100 with a shift near 0.23, giving 44100 / 100.23, about
      // 440.
      const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
      return kRate / (lag + shift);
    }
  }
  // No lag met the test.
  return 0.0;
}

// ---------------------------------------------------------------------------
// Writer: what it writes is what libxmp reads.

const char* const kTwoPatternSong = R"(
title "Readback"
speed 5
bpm 140
channels 4

instrument 1 "Lead"
  wave square
  envelope 10 40 32 60
  volume 50
  pan 64
  vibrato 4 20 10
end

instrument 2 "Hit"
  wave noise
  length 30
  bits 8
end

pattern first 4
 0 | C-4 01 v32 A04 | C-0 02 | ---    | B-7 02 F20
 1 | off            | ---    | 01     |
 2 | ---            | 40F    | v64    | C#4 01 v00 037
 3 | Db5 02         | ---    | ---    | ---
end

pattern second 2
 0 | E-4 01 | --- | --- | ---
 1 | ---    | --- | --- | D00
end

order second first second
)";

// Reads the header bytes directly, little-endian: bytes 0x04, 0x01 at 58 give u16(58) = 0x0104.
TEST(XmWriterTest, HeaderFieldsAreWhereFastTrackerPutsThem) {
  const std::vector<std::uint8_t> xm = compileSong(kTwoPatternSong, "readback");
  ASSERT_GT(xm.size(), 336u);
  auto u16 = [&](std::size_t at) { return xm[at] | (xm[at + 1] << 8); };
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16));
  };
  // Offsets follow the XM layout: the 17-byte id, a 20-byte name, 0x1A at 37, a tracker name, then
  // the version at 58 and the header size at 60.
  EXPECT_EQ(std::string(xm.begin(), xm.begin() + 17), "Extended Module: ");
  EXPECT_EQ(std::string(xm.begin() + 17, xm.begin() + 25), "Readback");
  EXPECT_EQ(xm[37], 0x1A);
  EXPECT_EQ(u16(58), 0x0104);
  // The header size counts from offset 60, so the first pattern header starts at 60 + 276 = 336,
  // read at the end.
  EXPECT_EQ(u32(60), 276u);
  EXPECT_EQ(u16(64), 3);  // orders
  EXPECT_EQ(u16(66), 0);  // restart position
  EXPECT_EQ(u16(68), 4);  // channels
  EXPECT_EQ(u16(70), 2);  // patterns
  EXPECT_EQ(u16(72), 2);  // instruments
  EXPECT_EQ(u16(74), 1);  // linear frequencies
  // Default speed and BPM, from the source's speed 5 and bpm 140.
  EXPECT_EQ(u16(76), 5);
  EXPECT_EQ(u16(78), 140);
  // The order table starts at 80; patterns are numbered as defined, first 0 and second 1, so
  // "order second first second" is 1, 0, 1.
  EXPECT_EQ(xm[80], 1);
  EXPECT_EQ(xm[81], 0);
  EXPECT_EQ(xm[82], 1);
  EXPECT_EQ(u32(336), 9u);  // first pattern header length
}

TEST(XmWriterTest, LibxmpReadsBackSongPatternsAndInstruments) {
  Context ctx = loadFromMemory(compileSong(kTwoPatternSong, "readback"));
  ASSERT_TRUE(ctx);
  xmp_module_info mi{};
  xmp_get_module_info(ctx.get(), &mi);
  const xmp_module& m = *mi.mod;
  EXPECT_STREQ(m.name, "Readback");
  EXPECT_EQ(m.len, 3);
  EXPECT_EQ(m.rst, 0);
  EXPECT_EQ(m.chn, 4);
  EXPECT_EQ(m.ins, 2);
  EXPECT_EQ(m.spd, 5);
  EXPECT_EQ(m.bpm, 140);
  EXPECT_EQ(m.xxo[0], 1);
  EXPECT_EQ(m.xxo[1], 0);
  EXPECT_EQ(m.xxo[2], 1);
  ASSERT_GE(m.pat, 2);
  ASSERT_EQ(m.xxp[0]->rows, 4);
  ASSERT_EQ(m.xxp[1]->rows, 2);

  // Finds a cell through libxmp's track table: each pattern lists a track index per channel, and
  // that track holds the event for each row.
  auto event = [&](int pattern, int row, int channel) -> const xmp_event& {
    return m.xxt[m.xxp[pattern]->index[channel]]->event[row];
  };
  struct Expected {
    int pattern, row, channel, note, ins, vol, fxt, fxp;
  };
  // Notes are XM numbers, C-0 as 1, plus libxmp's offset, so C-4 is 49 and B-7 96; the volume
  // column reads one above the written volume so 0 can mean none, v32 as 33 and v00 as 1.
  const Expected cases[] = {
      {0, 0, 0, 49 + kXmpNoteOffset, 1, 33, 0x0A, 0x04},  // C-4 01 v32 A04
      {0, 1, 0, XMP_KEY_OFF, 0, 0, 0, 0},                 // off
      {0, 3, 0, 62 + kXmpNoteOffset, 2, 0, 0, 0},         // Db5 = C#5
      {0, 0, 1, 1 + kXmpNoteOffset, 2, 0, 0, 0},          // lowest note
      {0, 2, 1, 0, 0, 0, 0x04, 0x0F},                     // effect only
      {0, 1, 2, 0, 1, 0, 0, 0},                           // instrument only
      {0, 2, 2, 0, 0, 65, 0, 0},                          // v64
      {0, 0, 3, 96 + kXmpNoteOffset, 2, 0, 0x0F, 0x20},   // highest note, tempo
      {0, 2, 3, 50 + kXmpNoteOffset, 1, 1, 0x00, 0x37},   // every field set, v00, arpeggio
      {0, 3, 3, 0, 0, 0, 0, 0},                           // empty
      {1, 0, 0, 53 + kXmpNoteOffset, 1, 0, 0, 0},
      {1, 1, 3, 0, 0, 0, 0x0D, 0x00},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE("pattern " + std::to_string(e.pattern) + " row " + std::to_string(e.row) +
                 " channel " + std::to_string(e.channel));
    const xmp_event& ev = event(e.pattern, e.row, e.channel);
    EXPECT_EQ(ev.note, e.note);
    EXPECT_EQ(ev.ins, e.ins);
    EXPECT_EQ(ev.vol, e.vol);
    EXPECT_EQ(ev.fxt, e.fxt);
    EXPECT_EQ(ev.fxp, e.fxp);
  }

  const xmp_instrument& lead = m.xxi[0];
  EXPECT_STREQ(lead.name, "Lead");
  EXPECT_EQ(lead.sub[0].vol, 50);
  EXPECT_EQ(lead.sub[0].pan, 64);
  EXPECT_EQ(lead.sub[0].xpo, 24);     // rendered at four times the C-4 rate
  EXPECT_EQ(lead.sub[0].vde, 4 * 4);  // libxmp keeps the depth in finer steps
  EXPECT_EQ(lead.sub[0].vra, 20);
  EXPECT_EQ(lead.sub[0].vsw, 10);
  EXPECT_EQ(lead.aei.flg & (XMP_ENVELOPE_ON | XMP_ENVELOPE_SUS),
            XMP_ENVELOPE_ON | XMP_ENVELOPE_SUS);
  // libxmp keeps each point as a (tick, value) pair, so the values sit at the odd indices checked
  // below.
  ASSERT_EQ(lead.aei.npt, 4);
  EXPECT_EQ(lead.aei.data[1], 0);   // starts silent...
  EXPECT_EQ(lead.aei.data[3], 64);  // ...rises to full...
  EXPECT_EQ(lead.aei.data[5], 32);  // ...holds the sustain level...
  EXPECT_EQ(lead.aei.sus, 2);
  EXPECT_EQ(lead.aei.data[7], 0);                    // ...and ends silent after key-off
  EXPECT_EQ(m.xxi[1].aei.flg & XMP_ENVELOPE_ON, 0);  // one-shots play as rendered
}

// Renders and writes in separate steps so the samples libxmp decodes can be compared with the
// frames the writer stored as deltas.
TEST(XmWriterTest, SampleDataSurvivesDeltaEncoding) {
  const krantovar::tools::xmwrite::Song song = ParseSong(kTwoPatternSong, "readback");
  const std::vector<krantovar::tools::xmwrite::RenderedSample> rendered =
      krantovar::tools::xmwrite::RenderInstruments(song, "readback");
  Context ctx = loadFromMemory(krantovar::tools::xmwrite::WriteModule(song, rendered));
  ASSERT_TRUE(ctx);
  xmp_module_info mi{};
  xmp_get_module_info(ctx.get(), &mi);
  // One sample per instrument here, in instrument order, so xxs[0] is Lead and xxs[1] is Hit.
  ASSERT_EQ(mi.mod->smp, 2);

  // Looped 16-bit tone.
  const xmp_sample& tone = mi.mod->xxs[0];
  const krantovar::tools::xmwrite::RenderedSample& r0 = rendered[0];
  ASSERT_EQ(tone.len, static_cast<int>(r0.frames.size()));
  EXPECT_EQ(tone.flg & (XMP_SAMPLE_16BIT | XMP_SAMPLE_LOOP | XMP_SAMPLE_LOOP_BIDIR),
            XMP_SAMPLE_16BIT | XMP_SAMPLE_LOOP);
  EXPECT_EQ(tone.lps, 0);
  // The loop runs from the first frame for loopLength frames.
  EXPECT_EQ(tone.lpe, static_cast<int>(r0.loopLength));
  const auto* data16 = reinterpret_cast<const std::int16_t*>(tone.data);
  EXPECT_TRUE(std::equal(r0.frames.begin(), r0.frames.end(), data16));

  // 8-bit one-shot noise.
  const xmp_sample& hit = mi.mod->xxs[1];
  const krantovar::tools::xmwrite::RenderedSample& r1 = rendered[1];
  ASSERT_EQ(hit.len, static_cast<int>(r1.frames.size()));
  EXPECT_EQ(hit.flg & (XMP_SAMPLE_16BIT | XMP_SAMPLE_LOOP), 0);
  const auto* data8 = reinterpret_cast<const std::int8_t*>(hit.data);
  for (std::size_t i = 0; i < r1.frames.size(); ++i) {
    // An 8-bit instrument keeps only the high byte of each rendered 16-bit frame: 0x1234 is stored
    // as 0x12.
    ASSERT_EQ(data8[i], static_cast<std::int8_t>(r1.frames[i] >> 8)) << "frame " << i;
  }
}

// Two compilations of one source must match byte for byte, noise instrument included.
TEST(XmWriterTest, SameSourceGivesSameBytes) {
  EXPECT_EQ(compileSong(kTwoPatternSong, "a"), compileSong(kTwoPatternSong, "a"));
}

// One note held for a second, then released.
std::string singleNoteSong(const std::string& recipe, const std::string& note) {
  // At speed 6 and bpm 125 a row lasts 6 × 2.5 / 125 = 0.12 s, so the 16 rows last 1.92 s with the
  // note at 0 s and the key-off on row 9 at 1.08 s; the second channel stays empty.
  std::string s =
      "title \"tune\"\nspeed 6\nbpm 125\nchannels 2\ninstrument 1 \"x\"\n" + recipe + "\nend\n";
  s += "pattern p 16\n 0 | " + note + " 01\n";
  for (int row = 1; row < 16; ++row)
    s += " " + std::to_string(row) + (row == 9 ? " | off\n" : " |\n");
  s += "end\norder p\n";
  return s;
}

// label names the case in test ids and output, recipe goes inside the instrument block, hz is the
// expected fundamental.
struct TuneCase {
  const char* label;
  const char* recipe;
  const char* note;
  double hz;
};

// Lets gtest print a case by its label instead of its bytes.
void PrintTo(const TuneCase& c, std::ostream* os) { *os << c.label; }

class NoteTuningTest : public ::testing::TestWithParam<TuneCase> {};

TEST_P(NoteTuningTest, PlaysAtTheWrittenPitch) {
  const TuneCase& c = GetParam();
  Context ctx = loadFromMemory(compileSong(singleNoteSong(c.recipe, c.note), "tune"));
  ASSERT_TRUE(ctx);
  const Playback p = play(ctx.get(), 1.5);
  // Measures from 0.25 s in, past the attack, over 4096 samples (about 93 ms), several periods
  // even at 110 Hz.
  const double measured = pitchHz(p.mono, kRate / 4, 4096);
  EXPECT_NEAR(measured, c.hz, c.hz * 0.002)
      << c.label;  // a tenth of a semitone is 0.6 %  // well under a tenth of a semitone
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, NoteTuningTest,
    ::testing::Values(
        TuneCase{"sine loop", "wave sine\nenvelope 0 0 64 20", "A-4", 440.0},
        TuneCase{"saw loop, detuned, half rate", "wave saw\npartials 6\ndetune 8\nrate 16726",
                 "A-3", 220.0},
        TuneCase{"8-bit square loop", "wave square\nbits 8", "E-5", 659.255},
        TuneCase{"odd render rate", "wave triangle\nrate 22050", "C-4", 261.626},
        TuneCase{"one-shot pluck", "wave sine\nharmonics 1 0.3\nlength 900\ndecay 400\ndamping 1",
                 "A-4", 440.0},
        TuneCase{"one-shot at a set tone", "wave sine\ntone 110\nlength 900", "C-4", 110.0}),
    [](const ::testing::TestParamInfo<TuneCase>& param) { return testName(param.param.label); });

TEST(XmWriterTest, KeyOffReleasesASustainedNote) {
  // Held at full level until the key-off on row 9 (1.08 s), silent once the
  // 100 ms release has run.
  Context ctx = loadFromMemory(
      compileSong(singleNoteSong("wave saw\nenvelope 0 0 64 100", "A-4"), "release"));
  ASSERT_TRUE(ctx);
  const Playback p = play(ctx.get(), 1.6);
  // 0.9 to 1.0 s lies before the key-off at 1.08 s; 1.35 to 1.45 s begins 270 ms after it, past
  // the release.
  const double held = rms(p.mono, static_cast<std::size_t>(0.9 * kRate), kRate / 10);
  const double after = rms(p.mono, static_cast<std::size_t>(1.35 * kRate), kRate / 10);
  EXPECT_GT(held, 0.05);
  // A thousandth of the held level is 60 dB down.
  EXPECT_LT(after, held * 0.001);
}

// ---------------------------------------------------------------------------
// Parser: mistakes in a source stop the build with the line that has them.

struct BadSource {
  const char* label;
  const char* body;     // follows the standard head below
  const char* message;  // part of the expected message
  int line;             // line of the mistake, counted in the whole source
};

constexpr const char* kHead =
    "title \"bad\"\n"                          // 1
    "channels 2\n"                             // 2
    "instrument 1 \"x\"\n  wave sine\nend\n";  // 3-5

void PrintTo(const BadSource& c, std::ostream* os) { *os << c.label; }

class SongParserErrorTest : public ::testing::TestWithParam<BadSource> {};

TEST_P(SongParserErrorTest, NamesTheLine) {
  const BadSource& c = GetParam();
  const std::string text = std::string(kHead) + c.body;
  try {
    compileSong(text, "bad.song");
    FAIL() << c.label << ": no error";
  } catch (const SongError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("bad.song:" + std::to_string(c.line) + ":"), std::string::npos) << what;
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, SongParserErrorTest,
    ::testing::Values(
        BadSource{"bad note", "pattern p 1\n 0 | H-4 01\nend\norder p\n", "cannot read 'H-4'", 7},
        BadSource{"note too high", "pattern p 1\n 0 | C-8 01\nend\norder p\n", "cannot read 'C-8'",
                  7},
        BadSource{"undefined instrument", "pattern p 1\n 0 | C-4 02\nend\norder p\n",
                  "instrument 02 is not defined", 7},
        BadSource{"volume above 64", "pattern p 1\n 0 | C-4 01 v65\nend\norder p\n", "above v64",
                  7},
        BadSource{"row skipped", "pattern p 2\n 0 | C-4 01\n 2 | ---\nend\norder p\n",
                  "row number 2 where row 1", 8},
        BadSource{"rows missing", "pattern p 3\n 0 | C-4 01\n 1 | ---\nend\norder p\n",
                  "has 2 rows, 3 declared", 9},
        BadSource{"too many cells", "pattern p 1\n 0 | C-4 01 | --- | ---\nend\norder p\n",
                  "3 cells", 7},
        BadSource{"position jump", "pattern p 1\n 0 | C-4 01 B00\nend\norder p\n", "position jumps",
                  7},
        BadSource{"stop", "pattern p 1\n 0 | F00\nend\norder p\n", "F00", 7},
        BadSource{"unknown effect", "pattern p 1\n 0 | C-4 01 Z01\nend\norder p\n",
                  "not an XM effect", 7},
        BadSource{"two notes", "pattern p 1\n 0 | C-4 D-4\nend\norder p\n", "two notes", 7},
        BadSource{"unknown pattern in order", "pattern p 1\n 0 | C-4 01\nend\norder p q\n",
                  "pattern 'q'", 9},
        BadSource{"no order", "pattern p 1\n 0 | C-4 01\nend\n", "no 'order'", 9},
        BadSource{"pattern without end", "pattern p 1\n 0 | C-4 01\n", "has no 'end'", 6},
        BadSource{"instrument out of sequence", "instrument 3 \"y\"\nend\n", "expected 2", 6},
        BadSource{"loop with decay", "instrument 2 \"y\"\n  decay 100\nend\n", "needs 'length'", 8},
        BadSource{"ratios without harmonics",
                  "instrument 2 \"y\"\n  length 100\n  ratios 1 2\nend\n", "one value for each", 9},
        BadSource{"unknown wave", "instrument 2 \"y\"\n  wave organ\nend\n", "unknown wave", 7},
        BadSource{"setting twice", "instrument 2 \"y\"\n  volume 10\n  volume 20\nend\n",
                  "given twice", 8},
        BadSource{"number out of range", "instrument 2 \"y\"\n  pan 300\nend\n", "out of range", 7},
        BadSource{"odd channels", "channels 3\n", "even", 6},
        BadSource{"unknown keyword", "tempo 120\n", "unknown keyword 'tempo'", 6}),
    [](const ::testing::TestParamInfo<BadSource>& param) { return testName(param.param.label); });

// The # in C#4 stays a sharp and gives note 50 (C-4 is 49), while the trailing # comments out the
// rest of the row, its last | included, so the cell read by the second call is empty.
TEST(SongParserTest, CommentsAndSharpsLiveTogether) {
  const krantovar::tools::xmwrite::Song song = ParseSong(std::string(kHead) +
                                                             "# a comment line\n"
                                                             "pattern p 1   # a trailing comment\n"
                                                             " 0 | C#4 01 # sharp, then comment |\n"
                                                             "end\norder p\n",
                                                         "ok.song");
  ASSERT_EQ(song.patterns.size(), 1u);
  EXPECT_EQ(song.patterns[0].at(0, 0, 2).note, 50);
  EXPECT_EQ(song.patterns[0].at(0, 1, 2).note, 0);
}

// ---------------------------------------------------------------------------
// The game's modules, as built.

struct BuiltModule {
  // file is taken relative to KV_MUSIC_DIR; the wrap must come between minSeconds and maxSeconds.
  const char* file;
  double minSeconds, maxSeconds;
};

void PrintTo(const BuiltModule& c, std::ostream* os) { *os << c.file; }

class BuiltModuleTest : public ::testing::TestWithParam<BuiltModule> {};

TEST_P(BuiltModuleTest, PlaysOneToTwoMinutesThenWrapsToOrderZero) {
  const BuiltModule& c = GetParam();
  const std::string path = std::string(KV_MUSIC_DIR) + "/" + c.file;
  const std::vector<std::uint8_t> bytes = readFile(path);
  ASSERT_GT(bytes.size(), 80u) << path;
  // Bytes 66-67 of an XM header hold the restart position, checked in the raw file as well as
  // through libxmp below.
  EXPECT_EQ(bytes[66] | (bytes[67] << 8), 0) << "restart position";

  Context ctx = loadFromFile(path);
  ASSERT_TRUE(ctx) << path;
  xmp_module_info mi{};
  xmp_get_module_info(ctx.get(), &mi);
  EXPECT_GE(mi.mod->len, 4);
  EXPECT_EQ(mi.mod->rst, 0);
  EXPECT_GE(mi.mod->ins, 4);

  // 150 s is past every maxSeconds, so a module that never wraps is stopped there and caught by
  // the assertion below.
  const Playback p = play(ctx.get(), 150.0);
  ASSERT_GT(p.wrapSeconds, 0.0) << "never came back to order 0";
  EXPECT_GE(p.wrapSeconds, c.minSeconds);
  EXPECT_LE(p.wrapSeconds, c.maxSeconds);
  // Every order is visited once, in sequence, before the wrap.
  std::vector<int> expected(static_cast<std::size_t>(mi.mod->len));
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  expected.push_back(0);
  // As play records changes only, a jump, a repeated order or a skipped one gives a different
  // list: a three-order song must give {0, 1, 2, 0}.
  EXPECT_EQ(p.positions, expected);

  // Audible all the way through and never clipped.
  float peak = 0.0f;
  for (float v : p.mono) peak = std::max(peak, std::abs(v));
  EXPECT_LT(peak, 0.99f);
  EXPECT_GT(peak, 0.1f);
  const std::size_t second = kRate;
  // Whole seconds only, so a last partial second goes unchecked; an rms of 0.01 is 40 dB below
  // full scale.
  for (std::size_t at = 0; at + second <= p.mono.size(); at += second) {
    EXPECT_GT(rms(p.mono, at, second), 0.01) << "quiet second at " << at / second << " s";
  }
}

// Menu and Main must wrap within 60 to 120 s, GameOver from 45 s.
INSTANTIATE_TEST_SUITE_P(Music, BuiltModuleTest,
                         ::testing::Values(BuiltModule{"Menu.xm", 60.0, 120.0},
                                           BuiltModule{"Main.xm", 60.0, 120.0},
                                           BuiltModule{"GameOver.xm", 45.0, 120.0}),
                         [](const ::testing::TestParamInfo<BuiltModule>& param) {
                           // Test names drop the extension: "Menu.xm" becomes Menu.
                           std::string name = param.param.file;
                           return name.substr(0, name.find('.'));
                         });

// Wrap.xm plays for up to 10 s; its three orders must each play once and return to order 0 between
// 2 and 4 s.
TEST(WrapModuleTest, WrapsBackToOrderZeroWithinSeconds) {
  Context ctx = loadFromFile(std::string(KV_TEST_DATA_DIR) + "/Wrap.xm");
  ASSERT_TRUE(ctx);
  const Playback p = play(ctx.get(), 10.0);
  EXPECT_GT(p.wrapSeconds, 2.0);
  EXPECT_LT(p.wrapSeconds, 4.0);
  EXPECT_EQ(p.positions, (std::vector<int>{0, 1, 2, 0}));
}

}  // namespace
