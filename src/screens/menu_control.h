// The menus' control: where the pointer is, which button is lit, the stick's last side and the
// hover sound. A menu screen hands it its table of buttons; the pointer, the keys and the
// controller all light and press the same buttons, and pressing one calls its action.
#pragma once
#include <functional>
#include <span>
#include <string>

#include "platform/pictures.h"
#include "platform/sprites.h"
#include "platform/window.h"
#include "screens/menu_layout.h"
#include "screens/sound_requests.h"

namespace krantovar {

// What the pointer resting on a button shows.
enum class ButtonHover : uint8_t {
  Lit,   // its lit picture, the hand pointer and the hover sound
  Hand,  // the hand pointer only (a row the keys light with a marker)
  None,  // nothing, and the pointer does not make it the lit one: the keys alone light it
};

// A button of a menu screen: where it takes clicks, its lit picture and where that is drawn, and
// what pressing it does, whether by pointer, key or controller.
struct Button {
  Box box;
  const char* lit;
  int x, y, z;
  std::function<void()> press;
  ButtonHover hover = ButtonHover::Lit;
  // Where the pointer lights it, when that is not where it takes clicks (x1 < x0: the same).
  Box litBox{0, -1, 0, -1};
  Box LitBox() const { return litBox.x1 < litBox.x0 ? box : litBox; }
};

class MenuControl {
 public:
  MenuControl(platform::Window& window, platform::SpriteEngine& sprites,
              platform::ImageList& pictures, SoundRequests& sounds)
      : window_(window), sprites_(sprites), pictures_(pictures), sounds_(sounds) {}

  // Where the pointer is, in surface pixels.
  int MouseX = 0, MouseY = 0;
  // The lit button of the screen's table (-1: none), one highlight for the pointer, the keys
  // and the controller.
  int Focus = -1;
  // The stick's side on each axis (-1, 0, 1) as the menus last saw it: one move per push.
  int StickSide[2] = {0, 0};
  // The next button lit under the pointer plays the hover sound.
  bool HoverSoundArmed = false;
  // The window mode switched on this screen: the surface now lies elsewhere under a pointer
  // that has not moved, and the window may still hand over moves measured before the switch.
  // A panel is then not left by the pointer until it has been seen inside the panel again.
  bool PointerAfterModeSwitch = false;

  // Lights a button: hand pointer, the lit picture, the hover sound once. Returns true.
  bool Highlight(const std::string& lit, double x, double y, int z);
  // Every highlight goes.
  void KillHighlights();
  // Kills every highlight and lights the lit button of `buttons` again.
  void LightFocus(std::span<const Button> buttons);
  // Moves the lit button by `step` through `buttons`, wrapping, lights it and clicks.
  void MoveFocus(std::span<const Button> buttons, int step);
  // The pointer's button (if any) becomes the lit one.
  void FocusFromPointer(std::span<const Button> buttons);
  // The buttons under the pointer show so; true when one lit up.
  bool Hover(std::span<const Button> buttons);
  // The button under the pointer is pressed; false when there is none.
  bool Click(std::span<const Button> buttons) const;
  // The lit button is pressed; false when none is lit.
  bool PressFocus(std::span<const Button> buttons) const;

 private:
  static void Press(const Button& button);

  platform::Window& window_;
  platform::SpriteEngine& sprites_;
  platform::ImageList& pictures_;
  SoundRequests& sounds_;
};

}  // namespace krantovar
