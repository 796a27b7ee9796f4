// Watching a run: the race played again from its seed and commands, as it was played.
#include <string>

#include "platform/application.h"
#include "race/race_world.h"
#include "screens/bindings.h"
#include "screens/caption.h"
#include "screens/game_paths.h"
#include "screens/menu_assets.h"
#include "screens/note.h"
#include "screens/screens.h"

namespace krantovar {

namespace {
// The top speed, in commands replayed per frame: ChangeSpeed doubles or halves speed_ between 1
// and this, so the steps are 1, 2, 4 and 8.
constexpr int kFastest = 8;
// The caption's plate at the foot of the picture, below where the car drives.
constexpr int kPlateWidth = 460, kPlateHeight = 44, kPlateBottomGap = 6;
// Font sizes of the plate's two lines: the run line sits at top+3 and the key hint at top+24, both
// inside the 44-pixel plate.
constexpr int kWhoSize = 16, kHintSize = 13;

}  // namespace

WatchScreen::WatchScreen(ScreenCanvas& canvas, ScreenSwitch& screens, platform::Window& window,
                         RaceWorld& world, SoundRequests& sounds, MenuMusic& music,
                         platform::Application& app)
    : Screen(canvas, screens, ssWatch),
      window_(window),
      world_(world),
      sounds_(sounds),
      music_(music),
      app_(app) {}

// Sprites left by the screen before are killed and the pointer is hidden. Restart comes last, once
// the race pictures are loaded.
void WatchScreen::Enter() {
  for (platform::Sprite* s : canvas_.SpriteEngine.Sprites()) s->Kill();
  window_.SetCursor(platform::PointerShape::crNone);
  sounds_.PlayMusic(MusicGroup::Race);
  canvas_.LoadPictures(kRacePictures);
  Restart();
}

// With back_ at ssNone, Quit ends the application, so no menu music or menu pictures are brought
// back.
void WatchScreen::Leave() {
  canvas_.SpriteEngine.ClearAll();
  sounds_.StopAllSounds();
  window_.SetCaption(kCaption);
  if (back_ == ssNone) return;  // the game ends
  music_.StartOnReturn();
  canvas_.LoadPictures(kMenuPictures);
}

// The world restarts from the run's seed with the command index at 0, so the same commands give
// the same race again.
void WatchScreen::Restart() {
  world_.Start(run_.seed);
  next_ = 0;
  over_ = false;
  paused_ = false;
  ShowCaption();
}

void WatchScreen::Frame(int /*moveCount*/) {
  // Each command carries its own move count and time: the run plays as it was played,
  // whatever this loop's pace.
  for (int i = 0; i < speed_ && !paused_ && !over_; ++i) {
    // Up to speed_ commands are played per frame, four at 4x. Once every command is played, over_
    // is set and stays set until Restart.
    if (next_ >= run_.ticks.size()) {
      over_ = true;
      break;
    }
    world_.Tick(run_.ticks[next_++]);
  }
  DrawCaption();
}

std::vector<ScreenText> WatchScreen::Texts() const {
  // With name AB, score 1200 and speed 2, the line reads "AB's run, score 1200 - 2x". An empty
  // name gives "A run".
  const std::string who = run_.name.empty() ? "A run" : run_.name + "'s run";
  std::string line =
      who + ", score " + std::to_string(run_.claimed.score) + " - " + std::to_string(speed_) + "x";
  if (paused_) line += " - paused";
  if (over_) line += " - over";
  const char* hint = back_ == ssNone
                         ? "P pause   Left/Right speed   R from the start   Esc leave"
                         : "P pause   Left/Right speed   R from the start   Esc back to the table";
  const int centre = platform::Display::kWidth / 2;
  // The plate's top is kPlateHeight plus kPlateBottomGap, 50 pixels, above the picture's bottom
  // edge, the same y as DrawCaption's.
  const int top = platform::Display::kHeight - kPlateBottomGap - kPlateHeight;
  return {
      {kWhoSize, canvas_.CentredX(centre, kWhoSize, line), top + 3, line, platform::clWhite},
      {kHintSize, canvas_.CentredX(centre, kHintSize, hint), top + 24, hint, Note::kHintColour}};
}

void WatchScreen::DrawCaption() {
  const int x = (platform::Display::kWidth - kPlateWidth) / 2;
  const int y = platform::Display::kHeight - kPlateBottomGap - kPlateHeight;
  Note::DrawPlate(canvas_.Display, x, y, kPlateWidth, kPlateHeight);
  canvas_.DrawTexts(Texts());
}

void WatchScreen::ChangeSpeed(bool faster) {
  // Faster from 8 stays at 8 and slower from 1 stays at 1; from 2, slower gives 1.
  speed_ = faster ? std::min(speed_ * 2, kFastest) : std::max(speed_ / 2, 1);
  ShowCaption();
}

// The window title repeats the plate's line and is set at each change, not each frame. It shows a
// pause but not the end of the run.
void WatchScreen::ShowCaption() {
  const std::string who = run_.name.empty() ? "a run" : run_.name + "'s run";
  std::string caption = std::string(kCaption) + " - " + who + ", score " +
                        std::to_string(run_.claimed.score) + " - " + std::to_string(speed_) + "x";
  if (paused_) caption += " (paused)";
  window_.SetCaption(caption);
}

void WatchScreen::TogglePause() {
  paused_ = !paused_;
  ShowCaption();
}

void WatchScreen::Quit() {
  if (back_ == ssNone)
    app_.Terminate();
  else
    screens_.SetScreen(back_);
}

void WatchScreen::Key(uint16_t key, platform::ShiftState /*shift*/) {
  if (key == 'P') {
    TogglePause();
  } else if (key == platform::vk::Right) {
    ChangeSpeed(true);
  } else if (key == platform::vk::Left) {
    ChangeSpeed(false);
  } else if (key == 'R') {
    Restart();
  } else if (key == platform::vk::Escape) {
    Quit();
  }
}

bool WatchScreen::PadButton(int button) {
  // Returns true for the buttons it handles and false for any other.
  switch (button) {
    case kPadStart: TogglePause(); return true;
    case kPadRight: ChangeSpeed(true); return true;
    case kPadLeft: ChangeSpeed(false); return true;
    case kPadY: Restart(); return true;
    case kPadB: Quit(); return true;
    default: return false;
  }
}

}  // namespace krantovar
