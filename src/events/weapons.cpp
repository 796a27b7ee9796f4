/*
 * Firing only adds a bullet, which sets its own place, score and sound.
 */
#include "app/main_form.h"
#include "events/bullet.h"

namespace krantovar {

void TMainForm::FireBullet() { SpriteEngine.Add<TBuletSprite>(*this); }

}  // namespace krantovar
