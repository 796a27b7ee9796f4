// The wave collection file: what the synthesizer's writer writes the game reads back, and a
// collection that is cut short or damaged is refused with an error naming it, the one in use
// staying in use.
#include "platform/wave_format.h"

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
  platform::DXWaveList waves{device, clock, trace};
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

}  // namespace
