// The race screen's work of every tick after the sprites have moved: drawing, the level end,
// the engine sounds, the hand brake, the distance, the random spawns and the head-up display.
#include "race/race_frame.h"

#include <algorithm>
#include <string>

#include "platform/numbers.h"
#include "race/crater.h"
#include "race/damage.h"
#include "race/pickups.h"
#include "race/race_assets.h"
#include "race/race_world.h"
#include "race/road.h"

namespace krantovar {

namespace {

constexpr int kHudSize = 16;
constexpr int kBannerSize = 30;
constexpr int kLevelEndSize = 25;

// A text centred on x starts at x - Round(w / 2), w its measured width.
int CentredX(int x, int width) { return x - static_cast<int>(platform::Round(width / 2.0)); }

}  // namespace

std::vector<HudText> RaceHudTexts(const RaceWorld& world, int32_t remaining,
                                  const TextMeasure& measure) {
  const bool confirmation = world.ConfirmationOpen();
  const RaceState& r = world.State();
  std::vector<HudText> hud;
  auto add = [&hud](std::string text, int x, int y, int size,
                    platform::Rgb color = platform::clBlack) {
    hud.push_back(HudText{std::move(text), x, y, size, color});
  };
  auto addCentred = [&](std::string text, int x, int y, int size) {
    const int w = measure(text, size);
    add(std::move(text), CentredX(x, w), y, size);
  };

  addCentred(std::to_string(world.State().Score), 400, 5, kHudSize);
  add("X " + std::to_string(r.Health), 75, 25, kHudSize);
  if (r.Speed >= 0)
    add("X " + std::to_string(10 * r.Speed), 70, 100, kHudSize);
  else
    add("X " + std::to_string(10 * -r.Speed) + " R", 70, 100, kHudSize);
  add("X " + std::to_string(r.Lives), 70, 165, kHudSize);
  if (remaining >= 1000) {
    // Thousands left, beside the city sign; the text ends near x 710 whatever its length.
    std::string text = std::to_string(remaining / 1000) + " X";
    const int x = 710 - 8 * static_cast<int>(text.size());
    add(std::move(text), x, 25, kHudSize);
  } else {
    add("Very Close...", 602, 25, kHudSize);
  }
  add("Level", 737, 72, kHudSize);
  addCentred(std::to_string(world.State().Level), 767, 90, kHudSize);
  // Equipment counts beside their indicator icons.
  if (r.GunsLoaded) add(std::to_string(r.Ammo), 60, r.GunsIconY + 7, kHudSize, platform::clNavy);
  if (r.StopMeLoaded)
    add(std::to_string(r.StopMeLeft), 60, r.StopMeIconY + 7, kHudSize, platform::clNavy);
  if (r.NitroActive)
    add(std::to_string(5 - r.NitroTicks), 60, r.NitroIconY + 7, kHudSize, platform::clNavy);
  if (r.Paused && !confirmation) add("PAUSE", 335, 270, kBannerSize);
  if (world.LevelIntroTimer.Enabled() && !r.Paused && !confirmation)
    addCentred("Level " + std::to_string(world.State().Level), 400, 250, kBannerSize);
  return hud;
}

std::vector<HudText> LevelEndTexts(const RaceWorld& world) {
  if (!world.LevelCountdownTimer.Enabled()) return {};
  return {HudText{"LEVEL COMPLETED!", 250, 400, kLevelEndSize}};
}

platform::Sprite* SpawnRoadItem(RaceWorld& world, int roll) {
  platform::SpriteEngine& engine = world.Sprites();
  if (roll <= 10) return engine.Add<InstantStopPickup>(world);
  if (roll <= 20) return engine.Add<GunPickup>(world);
  if (roll <= 30) return engine.Add<RepairPickup>(world);
  if (roll <= 34) return engine.Add<ExtraLifePickup>(world);
  if (roll <= 70) return engine.Add<RoadsideRocks>(world);
  if (roll <= 80) return engine.Add<NitroPickup>(world);
  return engine.Add<BonusPickup>(world);
}

void RaceWorld::Tick(const TickCommand& command) {
  command_ = command;
  clock_.SetTime(command.timeMs);
  timers_.FireDue();
  if (command.confirmation == Confirmation::Held) Hold();
  if (command.confirmation == Confirmation::Resumed) Resume();
  if (command.pause) TogglePause();
  if (command.fire) Fire();
  // Every sprite moves and makes its own hit tests, in creation order: which of two sprites
  // meets the other first decides what happens (a car that reaches the lava before a wall
  // does, a bullet that hits the traffic before the top sensor counts it), so the order is
  // part of the game and the demos replay only while it stays.
  engine_.MoveAll(command.moveCount);
  RaceFrame();
}

// The race frame's steps, in the order they run after the sprites have moved.
void RaceWorld::RaceFrame() {
  // 1. A race whose last life went leaves for the game-over screen.
  if (race_.GameOverPending) host_.ShowGameOver();

  // 2. The first drawing of the scene, and the level end while the level is covered.
  platform::Canvas& canvas = draw_.GetCanvas();
  canvas.Font.Name = FontFace;
  const bool levelCovered = race_.Distance >= race_.LevelLength;
  DrawLevelEndScene(levelCovered);
  if (levelCovered) {
    // The head-up display is gone; the countdown's banner shows.
    hud_.Paint(LevelEndTexts(*this), FontFace);
    LevelEndStep();
    return;
  }

  // 3. Engine sounds, the standstill count and the hand brake.
  EngineSounds();
  if (race_.Speed <= 0) ++race_.StandstillFrames;
  HandBrakeStep();

  // 4. The second drawing, then the sprites killed this tick are freed.
  engine_.DrawAll();
  engine_.CollectDead();

  // 5. Two reseeds in a row: the counter moves on between the two reads, so the second seed
  // is not the first, and the spawn rolls below do not repeat those of the sprites' reseeds.
  // Taking one out changes every roll after it and so every demo.
  Randomize();
  Randomize();

  // 6. The random spawns and the distance.
  RollRoadItem();
  if (race_.RaceRunning) race_.Distance += race_.Speed;
  const int32_t remaining = std::max(0, race_.LevelLength - race_.Distance);
  RollCrater(remaining);

  // 7. A running nitro holds its speed, whatever the car's damage allows.
  if (race_.NitroActive) race_.Speed = kNitroSpeed;

  // 8. The head-up display.
  const TextMeasure measure = [&canvas](const std::string& text, int size) {
    canvas.Font.Size = size;
    return canvas.TextWidth(text);
  };
  hud_.Paint(RaceHudTexts(*this, remaining, measure), FontFace);
}

void RaceWorld::DrawLevelEndScene(bool levelCovered) {
  // The frame draws the scene twice: this first drawing is what the level end shows; on every
  // other frame the second one paints over it (its road covers the whole surface), so it is
  // left out there; it is half the frame's time.
  if (!levelCovered && engine_.DrawingCoversScreen()) return;
  platform::Canvas& canvas = draw_.GetCanvas();
  engine_.DrawAll();
  canvas.Release();
}

void RaceWorld::LevelEndStep() {
  // The level is covered: the race stops, the city sign zooms (stage 1 to 2), then the
  // countdown runs (stage 3) into the next level.
  race_.RaceRunning = false;
  if (race_.LevelEndStage == 0) {
    PlaySound(RaceSound("applaus"));
    race_.LevelEndStage = 1;
  }
  if (race_.LevelEndStage == 2) {
    race_.LevelEndStage = 3;
    LevelCountdownTimer.SetEnabled(true);
  }
}

void RaceWorld::EngineSounds() {
  // Idle, middle and high revs; several at once at higher speeds.
  if (race_.Speed > 0) PlaySound(kEngineIdle);
  if (race_.Speed > 3) PlaySound(kEngineMiddle);
  if (race_.Speed > 8) PlaySound(kEngineHigh);
  if (race_.Speed < 0) PlaySound(kEngineIdle);
}

void RaceWorld::HandBrakeStep() {
  // The hand brake takes one step of speed every fifth tick it is held.
  if (race_.HandBrake) ++race_.HandBrakeFrames;
  if (race_.Speed == 0) {
    race_.HandBrakeFrames = 0;
    race_.HandBrake = false;
  }
  if (race_.HandBrake && race_.HandBrakeFrames % 5 == 0) {
    if (race_.Speed > 0) {
      --race_.Speed;
      race_.HandBrake = false;
    }
    if (race_.Speed < 0) {
      ++race_.Speed;
      race_.HandBrake = false;
    }
  }
}

void RaceWorld::RollRoadItem() {
  // Pickups and rocks, rolled on every frame; they come only while the car moves.
  if (Rng.Random(170) == 5 && race_.RaceRunning && race_.Speed != 0)
    SpawnRoadItem(*this, Rng.Random(101));
}

void RaceWorld::RollCrater(int32_t remaining) {
  // Meteorite craters from level 2, never in the last 1000 units. The conditions are tested
  // in this order and stop at the first that fails, so the roll is drawn on every frame from
  // level 2 on, paused or not: a demo's rolls depend on it.
  if (race_.Level > 1 && Rng.Random(270) == 4 && race_.Speed != 0 && !race_.Paused &&
      !ConfirmationOpen() && remaining > 1000) {
    const int x = Rng.Random(601) + 100;
    engine_.Add<Crater>(*this, x, -100);
  }
}

}  // namespace krantovar
