#include "race/boom.h"

#include "app/main_form.h"

namespace krantovar {

TBoomSprite::TBoomSprite(platform::SpriteEngine& engine, TMainForm& form, double x, double y)
    : TRaceSprite(engine, form, "boom") {
  X = x + 10;
  Y = y;
  Z = 2;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0.25;
}

void TBoomSprite::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  ScrollWithRoad();
  if (Y > 700) Kill();
}

}  // namespace krantovar
