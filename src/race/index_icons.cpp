#include "race/index_icons.h"

#include "app/main_form.h"
#include "platform/numbers.h"

namespace krantovar {

TIndexIcon::TIndexIcon(platform::SpriteEngine& engine, TMainForm& form, const std::string& picture,
                       const bool& loaded, bool other1, bool other2, int32_t& iconY)
    : TRaceSprite(engine, form, picture), loaded_(loaded) {
  X = 15;
  Y = 220 + 50 * (int(other1) + int(other2));
  Z = 10;
  FramePos = 0;  // no animation: the picture's first pattern
  iconY = static_cast<int32_t>(platform::Round(Y));
}

void TIndexIcon::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  if (!loaded_) Kill();
}

TIndexGuns::TIndexGuns(platform::SpriteEngine& engine, TMainForm& form)
    : TIndexIcon(engine, form, "guns", form.Race.GunsLoaded, form.Race.StopMeLoaded,
                 form.Race.NitroActive, form.Race.GunsIconY) {}

TIndexStopMe::TIndexStopMe(platform::SpriteEngine& engine, TMainForm& form)
    : TIndexIcon(engine, form, "stopMe", form.Race.StopMeLoaded, form.Race.GunsLoaded,
                 form.Race.NitroActive, form.Race.StopMeIconY) {}

TIndexNitro::TIndexNitro(platform::SpriteEngine& engine, TMainForm& form)
    : TIndexIcon(engine, form, "nitro", form.Race.NitroActive, form.Race.StopMeLoaded,
                 form.Race.GunsLoaded, form.Race.NitroIconY) {}

}  // namespace krantovar
