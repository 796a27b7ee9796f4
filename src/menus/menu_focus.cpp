// The menus' lit button moved by the keyboard and the controller. Pressing it is a click in
// its middle, so that keys, controller and pointer share every action.
#include <span>

#include "app/main_form.h"
#include "menus/menu_items.h"
#include "menus/menu_layout.h"

namespace krantovar {

namespace {

// A button that the keyboard can light: the box a press clicks in its middle, and the lit picture
// with its place and Z.
struct FocusButton {
  Box box;  // where it takes clicks
  const char* lit;
  int x, y, z;
};

// The main menu's six column buttons are all lit at x 514 on their own rows.
constexpr FocusButton kMainFocus[] = {
    {kColumn[0].box, kColumn[0].lit, 514, kColumn[0].y, 1},
    {kColumn[1].box, kColumn[1].lit, 514, kColumn[1].y, 1},
    {kColumn[2].box, kColumn[2].lit, 514, kColumn[2].y, 1},
    {kColumn[3].box, kColumn[3].lit, 514, kColumn[3].y, 1},
    {kColumn[4].box, kColumn[4].lit, 514, kColumn[4].y, 1},
    {kColumn[5].box, kColumn[5].lit, 514, kColumn[5].y, 1},
};
// Help's foot row uses the right button's click box rather than its hover box, so a press lands
// where a pointer click would act.
constexpr FocusButton kHelpFocus[] = {
    {kFootLeft, "Help_Up", 38, 523, 2},
    {kFootMiddle, "Help_Back_p", 187, 523, 2},
    {kFootRightClick, "Help_Down", 336, 523, 2},
};
constexpr FocusButton kOptionsFocus[] = {{kFootMiddle, "Help_Back_p", 187, 523, 2}};
// The middle button uses the high-score screen's own click box, matching ClickHighScore.
constexpr FocusButton kHighScoreFocus[] = {
    {kFootLeft, "HighScore_Clear_d", 38, 523, 3},
    {kFootMiddleHighScoreClick, "HighScore_Back_d", 187, 523, 3},
    {kFootRightClick, "HighScore_View_d", 336, 523, 3},
};

// A screen without buttons gets an empty row, which every caller here treats as nothing to focus.
std::span<const FocusButton> FocusRow(uint8_t screen) {
  switch (screen) {
    case ssMainMenu: return kMainFocus;
    case ssHelp: return kHelpFocus;
    case ssOptions: return kOptionsFocus;
    case ssHighScore: return kHighScoreFocus;
    default: return {};
  }
}

}  // namespace

void TMainForm::MoveMenuFocus(int step) {
  const std::span<const FocusButton> row = FocusRow(ScreenState);
  // Focus does not move under either confirmation, whose own keys take over.
  if (row.empty() || Flags.GameMainExit || ClearConfirmationOpen()) return;
  const int n = int(row.size());
  // From no focus (-1), a forward step lights the first button and a back step the last. Otherwise
  // the focus wraps: with 3 buttons, focus 0 and step -1 give ((-1 % 3) + 3) % 3 = 2.
  MenuFocus = MenuFocus < 0 ? (step > 0 ? 0 : n - 1) : ((MenuFocus + step) % n + n) % n;
  LightMenuFocus();
  StopSound("button_up");
  PlaySound("button_up");
}

void TMainForm::LightMenuFocus() {
  const std::span<const FocusButton> row = FocusRow(ScreenState);
  // All highlights go first, so a pointer highlight and a keyboard one never show together.
  for (platform::TSprite* s : SpriteEngine.Sprites())
    if (dynamic_cast<TMenuGame*>(s)) s->Kill();
  // A focus of -1, or one left over from a longer row, lights nothing.
  if (MenuFocus < 0 || MenuFocus >= int(row.size())) return;
  const FocusButton& b = row[size_t(MenuFocus)];
  SpriteEngine.Add<TMenuGame>(*this, b.lit, b.x, b.y, b.z);
}

bool TMainForm::PressMenuFocus() {
  const std::span<const FocusButton> row = FocusRow(ScreenState);
  if (MenuFocus < 0 || MenuFocus >= int(row.size())) return false;
  const Box& box = row[size_t(MenuFocus)].box;
  const uint8_t screen = ScreenState;
  const int focus = MenuFocus;
  // The pointer position is borrowed for the click and put back, so later hover tests still see
  // where the pointer really is.
  const int oldX = MouseX, oldY = MouseY;
  MouseX = (box.x0 + box.x1) / 2;
  MouseY = (box.y0 + box.y1) / 2;
  DXDrawMouseDown(platform::MouseButton::Left, MouseX, MouseY);
  MouseX = oldX;
  MouseY = oldY;
  // Still on the same screen (a help page turned, a confirmation closed): keep the button lit.
  if (ScreenState == screen && !Flags.GameMainExit && !ClearConfirmationOpen()) {
    // The saved focus is restored and relit in case the click rebuilt the screen's sprites.
    MenuFocus = focus;
    LightMenuFocus();
  }
  return true;
}

void TMainForm::FocusFromPointer() {
  // With no button under the pointer the focus stays -1; if boxes overlap, the later button wins.
  MenuFocus = -1;
  const std::span<const FocusButton> row = FocusRow(ScreenState);
  for (size_t i = 0; i < row.size(); ++i)
    if (row[i].box.Contains(MouseX, MouseY)) MenuFocus = int(i);
}

bool TMainForm::MenuMoveKey(uint16_t key) {
  using namespace platform::vk;
  // Letters type while a text field takes them.
  const bool lettersFree = !Flags.GamegoEdit;
  // W and A step back and S and D step forward like the arrows, unless a text field is taking
  // letters. Any other key returns false for other handlers.
  const bool back = key == Up || key == Left || (lettersFree && (key == 'W' || key == 'A'));
  const bool next = key == Down || key == Right || (lettersFree && (key == 'S' || key == 'D'));
  if (!back && !next) return false;
  MoveMenuFocus(back ? -1 : 1);
  return true;
}

}  // namespace krantovar
