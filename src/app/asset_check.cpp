// Every picture and sound the game asks for by name, checked against the collections once at
// start-up: a missing one stops the game there, with one message naming all of them, instead
// of in the middle of a race when it is first used.
#include <algorithm>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/error.h"

namespace krantovar {

namespace {

struct UsedNames {
  const char* collection;  // in the data folder
  bool pictures;           // else waves
  std::vector<std::string> names;
};

// The one list of names the code uses. A name added to the code goes here too.
const std::vector<UsedNames>& NamesTheGameUses() {
  static const std::vector<UsedNames> used{
      {kMenuPictures,
       true,
       {"mySplash_fon",
        "mySplash",
        "menu",
        "Start Game_n",
        "Start Game_d",
        "Options_n",
        "Options_d",
        "High Score_n",
        "High Score_d",
        "Help_n",
        "Help_d",
        "Visit Web Site_n",
        "Visit Web Site_d",
        "Exit_n",
        "Exit_d",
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
        "Exit_Main",
        "Exit_Main_Word",
        "HighScore_Clear_Word",
        "Exit_Main_Yes_d",
        "Exit_Main_No_d",
        "Enter_Name",
        "Enter_Name_Send",
        "gameOver"}},
      {kRacePictures,
       true,
       {"background",    "All_car",      "cars_ok1",     "cars_ok2",       "cars_ok3",
        "cars_ok4",      "cars_broken1", "cars_broken2", "cars_broken3",   "cars_broken4",
        "stolb",         "tree",         "rocks",        "luja",           "lujaUje",
        "m_helth",       "m_speed",      "m_lives",      "m_gorod",        "cr_pr",
        "zzz",           "propast",      "propastPlus",  "meteorit",       "sledMeteorita",
        "boom",          "live",         "guns",         "bonus",          "stopMe",
        "nitro",         "helth",        "bulet",        "pistolet",       "nitroFlames",
        "hud_plate",     "hud_banner",   "Exit_Main",    "Exit_Main_Word", "Exit_Main_Yes_d",
        "Exit_Main_No_d"}},
      {kSounds,
       false,
       {"after_pause", "applaus", "back1", "beep", "bell", "boom", "boom_stena", "button_down",
        "button_up", "forward1", "forward2", "live", "luja", "meteorCreate", "pause", "ruchnik",
        "ruchnik2", "shoot", "viva"}},
  };
  return used;
}

}  // namespace

void TMainForm::CheckAssets() {
  std::string missing;
  for (const auto& used : NamesTheGameUses()) {
    const std::string file = Paths.Data(used.collection);
    std::vector<std::string> held;
    if (used.pictures) held = platform::ImageList::Names(file);
    std::string lacking;
    for (const auto& name : used.names) {
      const bool has = used.pictures ? std::find(held.begin(), held.end(), name) != held.end()
                                     : DXWaveList.Has(name);
      if (!has) lacking += (lacking.empty() ? "" : ", ") + name;
    }
    if (!lacking.empty())
      missing += (missing.empty() ? "" : "\n") + file + " lacks " +
                 (used.pictures ? "the pictures " : "the sounds ") + lacking;
  }
  if (!missing.empty()) throw platform::DataError(missing);
}

}  // namespace krantovar
