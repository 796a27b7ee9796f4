// The exit and clear confirmations: opening and closing them, their answers, and the keys and
// pointer moves that choose between YES and NO. The pointer, the keyboard and a controller all
// end in the same answers.
#include "screens/overlays.h"

#include <filesystem>

#include "platform/surface.h"
#include "race/race_world.h"
#include "screens/caption.h"
#include "screens/flags.h"
#include "screens/menu_assets.h"
#include "screens/menu_control.h"
#include "screens/menu_sprites.h"
#include "screens/player_profile.h"
#include "screens/screen_canvas.h"
#include "screens/screen_switch.h"
#include "screens/screens.h"
#include "screens/sound_requests.h"
#include "screens/web_pages.h"

namespace krantovar {

namespace {

// Confirmation panels are centred on the display, a little above the middle.
void AddConfirmationPanel(ScreenCanvas& canvas, int z) {
  platform::Picture& pic = canvas.FindImage(MenuPicture("Exit_Main"));
  canvas.SpriteEngine.Add<OverlayPicture>(
      pic, (platform::Display::kWidth - pic.PatternWidth()) / 2.0,
      (platform::Display::kHeight - pic.PatternHeight()) / 2.0 - 5, z);
}

// The panels first, then the lit choices.
void KillOverlays(platform::SpriteEngine& engine) {
  // Each pass walks the engine's sprites anew. Closing an overlay removes every highlight, not
  // only the lit choice.
  for (platform::Sprite* s : engine.Sprites())
    if (dynamic_cast<OverlayPicture*>(s)) s->Kill();
  for (platform::Sprite* s : engine.Sprites())
    if (dynamic_cast<ButtonHighlight*>(s)) s->Kill();
}

}  // namespace

void ExitConfirmation::Toggle(bool overPause) {
  // Not while a level ends, nor on a screen without the exit, nor over a pause unless the
  // window is being closed.
  if (world_.LevelEnding()) return;
  // A paused race takes the confirmation only when the window is being closed (overPause).
  if (!screens_.ShowingOffersExit() || (world_.State().Paused && !overPause)) return;
  flags_.ExitConfirmationOpen = !flags_.ExitConfirmationOpen;
  // The screen timer is flipped along with the flag, so opening stops the screen's frames and
  // closing starts them again.
  screens_.ScreenTimer.SetEnabled(!screens_.ScreenTimer.Enabled());
  if (flags_.ExitConfirmationOpen) {
    // The race is held only on opening; closing leaves it held, and Answer resumes it or gives it
    // up.
    if (screens_.ScreenState == ssRace) race_.Hold();
    window_.SetCaption(kPausedCaption);
    window_.SetCursor(platform::PointerShape::crHandPoint);
    sounds_.PlaySound(MenuSound("pause"));
    // The panel is drawn at depth 901, and its word and the lit choice at 902, above it.
    AddConfirmationPanel(canvas_, 901);
    canvas_.SpriteEngine.Add<OverlayPicture>(canvas_.FindImage(MenuPicture("Exit_Main_Word")), 235,
                                             220, 902);
    // Every opening starts with NO lit.
    overlays_.ConfirmYesLit = false;
    overlays_.LightChoice();
  } else {
    window_.SetCaption(kCaption);
    window_.SetCursor(platform::PointerShape::crNone);
    sounds_.PlaySound(MenuSound("after_pause"));
    KillOverlays(canvas_.SpriteEngine);
  }
}

void ExitConfirmation::Answer(bool yes) {
  // The screen is taken before closing, so the answer depends on where the confirmation was
  // opened.
  const uint8_t screen = screens_.ScreenState;
  Toggle();
  if (screen == ssRace) {
    if (yes) {
      world_.GiveUp();
      // A score good enough for the table goes on to the game over's name entry; any other score
      // goes back to the main menu.
      screens_.SetScreen(profile_.Qualifies(world_.State().Score) ? ssGameOver : ssMainMenu);
    } else {
      race_.Resume();
    }
    return;
  }
  if (!yes) return;
  // Only the main menu's YES opens play.url, and only when that file exists in the working
  // directory.
  if (screen == ssMainMenu && std::filesystem::exists("play.url")) web_.Open("play.url");
  app_.Terminate();
}

void ClearConfirmation::Toggle() {
  // Nothing is checked here: each call flips the switch.
  flags_.ClearConfirmationShown = !flags_.ClearConfirmationShown;
  if (flags_.ClearConfirmationShown) {
    AddConfirmationPanel(canvas_, 801);
    canvas_.SpriteEngine.Add<OverlayPicture>(canvas_.FindImage(MenuPicture("HighScore_Clear_Word")),
                                             205, 210, 802);
    overlays_.ConfirmYesLit = false;
    overlays_.LightChoice();
  } else {
    KillOverlays(canvas_.SpriteEngine);
  }
}

void ClearConfirmation::Answer(bool yes) {
  // Both answers end in Toggle, which turns the switch off and kills the panels.
  if (yes) ResetTable();  // re-enters this screen with the default table
  Toggle();
}

void ClearConfirmation::ResetTable() {
  profile_.ResetTable();
  screens_.SetScreen(ssHighScore);
}

void Overlays::LightChoice() {
  const ConfirmChoice& lit = ConfirmYesLit ? kYesChoice : kNoChoice;
  canvas_.SpriteEngine.Add<ButtonHighlight>(canvas_.FindImage(lit.lit), lit.x, lit.y, 902);
}

void Overlays::ShowChoice() {
  menu_.KillHighlights();
  LightChoice();
}

bool Overlays::HoverChoices() {
  if (const ConfirmChoice* choice = ChoiceAt(menu_.MouseX, menu_.MouseY)) {
    ConfirmYesLit = choice->yes;
    // The pointer on YES or NO makes that choice the lit one.
    return menu_.Highlight(choice->lit, choice->x, choice->y, 902);
  }
  LightChoice();
  return false;
}

bool Overlays::ExitOpen() const { return flags_.ExitConfirmationOpen; }

bool Overlays::ClearOpen() const {
  // A clear switch left on counts only on the high-score screen.
  return screens_.ScreenState == ssHighScore && flags_.ClearConfirmationShown;
}

bool Overlays::Key(uint16_t key, platform::ShiftState shift) {
  using namespace platform::vk;
  const bool exitOpen = flags_.ExitConfirmationOpen;
  if (!exitOpen && !ClearOpen()) return false;
  // Alt+Enter is not swallowed, so it can still switch the window mode.
  if (key == Return && shift.Alt) return false;  // the window mode still switches
  bool yes = false;
  switch (key) {
    case 'Y': yes = true; break;
    case 'N':
    case Escape: yes = false; break;
    // Y and N answer directly; Enter answers with whichever choice is lit.
    case Return: yes = ConfirmYesLit; break;
    case Left:
    case Right:
    case Up:
    case Down:
    case Tab:
    case 'A':
    case 'D':
    case 'W':
    case 'S':
      // There are only two choices, so every direction key, Tab and W/A/S/D flip between them.
      ConfirmYesLit = !ConfirmYesLit;
      ShowChoice();
      sounds_.StopHoverSound();
      sounds_.PlaySound(MenuSound("button_up"));
      return true;
    // Any other key is swallowed and does nothing.
    default: return true;
  }
  sounds_.PlaySound(MenuSound("button_down"));
  // When both confirmations are open, the exit confirmation takes the answer.
  if (exitOpen)
    Exit.Answer(yes);
  else
    Clear.Answer(yes);
  return true;
}

void Overlays::CloseConfirmations() {
  // Unlike Toggle, this only clears the switches and the caption; it kills no sprites and leaves
  // the screen timer as it is.
  if (flags_.ExitConfirmationOpen) {
    flags_.ExitConfirmationOpen = false;
    window_.SetCaption(kCaption);
  }
  flags_.ClearConfirmationShown = false;
}

}  // namespace krantovar
