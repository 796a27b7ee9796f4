// The player's own keys and controller buttons: those in force, the device used last (the hints
// name its keys or buttons) and krantovar.conf, where the Controls page writes them.
#pragma once
#include <cstddef>
#include <string>

#include "persist/local_conf.h"
#include "platform/input.h"
#include "screens/bindings.h"

namespace krantovar {

class Note;

class PlayerKeys {
 public:
  // `input` polls the race's held states with the bindings in force; `notes` tells the player
  // when they cannot be saved.
  PlayerKeys(platform::Input& input, Note& notes) : input_(input), notes_(notes) {}
  PlayerKeys(const PlayerKeys&) = delete;
  PlayerKeys& operator=(const PlayerKeys&) = delete;

  // The keys and controller buttons bound to the race's and the menus' actions.
  Bindings Bound = Bindings::Defaults();
  // Puts bindings in force (the race's polled states with them).
  void SetBindings(Bindings bindings);
  // krantovar.conf's own values and where it is ("" where it is not written, as in a demo
  // given its settings file): the Controls page writes the bindings into it.
  LocalConf OwnConf;
  std::string OwnConfPath;
  // Writes the bindings in force into krantovar.conf; a failure is told to the player.
  void SaveBindings();
  // The last key or button the player pressed was a controller's: hints name its buttons.
  bool PadLastUsed = false;
  // A hint's names for an action: the controller's buttons after a controller, else the keys.
  std::string HintKeys(Action a, size_t most = 2) const {
    return Bound.HintText(a, PadLastUsed, most);
  }

 private:
  platform::Input& input_;
  Note& notes_;
};

}  // namespace krantovar
