#pragma once
#include <string>

#include "race/race_sprite.h"

namespace krantovar {

// A pickup lying in one of the four lanes, pulsing, scrolling with the road. What the car gets
// from it comes with the pickup's own hit rule.
class TPickup : public TRaceSprite {
 public:
  TPickup(platform::SpriteEngine& engine, TMainForm& form, const std::string& picture,
          int laneOffset, double startY, bool killBelow);
  void OnMove(int moveCount) override;

 private:
  bool killBelow_;  // gone at Y 1000; the others wait for the kill zone
};

class TLiveSprite : public TPickup {
 public:
  TLiveSprite(platform::SpriteEngine& engine, TMainForm& form);
};

class TGunsSprite : public TPickup {
 public:
  TGunsSprite(platform::SpriteEngine& engine, TMainForm& form);
};

class TBonusSprite : public TPickup {
 public:
  TBonusSprite(platform::SpriteEngine& engine, TMainForm& form);
};

class TStopMeSprite : public TPickup {
 public:
  TStopMeSprite(platform::SpriteEngine& engine, TMainForm& form);
};

class TNitroSprite : public TPickup {
 public:
  TNitroSprite(platform::SpriteEngine& engine, TMainForm& form);
};

class TMedicSprite : public TPickup {
 public:
  TMedicSprite(platform::SpriteEngine& engine, TMainForm& form);
};

}  // namespace krantovar
