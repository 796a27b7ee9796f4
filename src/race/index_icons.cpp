/*
 * Draws the equipment icons down the left edge. Each icon takes one 50-pixel slot below Y 220 for
 * every other equipment flag already set, records its rounded Y in race state, and removes itself
 * once its own flag clears. The three subclasses only choose the picture, their own flag, the
 * other two flags and the Y field.
 */
#include "race/index_icons.h"

#include "platform/numbers.h"
#include "race/race_assets.h"
#include "race/race_world.h"

namespace krantovar {

TIndexIcon::TIndexIcon(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture,
                       const bool& loaded, bool other1, bool other2, int32_t& iconY)
    : TRaceSprite(engine, world, picture, SpriteKind::Icon), loaded_(loaded) {
  X = 15;
  // The slot is chosen once, when the icon is made. For example, guns with stop-me loaded and no
  // nitro: 220 + 50 * 1 = 270.
  Y = 220 + 50 * (int(other1) + int(other2));
  Z = 10;
  FramePos = 0;  // no animation: the picture's first pattern
  iconY = static_cast<int32_t>(platform::Round(Y));
}

void TIndexIcon::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  // loaded_ refers to the race's own flag, so clearing that flag removes the icon on its next
  // move.
  if (!loaded_) Kill();
}

TIndexGuns::TIndexGuns(platform::SpriteEngine& engine, RaceWorld& world)
    : TIndexIcon(engine, world, RacePicture("guns"), StateOf(world).GunsLoaded,
                 StateOf(world).StopMeLoaded, StateOf(world).NitroActive,
                 StateOf(world).GunsIconY) {}

TIndexStopMe::TIndexStopMe(platform::SpriteEngine& engine, RaceWorld& world)
    : TIndexIcon(engine, world, RacePicture("stopMe"), StateOf(world).StopMeLoaded,
                 StateOf(world).GunsLoaded, StateOf(world).NitroActive,
                 StateOf(world).StopMeIconY) {}

TIndexNitro::TIndexNitro(platform::SpriteEngine& engine, RaceWorld& world)
    : TIndexIcon(engine, world, RacePicture("nitro"), StateOf(world).NitroActive,
                 StateOf(world).StopMeLoaded, StateOf(world).GunsLoaded,
                 StateOf(world).NitroIconY) {}

}  // namespace krantovar
