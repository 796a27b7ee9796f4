#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "game_harness.h"
#include "platform/letterbox.h"
#include "platform/present.h"
#include "window_game.h"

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
  g.form.TheGame.Flags.ToggleSound();
  g.form.TheGame.Flags.ToggleMusic();
  EXPECT_FALSE(f.SoundOn);
  EXPECT_FALSE(f.MusicOn);
  // The toggles change nothing else: the song plays on until the caller stops it.
  EXPECT_NE(g.form.SongHandle, 0);
}

TEST_F(WindowModeTest, FullScreenAndBackKeepsTheScreenAndEndsTyping) {
  MainWindow& f = g.form;
  const size_t sprites = f.TheGame.Canvas.SpriteEngine.Count();
  f.TheGame.Flags.FieldTakesTyping = true;
  f.TheGame.Mode.ToggleFullScreen();
  EXPECT_TRUE(f.TheGame.Flags.FullScreen);
  EXPECT_TRUE(g.window.FullScreen());
  EXPECT_TRUE(f.TheGame.Canvas.Display.FullScreen);
  EXPECT_FALSE(g.window.Border());
  EXPECT_TRUE(g.window.HasPlacement());
  EXPECT_FALSE(f.TheGame.Flags.FieldTakesTyping);
  EXPECT_TRUE(f.TheGame.Canvas.Display.CanDraw());
  EXPECT_TRUE(f.FrameTimer.Enabled());
  EXPECT_EQ(f.SoundEffects.Count(), 19u);
  EXPECT_EQ(f.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(f.TheGame.Canvas.SpriteEngine.Count(), sprites);

  f.TheGame.Mode.ToggleFullScreen();
  EXPECT_FALSE(f.TheGame.Flags.FullScreen);
  EXPECT_FALSE(g.window.FullScreen());
  EXPECT_FALSE(f.TheGame.Canvas.Display.FullScreen);
  EXPECT_TRUE(g.window.Border());
  EXPECT_FALSE(g.window.HasPlacement());  // restored and forgotten
  EXPECT_EQ(g.window.State(), platform::WindowState::wsNormal);
  EXPECT_EQ(f.TheGame.Canvas.SpriteEngine.Count(), sprites);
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
         g.form.TheGame.Menu.Focus = 0;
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
  g.form.TheGame.Mode.ToggleFullScreen();
  EXPECT_FALSE(g.form.TheGame.Flags.FullScreen);
  EXPECT_FALSE(g.window.FullScreen());
  EXPECT_FALSE(g.form.TheGame.Canvas.Display.FullScreen);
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
  f.TheGame.Canvas.Display.Finalize();
  EXPECT_FALSE(f.FrameTimer.Enabled());
  const uint64_t ticks = f.TickNumber;
  const uint8_t blink = f.TheGame.Typing.CursorBlinkTicks;
  g.Step(10);
  EXPECT_EQ(f.TickNumber, ticks);
  EXPECT_EQ(f.TheGame.Typing.CursorBlinkTicks, blink);
  f.TheGame.Canvas.Display.Initialize();
  g.Step(2);
  EXPECT_GT(f.TickNumber, ticks);
}

// The same in the real window on each present path: the click on FULL SCREEN and a move the
// window hands over after it, measured where the pointer stands on the desktop, which after
// the switch lies beside the panel. Then WINDOW, and a move the same way.
class ModeSwitchWindowTest : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { SDL_setenv(platform::kPresentVariable, "", 1); }
};

TEST_P(ModeSwitchWindowTest, TheOptionsStayAcrossTheSwitch) {
  SDL_setenv(platform::kPresentVariable, GetParam(), 1);
  kvtest::TempWorkDir work;
  {
    kvtest::WindowGame g;
    if (!g.Unavailable().empty()) GTEST_SKIP() << g.Unavailable();
    g.Start(work.Path());
    MainWindow& form = *g.form;
    const auto pass = [&](int n) {
      for (int i = 0; i < n; ++i) g.app->RunOnce(form, *g.window, form.TheGame.Canvas.Display);
    };
    const auto push = [](Uint32 type, int x, int y) {
      SDL_Event e{};
      e.type = type;
      if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
      } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
      }
      SDL_PushEvent(&e);
    };
    pass(3);
    form.TheGame.SetScreen(ssMainMenu);
    form.TheGame.SetScreen(ssOptions);
    pass(3);
    // At scale 1 the window's pixels are the surface's: FULL SCREEN, then a move to the right.
    push(SDL_MOUSEMOTION, 380, 268);
    push(SDL_MOUSEBUTTONDOWN, 380, 268);
    push(SDL_MOUSEMOTION, 620, 268);
    pass(3);
    if (!form.TheGame.Flags.FullScreen) GTEST_SKIP() << "the video driver has no full screen";
    int w = 0, h = 0;
    g.window->Size(w, h);
    ASSERT_GT(w, 800) << "full screen is no larger than the window";
    EXPECT_EQ(form.TheGame.ScreenState, ssOptions);
    // Back: WINDOW where the full screen shows it, then the same move.
    const platform::Letterbox box = platform::Letterbox::Fit(w, h);
    int wx = 0, wy = 0;
    box.ToWindow(220, 268, wx, wy);
    push(SDL_MOUSEMOTION, wx, wy);
    push(SDL_MOUSEBUTTONDOWN, wx, wy);
    box.ToWindow(630, 268, wx, wy);
    push(SDL_MOUSEMOTION, wx, wy);
    pass(3);
    EXPECT_FALSE(form.TheGame.Flags.FullScreen);
    EXPECT_EQ(form.TheGame.ScreenState, ssOptions);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

INSTANTIATE_TEST_SUITE_P(Paths, ModeSwitchWindowTest, ::testing::Values("surface", "texture"));

}  // namespace
