#pragma once
#include <cstdint>

namespace krantovar {

// The race variables shared by the car, the road, the events and the HUD. One object, owned
// by the main window, so a test can build a fresh game.
struct RaceState {
  bool RaceRunning = false;
  bool Paused = false;
  bool GameOverPending = false;
  bool GunsLoaded = false;
  bool BulletFlying = false;
  int32_t Ammo = 0;
};

}  // namespace krantovar
