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
  const ProgramFlags& f = g.form.TheGame.Flags;
  EXPECT_FALSE(f.FullScreen);
  EXPECT_TRUE(f.SoundOn);
  EXPECT_TRUE(f.MusicOn);
  EXPECT_FALSE(f.ExitConfirmationOpen || f.NameEntryOpen || f.SendScoreTicked ||
               f.FieldTakesTyping || f.ClearConfirmationShown);
  g.form.TheGame.ToggleSound();
  g.form.TheGame.ToggleMusic();
  EXPECT_FALSE(f.SoundOn);
  EXPECT_FALSE(f.MusicOn);
  // The toggles change nothing else: the song plays on until the caller stops it.
  EXPECT_NE(g.form.SongHandle, 0);
}

TEST_F(WindowModeTest, FullScreenAndBackKeepsTheScreenAndEndsTyping) {
  MainWindow& f = g.form;
  const size_t sprites = f.TheGame.SpriteEngine.Count();
  f.TheGame.Flags.FieldTakesTyping = true;
  f.TheGame.ToggleFullScreen();
  EXPECT_TRUE(f.TheGame.Flags.FullScreen);
  EXPECT_TRUE(g.window.FullScreen());
  EXPECT_TRUE(f.TheGame.Display.FullScreen);
  EXPECT_FALSE(g.window.Border());
  EXPECT_TRUE(g.window.HasPlacement());
  EXPECT_FALSE(f.TheGame.Flags.FieldTakesTyping);
  EXPECT_TRUE(f.TheGame.Display.CanDraw());
  EXPECT_TRUE(f.FrameTimer.Enabled());
  EXPECT_EQ(f.SoundEffects.Count(), 19u);
  EXPECT_EQ(f.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(f.TheGame.SpriteEngine.Count(), sprites);

  f.TheGame.ToggleFullScreen();
  EXPECT_FALSE(f.TheGame.Flags.FullScreen);
  EXPECT_FALSE(g.window.FullScreen());
  EXPECT_FALSE(f.TheGame.Display.FullScreen);
  EXPECT_TRUE(g.window.Border());
  EXPECT_FALSE(g.window.HasPlacement());  // restored and forgotten
  EXPECT_EQ(g.window.State(), platform::WindowState::wsNormal);
  EXPECT_EQ(f.TheGame.SpriteEngine.Count(), sprites);
  const uint64_t ticks = f.TickNumber;
  g.Step(2);
  EXPECT_GT(f.TickNumber, ticks);
}

TEST_F(WindowModeTest, RefusedFullScreenStaysInTheWindow) {
  g.window.refuseFullScreen = true;
  g.form.TheGame.ToggleFullScreen();
  EXPECT_FALSE(g.form.TheGame.Flags.FullScreen);
  EXPECT_FALSE(g.window.FullScreen());
  EXPECT_FALSE(g.form.TheGame.Display.FullScreen);
  EXPECT_TRUE(g.form.FrameTimer.Enabled());
}

TEST_F(WindowModeTest, MaximizedWindowGoesFullScreenOnTheNextTick) {
  g.window.SetState(platform::WindowState::wsMaximized);
  g.form.Resized();
  EXPECT_FALSE(g.form.TheGame.Flags.FullScreen);
  g.Step(1);
  EXPECT_TRUE(g.form.TheGame.Flags.FullScreen);
  EXPECT_EQ(g.window.State(), platform::WindowState::wsNormal);
  EXPECT_FALSE(g.form.ResizePending);
}

TEST_F(WindowModeTest, SurfaceThatCannotDrawStopsTheTick) {
  MainWindow& f = g.form;
  f.TheGame.Display.Finalize();
  EXPECT_FALSE(f.FrameTimer.Enabled());
  const uint64_t ticks = f.TickNumber;
  const uint8_t blink = f.TheGame.CursorBlinkTicks;
  g.Step(10);
  EXPECT_EQ(f.TickNumber, ticks);
  EXPECT_EQ(f.TheGame.CursorBlinkTicks, blink);
  f.TheGame.Display.Initialize();
  g.Step(2);
  EXPECT_GT(f.TickNumber, ticks);
}

}  // namespace
