/*
 * Tests the game's sound on a virtual clock with no audio device, from single waves up to the
 * game's music. WaveListTest loads the built wave collection and checks names, lengths, how many
 * copies may sound at once and how stopping works. The ModulePlayer tests follow one small module
 * that wraps quickly, and compare its position with libxmp rendering the same module at the same
 * rate. MusicTest copies that module under each song name and starts the game, so the PlayMusic
 * and wrap tests see the game's song handle, its last order and the "music play" lines in its
 * trace.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "game_harness.h"
#include "platform/error.h"

using namespace krantovar;

namespace {

// The one module every music test uses; MusicTest copies it under each song name, so every group
// plays the same song.
std::string TestModule() { return kvtest::BuildDir() + "/test-data/Wrap.xm"; }

// Waves on a virtual clock without a device: the bounds and loops as the game sees them.
class WaveListTest : public ::testing::Test {
 protected:
  platform::VirtualClock clock;
  platform::Trace trace;
  platform::AudioDevice device{true};
  // Declared after the device, clock and trace because members are built in declaration order, and
  // the effects are built from those three.
  platform::SoundEffects waves{device, clock, trace};
  void SetUp() override {
    // Each engine sound is capped at one copy at a time, which the per-frame engine test relies
    // on.
    for (const char* engine : krantovar::kEngineSounds) waves.SetMaxCopies(engine, 1);
    waves.LoadFromFile(kvtest::BuildDir() + "/Data/Sound.dxw");
  }
};

TEST_F(WaveListTest, CollectionHoldsEveryWaveTheGameNames) {
  for (const char* name : {"pause", "after_pause", "button_up", "button_down", "applaus", "back1",
                           "forward1", "forward2", "viva", "ruchnik", "ruchnik2", "luja", "boom",
                           "boom_stena", "meteorCreate", "shoot", "bell", "live", "beep"}) {
    EXPECT_TRUE(waves.Has(name)) << name;
    EXPECT_GT(waves.DurationMs(name), 0u) << name;
  }
  for (const char* engine : krantovar::kEngineSounds) {
    // Engine pieces must last between 200 and 500 ms.
    EXPECT_GE(waves.DurationMs(engine), 200u) << engine;
    EXPECT_LE(waves.DurationMs(engine), 500u) << engine;
  }
}

// Boom has no cap set here, so the fourth copy is its limit: six plays leave four sounding. Once
// the clock has moved by the wave's length, every copy has ended, and a new play sounds again.
TEST_F(WaveListTest, OverlappingCopiesAreBoundedAndEndWithTheirLength) {
  for (int i = 0; i < 6; ++i) waves.Play("boom");
  EXPECT_EQ(waves.Sounding("boom"), 4);
  clock.Advance(waves.DurationMs("boom"));
  EXPECT_EQ(waves.Sounding("boom"), 0);
  waves.Play("boom");
  EXPECT_EQ(waves.Sounding("boom"), 1);
}

// Asked for on every 15 ms tick for 100 ticks, forward1 stays at its one copy. After the requests
// stop, four updates 15 ms apart, 60 ms in all, must silence it. That is less than the 200 ms
// minimum length checked above, so the stop comes from the missing requests, not from the wave
// running out.
TEST_F(WaveListTest, EnginePieceRequestedEveryFrameSoundsOnceAndStopsWithTheRequests) {
  for (int tick = 0; tick < 100; ++tick) {
    waves.Play("forward1");
    waves.Update();
    EXPECT_EQ(waves.Sounding("forward1"), 1) << tick;
    clock.Advance(15);
  }
  for (int tick = 0; tick < 4; ++tick) {
    waves.Update();
    clock.Advance(15);
  }
  EXPECT_EQ(waves.Sounding("forward1"), 0);
}

TEST_F(WaveListTest, StopAllSilencesEverythingAndUnknownNamesAreDataErrors) {
  waves.Play("bell");
  waves.Play("back1");
  waves.StopAll();
  EXPECT_EQ(waves.Sounding("bell"), 0);
  EXPECT_EQ(waves.Sounding("back1"), 0);
  EXPECT_THROW(waves.Play("horn"), platform::DataError);
  EXPECT_THROW(waves.LoadFromFile("/nonexistent/Sound.dxw"), platform::DataError);
}

TEST(ModulePlayer, ReportsTheOrderPositionAndSeesTheWrap) {
  platform::VirtualClock clock;
  platform::Trace trace;
  platform::AudioDevice device(true);
  platform::ModulePlayer player(device, clock, trace);
  // A file that cannot be loaded gives handle 0.
  EXPECT_EQ(player.SongLoadFromFile("/nonexistent.xm"), 0);
  const int32_t h = player.SongLoadFromFile(TestModule());
  ASSERT_NE(h, 0);
  player.SongPlay(h);
  EXPECT_EQ(player.SongGetOrder(h), 0);
  int maxOrder = 0;
  bool wrapped = false;
  // Steps of 15 ms for up to a minute. The wrap is the first reading of order 0 after a higher
  // order was seen, and by then one loop has been counted.
  for (int ms = 0; ms < 60000 && !wrapped; ms += 15) {
    clock.Advance(15);
    const int order = player.SongGetOrder(h);
    if (order == 0 && maxOrder > 0) wrapped = true;
    maxOrder = std::max(maxOrder, order);
  }
  EXPECT_GE(maxOrder, 1);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(player.LoopCount(h), 1);
  player.SongFree(h);
  // A freed handle reads as order 0.
  EXPECT_EQ(player.SongGetOrder(h), 0);
}

// A song parsed once is kept (ahead by KeepSong, or after it was freed): played again it
// starts from its beginning and goes through its orders at the same times as the first time.
TEST(ModulePlayer, AKeptSongPlaysAgainFromItsStartAsAFreshlyReadOne) {
  platform::VirtualClock clock;
  platform::Trace trace;
  platform::AudioDevice device(true);
  platform::ModulePlayer player(device, clock, trace);
  // Loads, plays and samples the order every 15 ms for 3 s (200 readings), then frees. Each call
  // must see the same sequence.
  auto orders = [&] {
    const int32_t h = player.SongLoadFromFile(TestModule());
    EXPECT_NE(h, 0);
    player.SongPlay(h);
    std::vector<int> seen;
    for (int ms = 0; ms < 3000; ms += 15) {
      clock.Advance(15);
      seen.push_back(player.SongGetOrder(h));
    }
    player.SongFree(h);
    return seen;
  };
  const std::vector<int> fresh = orders();
  // It went on past its first order.
  ASSERT_TRUE(std::any_of(fresh.begin(), fresh.end(), [](int order) { return order != 0; }));
  EXPECT_EQ(orders(), fresh);  // kept after its free
  player.KeepSong(TestModule());
  EXPECT_EQ(orders(), fresh);
  // A missing file given to KeepSong raises nothing, and loading it afterwards still fails with 0.
  player.KeepSong("/nonexistent.xm");  // nothing to keep, silently
  EXPECT_EQ(player.SongLoadFromFile("/nonexistent.xm"), 0);
}

// Without a device the song is followed in silence: at every moment its position must be
// the one the song heard at the same rate has reached.
TEST(ModulePlayer, ASilentSongKeepsTheHeardSongsTime) {
  platform::VirtualClock clock;
  platform::Trace trace;
  platform::AudioDevice device(true);
  platform::ModulePlayer player(device, clock, trace);
  const int32_t h = player.SongLoadFromFile(TestModule());
  ASSERT_NE(h, 0);
  player.SongPlay(h);
  constexpr int kRate = 22050;  // the player's rate without a device
  xmp_context heard = xmp_create_context();
  ASSERT_EQ(xmp_load_module(heard, TestModule().c_str()), 0);
  ASSERT_EQ(xmp_start_player(heard, kRate, 0), 0);
  std::vector<int16_t> buffer(2 * kRate);
  uint64_t renderedFrames = 0;
  for (uint32_t ms = 15; ms <= 20000; ms += 15) {
    clock.Advance(15);
    // The frames are worked out from the absolute time, so rounding never piles up. At 15 ms,
    // 15*22050/1000 truncates 330.75 to 330 frames; at 30 ms the total is 661, so this step
    // renders 331.
    const uint64_t frames = uint64_t(ms) * kRate / 1000 - renderedFrames;
    // The byte count is four per frame: two channels of 16-bit samples. The buffer holds one
    // second, far more than one step needs.
    xmp_play_buffer(heard, buffer.data(), int(frames * 4), 0);
    renderedFrames += frames;
    xmp_frame_info info;
    xmp_get_frame_info(heard, &info);
    ASSERT_EQ(player.SongGetOrder(h), info.pos) << "at " << ms << " ms";
  }
  xmp_end_player(heard);
  xmp_release_module(heard);
  xmp_free_context(heard);
}

// The game's music: a real module that wraps in a few seconds stands in for the songs.
class MusicTest : public ::testing::Test {
 protected:
  kvtest::Game g;
  void SetUp() override {
    // Start runs after the copies, so the splash already finds Menu.xm.
    g.form.TheGame.Paths.MusicDir = (g.work.Path() / "music").string();
    std::filesystem::create_directories(g.form.TheGame.Paths.MusicDir);
    for (const char* song : {"Menu", "Main", "GameOver"})
      std::filesystem::copy_file(TestModule(), g.form.TheGame.Paths.MusicDir + "/" + song + ".xm",
                                 std::filesystem::copy_options::overwrite_existing);
    g.Start();
  }
};

TEST_F(MusicTest, TheSplashPlaysTheMenuSongAndAWrapRestartsIt) {
  MainWindow& f = g.form;
  const int32_t first = f.SongHandle;
  ASSERT_NE(first, 0);
  // The song runs on until the tick that reads order 0 after a higher order reloads it.
  int restartedAt = -1;
  // Steps until the handle changes, which is when the wrap reloads the song; a wrap that never
  // comes leaves restartedAt at -1 and fails below.
  for (int step = 0; step < 4000 && restartedAt < 0; ++step) {
    g.Step();
    if (f.SongHandle != first) restartedAt = step;
  }
  ASSERT_GE(restartedAt, 0);
  EXPECT_EQ(f.LastSongOrder, 0);
  EXPECT_NE(f.SongHandle, 0);
}

// stopFirst stops the music before PlayMusic is called; expectSong says whether a handle must
// exist afterwards.
struct MusicCase {
  const char* name;
  bool musicOn;
  bool stopFirst;
  bool expectSong;
};

class PlayMusicTest : public MusicTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(PlayMusicTest, PlayMusicFollowsTheMusicFlag) {
  MainWindow& f = g.form;
  const MusicCase& c = GetParam();
  if (c.stopFirst) f.StopMusic();
  EXPECT_EQ(f.SongHandle != 0, !c.stopFirst);
  const int32_t before = f.SongHandle;
  f.TheGame.Flags.MusicOn = c.musicOn;
  // Set away from 0, so a reset to 0 shows that a reload happened and an unchanged 5 shows it did
  // not.
  f.LastSongOrder = 5;
  f.PlayMusic(MusicGroup::Race);
  EXPECT_EQ(f.SongHandle != 0, c.expectSong);
  if (c.musicOn) {
    EXPECT_EQ(f.LastSongOrder, 0);
    EXPECT_NE(f.SongHandle, before);  // always reloaded, even the same group
  } else {
    EXPECT_EQ(f.SongHandle, before);  // music off: nothing changes
    EXPECT_EQ(f.LastSongOrder, 5);
  }
}

// With music off, the song started by the splash goes on (offKeepsPlaying), and a stopped one
// stays stopped (offStaysSilent).
INSTANTIATE_TEST_SUITE_P(Cases, PlayMusicTest,
                         ::testing::Values(MusicCase{"onReloads", true, false, true},
                                           MusicCase{"onAfterStop", true, true, true},
                                           MusicCase{"offKeepsPlaying", false, false, true},
                                           MusicCase{"offStaysSilent", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no song file, the handle stays 0 through 50 steps, so nothing reloads in between. Pointing
// back at the folder lets the next PlayMusic load again.
TEST_F(MusicTest, MissingSongFileGivesSilenceAndTheKeepAliveRestsUntilTheNextPlay) {
  MainWindow& f = g.form;
  f.TheGame.Paths.MusicDir = "/nonexistent";
  f.PlayMusic(MusicGroup::Menus);
  EXPECT_EQ(f.SongHandle, 0);
  g.Step(50);
  EXPECT_EQ(f.SongHandle, 0);
  f.TheGame.Paths.MusicDir = (g.work.Path() / "music").string();
  f.PlayMusic(MusicGroup::Menus);
  EXPECT_NE(f.SongHandle, 0);
}

// Turning sound off blocks new sounds only. StopHoverSound leaves the bell playing, while
// StopAllSounds silences it even with sound off.
TEST_F(MusicTest, SoundOffPlaysNothingButStopStillStops) {
  MainWindow& f = g.form;
  f.PlaySound("bell");
  EXPECT_EQ(f.SoundEffects.Sounding("bell"), 1);
  f.TheGame.Flags.ToggleSound();
  f.PlaySound("beep");
  EXPECT_EQ(f.SoundEffects.Sounding("beep"), 0);
  f.StopHoverSound();  // the hover sound alone
  EXPECT_EQ(f.SoundEffects.Sounding("bell"), 1);
  f.StopAllSounds();
  EXPECT_EQ(f.SoundEffects.Sounding("bell"), 0);
}

// Which song a wrap restarts depends on the screen shown when the wrap is seen.
class MusicWrapTest : public MusicTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(MusicWrapTest, WrapRestartsTheMusicOfTheScreenShown) {
  MainWindow& f = g.form;
  ASSERT_TRUE(g.StartTrace());
  g.Key(platform::vk::Escape);  // to the main menu
  const uint8_t screen = GetParam();
  if (screen != ssMainMenu) f.TheGame.SetScreen(screen);
  const int32_t entered = f.SongHandle;
  // Runs until the wrap replaces the handle; the screen must not have changed on the way.
  for (int step = 0; step < 4000 && f.SongHandle == entered; ++step) g.Step();
  ASSERT_EQ(f.TheGame.ScreenState, screen);
  std::istringstream in(g.TraceSince());
  std::string line, lastPlay;
  while (std::getline(in, line))
    if (line.rfind("music play ", 0) == 0) lastPlay = line;
  EXPECT_EQ(lastPlay, "music play " + std::to_string(int(g.form.TheGame.MusicOf(screen))));
}

// Each case is named by the screen's number.
INSTANTIATE_TEST_SUITE_P(Screens, MusicWrapTest,
                         ::testing::Values(ssMainMenu, ssRace, ssGameOver, ssHighScore),
                         [](const auto& info) { return "screen" + std::to_string(info.param); });

}  // namespace
