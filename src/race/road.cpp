#include "race/road.h"

#include "app/main_form.h"
#include "race/boom.h"
#include "race/car.h"

namespace krantovar {

// ---- Background ----

TScrollBackground::TScrollBackground(platform::SpriteEngine& engine, TMainForm& form)
    : platform::TBackgroundSprite(engine), form_(form) {
  Image = &form.FindImage("background");
  SetMapSize(200, 10);  // every cell shows pattern 0
  Tiled = true;
  X = 0;
  Y = 0;
  Z = 0;
}

void TScrollBackground::OnMove(int /*moveCount*/) {
  if (form_.Race.RaceRunning) Y += form_.Race.Speed;
}

// ---- Traffic ----

std::string TTrafficCar::RollPicture(TMainForm& form) {
  // Level 1 has only intact cars, levels 2 and 3 a wreck four times in five, later levels
  // only wrecks.
  static const char* const kWrecks[] = {"cars_broken4", "cars_broken1", "cars_broken2",
                                        "cars_broken3"};
  static const char* const kIntact[] = {"cars_ok4", "cars_ok1", "cars_ok2", "cars_ok3"};
  form.Rng.Randomize(form.App.GetClock());
  int r = form.Level <= 3 ? form.Rng.Random(5) : form.Rng.Random(4);
  if (form.Level == 1) r = 4;
  if (r < 4) return kWrecks[r];
  return kIntact[form.Rng.Random(4)];
}

TTrafficCar::TTrafficCar(platform::SpriteEngine& engine, TMainForm& form, double y)
    : TRaceSprite(engine, form, RollPicture(form)) {
  Form.Rng.Randomize(Form.App.GetClock());
  X = Race.RoadMargin + 22 + Form.Rng.Random(4) * Race.LaneSpacing;
  Y = y;
  Z = 2;
}

void TTrafficCar::OnMove(int moveCount) { MoveOnRoad(moveCount); }

void TTrafficCar::Crash(platform::TSprite& /*car*/) {
  Engine().Add<TBoomSprite>(Form, X, Y);
  Kill();
  Engine().Add<TWallSprite>(Form);
  if (!Race.StartGrace) Race.Health -= 3 * Race.Speed;
  // No lower limit here: the car's own limits apply on its next move.
  Race.Speed -= 2;
}

void TTrafficCar::SoundOrLoseLife() {
  if (Race.Health > 0) {
    Form.PlaySound("boom_stena");
  } else {
    Form.PlaySound("boom");
    Form.ByeByeMyCar();
  }
}

TWallSprite::TWallSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TTrafficCar(engine, form, -50.0) {}

void TWallSprite::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (!dynamic_cast<TCarSprite*>(&other)) return;
  // During the level intro a car in the way just vanishes.
  if (Form.Timer_Level.Enabled()) {
    Kill();
    return;
  }
  Crash(other);
  // While the car flies off at a level end, nothing sounds and no life is lost.
  if (Race.RaceRunning) {
    other.Y -= 2;
    SoundOrLoseLife();
  }
}

TFirstWallSprite::TFirstWallSprite(platform::SpriteEngine& engine, TMainForm& form, double y)
    : TTrafficCar(engine, form, y) {}

void TFirstWallSprite::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (!dynamic_cast<TCarSprite*>(&other)) return;
  Crash(other);
  other.Y -= 20;
  SoundOrLoseLife();
}

// ---- Posts and trees ----

TRoadsideObstacle::TRoadsideObstacle(platform::SpriteEngine& engine, TMainForm& form,
                                     const std::string& picture, double x, int z)
    : TRaceSprite(engine, form, picture) {
  X = x;
  Y = -50.0;
  Z = z;
}

void TRoadsideObstacle::OnMove(int moveCount) { MoveOnRoad(moveCount); }

void TRoadsideObstacle::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (!dynamic_cast<TCarSprite*>(&other) || Hit) return;
  if (Form.Timer_Level.Enabled()) {
    Kill();
    return;
  }
  Hit = true;
  if (!Race.StartGrace) Race.Health -= 3 * Race.Speed;
  Race.Speed -= 2;
  if (Race.Speed < -1) Race.Speed = -1;
  Explode(other);
  if (Race.Health > 0) {
    Form.PlaySound("boom_stena");
  } else {
    Form.PlaySound("boom");
    Form.ByeByeMyCar();
  }
}

TStolb::TStolb(platform::SpriteEngine& engine, TMainForm& form)
    : TRoadsideObstacle(engine, form, "stolb", 500.0, 3) {}

void TStolb::Explode(platform::TSprite& car) { Engine().Add<TBoomSprite>(Form, car.X, car.Y); }

TTree::TTree(platform::SpriteEngine& engine, TMainForm& form)
    : TRoadsideObstacle(engine, form, "tree", 50.0, 4) {}

void TTree::Explode(platform::TSprite& /*car*/) {
  Engine().Add<TBoomSprite>(Form, Race.CarX - 15, Race.CarY - 90);
}

// ---- Scenery ----

TRocksMassovka::TRocksMassovka(platform::SpriteEngine& engine, TMainForm& form)
    : TRaceSprite(engine, form, "rocks") {
  Form.Rng.Randomize(Form.App.GetClock());
  Form.Rng.Randomize(Form.App.GetClock());
  X = Form.Rng.Random(2) == 1 ? 700.0 : 0.0;
  Y = 0.0;
  Z = 2;
}

void TRocksMassovka::OnMove(int moveCount) { MoveOnRoad(moveCount); }

TLuja::TLuja(platform::SpriteEngine& engine, TMainForm& form) : TRaceSprite(engine, form, "luja") {
  static const double kX[] = {100, 250, 400, 550};
  Form.Rng.Randomize(Form.App.GetClock());
  Form.Rng.Randomize(Form.App.GetClock());
  X = kX[Form.Rng.Random(4)];
  Y = -50.0;
  Z = 1;
}

void TLuja::OnMove(int moveCount) { MoveOnRoad(moveCount); }

// ---- Sprites outside the screen ----

Tcr_prSprite::Tcr_prSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TRaceSprite(engine, form, "cr_pr") {
  Height = 50;
  X = 0;
  Y = 800.0;
  Z = 2;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0;
}

void Tcr_prSprite::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
}

void Tcr_prSprite::OnHit(platform::TSprite& other, bool& /*done*/) { other.Kill(); }

Tcr_prSprite1::Tcr_prSprite1(platform::SpriteEngine& engine, TMainForm& form)
    : TRaceSprite(engine, form, "zzz") {
  X = 0;
  Y = -150.0;
  Z = 2;
  FrameCount = Image->PatternCount();
  FrameLoop = false;
  FrameSpeed = 0;
}

void Tcr_prSprite1::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
}

void Tcr_prSprite1::OnHit(platform::TSprite& other, bool& /*done*/) {
  if (!dynamic_cast<TWallSprite*>(&other)) return;
  Collidable = false;
  Engine().Add<TWallSprite>(Form);
}

}  // namespace krantovar
