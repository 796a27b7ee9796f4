// Every picture and sound the game asks for by name, checked against the collections once at
// start-up: a missing one stops the game there, with one message naming all of them, instead
// of in the middle of a race when it is first used.
#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/error.h"
#include "race/race_assets.h"
#include "screens/menu_assets.h"
#include "screens/menu_layout.h"

namespace krantovar {

namespace {

struct UsedNames {
  const char* collection;  // in the data folder
  bool pictures;           // else waves
  std::vector<std::string> names;
};

template <typename... Lists>
std::vector<std::string> Joined(const Lists&... lists) {
  std::vector<std::string> names;
  (names.insert(names.end(), lists.begin(), lists.end()), ...);
  return names;
}

// The names the code asks for, from the very lists it asks through.
const std::vector<UsedNames>& NamesTheGameUses() {
  static const std::vector<UsedNames> used = [] {
    std::vector<std::string> menu = Joined(kMenuPictureNames, kOverlayPictureNames);
    for (const MenuButton& b : MainMenuButtons()) {
      menu.push_back(b.picture);
      menu.push_back(b.lit);
    }
    return std::vector<UsedNames>{
        {kMenuPictures, true, menu},
        {kRacePictures, true, Joined(kRacePictureNames, kOverlayPictureNames)},
        {kSounds, false, Joined(kRaceSoundNames, kMenuSoundNames)},
    };
  }();
  return used;
}

}  // namespace

void MainWindow::CheckAssets() {
  std::string missing;
  for (const auto& used : NamesTheGameUses()) {
    const std::string file = TheGame.Paths.Data(used.collection);
    std::vector<std::string> held;
    if (used.pictures) held = platform::ImageList::Names(file);
    std::string lacking;
    for (const auto& name : used.names) {
      const bool has = used.pictures ? std::find(held.begin(), held.end(), name) != held.end()
                                     : SoundEffects.Has(name);
      if (!has) lacking += (lacking.empty() ? "" : ", ") + name;
    }
    if (!lacking.empty())
      missing += (missing.empty() ? "" : "\n") + file + " lacks " +
                 (used.pictures ? "the pictures " : "the sounds ") + lacking;
  }
  if (!missing.empty()) throw platform::DataError(missing);
}

}  // namespace krantovar
