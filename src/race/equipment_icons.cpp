/*
 * Each icon sprite keeps a reference to its equipment's loaded flag in the race state. It takes
 * its slot from the other two flags when it is created and writes its Y for the HUD. The three
 * subclasses differ only in their picture, their own flag and which flags count as the others.
 */
#include "race/equipment_icons.h"

#include "platform/numbers.h"
#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

EquipmentIcon::EquipmentIcon(platform::SpriteEngine& engine, RaceWorld& world,
                             const std::string& picture, const bool& loaded, bool other1,
                             bool other2, int32_t& iconY)
    : RaceSprite(engine, world, picture, SpriteKind::Icon), loaded_(loaded) {
  X = 15;
  // The slot comes from how many of the others are loaded: none gives 220, one gives 270 and both
  // give 320.
  Y = 220 + 50 * (int(other1) + int(other2));
  Z = 10;
  FramePos = 0;  // no animation: the picture's first pattern
  iconY = static_cast<int32_t>(platform::Round(Y));
}

void EquipmentIcon::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  // The flag is read live on each move, and the icon removes itself once its equipment is no
  // longer loaded.
  if (!loaded_) Kill();
}

GunIcon::GunIcon(platform::SpriteEngine& engine, RaceWorld& world)
    : EquipmentIcon(engine, world, RacePicture("guns"), StateOf(world).GunsLoaded,
                    StateOf(world).StopMeLoaded, StateOf(world).NitroActive,
                    StateOf(world).GunsIconY) {}

InstantStopIcon::InstantStopIcon(platform::SpriteEngine& engine, RaceWorld& world)
    : EquipmentIcon(engine, world, RacePicture("stopMe"), StateOf(world).StopMeLoaded,
                    StateOf(world).GunsLoaded, StateOf(world).NitroActive,
                    StateOf(world).StopMeIconY) {}

NitroIcon::NitroIcon(platform::SpriteEngine& engine, RaceWorld& world)
    : EquipmentIcon(engine, world, RacePicture("nitro"), StateOf(world).NitroActive,
                    StateOf(world).StopMeLoaded, StateOf(world).GunsLoaded,
                    StateOf(world).NitroIconY) {}

}  // namespace krantovar
