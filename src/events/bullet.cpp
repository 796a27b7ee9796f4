/*
 * A shot starts 8 pixels right of the car, marks BulletFlying and adds 5 to the score. Each move
 * it checks hits and rises 20 while the race runs; once above the top it is killed and clears the
 * flag.
 */
#include "events/bullet.h"

#include "app/main_form.h"

namespace krantovar {

TBuletSprite::TBuletSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TRaceSprite(engine, form, "bulet") {
  Race.BulletFlying = true;
  X = Race.CarX + 8;
  Y = Race.CarY;
  Z = Race.CarZ;
  Form.Score += 5;
  Form.PlaySound("shoot");
}

void TBuletSprite::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
  // Y goes negative only after the shot has risen past the top edge, so BulletFlying stays set for
  // the whole flight.
  if (Y < 0) {
    Kill();
    Race.BulletFlying = false;
  }
  if (Race.RaceRunning) Y -= 20;
}

}  // namespace krantovar
