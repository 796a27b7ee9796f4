// The splash: the maker's picture for four seconds, or until a key or a click.
#include "screens/menu_assets.h"
#include "screens/screens.h"

namespace krantovar {

void SplashScreen::Enter() {
  music_.Start();
  canvas_.AddBackdrop(MenuPicture("mySplash_fon"));
  canvas_.AddPicture("mySplash", 150, 250, 100);
  screens_.ScreenTimer.SetEnabled(true);
}

void SplashScreen::Frame(int) { canvas_.MenuFrame(); }

void SplashScreen::Key(uint16_t key, platform::ShiftState shift) {
  using platform::vk::Escape;
  using platform::vk::Return;
  if (key == Escape || (key == Return && !shift.Alt)) screens_.SetScreen(ssMainMenu);
}

void SplashScreen::PointerDown(platform::MouseButton button) {
  if (button != platform::MouseButton::Left) return;
  screens_.SetScreen(ssMainMenu);
  screens_.ScreenTimer.SetEnabled(false);
}

void SplashScreen::ScreenTimerDue() {
  screens_.ScreenTimer.SetEnabled(false);
  screens_.SetScreen(ssMainMenu);
}

}  // namespace krantovar
