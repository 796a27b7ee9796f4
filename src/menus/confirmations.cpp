// The answers of the exit and clear confirmations, shared by the pointer, the keyboard and the
// controller, and the keys that answer them.
#include <filesystem>

#include "app/main_form.h"
#include "menus/menu_items.h"

namespace krantovar {

void TMainForm::AnswerExit(bool yes) {
  // The screen is saved first because GameMainExitClick closes the confirmation, and the answer
  // depends on where it was opened.
  const uint8_t screen = ScreenState;
  GameMainExitClick();
  if (screen == ssRace) {
    // Yes leaves the race, going to game over if the score beats the tenth table entry and to the
    // main menu otherwise. No resumes the race, because closing the panel does not restart it.
    if (yes)
      SetScreen(World.Score > HighScores[9].Points ? ssGameOver : ssMainMenu);
    else
      World.Race.RaceRunning = true;
    return;
  }
  if (!yes) return;
  // Leaving from the main menu opens play.url first when that file exists; other screens just
  // quit.
  if (screen == ssMainMenu && std::filesystem::exists("play.url")) GoWeb("play.url");
  App.Terminate();
}

void TMainForm::AnswerClear(bool yes) {
  if (yes) ResetHighScores();  // re-enters this screen with the default table
  // The clear confirmation is toggled closed whatever the answer.
  GameClearHighScoreClick();
}

// The highlight goes at Z 902, above both confirmation panels.
void TMainForm::LightConfirmChoice() {
  if (ConfirmYesLit)
    SpriteEngine.Add<TMenuGame>(*this, "Exit_Main_Yes_d", 240, 340, 902);
  else
    SpriteEngine.Add<TMenuGame>(*this, "Exit_Main_No_d", 414, 340, 902);
}

void TMainForm::ShowConfirmChoice() {
  // Every highlight is killed first, so only the new choice shows.
  for (platform::TSprite* s : SpriteEngine.Sprites())
    if (dynamic_cast<TMenuGame*>(s)) s->Kill();
  LightConfirmChoice();
}

bool TMainForm::ConfirmationKey(uint16_t key, platform::ShiftState shift) {
  using namespace platform::vk;
  const bool exitOpen = Flags.GameMainExit;
  // Returning false leaves keys to other handlers while no confirmation is open.
  if (!exitOpen && !ClearConfirmationOpen()) return false;
  if (key == Return && shift.Alt) return false;  // the window mode still switches
  bool yes = false;
  switch (key) {
    case 'Y': yes = true; break;
    case 'N':
    case Escape: yes = false; break;
    // Return takes the lit choice, which each confirmation starts as No.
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
      // With only two choices, any movement key simply flips between them.
      ConfirmYesLit = !ConfirmYesLit;
      ShowConfirmChoice();
      StopSound("button_up");
      PlaySound("button_up");
      return true;
    // Any other key is swallowed while a confirmation is open.
    default: return true;
  }
  PlaySound("button_down");
  // When both flags are set, the exit confirmation is answered.
  if (exitOpen)
    AnswerExit(yes);
  else
    AnswerClear(yes);
  return true;
}

void TMainForm::CloseConfirmations() {
  // Only the exit confirmation changed the caption, so only its closing restores it.
  if (Flags.GameMainExit) {
    Flags.GameMainExit = false;
    Window.SetCaption("Krantovar");
  }
  Flags.GameClearHighScore = false;
}

}  // namespace krantovar
