#include "app/main_form.h"
#include "race/bullet.h"

namespace krantovar {

void TMainForm::FireBullet() { SpriteEngine.Add<TBuletSprite>(*this); }

}  // namespace krantovar
