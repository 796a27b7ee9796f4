#pragma once
#include <string>

#include "race/race_sprite.h"

namespace krantovar {

// A small icon on the left edge while a piece of equipment is loaded; the HUD writes the
// count beside it. Slots are 220, 270 and 320, by how many other icons are loaded when it
// comes; it keeps its slot for life, so a new icon may land on one still shown.
class EquipmentIcon : public RaceSprite {
 public:
  // `loaded` is the equipment's flag, `other1` and `other2` those of the other two;
  // `iconY` receives the slot for the HUD.
  EquipmentIcon(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture,
                const bool& loaded, bool other1, bool other2, int32_t& iconY);
  void OnMove(int moveCount) override;

 private:
  const bool& loaded_;
};

class GunIcon : public EquipmentIcon {
 public:
  GunIcon(platform::SpriteEngine& engine, RaceWorld& world);
};

class InstantStopIcon : public EquipmentIcon {
 public:
  InstantStopIcon(platform::SpriteEngine& engine, RaceWorld& world);
};

class NitroIcon : public EquipmentIcon {
 public:
  NitroIcon(platform::SpriteEngine& engine, RaceWorld& world);
};

}  // namespace krantovar
