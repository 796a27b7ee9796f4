// The menus' answers to the pointer: highlights with their sound on moves, screen changes and
// the confirmations' choices on clicks. Rectangles are inclusive, in surface pixels.
#include <iterator>

#include "app/main_form.h"
#include "menus/menu_items.h"
#include "menus/menu_layout.h"

namespace krantovar {

bool TMainForm::HighlightButton(const std::string& lit, double x, double y, int z) {
  Window.SetCursor(platform::TCursor::crHandPoint);
  SpriteEngine.Add<TMenuGame>(*this, lit, x, y, z);
  if (HoverSoundArmed) {
    StopSound("button_up");
    PlaySound("button_up");
  }
  HoverSoundArmed = false;
  return true;
}

bool TMainForm::HoverMainMenu() {
  bool lit = false;
  if (kLogo.Contains(MouseX, MouseY)) lit = HighlightButton("qzl_active", 682, 531, 802);
  if (Flags.GameMainExit) return HoverExitChoices() || lit;
  // Under the clear confirmation the column is as inactive as under the exit one.
  if (ClearConfirmationOpen()) return lit;
  for (const ColumnButton& b : kColumn)
    if (b.box.Contains(MouseX, MouseY)) lit = HighlightButton(b.lit, 514, b.y, 1);
  return lit;
}

// The pointer on a choice makes it the lit one; elsewhere the lit choice stays lit, so that
// the keyboard and the pointer share it.
bool TMainForm::HoverExitChoices() {
  if (kYes.Contains(MouseX, MouseY)) {
    ConfirmYesLit = true;
    return HighlightButton("Exit_Main_Yes_d", 240, 340, 902);
  }
  if (kNo.Contains(MouseX, MouseY)) {
    ConfirmYesLit = false;
    return HighlightButton("Exit_Main_No_d", 414, 340, 902);
  }
  LightConfirmChoice();
  return false;
}

void TMainForm::DXDrawMouseMove(int x, int y) {
  for (platform::TSprite* s : SpriteEngine.Sprites())
    if (dynamic_cast<TMenuGame*>(s)) s->Kill();
  MouseX = x;
  MouseY = y;
  bool lit = false;
  switch (ScreenState) {
    case ssMainMenu:
      Window.SetCursor(platform::TCursor::crDefault);
      lit = HoverMainMenu();
      break;
    case ssRace:
      if (Flags.GameMainExit) lit = HoverExitChoices();
      break;
    case ssHelp:
    case ssOptions:
    case ssHighScore: {
      const uint8_t screen = ScreenState;
      Window.SetCursor(platform::TCursor::crDefault);
      // An open confirmation holds the screen: leaving it would leave the confirmation
      // answering clicks while nothing of it shows.
      const bool confirming = Flags.GameMainExit || ClearConfirmationOpen();
      if (!confirming && !kPanel.Contains(MouseX, MouseY)) SetScreen(ssMainMenu);
      lit = HoverMainMenu();
      lit = HoverPanel(screen) || lit;
      break;
    }
    case ssGameOver:
      Window.SetCursor(kNameField.Contains(MouseX, MouseY) ? platform::TCursor::crIBeam
                                                           : platform::TCursor::crDefault);
      break;
    default: break;
  }
  FocusFromPointer();
  if (!lit) HoverSoundArmed = true;
}

void TMainForm::ClickColumn() {
  for (int i = 0; i < int(std::size(kColumn)); ++i) {
    if (!kColumn[i].box.Contains(MouseX, MouseY)) continue;
    if (kColumn[i].screen != ssNone)
      SetScreen(kColumn[i].screen);
    else if (i == kVisitSite)
      GoWeb(MakerWebPage);
    else if (i == kExit)
      GameMainExitClick();
    PlaySound("button_down");
    return;
  }
}

void TMainForm::DXDrawMouseDown(platform::MouseButton button, int /*x*/, int /*y*/) {
  const bool left = button == platform::MouseButton::Left;
  switch (ScreenState) {
    case ssSplash:
      if (!left) break;
      SetScreen(ssMainMenu);
      Timer1.SetEnabled(false);
      break;

    case ssMainMenu:
    case ssHelp:
    case ssOptions:
    case ssHighScore: {
      const uint8_t screen = ScreenState;
      // On the main menu any button opens the maker's page from the logo; elsewhere only the
      // left one acts at all.
      if (!left && ScreenState != ssMainMenu) break;
      if (kLogo.Contains(MouseX, MouseY)) {
        GoWeb(MakerWebPage);
        PlaySound("button_down");
      }
      if (!left) break;
      if (Flags.GameMainExit) {
        // A confirmation is modal: nothing behind it answers.
        const bool onYes = kYes.Contains(MouseX, MouseY);
        if (!onYes && !kNo.Contains(MouseX, MouseY)) break;
        PlaySound("button_down");
        AnswerExit(onYes);
        if (!onYes) SetScreen(ssMainMenu);
        break;
      }
      if (!ClearConfirmationOpen()) ClickColumn();
      // The screen's own buttons answer unless the click above has left the screen.
      if (ScreenState != screen) break;
      if (screen == ssHelp) ClickHelp();
      if (screen == ssOptions) ClickOptions();
      if (screen == ssHighScore) ClickHighScore();
      break;
    }

    case ssRace: {
      if (!Flags.GameMainExit) break;
      const bool onYes = kYes.Contains(MouseX, MouseY);
      if (!onYes && !kNo.Contains(MouseX, MouseY)) break;
      PlaySound("button_down");
      AnswerExit(onYes);
      break;
    }

    case ssGameOver:
      if (!left || Timer1.Enabled()) break;
      if (World.Score < HighScores[9].Points) {
        App.GetClock().Sleep(200);
        SetScreen(ssMainMenu);
        break;
      }
      if (!Edit2.empty()) Flags.GamegoEdit = false;
      if (kNameField.Contains(MouseX, MouseY)) {
        Flags.GamegoEdit = true;
        PlaySound("button_down");
      } else if (kSendBox.Contains(MouseX, MouseY)) {
        GameSendResultClick();
        PlaySound("button_down");
      }
      break;

    default: break;
  }
}

bool TMainForm::HoverPanel(uint8_t screen) {
  const int x = MouseX, y = MouseY;
  switch (screen) {
    case ssHelp:
      if (Flags.GameMainExit) return false;
      if (kFootLeft.Contains(x, y)) return HighlightButton("Help_Up", 38, 523, 2);
      if (kFootMiddle.Contains(x, y)) return HighlightButton("Help_Back_p", 187, 523, 2);
      if (kFootRightLit.Contains(x, y)) return HighlightButton("Help_Down", 336, 523, 2);
      return false;
    case ssOptions:
      if (Flags.GameMainExit) return false;
      for (const Box& word : kOptionWords)
        if (word.Contains(x, y)) Window.SetCursor(platform::TCursor::crHandPoint);
      if (kCountryField.Contains(x, y)) Window.SetCursor(platform::TCursor::crIBeam);
      if (kFootMiddle.Contains(x, y)) return HighlightButton("Help_Back_p", 187, 523, 2);
      return false;
    case ssHighScore:
      // An open exit confirmation has lit its choice already with the main menu's steps.
      if (Flags.GameMainExit) return false;
      if (Flags.GameClearHighScore) return HoverExitChoices();
      if (kFootLeft.Contains(x, y)) return HighlightButton("HighScore_Clear_d", 38, 523, 3);
      if (kFootMiddle.Contains(x, y)) return HighlightButton("HighScore_Back_d", 187, 523, 3);
      if (kFootRightLit.Contains(x, y)) return HighlightButton("HighScore_View_d", 336, 523, 3);
      return false;
    default: return false;
  }
}

void TMainForm::ClickHelp() {
  const int x = MouseX, y = MouseY;
  if (kFootMiddle.Contains(x, y)) {
    SetScreen(ssMainMenu);
  } else if (kFootLeft.Contains(x, y) && HelpPage >= 2) {
    --HelpPage;
    SetScreen(ssHelp);
  } else if (kFootRightClick.Contains(x, y) && HelpPage <= 2) {
    ++HelpPage;
    SetScreen(ssHelp);
  } else {
    return;  // the first page has no previous one, the last no next one: no sound either
  }
  PlaySound("button_down");
}

void TMainForm::ClickOptions() {
  const int x = MouseX, y = MouseY;
  // With a country entered any click ends the typing; with none it cannot be ended.
  if (!Edit1.empty()) Flags.GamegoEdit = false;
  if (kWindowWord.Contains(x, y)) {
    if (!Flags.GameFullScreen) return;
    GameFullScreenClick();
  } else if (kFullScreenWord.Contains(x, y)) {
    if (Flags.GameFullScreen) return;
    GameFullScreenClick();
  } else if (kMusicOnWord.Contains(x, y)) {
    if (Flags.GameMusic) return;
    GameMusicClick();
    PlaySound("button_down");
    PlayMusic("1");
    return;
  } else if (kMusicOffWord.Contains(x, y)) {
    if (!Flags.GameMusic) return;
    GameMusicClick();
    PlaySound("button_down");
    StopMusic();
    return;
  } else if (kSoundOnWord.Contains(x, y)) {
    if (Flags.GameSound) return;
    GameSoundClick();
  } else if (kSoundOffWord.Contains(x, y)) {
    if (!Flags.GameSound) return;
    GameSoundClick();  // the click's own sound is then silent
  } else if (kCountryField.Contains(x, y)) {
    Flags.GamegoEdit = true;
  } else if (kFootMiddle.Contains(x, y)) {
    SetScreen(ssMainMenu);
  } else {
    return;
  }
  PlaySound("button_down");
}

void TMainForm::ClickHighScore() {
  const int x = MouseX, y = MouseY;
  if (Flags.GameClearHighScore) {
    // The clear confirmation: only its choices answer, the foot buttons do nothing.
    if (kYes.Contains(x, y))
      AnswerClear(true);
    else if (kNo.Contains(x, y))
      AnswerClear(false);
    else
      return;
  } else if (kFootLeft.Contains(x, y)) {
    GameClearHighScoreClick();
  } else if (kFootMiddleHighScoreClick.Contains(x, y)) {
    SetScreen(ssMainMenu);
  } else if (kFootRightClick.Contains(x, y)) {
    ViewScoresOnline();
  } else {
    return;
  }
  PlaySound("button_down");
}

void TMainForm::GoWeb(const std::string& target) {
  if (target.empty()) return;
  // A file of the game's data is traced by its place in the data folder, so that a trace
  // does not depend on where the game is installed.
  const std::string root = Paths.DataRoot + "/";
  const bool inData = target.size() > root.size() && target.compare(0, root.size(), root) == 0;
  Shell.Open(target, inData ? "DATA/" + target.substr(root.size()) : target);
}

}  // namespace krantovar
