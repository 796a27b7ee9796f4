// Where the menus' buttons are, in surface pixels, for the pointer and the keyboard alike.
// Rectangles are inclusive.
#pragma once
#include <cstdint>

#include "screens/screen_state.h"

namespace krantovar {

struct Box {
  int x0, x1, y0, y1;
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

inline constexpr Box kPanel{18, 491, 117, 573};
inline constexpr Box kLogo{680, 753, 530, 587};
inline constexpr Box kYes{240, 386, 340, 396};
inline constexpr Box kNo{414, 560, 340, 396};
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
inline constexpr Box kOptionWords[] = {kWindowWord,   kFullScreenWord, kMusicOnWord,
                                       kMusicOffWord, kSoundOnWord,    kSoundOffWord};

// The main menu's column: where each button answers, its lit picture and what it leads to.
struct ColumnButton {
  Box box;
  const char* lit;
  int y;
  uint8_t screen;  // ssNone: not a screen change
};
inline constexpr ColumnButton kColumn[] = {
    {{514, 770, 118, 172}, "Start Game_d", 118, ssRace},
    {{514, 770, 188, 242}, "Options_d", 188, ssOptions},
    {{514, 770, 258, 302}, "High Score_d", 258, ssHighScore},  // 45 rows, the others 55
    {{514, 770, 328, 382}, "Help_d", 328, ssHelp},
    {{514, 770, 398, 452}, "Visit Web Site_d", 398, ssNone},
    {{514, 770, 468, 522}, "Exit_d", 468, ssNone},
};
inline constexpr int kVisitSite = 4;
inline constexpr int kExit = 5;

// A button the keyboard and the controller can light and press: where it takes clicks, its lit
// picture and where that is drawn.
struct FocusButton {
  Box box;
  const char* lit;
  int x, y, z;
  // The pointer resting on it makes it the lit one. The options' rows are lit by keys only:
  // entering a panel warps the pointer onto one of them, which must not choose it.
  bool pointed = true;
};

}  // namespace krantovar
