/*
 * Places the gun picture 6 right of and 20 below the car's position, drawn at Z 3.
 */
#include "events/guns_car.h"

#include "app/main_form.h"

namespace krantovar {

TGunsCar::TGunsCar(platform::SpriteEngine& engine, TMainForm& form)
    : TRaceSprite(engine, form, "pistolet") {
  X = Race.CarX + 6;
  Y = Race.CarY + 20;
  Z = 3;
}

}  // namespace krantovar
