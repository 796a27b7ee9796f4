#include "race/run_check.h"

#include <vector>

#include "platform/pictures.h"
#include "platform/sprites.h"
#include "platform/surface.h"
#include "platform/trace.h"
#include "race/race_world.h"
#include "race_logic.h"

namespace krantovar {

namespace {

// The race over a surface in memory that nothing is drawn on, without sound, whose game over
// ends the run where the game's screen would take over.
class QuietRace final : public RaceHost {
 public:
  QuietRace() {
    draw_.SetDrawingOff(true);
    pictures_.UseCollection("race pictures", PlainRacePictures());
  }
  RaceWorld& World() { return world_; }
  bool GameOver() const { return result_.has_value(); }
  // What the race had reached when its game-over screen would have taken over: the game
  // writes its claim at that moment, before the rest of that tick.
  const RaceResult& Result() const { return *result_; }

 private:
  void PlaySound(const std::string&) override {}
  void ShowGameOver() override { result_ = ResultOf(world_.State()); }

  platform::Trace trace_;
  platform::Display draw_;
  platform::ImageList pictures_;
  platform::SpriteEngine engine_{draw_};
  RaceWorld world_{engine_, pictures_, trace_, draw_, *this};
  std::optional<RaceResult> result_;
};

std::string Describe(const RaceResult& r) {
  return "score " + std::to_string(r.score) + ", level " + std::to_string(r.level) + ", distance " +
         std::to_string(r.distance);
}

}  // namespace

std::vector<std::unique_ptr<platform::Picture>> PlainRacePictures() {
  std::vector<std::unique_ptr<platform::Picture>> pictures;
  for (const RacePictureSize& size : kRacePictureSizes) {
    const std::vector<uint8_t> grey(size_t(size.width) * size.patterns * size.height * 4, 0x80);
    pictures.push_back(std::make_unique<platform::Picture>(size.name, size.width, size.height,
                                                           size.patterns, grey.data(), true));
  }
  return pictures;
}

RunVerdict CheckRun(const Run& run) {
  RunVerdict verdict;
  if (run.logicHash != kLogicHash) {
    verdict.otherLogic = true;
    verdict.reason =
        "recorded under race logic " + run.logicHash + ", this game plays " + kLogicHash;
    return verdict;
  }
  // Large, and only while it plays.
  auto race = std::make_unique<QuietRace>();
  RaceWorld& world = race->World();
  world.Start(run.seed);
  for (const TickCommand& command : run.ticks) {
    if (race->GameOver()) {
      verdict.reason = "ticks after the game over";
      break;
    }
    world.Tick(command);
    ++verdict.ticks;
    verdict.playTimeMs = command.timeMs;
  }
  verdict.reached = race->GameOver() ? race->Result() : ResultOf(world.State());
  if (!verdict.reason.empty()) return verdict;
  if (verdict.reached != run.claimed) {
    verdict.reason =
        "claims " + Describe(run.claimed) + " but reaches " + Describe(verdict.reached);
    return verdict;
  }
  verdict.matches = true;
  return verdict;
}

}  // namespace krantovar
