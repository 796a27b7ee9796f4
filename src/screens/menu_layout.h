// Where the menus' buttons are, in surface pixels, for the pointer and the keyboard alike.
// Rectangles are inclusive.
#pragma once
#include <cstdint>
#include <span>

#include "screens/menu_assets.h"
#include "screens/screen_state.h"

namespace krantovar {

struct Box {
  int x0, x1, y0, y1;
  constexpr bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

inline constexpr Box kPanel{18, 491, 117, 573};
inline constexpr Box kLogo{680, 753, 530, 587};

// The YES and NO of every confirmation (exit and clear): where each takes clicks, and its lit
// picture with where that is drawn.
struct ConfirmChoice {
  Box box;
  const char* lit;
  int x, y;
  bool yes;
};
inline constexpr ConfirmChoice kYesChoice{
    {240, 386, 340, 396}, MenuPicture("Exit_Main_Yes_d"), 240, 340, true};
inline constexpr ConfirmChoice kNoChoice{
    {414, 560, 340, 396}, MenuPicture("Exit_Main_No_d"), 414, 340, false};
// The choice under the pointer, or none.
constexpr const ConfirmChoice* ChoiceAt(int x, int y) {
  if (kYesChoice.box.Contains(x, y)) return &kYesChoice;
  if (kNoChoice.box.Contains(x, y)) return &kNoChoice;
  return nullptr;
}
inline constexpr Box kNameField{213, 587, 312, 339};
inline constexpr Box kSendBox{200, 282, 364, 424};

// The row of buttons at the panel's foot. The right one lights up two pixels further than it
// takes clicks; the high-score screen's back button takes clicks one pixel further.
inline constexpr Box kFootLeft{38, 174, 523, 554};
inline constexpr Box kFootMiddle{187, 323, 523, 554};
inline constexpr Box kFootMiddleHighScoreClick{187, 324, 523, 554};
inline constexpr Box kFootRightLit{336, 472, 523, 554};
inline constexpr Box kFootRightClick{336, 470, 523, 554};

// The options screen's words: a click on the word not in force switches that setting.
inline constexpr Box kWindowWord{173, 282, 258, 278};
inline constexpr Box kFullScreenWord{301, 465, 258, 278};
inline constexpr Box kMusicOnWord{150, 188, 287, 309};
inline constexpr Box kMusicOffWord{206, 256, 287, 309};
inline constexpr Box kSoundOnWord{160, 200, 317, 338};
inline constexpr Box kSoundOffWord{216, 270, 317, 338};
inline constexpr Box kCountryField{268, 467, 342, 370};
// The row that leads to the Controls page.
inline constexpr Box kControlsWord{62, 360, 390, 412};
inline constexpr Box kOptionWords[] = {kWindowWord,   kFullScreenWord, kMusicOnWord,
                                       kMusicOffWord, kSoundOnWord,    kSoundOffWord};

class MenuColumn;

// A button of the main menu's column: its picture and lit picture with where they are drawn,
// where it takes clicks, and what pressing it does, whether by pointer, key or controller.
// Adding a button to the menu is one row of this table (and its two pictures).
struct MenuButton {
  const char* picture;
  const char* lit;
  int x, y;
  Box box;
  void (*press)(MenuColumn& column);
};
// The column, top to bottom (main_menu_screen.cpp).
std::span<const MenuButton> MainMenuButtons();

}  // namespace krantovar
