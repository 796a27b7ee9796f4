#pragma once
#include <string>

#include "race/race_sprite.h"

namespace krantovar {

// A pickup lying in one of the four lanes, pulsing, scrolling with the road. The car collects
// it by driving into it: its sound, then the pickup is gone, then what it gives.
class Pickup : public RaceSprite {
 public:
  Pickup(platform::SpriteEngine& engine, RaceWorld& world, const std::string& picture,
         std::string sound, int laneOffset, double startY, bool killBelow);
  void OnMove(int moveCount) override;
  void OnHit(platform::Sprite& other, bool& done) override;

 protected:
  // What the car gets, in its order.
  virtual void Collect() = 0;

 private:
  std::string sound_;
  bool killBelow_;  // gone at Y 1000; the others wait for the kill zone
};

// One more life.
class ExtraLifePickup : public Pickup {
 public:
  ExtraLifePickup(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Collect() override;
};

// Five more shots, and a gun on the roof.
class GunPickup : public Pickup {
 public:
  GunPickup(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Collect() override;
};

// Points.
class BonusPickup : public Pickup {
 public:
  BonusPickup(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Collect() override;
};

// Five more instant stops.
class InstantStopPickup : public Pickup {
 public:
  InstantStopPickup(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Collect() override;
};

// Speed 15 for five seconds, whatever the car's damage allows.
class NitroPickup : public Pickup {
 public:
  NitroPickup(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Collect() override;
};

// Repairs 20 points of damage.
class RepairPickup : public Pickup {
 public:
  RepairPickup(platform::SpriteEngine& engine, RaceWorld& world);

 protected:
  void Collect() override;
};

}  // namespace krantovar
