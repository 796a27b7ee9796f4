// The main menu, and the pointer's clicks it shares with the panel screens beside its column.
#include <algorithm>
#include <iterator>

#include "screens/menu_assets.h"
#include "screens/note.h"
#include "screens/screens.h"

namespace krantovar {

namespace {

constexpr MenuButton kMainMenu[] = {
    {"Start Game_n",
     "Start Game_d",
     514,
     118,
     {514, 770, 118, 172},
     [](MenuColumn& c) { c.GoTo(ssRace); }},
    {"Options_n",
     "Options_d",
     514,
     188,
     {514, 770, 188, 242},
     [](MenuColumn& c) { c.GoTo(ssOptions); }},
    // 45 rows high, the others 55.
    {"High Score_n",
     "High Score_d",
     514,
     258,
     {514, 770, 258, 302},
     [](MenuColumn& c) { c.GoTo(ssHighScore); }},
    {"Help_n", "Help_d", 514, 328, {514, 770, 328, 382}, [](MenuColumn& c) { c.GoTo(ssHelp); }},
    {"Visit Web Site_n",
     "Visit Web Site_d",
     514,
     398,
     {514, 770, 398, 452},
     [](MenuColumn& c) { c.OpenMakerPage(); }},
    {"Exit_n", "Exit_d", 514, 468, {514, 770, 468, 522}, [](MenuColumn& c) { c.ToggleExit(); }},
};

// The plate the main menu's hint stands on.
constexpr Box kHintPlate{40, 470, 552, 592};

}  // namespace

std::span<const MenuButton> MainMenuButtons() { return kMainMenu; }

// The keyboard's and the controller's row is the column itself, each pressed as a click on it.
MainMenuScreen::MainMenuScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuColumn& column,
                               MenuControl& menu, Confirmations& overlays, SoundRequests& sounds,
                               platform::Window& window, MenuMusic& music, HelpScreen& help,
                               const PlayerKeys& keys)
    : MenuScreen(canvas, screens, ssMainMenu, column, menu, overlays, sounds, window),
      music_(music),
      help_(help),
      keys_(keys) {
  for (const MenuButton& b : kMainMenu)
    buttons_.push_back({b.box, b.lit, b.x, b.y, 1, [&column, &b] { column.Press(b); }});
}

void MainMenuScreen::Enter() {
  window_.SetCursor(platform::PointerShape::crDefault);
  music_.Resume();
  help_.Page = 1;
  column_.Add();
  // Same Z and inserted last: drawn below the buttons.
  canvas_.AddBackdrop(MenuPicture("menu"));
}

void MainMenuScreen::Frame(int) {
  canvas_.MenuFrame();
  const std::vector<ScreenText> hint = Texts();
  // On a plate like a note's, below the road's horizon, clear of the column.
  if (!hint.empty()) {
    Note::DrawPlate(canvas_.Display, kHintPlate.x0, kHintPlate.y0, kHintPlate.x1 - kHintPlate.x0,
                    kHintPlate.y1 - kHintPlate.y0);
  }
  canvas_.WriteTexts(hint);
}

std::vector<ScreenText> MainMenuScreen::Texts() const {
  // What to press, with the keys in force (the controller's buttons after a controller), for a
  // player who has not found it out yet; the exit confirmation hides it.
  if (overlays_.ExitOpen()) return {};
  const bool pad = keys_.PadLastUsed;
  const std::string choose = "Choose with " + keys_.HintKeys(Action::MenuUp) + " and " +
                             keys_.HintKeys(Action::MenuDown) +
                             (pad ? " or the stick." : ", or the mouse.");
  const std::string press =
      pad ? keys_.HintKeys(Action::MenuPress) + " presses it; with nothing lit it starts a race."
          : keys_.HintKeys(Action::MenuPress) + " or a click presses it; " +
                keys_.Bound.KeyText(Action::MenuPress, 1) + " alone starts a race.";
  const int centre = (kHintPlate.x0 + kHintPlate.x1) / 2;
  return {{12, canvas_.CentredX(centre, 12, choose), kHintPlate.y0 + 4, choose, Note::kTextColour},
          {12, canvas_.CentredX(centre, 12, press), kHintPlate.y0 + 22, press, Note::kTextColour}};
}

void MainMenuScreen::Key(uint16_t key, platform::ShiftState shift) {
  if (key == platform::vk::Escape) overlays_.ToggleExit();
  // Enter presses the lit button; with none lit it starts a race.
  if (key == platform::vk::Return && !shift.Alt && !PressFocus()) screens_.SetScreen(ssRace);
  MoveKey(key);
}

bool MainMenuScreen::PointerMove() {
  window_.SetCursor(platform::PointerShape::crDefault);
  return column_.Hover();
}

void MenuScreen::PointerDown(platform::MouseButton button) {
  const bool left = button == platform::MouseButton::Left;
  // On the main menu any button opens the maker's page from the logo and presses the column's
  // buttons; elsewhere only the left one acts at all.
  if (!left && State() != ssMainMenu) return;
  const int x = menu_.MouseX, y = menu_.MouseY;
  if (kLogo.Contains(x, y)) {
    column_.OpenMakerPage();
    PlayPressSound();
  }
  if (!left) {
    // The column's buttons take any button too, as the help page says; the exit
    // confirmation only the left one.
    if (!overlays_.ExitOpen()) column_.Click();
    return;
  }
  if (overlays_.ExitOpen()) {
    // A confirmation is modal: nothing behind it answers.
    const ConfirmChoice* choice = ChoiceAt(x, y);
    if (choice == nullptr) return;
    PlayPressSound();
    overlays_.AnswerExit(choice->yes);
    if (!choice->yes) screens_.SetScreen(ssMainMenu);
    return;
  }
  if (!overlays_.ClearOpen()) column_.Click();
  // The screen's own buttons answer unless the click above has left the screen.
  if (screens_.ScreenState == State()) ClickOwn();
}

void MenuScreen::PlayPressSound() { sounds_.PlaySound(MenuSound("button_down")); }

bool MenuScreen::PressFocus() {
  const int focus = menu_.Focus;
  if (!menu_.PressFocus(Buttons())) return false;
  // Still on the same screen (a help page turned, a confirmation closed): keep the button lit,
  // or the last one when the row has become shorter (NEXT is not offered on the last page).
  if (screens_.ScreenState == State() && !Confirming()) {
    menu_.Focus = std::min(focus, int(Buttons().size()) - 1);
    LightFocus();
  }
  return true;
}

bool MenuScreen::MoveKey(uint16_t key) {
  using namespace platform::vk;
  // The keys bound to the menu actions arrive as these (see Game::MenuKeyOf).
  const bool back = key == Up || key == Left;
  const bool next = key == Down || key == Right;
  if (!back && !next) return false;
  if (!Confirming()) menu_.MoveFocus(Buttons(), back ? -1 : 1);
  return true;
}

}  // namespace krantovar
