// The race screen: the race world's tick under the game's keys, pointer and controller, which
// all end in the tick's command.
#include <algorithm>

#include "race/race_world.h"
#include "race_logic.h"
#include "screens/game.h"
#include "screens/menu_assets.h"
#include "screens/note.h"
#include "version.h"

namespace krantovar {

void RaceScreen::Enter() {
  for (platform::Sprite* s : game_.SpriteEngine.Sprites()) s->Kill();
  game_.Window.SetCursor(platform::PointerShape::crNone);
  game_.TypingResumesAt = 0;
  game_.CursorBlinkTicks = 0;
  game_.PlayMusic(MusicGroup::Race);
  // Pictures are true-colour: there is no palette to install with them.
  game_.LoadPictures(kRacePictures);
  const uint64_t seed = game_.StartRankedRace();
  unrankedNoteTicks_ = game_.HasScoreServer() && !game_.RaceRanked ? kUnrankedNoteTicks : 0;
  game_.World.Start(seed);
  raceTimeMs_ = 0;
  lastClockMs_ = game_.App.GetClock().Milliseconds();
  run_ = Run{};
  run_.gameVersion = kVersion;
  run_.logicHash = kLogicHash;
  run_.seed = seed;
  running_ = true;
}

void RaceScreen::EndRun() {
  if (!running_) return;
  running_ = false;
  run_.claimed = ResultOf(game_.World.State());
  game_.LastRun = std::move(run_);
  game_.EndRankedRace();
  if (!game_.Paths.SaveRun.empty() && !WriteRunFile(game_.Paths.SaveRun, game_.LastRun))
    game_.App.GetTrace().Line("run not saved: " + game_.Paths.SaveRun);
}

void RaceScreen::Leave() {
  // Also in the middle of the tick whose game over hands over to the game-over screen: the
  // run ends with the race as it stands then.
  EndRun();
  game_.SpriteEngine.ClearAll();
  game_.MenuMusicPending = true;
  game_.StopAllSounds();
  game_.LoadPictures(kMenuPictures);
}

void RaceScreen::Frame(int moveCount) {
  RaceWorld& world = game_.World;
  TickCommand command = pending_;
  pending_ = {};
  for (int i = 0; i < platform::isStateCount; ++i)
    command.held[size_t(i)] = game_.Input.Has(platform::InputState(i));
  // A gap longer than a tick may cover (the window without focus, the process stopped) counts
  // as that long: the race takes it up as one long tick, not as a jump.
  const uint32_t now = game_.App.GetClock().Milliseconds();
  raceTimeMs_ += std::min(now - lastClockMs_, kLongestTickGapMs);
  lastClockMs_ = now;
  command.timeMs = raceTimeMs_;
  command.moveCount = uint8_t(std::clamp<int>(moveCount, 0, kMostMovesPerTick));
  command.windowInactive = !game_.Window.Active();
  const bool pausedBefore = world.State().Paused;
  if (running_ && run_.ticks.size() < kMaxRunTicks) run_.ticks.push_back(command);
  world.Tick(command);
  // The screens' timer rests while the race does.
  if (command.pause && world.State().Paused != pausedBefore)
    game_.ScreenTimer.SetEnabled(!game_.ScreenTimer.Enabled());
  if (unrankedNoteTicks_ > 0) {
    DrawUnrankedNote();
    --unrankedNoteTicks_;
  }
}

std::vector<ScreenText> RaceScreen::UnrankedNoteTexts() const {
  if (unrankedNoteTicks_ == 0) return {};
  const std::string text = game_.Ranked.LogicRefused()
                               ? "Unranked race: the score server does not rank this version"
                               : "Unranked race: no ticket from the score server";
  return {{kUnrankedNoteSize, kUnrankedNoteX + 8, kUnrankedNoteY + 4, text, 0xFFFFFF}};
}

void RaceScreen::DrawUnrankedNote() {
  const std::vector<ScreenText> texts = UnrankedNoteTexts();
  if (texts.empty()) return;
  platform::Canvas& canvas = game_.Display.GetCanvas();
  canvas.Font.Name = game_.FontFace;
  canvas.Font.Size = kUnrankedNoteSize;
  const int width = canvas.TextWidth(texts[0].text) + 16;
  canvas.Release();
  game_.Display.FillBox(kUnrankedNoteX - 1, kUnrankedNoteY - 1, width + 2, kUnrankedNoteHeight + 2,
                        Note::kRimColour);
  game_.Display.FillBox(kUnrankedNoteX, kUnrankedNoteY, width, kUnrankedNoteHeight,
                        Note::kPlateColour);
  game_.DrawTexts(texts);
}

void RaceScreen::Fire() { pending_.fire = true; }

void RaceScreen::Hold() { pending_.confirmation = Confirmation::Held; }

void RaceScreen::Resume() { pending_.confirmation = Confirmation::Resumed; }

void RaceScreen::Pause() { pending_.pause = !pending_.pause; }

void RaceScreen::AskToLeave() {
  // Leaving waits while a level starts or ends, and while the race is paused.
  if (game_.World.CanHold()) game_.ToggleExitConfirmation();
}

void RaceScreen::Key(uint16_t key, platform::ShiftState shift) {
  if (key == 'P') Pause();
  if (shift.Ctrl) Fire();
  if (key == platform::vk::Escape) AskToLeave();
}

bool RaceScreen::PointerMove() {
  return game_.Flags.ExitConfirmationOpen && game_.HoverExitChoices();
}

void RaceScreen::PointerDown(platform::MouseButton) {
  if (!game_.Flags.ExitConfirmationOpen) return;
  const ConfirmChoice* choice = ChoiceAt(game_.MouseX, game_.MouseY);
  if (choice == nullptr) return;
  game_.PlaySound(MenuSound("button_down"));
  game_.Exit.Answer(choice->yes);
}

bool RaceScreen::HoldsDirections() const { return !game_.Flags.ExitConfirmationOpen; }

bool RaceScreen::PadButton(int button) {
  // Under the exit confirmation the controller answers it as on the menus.
  if (!HoldsDirections()) return false;
  if (button == kPadX) Fire();
  if (button == kPadStart) Pause();
  if (button == kPadB || button == kPadBack) AskToLeave();
  return true;
}

}  // namespace krantovar
