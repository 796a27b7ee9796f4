#include "race/meteorit.h"

#include "app/main_form.h"
#include "platform/numbers.h"
#include "race/boom.h"
#include "race/car.h"
#include "race/road.h"
#include "race/sled_meteorita.h"

namespace krantovar {

TMeteorit::TMeteorit(platform::SpriteEngine& engine, TMainForm& form)
    : TRaceSprite(engine, form, "meteorit") {
  Form.Rng.Randomize(Form.App.GetClock());
  const int32_t spread = Race.MeteorSpread;
  X = static_cast<double>(platform::Round(Race.CarX) + spread - Form.Rng.Random(2 * spread + 1));
  // Aimed at the car's column, it is moved just to its right two times in three.
  if (Race.CarX - 35 <= X && X <= Race.CarX + 85) {
    const int roll = Form.Rng.Random(3);
    if (roll == 1 || roll == 2) X = Race.CarX + 95;
  }
  Y = 500;
  Z = 10;  // above the HUD panels
  FrameStart = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = true;
  FrameSpeed = 0.5;
  TraceSpawn("meteorit");
  Form.PlaySound("meteorCreate");
}

void TMeteorit::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  if (!Race.RaceRunning) return;
  if (Y < 0) Kill();
  // From level 3 it comes down on the road before it leaves the screen.
  if (Form.Level > 2 && Y < 150) {
    Engine().Add<TBoomSprite>(Form, X, Y);
    Form.PlaySound("boom");
    Engine().Add<TSledMeteoritaSprite>(Form, X, Y);
    Kill();
  }
  // It flies straight up, whatever the road does.
  Y -= 10;
  CheckHits();
}

void TMeteorit::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (Form.Level <= 2) return;
  if (dynamic_cast<TWallSprite*>(&other) || dynamic_cast<TFirstWallSprite*>(&other)) {
    Engine().Add<TBoomSprite>(Form, X, Y);
    Form.PlaySound("boom");
    Engine().Add<TSledMeteoritaSprite>(Form, X, Y);
    // The wreck burns out of sight but is still in the way.
    other.Visible = false;
    Kill();
    return;
  }
  if (dynamic_cast<TCarSprite*>(&other)) {
    // Hurts even a blinking or a sinking car.
    Form.PlaySound("boom");
    Engine().Add<TBoomSprite>(Form, Race.CarX, Race.CarY);
    Race.Health -= 15;
    if (Form.App.GetTrace().Enabled()) Form.App.GetTrace().Line("hit meteorit car");
    Kill();
  }
}

}  // namespace krantovar
