// The race's part of the per-tick trace line: every race variable, the level timers, the
// level and the score, so that a demo's run can be checked tick by tick.
#include <sstream>

#include "race/race_world.h"

namespace krantovar {

// Writes the fields in a fixed order, each with a leading space so the text appends to the rest of
// the trace line; reordering or adding a field changes every line of every demo's trace.
std::string RaceWorld::TraceFields() const {
  const RaceState& r = race_;
  // Default stream formatting applies: bools print as 0 or 1, and doubles such as CarX keep six
  // significant digits, so 123.4567 prints as 123.457.
  std::ostringstream s;
  // The uint8_t fields go through int so they print as numbers rather than characters; the three
  // chasm flags print run together, so 101 means pieces 1 and 3 exist.
  s << " Level=" << r.Level << " Score=" << r.Score << " RaceRunning=" << r.RaceRunning
    << " Paused=" << r.Paused << " GameOverPending=" << r.GameOverPending << " Lives=" << r.Lives
    << " Health=" << r.Health << " Speed=" << r.Speed << " MaxSpeed=" << r.MaxSpeed
    << " SpeedStepDelay=" << r.SpeedStepDelay << " SpeedStepTicks=" << r.SpeedStepTicks
    << " StandstillFrames=" << r.StandstillFrames << " HandBrake=" << r.HandBrake
    << " HandBrakeFrames=" << r.HandBrakeFrames << " CreepBack=" << r.CreepBack
    << " StartGrace=" << r.StartGrace << " PaceTicks=" << r.PaceTicks
    << " CarCaught=" << r.CarCaught << " CarX=" << r.CarX << " CarY=" << r.CarY
    << " CarZ=" << r.CarZ << " Distance=" << r.Distance << " LevelLength=" << r.LevelLength
    << " LevelEndStage=" << int(r.LevelEndStage)
    << " LevelCompleteTicks=" << int(r.LevelCompleteTicks) << " GunsLoaded=" << r.GunsLoaded
    << " Ammo=" << r.Ammo << " BulletFlying=" << r.BulletFlying
    << " StopMeLoaded=" << r.StopMeLoaded << " StopMeLeft=" << r.StopMeLeft
    << " NitroActive=" << r.NitroActive << " NitroTicks=" << r.NitroTicks
    << " NitroSavedSpeed=" << r.NitroSavedSpeed << " MeteorSpread=" << r.MeteorSpread
    << " MeteorOdds=" << r.MeteorOdds << " ChasmPieceHeight=" << r.ChasmPieceHeight
    << " ChasmPieces=" << r.ChasmPiece1Made << r.ChasmPiece2Made << r.ChasmPiece3Made
    << " ChasmY=" << r.ChasmY << " ChasmCreepInterval=" << r.ChasmCreepInterval
    << " GunsIconY=" << r.GunsIconY << " StopMeIconY=" << r.StopMeIconY
    << " NitroIconY=" << r.NitroIconY << " Timer_Level=" << LevelIntroTimer.Enabled()
    << " Timer_LevCompl=" << LevelCountdownTimer.Enabled()
    << " Timer_Nitro=" << NitroTimer.Enabled();
  return s.str();
}

}  // namespace krantovar
