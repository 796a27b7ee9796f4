#pragma once
#include <string>

#include "platform/sprites.h"
#include "race/race_sprite.h"

namespace krantovar {

// The road seen from above, repeating endlessly; it scrolls down by Speed.
class RoadBackground : public platform::BackgroundSprite {
 public:
  RoadBackground(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;

 private:
  RaceWorld& world_;
};

// What parked cars and wrecks have in common: the picture rolled for the level and a lane.
// Opening traffic and later traffic are separate kinds (only later traffic can be shot or
// trigger the top sensor), so neither derives from the other.
class TrafficCar : public RaceSprite {
 public:
  TrafficCar(platform::SpriteEngine& engine, RaceWorld& world, double y, SpriteKind kind);
  void OnMove(int moveCount) override;

 protected:
  // Explosion, this car gone, a new one in its place, then the damage and the speed lost.
  void Crash(platform::Sprite& car);

 private:
  static std::string RollPicture(RaceWorld& world);
};

// A parked car or wreck in one of the four lanes.
class RoadTraffic : public TrafficCar {
 public:
  RoadTraffic(platform::SpriteEngine& engine, RaceWorld& world);
  void OnHit(platform::Sprite& other, bool& done) override;
};

// The traffic a life starts with, at a given height above the road.
class OpeningTraffic : public TrafficCar {
 public:
  OpeningTraffic(platform::SpriteEngine& engine, RaceWorld& world, double y);
  void OnHit(platform::Sprite& other, bool& done) override;
};

// Posts and trees hurt the car once and stay on the road.
class RoadsideObstacle : public RaceSprite {
 public:
  RoadsideObstacle(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture,
                   double x, int z);
  void OnMove(int moveCount) override;
  void OnHit(platform::Sprite& other, bool& done) override;

  bool Hit = false;

 protected:
  virtual void Explode(platform::Sprite& car) = 0;
};

// A crooked post on the road.
class Post : public RoadsideObstacle {
 public:
  Post(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Explode(platform::Sprite& car) override;
};

// An uprooted tree lying from the left roadside onto the road.
class FallenTree : public RoadsideObstacle {
 public:
  FallenTree(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Explode(platform::Sprite& car) override;
};

// A heap of rocks on a roadside: scenery only.
class RoadsideRocks : public RaceSprite {
 public:
  RoadsideRocks(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
};

// A puddle; the car turns it into a splash (PuddleSplash).
class Puddle : public RaceSprite {
 public:
  Puddle(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
};

// The kill zone below the screen: removes whatever scrolls past the bottom.
class KillZone : public RaceSprite {
 public:
  KillZone(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::Sprite& other, bool& done) override;
};

// The sensor above the screen: adds one more car, once per life, for the first later traffic
// car that touches it.
class TopSensor : public RaceSprite {
 public:
  TopSensor(platform::SpriteEngine& engine, RaceWorld& world);
  void OnMove(int moveCount) override;
  void OnHit(platform::Sprite& other, bool& done) override;
};

}  // namespace krantovar
