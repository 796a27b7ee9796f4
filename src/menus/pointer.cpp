#include "app/main_form.h"

namespace krantovar {

void TMainForm::DXDrawMouseMove(int x, int y) {
  MouseX = x;
  MouseY = y;
}

void TMainForm::DXDrawMouseDown(platform::MouseButton button, int /*x*/, int /*y*/) {
  if (button != platform::MouseButton::Left) return;
  if (ScreenState == ssSplash) {
    Timer1.SetEnabled(false);
    SetScreen(ssMainMenu);
  }
}

}  // namespace krantovar
