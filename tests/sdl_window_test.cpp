/*
 * Checks the SDL platform layer three ways. It tests a table of SDL keys against the Windows
 * virtual key codes the game expects, and a table of video driver names against whether an
 * invisible driver is refused. It also drives the real SdlWindow on SDL's offscreen driver,
 * skipping rather than failing when no window can be made. Each window test sets the driver before
 * constructing the window, and afterwards destroys the window before shutting the video and
 * controller subsystems, so every test starts SDL video afresh.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/surface.h"
#include "platform/window_sdl.h"

namespace {

// The mapping is not one to one: keypad Enter and Return both expect 13. Keypad digits have codes
// of their own, so KP_0 expects 96 while 0 expects 48. On a failure the scancode's name is printed
// beside the mismatch.
TEST(VirtualKeys, SdlKeysBecomeWindowsKeyCodes) {
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    uint16_t vk;
  } cases[] = {
      {SDL_SCANCODE_A, SDLK_a, 65},
      {SDL_SCANCODE_Z, SDLK_z, 90},
      {SDL_SCANCODE_0, SDLK_0, 48},
      {SDL_SCANCODE_9, SDLK_9, 57},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
      {SDL_SCANCODE_KP_1, SDLK_KP_1, 97},
      {SDL_SCANCODE_KP_9, SDLK_KP_9, 105},
      {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 106},
      {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 111},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
      {SDL_SCANCODE_F1, SDLK_F1, 112},
      {SDL_SCANCODE_F12, SDLK_F12, 123},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
      {SDL_SCANCODE_UP, SDLK_UP, 38},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17},
      {SDL_SCANCODE_RALT, SDLK_RALT, 18},
      {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::VirtualKeyFromSdl(c.scancode, c.keycode), c.vk)
        << SDL_GetScancodeName(c.scancode);
}

// The function returns true when the driver is refused. Asked names match without regard to case
// ("DUMMY") and may come as a comma-separated list. A name must match whole, so "dummyish" does
// not ask for "dummy". The x11 and wayland drivers are accepted with nothing asked.
TEST(VideoDrivers, ADriverThatShowsNothingIsUsedOnlyWhenAskedFor) {
  const struct {
    const char* driver;
    const char* asked;
    bool refused;
  } cases[] = {
      {"offscreen", "", true},  // SDL fell back to it: no display answered
      {"dummy", "", true},
      {"dummy", "x11", true},  // another was asked for and did not start
      {"offscreen", "offscreen", false},
      {"dummy", "DUMMY", false},
      {"offscreen", "x11,offscreen", false},
      {"dummy", "dummyish", true},  // a longer name is another driver
      {"x11", "", false},
      {"wayland", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::InvisibleDriverUnasked(c.driver, c.asked), c.refused)
        << c.driver << " asked: " << c.asked;
}

// The real window on SDL's offscreen video driver: no display needed.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The overwrite flag 1 replaces any SDL_VIDEODRIVER already set in the shell, so that value
    // cannot choose another driver.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    try {
      window = std::make_unique<platform::SdlWindow>("Krantovar");
    } catch (const std::exception& e) {
      // A skip in SetUp leaves window null and skips the body; TearDown still runs, and reset on a
      // null pointer does nothing.
      GTEST_SKIP() << "no offscreen video: " << e.what();
    }
  }
  void TearDown() override {
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  }
  std::unique_ptr<platform::SdlWindow> window;
};

TEST_F(SdlWindowTest, CaptionCursorPresentAndFullScreenThereAndBack) {
  window->Show();
  window->SetCaption("Krantovar [Pause]");
  EXPECT_EQ(window->Caption(), "Krantovar [Pause]");
  window->SetCursor(platform::PointerShape::crHandPoint);
  EXPECT_EQ(window->Cursor(), platform::PointerShape::crHandPoint);
  platform::Display draw;
  draw.SetPresenter(window.get());
  draw.Fill(platform::clNavy);
  draw.Flip();
  window->RememberPlacement();
  // Full screen is exercised only when the switch reports success; once it has, switching back is
  // expected to succeed too.
  if (window->SetFullScreen(true)) {
    EXPECT_TRUE(window->FullScreen());
    draw.Flip();
    EXPECT_TRUE(window->SetFullScreen(false));
    EXPECT_FALSE(window->FullScreen());
  }
  // RestorePlacement succeeds only for the first call after RememberPlacement, and leaves the
  // window in the normal state.
  EXPECT_TRUE(window->RestorePlacement());
  EXPECT_FALSE(window->RestorePlacement());  // remembered once
  EXPECT_EQ(window->State(), platform::WindowState::wsNormal);
}

}  // namespace
