// The main menu, and the pointer's clicks it shares with the panel screens beside its column.
#include "screens/game.h"

namespace krantovar {

namespace {

constexpr FocusButton kMainFocus[] = {
    {kColumn[0].box, kColumn[0].lit, 514, kColumn[0].y, 1},
    {kColumn[1].box, kColumn[1].lit, 514, kColumn[1].y, 1},
    {kColumn[2].box, kColumn[2].lit, 514, kColumn[2].y, 1},
    {kColumn[3].box, kColumn[3].lit, 514, kColumn[3].y, 1},
    {kColumn[4].box, kColumn[4].lit, 514, kColumn[4].y, 1},
    {kColumn[5].box, kColumn[5].lit, 514, kColumn[5].y, 1},
};

}  // namespace

void MainMenuScreen::Enter() {
  game_.Window.SetCursor(platform::TCursor::crDefault);
  if (game_.MenuMusicPending) game_.PlayMusic("1");
  game_.MenuMusicPending = false;
  game_.HelpPage = 1;
  game_.AddMenuColumn();
  // Same Z and inserted last: drawn below the buttons.
  game_.AddBackdrop("menu");
}

void MainMenuScreen::Frame(int) { game_.MenuFrame(); }

void MainMenuScreen::Key(uint16_t key, platform::ShiftState shift) {
  if (key == platform::vk::Escape) game_.GameMainExitClick();
  // Enter presses the lit button; with none lit it starts a race.
  if (key == platform::vk::Return && !shift.Alt && !game_.PressMenuFocus()) game_.SetScreen(ssRace);
  game_.MenuMoveKey(key);
}

bool MainMenuScreen::PointerMove() {
  game_.Window.SetCursor(platform::TCursor::crDefault);
  return game_.HoverMainMenu();
}

std::span<const FocusButton> MainMenuScreen::FocusRow() const { return kMainFocus; }

void MenuScreen::PointerDown(platform::MouseButton button) {
  const bool left = button == platform::MouseButton::Left;
  // On the main menu any button opens the maker's page from the logo; elsewhere only the
  // left one acts at all.
  if (!left && State() != ssMainMenu) return;
  const int x = game_.MouseX, y = game_.MouseY;
  if (kLogo.Contains(x, y)) {
    game_.GoWeb(game_.MakerWebPage);
    game_.PlaySound("button_down");
  }
  if (!left) return;
  if (game_.Flags.GameMainExit) {
    // A confirmation is modal: nothing behind it answers.
    const bool onYes = kYes.Contains(x, y);
    if (!onYes && !kNo.Contains(x, y)) return;
    game_.PlaySound("button_down");
    game_.Exit.Answer(onYes);
    if (!onYes) game_.SetScreen(ssMainMenu);
    return;
  }
  if (!game_.ClearConfirmationOpen()) game_.ClickColumn();
  // The screen's own buttons answer unless the click above has left the screen.
  if (game_.ScreenState == State()) ClickOwn();
}

}  // namespace krantovar
