#pragma once
#include <cstdint>

namespace krantovar {

// The race variables shared by the car, the road, the events and the HUD. One object, owned
// by the race world, so a test can build a fresh race. Before the first race everything is 0.
struct RaceState {
  // The level being played and the points so far, which the other screens show too.
  int32_t Level = 0;
  int32_t Score = 0;

  // Layout of the play surface, set when a race starts and never changed afterwards.
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  int32_t RoadMargin = 0;     // roadside width on either side of the road
  int32_t LaneSpacing = 0;    // between two traffic lanes
  int32_t CarHomeOffset = 0;  // lifts the car's home line above the bottom
  double FirstWallY1 = 0;     // start Y of the opening obstacles of each life
  double FirstWallY2 = 0;

  // The phases of the race.
  bool RaceRunning = false;  // road, car and hazards move only while set
  bool Paused = false;
  bool GameOverPending = false;  // no life left: the next race frame shows the game-over screen

  // The car and its driving.
  int32_t Lives = 0;
  int32_t Health = 0;
  int32_t Speed = 0;  // road scroll in pixels per race tick; negative is reverse
  int32_t MaxSpeed = 0;
  int32_t SpeedStepDelay = 0;  // race ticks per speed step
  int32_t SpeedStepTicks = 0;  // paces the speed steps
  int32_t StandstillFrames = 0;
  bool HandBrake = false;
  int32_t HandBrakeFrames = 0;
  bool CreepBack = false;   // the stopped car slides back to its home line
  bool StartGrace = false;  // a life's first moments: blinking, no damage, no reverse
  int32_t PaceTicks = 0;    // paces the blinking, then the chasm's creep
  bool CarCaught = false;
  double CarX = 0, CarY = 0;  // published by the car on every running tick
  int32_t CarZ = 0;

  // Level progress.
  int32_t Distance = 0;
  int32_t LevelLength = 0;
  uint8_t LevelEndStage = 0;  // 0 driving, 1 applause, 2 sign at full size, 3 countdown
  uint8_t LevelCompleteTicks = 0;

  // Equipment.
  bool GunsLoaded = false;
  int32_t Ammo = 0;
  bool BulletFlying = false;
  bool StopMeLoaded = false;
  int32_t StopMeLeft = 0;
  bool NitroActive = false;
  int32_t NitroTicks = 0;  // seconds of the boost so far
  int32_t NitroSavedSpeed = 0;
  int32_t GunsIconY = 0, StopMeIconY = 0, NitroIconY = 0;  // where the HUD writes the counts

  // The chasm and its meteorites.
  int32_t MeteorSpread = 0;
  int32_t MeteorOdds = 0;
  double ChasmPieceHeight = 0;
  bool ChasmPiece1Made = false, ChasmPiece2Made = false, ChasmPiece3Made = false;
  double ChasmY = 0;
  int32_t ChasmCreepInterval = 0;

  // The car's home line on the surface (399).
  int32_t HomeLine() const { return ScreenHeight - 101 - CarHomeOffset; }

  // The layout and the values a new race starts with (the level and its scene come after).
  void StartRace() {
    ScreenWidth = 800;
    ScreenHeight = 600;
    RoadMargin = 100;
    LaneSpacing = 150;
    CarHomeOffset = 100;
    FirstWallY1 = -120.0;
    FirstWallY2 = -420.0;
    Lives = 3;
    Health = 100;
    Speed = 0;
    MaxSpeed = 14;
    SpeedStepDelay = 30;
    StandstillFrames = 0;
    HandBrake = false;
    HandBrakeFrames = 0;
    StartGrace = true;
    PaceTicks = 0;
    CarCaught = false;
    Distance = 0;
    LevelLength = 15000;
    GunsLoaded = false;
    Ammo = 0;
    StopMeLoaded = false;
    StopMeLeft = 0;
    MeteorSpread = 300;
    MeteorOdds = 10;
    ChasmPieceHeight = 150.0;
  }

  // What every new life starts without: damage, weapons, brake bonus, nitro, chasm pieces.
  void StartLife() {
    Health = 100;
    GunsLoaded = false;
    BulletFlying = false;
    Ammo = 0;
    Speed = 0;
    StopMeLoaded = false;
    StopMeLeft = 0;
    ChasmPiece1Made = ChasmPiece2Made = ChasmPiece3Made = false;
    NitroTicks = 0;
    NitroActive = false;
    CreepBack = false;
  }
};

}  // namespace krantovar
