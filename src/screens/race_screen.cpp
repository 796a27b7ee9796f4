// The race screen: the race world's tick under the game's keys, pointer and controller.
#include "race/race_world.h"
#include "screens/game.h"

namespace krantovar {

void RaceScreen::Enter() {
  for (platform::TSprite* s : game_.SpriteEngine.Sprites()) s->Kill();
  game_.Window.SetCursor(platform::TCursor::crNone);
  game_.TypingResumesAt = 0;
  game_.CursorBlinkTicks = 0;
  game_.PlayMusic("2");
  // Pictures are true-colour: there is no palette to install with them.
  game_.LoadPictures(kRacePictures);
  game_.World.Start();
}

void RaceScreen::Leave() {
  game_.SpriteEngine.ClearAll();
  game_.MenuMusicPending = true;
  game_.StopSound("all");
  game_.LoadPictures(kMenuPictures);
}

void RaceScreen::Frame(int moveCount) {
  RaceWorld& world = game_.World;
  for (int i = 0; i < platform::isStateCount; ++i)
    world.Input.held[size_t(i)] = game_.DXInput.Has(platform::InputState(i));
  world.Tick(moveCount);
}

void RaceScreen::Fire() { game_.World.Fire(); }

void RaceScreen::Key(uint16_t key, platform::ShiftState shift) {
  RaceWorld& world = game_.World;
  // Pause and leaving wait while a level starts or ends.
  const bool levelTimersOff = !world.InLevelIntroOrCountdown();
  if (key == 'P' && world.TogglePause()) game_.Timer1.SetEnabled(!game_.Timer1.Enabled());
  if (shift.Ctrl) Fire();
  if (key == platform::vk::Escape && levelTimersOff && !world.Race.Paused) {
    world.Race.RaceRunning = false;
    game_.GameMainExitClick();
  }
}

bool RaceScreen::PointerMove() { return game_.Flags.GameMainExit && game_.HoverExitChoices(); }

void RaceScreen::PointerDown(platform::MouseButton) {
  if (!game_.Flags.GameMainExit) return;
  const bool onYes = kYes.Contains(game_.MouseX, game_.MouseY);
  if (!onYes && !kNo.Contains(game_.MouseX, game_.MouseY)) return;
  game_.PlaySound("button_down");
  game_.Exit.Answer(onYes);
}

bool RaceScreen::HoldsDirections() const { return !game_.Flags.GameMainExit; }

bool RaceScreen::PadButton(int button) {
  // Under the exit confirmation the controller answers it as on the menus.
  if (!HoldsDirections()) return false;
  if (button == kPadX) Fire();
  if (button == kPadStart) game_.FormKeyDown('P', {});
  if (button == kPadB || button == kPadBack) game_.FormKeyDown(platform::vk::Escape, {});
  return true;
}

}  // namespace krantovar
