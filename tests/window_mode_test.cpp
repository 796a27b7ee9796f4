#include <gtest/gtest.h>

#include <functional>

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

// Switching the window mode on the options screen moves the surface under a pointer that
// stays where it was (and the window may hand over moves measured before the switch): the
// pointer then lies outside the panel, and must not close it. Once seen inside the panel
// again, leaving it goes back to the main menu as always.
TEST_F(WindowModeTest, SwitchingTheModeOnTheOptionsKeepsTheOptions) {
  struct Case {
    const char* name;
    std::function<void(kvtest::Game&)> switchMode;
  } cases[] = {
      {"a click on FULL SCREEN, then on WINDOW",
       [](kvtest::Game& g) { g.Click(g.form.TheGame.Flags.FullScreen ? 200 : 380, 268); }},
      {"Right on the lit DISPLAY row",
       [](kvtest::Game& g) {
         g.form.TheGame.MenuFocus = 0;
         g.Key(platform::vk::Right);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.form.TheGame.SetScreen(ssMainMenu);
    g.form.TheGame.SetScreen(ssOptions);
    g.form.TheGame.PointerMoved(300, 268);
    for (const bool full : {true, false}) {
      c.switchMode(g);
      ASSERT_EQ(g.form.TheGame.Flags.FullScreen, full);
      g.Step();
      // Where the pointer now is over the surface: left of the panel, then over the column.
      g.form.TheGame.PointerMoved(5, 268);
      g.form.TheGame.PointerMoved(650, 300);
      g.Step();
      EXPECT_EQ(g.form.TheGame.ScreenState, ssOptions);
      g.form.TheGame.PointerMoved(300, 268);
      EXPECT_EQ(g.form.TheGame.ScreenState, ssOptions);
    }
    g.form.TheGame.PointerMoved(650, 300);
    EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  }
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
