/*
 * The lava edge spans the bottom of the road, at Y 550 on level 1 and 620 on other levels, and
 * animates in a loop. While the race runs it publishes its Y as Race.ChasmY and checks hits. Each
 * sprite it hits, except explosions and the car, becomes an explosion and is killed. A roadside
 * obstacle is first replaced by a random new one, unless less than 1000 of the level is left.
 */
#include "events/propast.h"

#include "app/main_form.h"
#include "events/boom.h"
#include "race/car.h"
#include "race/road.h"

namespace krantovar {

TPropast::TPropast(platform::SpriteEngine& engine, TMainForm& form)
    : TRaceSprite(engine, form, "propast") {
  X = 0;
  Y = Form.Level == 1 ? 550.0 : 620.0;
  Z = 1;
  FrameStart = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = true;
  FrameSpeed = 0.1;
}

void TPropast::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  // A stopped race freezes ChasmY at its last value and burns nothing.
  if (!Race.RaceRunning) return;
  Race.ChasmY = Y;
  CheckHits();
}

void TPropast::OnHit(platform::TSprite& other, bool& /*done*/) {
  // Explosions are skipped because each burn adds one at the victim's place, where it would be hit
  // in turn.
  if (dynamic_cast<TBoomSprite*>(&other) || dynamic_cast<TCarSprite*>(&other)) return;
  // Once the car is caught, nothing more is burnt.
  if (Race.CarCaught) return;
  Form.Rng.Randomize(Form.App.GetClock());
  const bool obstacle = dynamic_cast<TLujaUje*>(&other) || dynamic_cast<TStolb*>(&other) ||
                        dynamic_cast<TTree*>(&other) || dynamic_cast<TLuja*>(&other) ||
                        dynamic_cast<TWallSprite*>(&other) ||
                        dynamic_cast<TFirstWallSprite*>(&other);
  if (obstacle) {
    // Near the city the road empties: what falls in is no longer replaced, nor even burnt.
    if (Race.LevelLength - Race.Distance < 1000) return;
    // A roll up to 10 adds a TStolb and up to 25 a TTree. Up to 32 adds a TLuja, and anything
    // higher a TWallSprite; for example, 30 gives a TLuja.
    const int roll = Form.Rng.Random(101);
    if (roll <= 10)
      Engine().Add<TStolb>(Form);
    else if (roll <= 25)
      Engine().Add<TTree>(Form);
    else if (roll <= 32)
      Engine().Add<TLuja>(Form);
    else
      Engine().Add<TWallSprite>(Form);
  }
  Engine().Add<TBoomSprite>(Form, other.X, other.Y);
  other.Kill();
}

}  // namespace krantovar
