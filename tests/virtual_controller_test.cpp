// A controller alone, through SDL itself: a virtual game controller attached to a real window
// (SDL's offscreen video) takes the game from the splash through the main menu into a race,
// pauses and resumes it, leaves it through the exit confirmation and is back on the menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "race/race_world.h"
#include "window_game.h"

namespace {

using krantovar::ssMainMenu;
using krantovar::ssRace;

class VirtualController {
 public:
  VirtualController() {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
    index_ = index;
  }
  ~VirtualController() {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  bool Attached() const { return joystick_ != nullptr; }
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

class ControllerAlone : public ::testing::Test {
 protected:
  // Passes of the loop until `done` holds (on the real clock, a pass is at most a frame's
  // wait); false when it never does within many seconds of passes.
  bool RunUntil(const std::function<bool()>& done) {
    for (int pass = 0; pass < 2000; ++pass) {
      if (done()) return true;
      g.app->RunOnce(*g.form, *g.window, g.form->TheGame.Canvas.Display);
    }
    return done();
  }
  void Run(int passes) {
    for (int pass = 0; pass < passes; ++pass)
      g.app->RunOnce(*g.form, *g.window, g.form->TheGame.Canvas.Display);
  }
  // A press: down, a few passes for the game to see it, up.
  void Press(SDL_GameControllerButton button) {
    pad->Set(button, true);
    Run(4);
    pad->Set(button, false);
    Run(4);
  }
  // Presses `button` again and again until `done` holds (the race takes some presses only once
  // its level has started); false when it never does.
  bool PressUntil(SDL_GameControllerButton button, const std::function<bool()>& done) {
    for (int presses = 0; presses < 200 && !done(); ++presses) Press(button);
    return done();
  }
  krantovar::Game& game() { return g.form->TheGame; }

  kvtest::TempWorkDir work;
  kvtest::WindowGame g;
  std::unique_ptr<VirtualController> pad;
};

TEST_F(ControllerAlone, FromTheSplashIntoARaceAndBackToTheMenu) {
  if (!g.Unavailable().empty()) GTEST_SKIP() << g.Unavailable();
  g.Start(work.Path());
  Run(10);  // the first frames shown: the game looks for controllers from then on
  // SDL passes a controller's input only to a window with the input focus, which an offscreen
  // window never has.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Plugged in now: the game opens it as it comes.
  pad = std::make_unique<VirtualController>();
  ASSERT_TRUE(pad->Attached()) << SDL_GetError();
  Run(10);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(game().Keys.PadLastUsed);
  ASSERT_TRUE(RunUntil([&] { return game().ScreenState == ssMainMenu; }));
  // START GAME is the column's first button: the D-pad lights it, A presses it.
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(RunUntil([&] { return game().ScreenState == ssRace; }));

  // Start pauses and goes on (once the level's start allows it).
  ASSERT_TRUE(PressUntil(SDL_CONTROLLER_BUTTON_START, [&] { return game().World.State().Paused; }));
  ASSERT_TRUE(
      PressUntil(SDL_CONTROLLER_BUTTON_START, [&] { return !game().World.State().Paused; }));
  // B asks to leave; the confirmation's YES with the D-pad and A.
  ASSERT_TRUE(
      PressUntil(SDL_CONTROLLER_BUTTON_B, [&] { return game().Flags.ExitConfirmationOpen; }));
  Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(RunUntil([&] { return game().ScreenState == ssMainMenu; }));
  EXPECT_FALSE(game().App.Terminated());
}

}  // namespace
