#include <gtest/gtest.h>

#include "game_harness.h"

using namespace krantovar;

namespace {

class WindowModeTest : public ::testing::Test {
 protected:
  kvtest::Game g;
  void SetUp() override { g.StartOnMainMenu(); }
};

TEST_F(WindowModeTest, FlagsStartAsTheGameExpects) {
  const ProgramFlags& f = g.form.Flags;
  EXPECT_FALSE(f.GameFullScreen);
  EXPECT_TRUE(f.GameSound);
  EXPECT_TRUE(f.GameMusic);
  EXPECT_FALSE(f.GameMainExit || f.GameEnterName || f.GameSendResult || f.GamegoEdit ||
               f.GameClearHighScore);
  g.form.GameSoundClick();
  g.form.GameMusicClick();
  EXPECT_FALSE(f.GameSound);
  EXPECT_FALSE(f.GameMusic);
  // The toggles change nothing else: the song plays on until the caller stops it.
  EXPECT_NE(g.form.SongHandle, 0);
}

TEST_F(WindowModeTest, FullScreenAndBackKeepsTheScreenAndEndsTyping) {
  TMainForm& f = g.form;
  const size_t sprites = f.SpriteEngine.Count();
  f.Flags.GamegoEdit = true;
  f.GameFullScreenClick();
  EXPECT_TRUE(f.Flags.GameFullScreen);
  EXPECT_TRUE(g.window.FullScreen());
  EXPECT_TRUE(f.DXDraw.FullScreen);
  EXPECT_FALSE(g.window.Border());
  EXPECT_TRUE(g.window.HasPlacement());
  EXPECT_FALSE(f.Flags.GamegoEdit);
  EXPECT_TRUE(f.DXDraw.CanDraw());
  EXPECT_TRUE(f.DXTimer.Enabled());
  EXPECT_EQ(f.DXWaveList.Count(), 19u);
  EXPECT_EQ(f.ScreenState, ssMainMenu);
  EXPECT_EQ(f.SpriteEngine.Count(), sprites);

  f.GameFullScreenClick();
  EXPECT_FALSE(f.Flags.GameFullScreen);
  EXPECT_FALSE(g.window.FullScreen());
  EXPECT_FALSE(f.DXDraw.FullScreen);
  EXPECT_TRUE(g.window.Border());
  EXPECT_FALSE(g.window.HasPlacement());  // restored and forgotten
  EXPECT_EQ(g.window.State(), platform::TWindowState::wsNormal);
  EXPECT_EQ(f.SpriteEngine.Count(), sprites);
  const uint64_t ticks = f.TickNumber;
  g.Step(2);
  EXPECT_GT(f.TickNumber, ticks);
}

TEST_F(WindowModeTest, RefusedFullScreenStaysInTheWindow) {
  g.window.refuseFullScreen = true;
  g.form.GameFullScreenClick();
  EXPECT_FALSE(g.form.Flags.GameFullScreen);
  EXPECT_FALSE(g.window.FullScreen());
  EXPECT_FALSE(g.form.DXDraw.FullScreen);
  EXPECT_TRUE(g.form.DXTimer.Enabled());
}

TEST_F(WindowModeTest, MaximizedWindowGoesFullScreenOnTheNextTick) {
  g.window.SetState(platform::TWindowState::wsMaximized);
  g.form.Resized();
  EXPECT_FALSE(g.form.Flags.GameFullScreen);
  g.Step(1);
  EXPECT_TRUE(g.form.Flags.GameFullScreen);
  EXPECT_EQ(g.window.State(), platform::TWindowState::wsNormal);
  EXPECT_FALSE(g.form.ResizePending);
}

TEST_F(WindowModeTest, SurfaceThatCannotDrawStopsTheTick) {
  TMainForm& f = g.form;
  f.DXDraw.Finalize();
  EXPECT_FALSE(f.DXTimer.Enabled());
  const uint64_t ticks = f.TickNumber;
  const uint8_t blink = f.CursorBlinkTicks;
  g.Step(10);
  EXPECT_EQ(f.TickNumber, ticks);
  EXPECT_EQ(f.CursorBlinkTicks, blink);
  f.DXDraw.Initialize();
  g.Step(2);
  EXPECT_GT(f.TickNumber, ticks);
}

}  // namespace
