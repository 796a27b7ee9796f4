#include "race/race_sprite.h"

#include "app/main_form.h"
#include "platform/numbers.h"

namespace krantovar {

TRaceSprite::TRaceSprite(platform::SpriteEngine& engine, TMainForm& form,
                         const std::string& picture)
    : platform::TImageSprite(engine, form.FindImage(picture)), Form(form), Race(form.Race) {}

void TRaceSprite::TraceSpawn(const std::string& picture) const {
  platform::Trace& trace = Form.App.GetTrace();
  if (trace.Enabled())
    trace.Line("spawn " + picture + " " + std::to_string(platform::Round(X)) + " " +
               std::to_string(platform::Round(Y)));
}

void TRaceSprite::ScrollWithRoad() {
  if (Race.RaceRunning) Y += Race.Speed;
}

void TRaceSprite::MoveOnRoad(int moveCount) {
  platform::TImageSprite::OnMove(moveCount);
  CheckHits();
  ScrollWithRoad();
}

}  // namespace krantovar
