// The exit and clear confirmations: opening and closing them, their answers, and the keys and
// pointer moves that choose between YES and NO. The pointer, the keyboard and a controller all
// end in the same answers.
#include "screens/overlays.h"

#include <filesystem>

#include "platform/surface.h"
#include "race/race_world.h"
#include "screens/caption.h"
#include "screens/game.h"
#include "screens/menu_assets.h"
#include "screens/menu_sprites.h"

namespace krantovar {

namespace {

// Confirmation panels are centred on the display, a little above the middle.
void AddConfirmationPanel(Game& game, int z) {
  platform::Picture& pic = game.Canvas.FindImage(MenuPicture("Exit_Main"));
  game.Canvas.SpriteEngine.Add<OverlayPicture>(
      pic, (platform::Display::kWidth - pic.PatternWidth()) / 2.0,
      (platform::Display::kHeight - pic.PatternHeight()) / 2.0 - 5, z);
}

// The panels first, then the lit choices.
void KillOverlays(platform::SpriteEngine& engine) {
  for (platform::Sprite* s : engine.Sprites())
    if (dynamic_cast<OverlayPicture*>(s)) s->Kill();
  for (platform::Sprite* s : engine.Sprites())
    if (dynamic_cast<ButtonHighlight*>(s)) s->Kill();
}

}  // namespace

void ExitConfirmation::Toggle(bool overPause) {
  Game& g = game_;
  const RaceWorld& world = g.World;
  // Not while a level ends, nor on a screen without the exit, nor over a pause unless the
  // window is being closed.
  if (world.LevelEnding()) return;
  if (!g.Current().OffersExit() || (world.State().Paused && !overPause)) return;
  g.Flags.ExitConfirmationOpen = !g.Flags.ExitConfirmationOpen;
  g.ScreenTimer.SetEnabled(!g.ScreenTimer.Enabled());
  if (g.Flags.ExitConfirmationOpen) {
    if (g.ScreenState == ssRace) g.Race.Hold();
    g.Window.SetCaption(kPausedCaption);
    g.Window.SetCursor(platform::PointerShape::crHandPoint);
    g.PlaySound(MenuSound("pause"));
    AddConfirmationPanel(g, 901);
    g.Canvas.SpriteEngine.Add<OverlayPicture>(g.Canvas.FindImage(MenuPicture("Exit_Main_Word")),
                                              235, 220, 902);
    g.Overlay.ConfirmYesLit = false;
    g.Overlay.LightChoice();
  } else {
    g.Window.SetCaption(kCaption);
    g.Window.SetCursor(platform::PointerShape::crNone);
    g.PlaySound(MenuSound("after_pause"));
    KillOverlays(g.Canvas.SpriteEngine);
  }
}

void ExitConfirmation::Answer(bool yes) {
  Game& g = game_;
  const uint8_t screen = g.ScreenState;
  Toggle();
  if (screen == ssRace) {
    if (yes) {
      g.World.GiveUp();
      g.SetScreen(g.Profile.Qualifies(g.World.State().Score) ? ssGameOver : ssMainMenu);
    } else {
      g.Race.Resume();
    }
    return;
  }
  if (!yes) return;
  if (screen == ssMainMenu && std::filesystem::exists("play.url")) g.Web.Open("play.url");
  g.App.Terminate();
}

void ClearConfirmation::Toggle() {
  Game& g = game_;
  g.Flags.ClearConfirmationShown = !g.Flags.ClearConfirmationShown;
  if (g.Flags.ClearConfirmationShown) {
    AddConfirmationPanel(g, 801);
    g.Canvas.SpriteEngine.Add<OverlayPicture>(
        g.Canvas.FindImage(MenuPicture("HighScore_Clear_Word")), 205, 210, 802);
    g.Overlay.ConfirmYesLit = false;
    g.Overlay.LightChoice();
  } else {
    KillOverlays(g.Canvas.SpriteEngine);
  }
}

void ClearConfirmation::Answer(bool yes) {
  if (yes) game_.ResetHighScores();  // re-enters this screen with the default table
  Toggle();
}

void Overlays::LightChoice() {
  const ConfirmChoice& lit = ConfirmYesLit ? kYesChoice : kNoChoice;
  game_.Canvas.SpriteEngine.Add<ButtonHighlight>(game_.Canvas.FindImage(lit.lit), lit.x, lit.y,
                                                 902);
}

void Overlays::ShowChoice() {
  game_.Menu.KillHighlights();
  LightChoice();
}

bool Overlays::HoverChoices() {
  MenuControl& menu = game_.Menu;
  if (const ConfirmChoice* choice = ChoiceAt(menu.MouseX, menu.MouseY)) {
    ConfirmYesLit = choice->yes;
    return menu.Highlight(choice->lit, choice->x, choice->y, 902);
  }
  LightChoice();
  return false;
}

bool Overlays::ExitOpen() const { return game_.Flags.ExitConfirmationOpen; }

bool Overlays::ClearOpen() const {
  return game_.ScreenState == ssHighScore && game_.Flags.ClearConfirmationShown;
}

bool Overlays::Key(uint16_t key, platform::ShiftState shift) {
  using namespace platform::vk;
  const bool exitOpen = game_.Flags.ExitConfirmationOpen;
  if (!exitOpen && !ClearOpen()) return false;
  if (key == Return && shift.Alt) return false;  // the window mode still switches
  bool yes = false;
  switch (key) {
    case 'Y': yes = true; break;
    case 'N':
    case Escape: yes = false; break;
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
      ConfirmYesLit = !ConfirmYesLit;
      ShowChoice();
      game_.StopHoverSound();
      game_.PlaySound(MenuSound("button_up"));
      return true;
    default: return true;
  }
  game_.PlaySound(MenuSound("button_down"));
  if (exitOpen)
    Exit.Answer(yes);
  else
    Clear.Answer(yes);
  return true;
}

void Overlays::CloseConfirmations() {
  ProgramFlags& flags = game_.Flags;
  if (flags.ExitConfirmationOpen) {
    flags.ExitConfirmationOpen = false;
    game_.Window.SetCaption(kCaption);
  }
  flags.ClearConfirmationShown = false;
}

}  // namespace krantovar
