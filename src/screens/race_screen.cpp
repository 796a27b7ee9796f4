// The race screen: the race world's tick under the game's keys, pointer and controller, which
// all end in the tick's command.
#include <algorithm>

#include "platform/clock.h"
#include "platform/trace.h"
#include "race/race_world.h"
#include "race_logic.h"
#include "screens/field_typing.h"
#include "screens/flags.h"
#include "screens/menu_assets.h"
#include "screens/note.h"
#include "screens/score_server_link.h"
#include "screens/screens.h"
#include "version.h"

namespace krantovar {

namespace {
// The race's hint: its text size and plate, below the PAUSE banner.
constexpr int kHintSize = 14, kHintTop = 330, kHintHeight = 24;

}  // namespace

RaceScreen::RaceScreen(ScreenCanvas& canvas, ScreenSwitch& screens, platform::Window& window,
                       platform::Clock& clock, platform::Trace& trace, const platform::Input& input,
                       RaceWorld& world, SoundRequests& sounds, MenuMusic& music,
                       const ProgramFlags& flags, FieldTyping& typing, const PlayerKeys& keys,
                       const MenuControl& menu, Overlays& overlays, ScoreServerLink& online,
                       const GamePaths& paths, Run& lastRun)
    : Screen(canvas, screens, ssRace),
      window_(window),
      clock_(clock),
      trace_(trace),
      input_(input),
      world_(world),
      sounds_(sounds),
      music_(music),
      flags_(flags),
      typing_(typing),
      keys_(keys),
      menu_(menu),
      overlays_(overlays),
      online_(online),
      paths_(paths),
      lastRun_(lastRun) {}

std::vector<ScreenText> RaceScreen::HintTexts() const {
  const RaceState& r = world_.State();
  // Nothing over the exit confirmation, the level's banners or a race that is over.
  if (world_.ConfirmationOpen() || world_.InLevelIntroOrCountdown() || r.GameOverPending ||
      screens_.ScreenState != ssRace)
    return {};
  std::string hint;
  if (r.Paused)
    hint = keys_.HintKeys(Action::Pause) + " goes on with the race";
  else if (r.StartGrace && r.RaceRunning)
    // A new life waits on the road, blinking, until the car drives off.
    hint = keys_.HintKeys(Action::Accelerate) + " drives off; " +
           keys_.HintKeys(Action::SteerLeft) + " and " + keys_.HintKeys(Action::SteerRight) +
           " steer";
  if (hint.empty()) return {};
  return {
      {kHintSize, canvas_.CentredX(400, kHintSize, hint), kHintTop + 3, hint, Note::kTextColour}};
}

void RaceScreen::DrawHint() {
  const std::vector<ScreenText> texts = HintTexts();
  if (texts.empty()) {
    // The head-up display writes the race's texts to the trace itself: the next screen's
    // texts are then written anew, even when they are the same as the hint's last ones.
    canvas_.LastTracedTexts.clear();
    return;
  }
  // On a plate like a note's, over the road below the banners.
  const int half = 400 - texts[0].x + 10;
  Note::DrawPlate(canvas_.Display, 400 - half, kHintTop, 2 * half, kHintHeight);
  canvas_.WriteTexts(texts);
}

void RaceScreen::Enter() {
  for (platform::Sprite* s : canvas_.SpriteEngine.Sprites()) s->Kill();
  window_.SetCursor(platform::PointerShape::crNone);
  typing_.TypingResumesAt = 0;
  typing_.CursorBlinkTicks = 0;
  sounds_.PlayMusic(MusicGroup::Race);
  // Pictures are true-colour: there is no palette to install with them.
  canvas_.LoadPictures(kRacePictures);
  const uint64_t seed = online_.StartRankedRace();
  unrankedNoteTicks_ = online_.HasScoreServer() && !online_.RaceRanked ? kUnrankedNoteTicks : 0;
  unrankedNoteWidth_ = 0;
  world_.Start(seed);
  raceTimeMs_ = 0;
  lastClockMs_ = clock_.Milliseconds();
  run_ = Run{};
  run_.gameVersion = kVersion;
  run_.logicHash = kLogicHash;
  run_.seed = seed;
  running_ = true;
}

void RaceScreen::EndRun() {
  if (!running_) return;
  running_ = false;
  run_.claimed = ResultOf(world_.State());
  lastRun_ = std::move(run_);
  online_.EndRankedRace();
  if (!paths_.SaveRun.empty() && !WriteRunFile(paths_.SaveRun, lastRun_))
    trace_.Line("run not saved: " + paths_.SaveRun);
}

void RaceScreen::Leave() {
  // Also in the middle of the tick whose game over hands over to the game-over screen: the
  // run ends with the race as it stands then.
  EndRun();
  canvas_.SpriteEngine.ClearAll();
  music_.StartOnReturn();
  sounds_.StopAllSounds();
  canvas_.LoadPictures(kMenuPictures);
}

void RaceScreen::Frame(int moveCount) {
  TickCommand command = pending_;
  pending_ = {};
  for (int i = 0; i < platform::isStateCount; ++i)
    command.held[size_t(i)] = input_.Has(platform::InputState(i));
  // A gap longer than a tick may cover (the window without focus, the process stopped) counts
  // as that long: the race takes it up as one long tick, not as a jump.
  const uint32_t now = clock_.Milliseconds();
  raceTimeMs_ += std::min(now - lastClockMs_, kLongestTickGapMs);
  lastClockMs_ = now;
  command.timeMs = raceTimeMs_;
  command.moveCount = uint8_t(std::clamp<int>(moveCount, 0, kMostMovesPerTick));
  command.windowInactive = !window_.Active();
  const bool pausedBefore = world_.State().Paused;
  if (running_ && run_.ticks.size() < kMaxRunTicks) run_.ticks.push_back(command);
  world_.Tick(command);
  // The screens' timer rests while the race does.
  if (command.pause && world_.State().Paused != pausedBefore)
    screens_.ScreenTimer.SetEnabled(!screens_.ScreenTimer.Enabled());
  // Unless the tick's game over has left the race.
  if (screens_.ScreenState != ssRace) return;
  DrawHint();
  if (unrankedNoteTicks_ > 0) {
    DrawUnrankedNote();
    --unrankedNoteTicks_;
  }
}

std::vector<ScreenText> RaceScreen::UnrankedNoteTexts() const {
  if (unrankedNoteTicks_ == 0) return {};
  const std::string text = online_.Ranked.LogicRefused()
                               ? "Unranked race: the score server does not rank this version"
                               : "Unranked race: no ticket from the score server";
  return {{kUnrankedNoteSize, kUnrankedNoteX + 8, kUnrankedNoteY + 4, text, 0xFFFFFF}};
}

void RaceScreen::DrawUnrankedNote() {
  const std::vector<ScreenText> texts = UnrankedNoteTexts();
  if (texts.empty()) return;
  // Its words stay the same while it shows: measured once.
  if (unrankedNoteWidth_ == 0) {
    platform::Canvas& canvas = canvas_.Display.GetCanvas();
    canvas.Font.Name = canvas_.FontFace;
    canvas.Font.Size = kUnrankedNoteSize;
    unrankedNoteWidth_ = canvas.TextWidth(texts[0].text) + 16;
    canvas.Release();
  }
  Note::DrawPlate(canvas_.Display, kUnrankedNoteX, kUnrankedNoteY, unrankedNoteWidth_,
                  kUnrankedNoteHeight);
  canvas_.DrawTexts(texts);
}

void RaceScreen::Fire() { pending_.fire = true; }

void RaceScreen::Hold() { pending_.confirmation = Confirmation::Held; }

void RaceScreen::Resume() { pending_.confirmation = Confirmation::Resumed; }

void RaceScreen::Pause() { pending_.pause = !pending_.pause; }

void RaceScreen::AskToLeave() {
  // Leaving waits while a level starts or ends, and while the race is paused.
  if (world_.CanHold()) overlays_.Exit.Toggle();
}

void RaceScreen::Key(uint16_t key, platform::ShiftState shift) {
  const Bindings& b = keys_.Bound;
  if (b.HasKey(Action::Pause, key)) Pause();
  // Ctrl fires also as the modifier of another key held down with it.
  if (b.HasKey(Action::Fire, key) || (shift.Ctrl && b.HasKey(Action::Fire, platform::vk::Control)))
    Fire();
  if (b.HasKey(Action::Leave, key)) AskToLeave();
}

bool RaceScreen::PointerMove() { return flags_.ExitConfirmationOpen && overlays_.HoverChoices(); }

void RaceScreen::PointerDown(platform::MouseButton) {
  if (!flags_.ExitConfirmationOpen) return;
  const ConfirmChoice* choice = ChoiceAt(menu_.MouseX, menu_.MouseY);
  if (choice == nullptr) return;
  sounds_.PlaySound(MenuSound("button_down"));
  overlays_.Exit.Answer(choice->yes);
}

bool RaceScreen::HoldsDirections() const { return !flags_.ExitConfirmationOpen; }

bool RaceScreen::PadButton(int button) {
  // Under the exit confirmation the controller answers it as on the menus.
  if (!HoldsDirections()) return false;
  const Bindings& b = keys_.Bound;
  if (b.HasPad(Action::Fire, button)) Fire();
  if (b.HasPad(Action::Pause, button)) Pause();
  if (b.HasPad(Action::Leave, button)) AskToLeave();
  return true;
}

}  // namespace krantovar
