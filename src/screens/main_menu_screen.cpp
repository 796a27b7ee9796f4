// The main menu, and the pointer's clicks it shares with the panel screens beside its column.
#include <iterator>

#include "screens/game.h"
#include "screens/menu_assets.h"

namespace krantovar {

namespace {

void GoTo(Game& game, uint8_t screen) { game.SetScreen(screen); }

constexpr MenuButton kMainMenu[] = {
    {"Start Game_n",
     "Start Game_d",
     514,
     118,
     {514, 770, 118, 172},
     [](Game& g) { GoTo(g, ssRace); }},
    {"Options_n", "Options_d", 514, 188, {514, 770, 188, 242}, [](Game& g) { GoTo(g, ssOptions); }},
    // 45 rows high, the others 55.
    {"High Score_n",
     "High Score_d",
     514,
     258,
     {514, 770, 258, 302},
     [](Game& g) { GoTo(g, ssHighScore); }},
    {"Help_n", "Help_d", 514, 328, {514, 770, 328, 382}, [](Game& g) { GoTo(g, ssHelp); }},
    {"Visit Web Site_n",
     "Visit Web Site_d",
     514,
     398,
     {514, 770, 398, 452},
     [](Game& g) { g.GoWeb(g.MakerWebPage); }},
    {"Exit_n", "Exit_d", 514, 468, {514, 770, 468, 522}, [](Game& g) { g.Overlay.Exit.Toggle(); }},
};

// The plate the main menu's hint stands on.
constexpr Box kHintPlate{40, 470, 552, 592};

}  // namespace

std::span<const MenuButton> MainMenuButtons() { return kMainMenu; }

// The keyboard's and the controller's row is the column itself, each pressed as a click on it.
MainMenuScreen::MainMenuScreen(Game& game) : MenuScreen(game, ssMainMenu) {
  for (const MenuButton& b : kMainMenu) {
    buttons_.push_back({b.box, b.lit, b.x, b.y, 1, [&game, &b] {
                          b.press(game);
                          game.PlaySound(MenuSound("button_down"));
                        }});
  }
}

void MainMenuScreen::Enter() {
  game_.Window.SetCursor(platform::PointerShape::crDefault);
  if (game_.MenuMusicPending) game_.PlayMusic(MusicGroup::Menus);
  game_.MenuMusicPending = false;
  game_.HelpPage = 1;
  game_.AddMenuColumn();
  // Same Z and inserted last: drawn below the buttons.
  game_.AddBackdrop(MenuPicture("menu"));
}

void MainMenuScreen::Frame(int) {
  game_.MenuFrame();
  const std::vector<ScreenText> hint = Texts();
  // On a plate like a note's, below the road's horizon, clear of the column.
  if (!hint.empty()) {
    Note::DrawPlate(game_.Display, kHintPlate.x0, kHintPlate.y0, kHintPlate.x1 - kHintPlate.x0,
                    kHintPlate.y1 - kHintPlate.y0);
  }
  game_.WriteTexts(hint);
}

std::vector<ScreenText> MainMenuScreen::Texts() const {
  // What to press, with the keys in force (the controller's buttons after a controller), for a
  // player who has not found it out yet; the exit confirmation hides it.
  if (game_.Flags.ExitConfirmationOpen) return {};
  const bool pad = game_.PadLastUsed;
  const std::string choose = "Choose with " + game_.HintKeys(Action::MenuUp) + " and " +
                             game_.HintKeys(Action::MenuDown) +
                             (pad ? " or the stick." : ", or the mouse.");
  const std::string press =
      pad ? game_.HintKeys(Action::MenuPress) + " presses it; with nothing lit it starts a race."
          : game_.HintKeys(Action::MenuPress) + " or a click presses it; " +
                game_.Bound.KeyText(Action::MenuPress, 1) + " alone starts a race.";
  const int centre = (kHintPlate.x0 + kHintPlate.x1) / 2;
  return {{12, game_.CentredX(centre, 12, choose), kHintPlate.y0 + 4, choose, Note::kTextColour},
          {12, game_.CentredX(centre, 12, press), kHintPlate.y0 + 22, press, Note::kTextColour}};
}

void MainMenuScreen::Key(uint16_t key, platform::ShiftState shift) {
  if (key == platform::vk::Escape) game_.Overlay.Exit.Toggle();
  // Enter presses the lit button; with none lit it starts a race.
  if (key == platform::vk::Return && !shift.Alt && !game_.PressMenuFocus()) game_.SetScreen(ssRace);
  game_.MenuMoveKey(key);
}

bool MainMenuScreen::PointerMove() {
  game_.Window.SetCursor(platform::PointerShape::crDefault);
  return game_.HoverMainMenu();
}

void MenuScreen::PointerDown(platform::MouseButton button) {
  const bool left = button == platform::MouseButton::Left;
  // On the main menu any button opens the maker's page from the logo and presses the column's
  // buttons; elsewhere only the left one acts at all.
  if (!left && State() != ssMainMenu) return;
  const int x = game_.Menu.MouseX, y = game_.Menu.MouseY;
  if (kLogo.Contains(x, y)) {
    game_.GoWeb(game_.MakerWebPage);
    game_.PlaySound(MenuSound("button_down"));
  }
  if (!left) {
    // The column's buttons take any button too, as the help page says; the exit
    // confirmation only the left one.
    if (!game_.Flags.ExitConfirmationOpen) game_.ClickColumn();
    return;
  }
  if (game_.Flags.ExitConfirmationOpen) {
    // A confirmation is modal: nothing behind it answers.
    const ConfirmChoice* choice = ChoiceAt(x, y);
    if (choice == nullptr) return;
    game_.PlaySound(MenuSound("button_down"));
    game_.Overlay.Exit.Answer(choice->yes);
    if (!choice->yes) game_.SetScreen(ssMainMenu);
    return;
  }
  if (!game_.Overlay.ClearOpen()) game_.ClickColumn();
  // The screen's own buttons answer unless the click above has left the screen.
  if (game_.ScreenState == State()) ClickOwn();
}

}  // namespace krantovar
