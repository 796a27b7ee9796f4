/*
 * Switches the form between its screens and runs the splash and menu screens. SetScreen always
 * calls LeaveScreen for the state being left, then sets the new state and calls its Enter method,
 * so asking for the current state re-enters that screen. Timer1Timer routes the one shared timer
 * by screen: on the splash it moves to the main menu, and elsewhere it hands over to
 * GameScreenTimer1.
 */
#include "app/main_form.h"

namespace krantovar {

void TMainForm::SetScreen(uint8_t state) {
  // Confirmations close and the menu focus resets only on a real change; re-entering the same
  // screen keeps them.
  if (state != ScreenState) {
    CloseConfirmations();
    MenuFocus = -1;
  }
  // This runs even when the state is unchanged, so the old screen's sprites are cleared before
  // Enter adds them again.
  LeaveScreen();
  ScreenState = state;
  switch (state) {
    case ssSplash: EnterSplash(); break;
    case ssMainMenu: EnterMainMenu(); break;
    case ssRace: EnterRace(); break;
    case ssHelp: EnterHelp(); break;
    case ssOptions: EnterOptions(); break;
    case ssHighScore: EnterHighScore(); break;
    case ssGameOver: EnterGameOver(); break;
    default: break;
  }
}

void TMainForm::LeaveScreen() {
  switch (ScreenState) {
    case ssSplash:
    case ssMainMenu:
    case ssHelp: SpriteEngine.ClearAll(); break;
    case ssRace: LeaveRace(); break;
    case ssOptions: LeaveOptions(); break;
    case ssHighScore: LeaveHighScore(); break;
    case ssGameOver: LeaveGameOver(); break;
    default: break;
  }
}

// The menu-like screens share group "1", and any unlisted state gives "".
std::string TMainForm::MusicGroup(uint8_t state) {
  switch (state) {
    case ssSplash:
    case ssMainMenu:
    case ssHelp:
    case ssOptions:
    case ssHighScore: return "1";
    case ssRace: return "2";
    case ssGameOver: return "3";
    default: return "";
  }
}

void TMainForm::EnterSplash() {
  MenuMusicPending = false;
  PlayMusic("1");
  AddBackdrop("mySplash_fon");
  AddPicture("mySplash", 150, 250, 100);
  // Its tick moves on to the main menu (see Timer1Timer).
  Timer1.SetEnabled(true);
}

void TMainForm::Timer1Timer() {
  switch (ScreenState) {
    case ssSplash:
      Timer1.SetEnabled(false);
      SetScreen(ssMainMenu);
      break;
    case ssMainMenu:
      // Left running when the splash was left by a key: it only stops itself.
      Timer1.SetEnabled(false);
      break;
    default: GameScreenTimer1(); break;
  }
}

void TMainForm::EnterMainMenu() {
  Window.SetCursor(platform::TCursor::crDefault);
  if (MenuMusicPending) PlayMusic("1");
  MenuMusicPending = false;
  HelpPage = 1;
  AddMenuColumn();
  // Same Z and inserted last: drawn below the buttons.
  AddBackdrop("menu");
}

void TMainForm::AddMenuColumn() {
  static const struct {
    const char* picture;
    int x, y;
  } kItems[] = {{"Start Game_n", 514, 118},     {"Options_n", 514, 188},
                {"High Score_n", 514, 258},     {"Help_n", 514, 328},
                {"Visit Web Site_n", 514, 398}, {"Exit_n", 514, 468},
                {"qzl_inactiv", 680, 530}};
  for (const auto& item : kItems) AddPicture(item.picture, item.x, item.y, 0);
}

void TMainForm::SplashFrame() { MenuFrame(); }

void TMainForm::MainMenuFrame() { MenuFrame(); }

void TMainForm::MenuFrame() {
  SpriteEngine.MoveAll(16);
  SpriteEngine.CollectDead();
  SpriteEngine.DrawAll();
}

void TMainForm::LeaveOptions() {
  SpriteEngine.ClearAll();
  Flags.GamegoEdit = false;
  SaveSettings();
}

void TMainForm::LeaveHighScore() {
  SpriteEngine.ClearAll();
  SaveSettings();
}

void TMainForm::LeaveGameOver() {
  SpriteEngine.ClearAll();
  // The game-over state is cleared so that a later visit starts with no entry pending, and the
  // table is then saved.
  World.Race.GameOverPending = false;
  Flags.GameEnterName = false;
  Flags.GamegoEdit = false;
  Flags.GameSendResult = false;
  SaveSettings();
}

}  // namespace krantovar
