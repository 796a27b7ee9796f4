/*
 * Builds the pickups: each one lands in a random one of four lanes, loops through every pattern of
 * its picture and scrolls with the road. The subclasses only choose the picture, lane offset,
 * start height and whether the pickup dies at Y 1000.
 */
#include "events/pickups.h"

#include "app/main_form.h"

namespace krantovar {

TPickup::TPickup(platform::SpriteEngine& engine, TMainForm& form, const std::string& picture,
                 int laneOffset, double startY, bool killBelow)
    : TRaceSprite(engine, form, picture), killBelow_(killBelow) {
  // The generator is reseeded from the clock before the lane roll.
  Form.Rng.Randomize(Form.App.GetClock());
  // Random(4) picks the lane index, so lane 2 with offset 55 lands at RoadMargin + 55 + 2 *
  // LaneSpacing.
  X = Race.RoadMargin + laneOffset + Form.Rng.Random(4) * Race.LaneSpacing;
  Y = startY;
  Z = 2;
  FramePos = 0;
  FrameCount = Image->PatternCount();
  FrameLoop = true;
  FrameSpeed = 0.2;
}

void TPickup::OnMove(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
  // A pickup built with killBelow false is left alone here however far it scrolls.
  if (killBelow_ && Y >= 1000) Kill();
  ScrollWithRoad();
}

// Only the live pickup starts on screen, at Y 25 with offset 60; the others start above the top at
// Y -40 with offset 55.
TLiveSprite::TLiveSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "live", 60, 25, true) {}

TGunsSprite::TGunsSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "guns", 55, -40, true) {}

TBonusSprite::TBonusSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "bonus", 55, -40, true) {}

TStopMeSprite::TStopMeSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "stopMe", 55, -40, false) {}

TNitroSprite::TNitroSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "nitro", 55, -40, false) {}

TMedicSprite::TMedicSprite(platform::SpriteEngine& engine, TMainForm& form)
    : TPickup(engine, form, "helth", 55, -40, true) {}

}  // namespace krantovar
