// The pictures and sounds the menus ask for by name: one list each, which the start-up check
// reads too (the main menu's column brings its own pictures: see menu_layout.h). A name the
// screens ask for goes through MenuPicture or MenuSound, which do not compile for a name
// missing from its list.
#pragma once
#include <array>
#include <string_view>

#include "race/race_assets.h"

namespace krantovar {

// In the menus' picture collection.
inline constexpr std::array<std::string_view, 30> kMenuPictureNames = {"mySplash_fon",
                                                                       "mySplash",
                                                                       "menu",
                                                                       "qzl_inactiv",
                                                                       "qzl_active",
                                                                       "menuPodmenu",
                                                                       "Help_prev",
                                                                       "Help_Up",
                                                                       "Help_back_n",
                                                                       "Help_Back_p",
                                                                       "Help_next",
                                                                       "Help_Down",
                                                                       "Options_Back_n",
                                                                       "HighScore_Clear_n",
                                                                       "HighScore_Clear_d",
                                                                       "HighScore_Back_n",
                                                                       "HighScore_Back_d",
                                                                       "HighScore_View_n",
                                                                       "HighScore_View_d",
                                                                       "HighScore_head",
                                                                       "HighScore_Table_row",
                                                                       "Options_Country",
                                                                       "Options_Row_Lit",
                                                                       "palka",
                                                                       "HighScore_Clear_Word",
                                                                       "Enter_Name",
                                                                       "Enter_Name_Send",
                                                                       "gameOver",
                                                                       "Help_last",
                                                                       "Enter_Name_Box"};

// The overlays the exit confirmation lays over the menus and the race alike: in both
// picture collections.
inline constexpr std::array<std::string_view, 4> kOverlayPictureNames = {
    "Exit_Main", "Exit_Main_Word", "Exit_Main_Yes_d", "Exit_Main_No_d"};

// In the sound collection.
inline constexpr std::array<std::string_view, 4> kMenuSoundNames = {"after_pause", "button_down",
                                                                    "button_up", "pause"};

consteval const char* MenuPicture(const char* name) {
  for (const std::string_view listed : kOverlayPictureNames)
    if (listed == name) return name;
  return assets_detail::Listed(kMenuPictureNames, name);
}
consteval const char* MenuSound(const char* name) {
  return assets_detail::Listed(kMenuSoundNames, name);
}

}  // namespace krantovar
