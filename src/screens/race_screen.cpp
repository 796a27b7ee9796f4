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

namespace {
// The race's hint: its text size and plate, below the PAUSE banner.
constexpr int kHintSize = 14, kHintTop = 330, kHintHeight = 24;

// What to press where a player may wonder: in a pause, and while a new life waits.
std::vector<ScreenText> RaceHint(Game& game) {
  const RaceWorld& world = game.World;
  const RaceState& r = world.State();
  // Nothing over the exit confirmation, the level's banners or a race that is over.
  if (world.ConfirmationOpen() || world.InLevelIntroOrCountdown() || r.GameOverPending ||
      game.ScreenState != ssRace)
    return {};
  std::string hint;
  if (r.Paused)
    hint = game.Keys.HintKeys(Action::Pause) + " goes on with the race";
  else if (r.StartGrace && r.RaceRunning)
    // A new life waits on the road, blinking, until the car drives off.
    hint = game.Keys.HintKeys(Action::Accelerate) + " drives off; " +
           game.Keys.HintKeys(Action::SteerLeft) + " and " +
           game.Keys.HintKeys(Action::SteerRight) + " steer";
  if (hint.empty()) return {};
  return {{kHintSize, game.Canvas.CentredX(400, kHintSize, hint), kHintTop + 3, hint,
           Note::kTextColour}};
}

void DrawRaceHint(Game& game) {
  const std::vector<ScreenText> texts = RaceHint(game);
  if (texts.empty()) {
    // The head-up display writes the race's texts to the trace itself: the next screen's
    // texts are then written anew, even when they are the same as the hint's last ones.
    game.Canvas.LastTracedTexts.clear();
    return;
  }
  // On a plate like a note's, over the road below the banners.
  const int half = 400 - texts[0].x + 10;
  Note::DrawPlate(game.Canvas.Display, 400 - half, kHintTop, 2 * half, kHintHeight);
  game.Canvas.WriteTexts(texts);
}

}  // namespace

RaceScreen::RaceScreen(Game& game) : Screen(game.Canvas, game, ssRace), game_(game) {}

void RaceScreen::Enter() {
  for (platform::Sprite* s : game_.Canvas.SpriteEngine.Sprites()) s->Kill();
  game_.Window.SetCursor(platform::PointerShape::crNone);
  game_.Typing.TypingResumesAt = 0;
  game_.Typing.CursorBlinkTicks = 0;
  game_.PlayMusic(MusicGroup::Race);
  // Pictures are true-colour: there is no palette to install with them.
  game_.Canvas.LoadPictures(kRacePictures);
  const uint64_t seed = game_.Online.StartRankedRace();
  unrankedNoteTicks_ =
      game_.Online.HasScoreServer() && !game_.Online.RaceRanked ? kUnrankedNoteTicks : 0;
  unrankedNoteWidth_ = 0;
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
  game_.Online.EndRankedRace();
  if (!game_.Paths.SaveRun.empty() && !WriteRunFile(game_.Paths.SaveRun, game_.LastRun))
    game_.App.GetTrace().Line("run not saved: " + game_.Paths.SaveRun);
}

void RaceScreen::Leave() {
  // Also in the middle of the tick whose game over hands over to the game-over screen: the
  // run ends with the race as it stands then.
  EndRun();
  game_.Canvas.SpriteEngine.ClearAll();
  game_.Music.StartOnReturn();
  game_.StopAllSounds();
  game_.Canvas.LoadPictures(kMenuPictures);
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
  // Unless the tick's game over has left the race.
  if (game_.ScreenState != ssRace) return;
  DrawRaceHint(game_);
  if (unrankedNoteTicks_ > 0) {
    DrawUnrankedNote();
    --unrankedNoteTicks_;
  }
}

std::vector<ScreenText> RaceScreen::UnrankedNoteTexts() const {
  if (unrankedNoteTicks_ == 0) return {};
  const std::string text = game_.Online.Ranked.LogicRefused()
                               ? "Unranked race: the score server does not rank this version"
                               : "Unranked race: no ticket from the score server";
  return {{kUnrankedNoteSize, kUnrankedNoteX + 8, kUnrankedNoteY + 4, text, 0xFFFFFF}};
}

void RaceScreen::DrawUnrankedNote() {
  const std::vector<ScreenText> texts = UnrankedNoteTexts();
  if (texts.empty()) return;
  // Its words stay the same while it shows: measured once.
  if (unrankedNoteWidth_ == 0) {
    platform::Canvas& canvas = game_.Canvas.Display.GetCanvas();
    canvas.Font.Name = game_.Canvas.FontFace;
    canvas.Font.Size = kUnrankedNoteSize;
    unrankedNoteWidth_ = canvas.TextWidth(texts[0].text) + 16;
    canvas.Release();
  }
  Note::DrawPlate(game_.Canvas.Display, kUnrankedNoteX, kUnrankedNoteY, unrankedNoteWidth_,
                  kUnrankedNoteHeight);
  game_.Canvas.DrawTexts(texts);
}

void RaceScreen::Fire() { pending_.fire = true; }

void RaceScreen::Hold() { pending_.confirmation = Confirmation::Held; }

void RaceScreen::Resume() { pending_.confirmation = Confirmation::Resumed; }

void RaceScreen::Pause() { pending_.pause = !pending_.pause; }

void RaceScreen::AskToLeave() {
  // Leaving waits while a level starts or ends, and while the race is paused.
  if (game_.World.CanHold()) game_.Overlay.Exit.Toggle();
}

void RaceScreen::Key(uint16_t key, platform::ShiftState shift) {
  const Bindings& b = game_.Keys.Bound;
  if (b.HasKey(Action::Pause, key)) Pause();
  // Ctrl fires also as the modifier of another key held down with it.
  if (b.HasKey(Action::Fire, key) || (shift.Ctrl && b.HasKey(Action::Fire, platform::vk::Control)))
    Fire();
  if (b.HasKey(Action::Leave, key)) AskToLeave();
}

bool RaceScreen::PointerMove() {
  return game_.Flags.ExitConfirmationOpen && game_.Overlay.HoverChoices();
}

void RaceScreen::PointerDown(platform::MouseButton) {
  if (!game_.Flags.ExitConfirmationOpen) return;
  const ConfirmChoice* choice = ChoiceAt(game_.Menu.MouseX, game_.Menu.MouseY);
  if (choice == nullptr) return;
  game_.PlaySound(MenuSound("button_down"));
  game_.Overlay.Exit.Answer(choice->yes);
}

bool RaceScreen::HoldsDirections() const { return !game_.Flags.ExitConfirmationOpen; }

bool RaceScreen::PadButton(int button) {
  // Under the exit confirmation the controller answers it as on the menus.
  if (!HoldsDirections()) return false;
  const Bindings& b = game_.Keys.Bound;
  if (b.HasPad(Action::Fire, button)) Fire();
  if (b.HasPad(Action::Pause, button)) Pause();
  if (b.HasPad(Action::Leave, button)) AskToLeave();
  return true;
}

}  // namespace krantovar
