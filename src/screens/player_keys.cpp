/*
 * Puts bindings in force, handing their driving keys and pads to the input, and writes them into
 * krantovar.conf, telling the player if saving fails.
 */
#include "screens/player_keys.h"

#include <utility>

#include "screens/note.h"

namespace krantovar {

void PlayerKeys::SetBindings(Bindings bindings) {
  Bound = std::move(bindings);
  input_.SetKeyTable(Bound.DrivingKeys());
  input_.SetPadTable(Bound.DrivingPads());
}

void PlayerKeys::SaveBindings() {
  OwnConf.Bindings = Bound.ToLines();
  if (OwnConfPath.empty()) return;
  if (const std::string error = OwnConf.Save(OwnConfPath, Bindings::Help()); !error.empty())
    notes_.Show("The keys could not be saved: " + error +
                ". They stay in force until the game ends.");
}

}  // namespace krantovar
