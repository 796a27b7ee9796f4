// The wave collection file: what the synthesizer's writer writes the game reads back, and a
// collection that is cut short or damaged is refused with an error naming it, the one in use
// staying in use.
#include "platform/wave_format.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_harness.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/trace.h"

using platform::WaveRecord;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BuiltSoundCollection() {
  const std::string text = kvtest::ReadFile(kvtest::BuildDir() + "/Data/Sound.dxw");
  return Bytes(text.begin(), text.end());
}

void WriteFile(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(WaveCollection, TheBuiltCollectionReadsAndWritesBackToTheSameBytes) {
  const Bytes file = BuiltSoundCollection();
  const std::vector<WaveRecord> waves = platform::ParseWaveCollection(file, "Sound.dxw");
  ASSERT_EQ(waves.size(), 19u);
  EXPECT_EQ(waves.front().name, "after_pause");  // the synthesizer packs them by name
  for (const WaveRecord& w : waves)
    EXPECT_EQ(std::string(w.wav.begin(), w.wav.begin() + 4), "RIFF") << w.name;
  EXPECT_EQ(platform::EncodeWaveCollection(waves), file);
}

TEST(WaveCollection, ACollectionCutShortAnywhereIsRefused) {
  const Bytes wav = {'R', 'I', 'F', 'F', 1, 2, 3};
  const Bytes file = platform::EncodeWaveCollection({{"a", wav}, {"bb", wav}});
  for (size_t size = 0; size < file.size(); ++size) {
    const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(size));
    try {
      platform::ParseWaveCollection(cut, "cut.dxw");
      ADD_FAILURE() << "a collection of " << size << " bytes was taken";
    } catch (const platform::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("\"cut.dxw\" is damaged"), std::string::npos)
          << e.what();
    }
  }
  Bytes other = file;
  other[3] = '2';
  EXPECT_THROW(platform::ParseWaveCollection(other, "other.dxw"), platform::DataError);
}

TEST(WaveCollection, NamesThatCannotBeStoredAreRefused) {
  const Bytes wav = {'R', 'I', 'F', 'F'};
  EXPECT_THROW(platform::EncodeWaveCollection({{"", wav}}), std::invalid_argument);
  EXPECT_THROW(platform::EncodeWaveCollection({{std::string(70000, 'x'), wav}}),
               std::invalid_argument);
  EXPECT_NO_THROW(platform::EncodeWaveCollection({{std::string(65535, 'x'), wav}}));
}

// The game's wave list, headless: a damaged collection, or one holding something that is no
// wave, leaves the collection in use in use.
TEST(WaveCollection, TheGameKeepsItsWavesWhenTheNextCollectionIsDamaged) {
  kvtest::TempWorkDir work;
  platform::VirtualClock clock;
  platform::Trace trace;
  platform::AudioDevice device{true};
  platform::SoundEffects waves{device, clock, trace};
  waves.LoadFromFile(kvtest::BuildDir() + "/Data/Sound.dxw");
  const Bytes file = BuiltSoundCollection();
  WriteFile("cut.dxw", Bytes(file.begin(), file.end() - 1));
  WriteFile("noise.dxw", platform::EncodeWaveCollection({{"boom", Bytes(64, 7)}}));
  for (const char* damaged : {"cut.dxw", "noise.dxw"}) {
    try {
      waves.LoadFromFile(damaged);
      ADD_FAILURE() << damaged << " was taken";
    } catch (const platform::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(damaged), std::string::npos) << e.what();
    }
    EXPECT_EQ(waves.Count(), 19u) << damaged;
    EXPECT_GT(waves.DurationMs("boom"), 0u) << damaged;
  }
}

// A RIFF WAVE file of `dataBytes` bytes of mono samples of the format `tag` (1: 8-bit PCM).
Bytes Wave(uint16_t tag, uint32_t dataBytes) {
  Bytes b;
  const auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  const auto tagged = [&](const char* name) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(name[i]));
  };
  tagged("RIFF");
  put(4 + 8 + 16 + 8 + dataBytes, 4);
  tagged("WAVE");
  tagged("fmt ");
  put(16, 4);
  put(tag, 2);
  put(1, 2);      // channels
  put(22050, 4);  // samples a second
  put(22050, 4);  // bytes a second
  put(1, 2);      // bytes a sample
  put(8, 2);      // bits a sample
  tagged("data");
  put(dataBytes, 4);
  b.insert(b.end(), dataBytes, 128);
  return b;
}

// With a device (SDL's dummy driver): a wave in a sound collection the device does not take
// (here MPEG samples) stays silent, and the game goes on with the others.
TEST(WaveCollection, AWaveTheDeviceDoesNotTakeStaysSilent) {
  kvtest::TempWorkDir work;
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::VirtualClock clock;
  platform::Trace trace;
  platform::AudioDevice device{false};
  device.Start();
  if (!device.Open()) GTEST_SKIP() << "no dummy sound device";
  platform::SoundEffects waves{device, clock, trace};
  WriteFile("mixed.dxw",
            platform::EncodeWaveCollection({{"mpeg", Wave(0x55, 2205)}, {"pcm", Wave(1, 2205)}}));
  ASSERT_NO_THROW(waves.LoadFromFile("mixed.dxw"));
  EXPECT_EQ(waves.Count(), 2u);
  EXPECT_EQ(waves.DurationMs("mpeg"), 100u);
  EXPECT_NO_THROW(waves.Play("mpeg"));
  EXPECT_EQ(waves.Sounding("mpeg"), 0);
  waves.Play("pcm");
  EXPECT_EQ(waves.Sounding("pcm"), 1);
}

}  // namespace
