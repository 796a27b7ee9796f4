#include "screens/game.h"
#include "screens/menu_assets.h"

namespace krantovar {

void SplashScreen::Enter() {
  game_.MenuMusicPending = false;
  game_.PlayMusic(MusicGroup::Menus);
  game_.AddBackdrop(MenuPicture("mySplash_fon"));
  game_.AddPicture("mySplash", 150, 250, 100);
  game_.ScreenTimer.SetEnabled(true);
}

void SplashScreen::Frame(int) { game_.MenuFrame(); }

void SplashScreen::Key(uint16_t key, platform::ShiftState shift) {
  using platform::vk::Escape;
  using platform::vk::Return;
  if (key == Escape || (key == Return && !shift.Alt)) game_.SetScreen(ssMainMenu);
}

void SplashScreen::PointerDown(platform::MouseButton button) {
  if (button != platform::MouseButton::Left) return;
  game_.SetScreen(ssMainMenu);
  game_.ScreenTimer.SetEnabled(false);
}

void SplashScreen::ScreenTimerDue() {
  game_.ScreenTimer.SetEnabled(false);
  game_.SetScreen(ssMainMenu);
}

}  // namespace krantovar
