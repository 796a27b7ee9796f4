// The menus' answers to the pointer: highlights with their sound on moves, screen changes and
// the confirmations' choices on clicks. Rectangles are inclusive, in surface pixels.
#include <filesystem>
#include <iterator>

#include "app/main_form.h"
#include "menus/menu_items.h"

namespace krantovar {

namespace {

struct Box {
  int x0, x1, y0, y1;
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

constexpr Box kPanel{18, 491, 117, 573};
constexpr Box kLogo{680, 753, 530, 587};
constexpr Box kYes{240, 386, 340, 396};
constexpr Box kNo{414, 560, 340, 396};
constexpr Box kNameField{213, 587, 312, 339};
constexpr Box kSendBox{200, 282, 364, 424};

// The main menu's column: where each button answers, its lit picture and what it leads to.
struct ColumnButton {
  Box box;
  const char* lit;
  int y;
  uint8_t screen;  // ssNone: not a screen change
};
constexpr ColumnButton kColumn[] = {
    {{514, 770, 118, 172}, "Start Game_d", 118, ssRace},
    {{514, 770, 188, 242}, "Options_d", 188, ssOptions},
    {{514, 770, 258, 302}, "High Score_d", 258, ssHighScore},  // 45 rows, the others 55
    {{514, 770, 328, 382}, "Help_d", 328, ssHelp},
    {{514, 770, 398, 452}, "Visit Web Site_d", 398, ssNone},
    {{514, 770, 468, 522}, "Exit_d", 468, ssNone},
};
constexpr int kVisitSite = 4;
constexpr int kExit = 5;

}  // namespace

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
  for (const ColumnButton& b : kColumn)
    if (b.box.Contains(MouseX, MouseY)) lit = HighlightButton(b.lit, 514, b.y, 1);
  return lit;
}

bool TMainForm::HoverExitChoices() {
  if (kYes.Contains(MouseX, MouseY)) return HighlightButton("Exit_Main_Yes_d", 240, 340, 902);
  if (kNo.Contains(MouseX, MouseY)) return HighlightButton("Exit_Main_No_d", 414, 340, 902);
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
      if (!kPanel.Contains(MouseX, MouseY)) SetScreen(ssMainMenu);
      lit = HoverMainMenu();
      if (screen == ssHighScore && Flags.GameClearHighScore && !lit) lit = HoverExitChoices();
      break;
    }
    case ssGameOver:
      Window.SetCursor(kNameField.Contains(MouseX, MouseY) ? platform::TCursor::crIBeam
                                                           : platform::TCursor::crDefault);
      break;
    default: break;
  }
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
      // On the main menu any button opens the maker's page from the logo; elsewhere only the
      // left one acts at all.
      if (!left && ScreenState != ssMainMenu) break;
      if (kLogo.Contains(MouseX, MouseY)) {
        GoWeb(MakerWebPage);
        PlaySound("button_down");
      }
      if (!left) break;
      if (Flags.GameMainExit) {
        if (kYes.Contains(MouseX, MouseY)) {
          PlaySound("button_down");
          const bool fromMainMenu = ScreenState == ssMainMenu;
          GameMainExitClick();
          if (fromMainMenu && std::filesystem::exists("play.url")) GoWeb("play.url");
          App.Terminate();
        } else if (kNo.Contains(MouseX, MouseY)) {
          PlaySound("button_down");
          GameMainExitClick();
          SetScreen(ssMainMenu);
        }
      } else {
        ClickColumn();
      }
      break;
    }

    case ssRace:
      if (!Flags.GameMainExit) break;
      if (kYes.Contains(MouseX, MouseY)) {
        PlaySound("button_down");
        GameMainExitClick();
        SetScreen(Score > HighScores[9].Points ? ssGameOver : ssMainMenu);
      } else if (kNo.Contains(MouseX, MouseY)) {
        PlaySound("button_down");
        GameMainExitClick();
        Race.RaceRunning = true;
      }
      break;

    case ssGameOver:
      if (!left || Timer1.Enabled()) break;
      if (Score < HighScores[9].Points) {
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

void TMainForm::GoWeb(const std::string& target) {
  if (!target.empty()) Shell.Open(target);
}

}  // namespace krantovar
