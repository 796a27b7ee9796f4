#pragma once
#include <string>

#include "platform/sprites.h"
#include "race/race_sprite.h"

namespace krantovar {

// The road seen from above, repeating endlessly; it scrolls down by Speed.
class TScrollBackground : public platform::TBackgroundSprite {
 public:
  TScrollBackground(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;

 private:
  RaceWorld& world_;
};

// What parked cars and wrecks have in common: the picture rolled for the level and a lane.
// Opening traffic and later traffic are separate kinds (only later traffic can be shot or
// trigger the top sensor), so neither derives from the other.
class TTrafficCar : public TRaceSprite {
 public:
  TTrafficCar(platform::SpriteEngine& engine, RaceWorld& world, double y, SpriteKind kind);
  void OnMove(int moveCount) override;

 protected:
  // Explosion, this car gone, a new one in its place, then the damage and the speed lost.
  void Crash(platform::TSprite& car);

 private:
  static std::string RollPicture(RaceWorld& world);
};

// A parked car or wreck in one of the four lanes.
class TWallSprite : public TTrafficCar {
 public:
  TWallSprite(platform::SpriteEngine& engine, RaceWorld& world);
  void OnHit(platform::TSprite& other, bool& done) override;
};

// The traffic a life starts with, at a given height above the road.
class TFirstWallSprite : public TTrafficCar {
 public:
  TFirstWallSprite(platform::SpriteEngine& engine, RaceWorld& world, double y);
  void OnHit(platform::TSprite& other, bool& done) override;
};

// Posts and trees hurt the car once and stay on the road.
class TRoadsideObstacle : public TRaceSprite {
 public:
  TRoadsideObstacle(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture,
                    double x, int z);
  void OnMove(int moveCount) override;
  void OnHit(platform::TSprite& other, bool& done) override;

  bool Hit = false;

 protected:
  virtual void Explode(platform::TSprite& car) = 0;
};

// A crooked post on the road.
class TStolb : public TRoadsideObstacle {
 public:
  TStolb(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Explode(platform::TSprite& car) override;
};

// An uprooted tree lying from the left roadside onto the road.
class TTree : public TRoadsideObstacle {
 public:
  TTree(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Explode(platform::TSprite& car) override;
};

// A heap of rocks on a roadside: scenery only.
class TRocksMassovka : public TRaceSprite {
 public:
  TRocksMassovka(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
};

// A puddle; the car turns it into a splash (TLujaUje).
class TLuja : public TRaceSprite {
 public:
  TLuja(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
};

// The kill zone below the screen: removes whatever scrolls past the bottom.
class Tcr_prSprite : public TRaceSprite {
 public:
  Tcr_prSprite(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::TSprite& other, bool& done) override;
};

// The sensor above the screen: adds one more car, once per life, for the first later traffic
// car that touches it.
class Tcr_prSprite1 : public TRaceSprite {
 public:
  Tcr_prSprite1(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::TSprite& other, bool& done) override;
};

}  // namespace krantovar
