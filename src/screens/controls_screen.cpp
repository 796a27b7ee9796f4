// The Controls page: the keys and controller buttons of every action, changed by pressing the
// new one, with the keyboard or the controller alone; the pointer chooses rows.
#include <functional>
#include <utility>

#include "platform/key_names.h"
#include "screens/menu_assets.h"
#include "screens/screens.h"

namespace krantovar {

namespace {

constexpr int kRowTop = 181, kRowHeight = 19, kTextSize = 13;
constexpr int kHeadY = 162;
constexpr int kLabelX = 42, kKeysX = 212, kPadsX = 352;
// The reset row follows the last action row: with 15 actions it is row 15, its top at 181 + 15 ×
// 19 + 3 = 469, and the status line at 489.
constexpr int kResetRow = int(kActionCount);
constexpr int kResetTop = kRowTop + kResetRow * kRowHeight + 3;
constexpr int kStatusY = kResetTop + 20;
// Words the player must not miss, dark on the grey panel.
constexpr platform::Rgb kStatusColour = platform::clNavy, kClashColour = 0x900000;

constexpr Box RowBox(int row) {
  // Any row at or past kResetRow gets the reset row's top; each box is kRowHeight pixels tall,
  // from top to top + 18.
  const int top = row < kResetRow ? kRowTop + row * kRowHeight : kResetTop;
  return {22, 488, top, top + kRowHeight - 1};
}

}  // namespace

ControlsScreen::ControlsScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuColumn& column,
                               MenuControl& menu, Confirmations& overlays, SoundRequests& sounds,
                               platform::Window& window, PlayerKeys& keys)
    : PanelScreen(canvas, screens, ssControls, column, menu, overlays, sounds, window),
      keys_(keys) {
  // The action rows, RESET and BACK; a row is lit by the options' marker left of its label,
  // and the pointer over it shows the hand.
  const auto row = [this](int i, std::function<void()> press) {
    return Button{
        RowBox(i),        MenuPicture("Options_Row_Lit"), 24, RowBox(i).y0, 2, std::move(press),
        ButtonHover::Hand};
  };
  // Buttons go in row order: button i is action row i, then RESET, then BACK.
  for (int i = 0; i < kResetRow; ++i)
    buttons_.push_back(row(i, [this, i] {
      // Pressing an action row sets listening_; TakeKey and TakePad then bind the next key or
      // button to that row's action.
      Listen(i);
      PlayPressSound();
    }));
  buttons_.push_back(row(kResetRow, [this] { ResetToDefaults(); }));
  buttons_.push_back({kFootMiddle, MenuPicture("Help_Back_p"), 187, 523, 2, [this] {
                        PlayPressSound();
                        screens_.SetScreen(ssOptions);
                      }});
}

// Listening and the last message are cleared, so a page opened again shows the usual hint with the
// first row lit.
void ControlsScreen::Enter() {
  WarpPointerIntoPanel();
  AddPanel();
  canvas_.AddPicture("Options_Back_n", 187, 523, 1);
  AddColumnAndBackdrop();
  listening_ = -1;
  said_.clear();
  menu_.Focus = 0;
  LightFocus();
}

void ControlsScreen::Frame(int) {
  canvas_.PanelFrameStart();
  canvas_.WriteTexts(Texts());
}

std::vector<ScreenText> ControlsScreen::Texts() const {
  std::vector<ScreenText> out;
  out.push_back({20, canvas_.CentredX(254, 20, "CONTROLS"), 120, "CONTROLS"});
  // With the exit confirmation open, only the title is written.
  if (overlays_.ExitOpen()) return out;
  const Bindings& b = keys_.Bound;
  out.push_back({kTextSize, kLabelX, kHeadY, "ACTION", platform::clWhite});
  out.push_back({kTextSize, kKeysX, kHeadY, "KEYS", platform::clWhite});
  out.push_back({kTextSize, kPadsX, kHeadY, "CONTROLLER", platform::clWhite});
  for (int i = 0; i < kResetRow; ++i) {
    const ActionInfo& info = Actions()[size_t(i)];
    const int y = RowBox(i).y0 + 1;
    out.push_back({kTextSize, kLabelX, y, info.label});
    // The row being listened to shows the prompt in place of its keys and buttons.
    if (i == listening_) {
      out.push_back({kTextSize, kKeysX, y, "press a key", platform::clWhite});
      out.push_back({kTextSize, kPadsX, y, "or a button", platform::clWhite});
    } else {
      out.push_back({kTextSize, kKeysX, y, b.KeyText(info.action)});
      out.push_back({kTextSize, kPadsX, y, b.PadText(info.action)});
    }
  }
  out.push_back({kTextSize, kLabelX, RowBox(kResetRow).y0 + 1, "RESET TO THE DEFAULTS"});
  std::string status;
  // The status line shows the listening prompt first, then the last message, then the hint of how
  // to change a row.
  if (Listening())
    status = "The new key or button for " + std::string(Actions()[size_t(listening_)].label) +
             " (Esc keeps the old one)";
  else if (!said_.empty())
    status = said_;
  else
    status = keys_.HintKeys(Action::MenuPress) + " or a click changes a row";
  out.push_back({kTextSize, kLabelX, kStatusY, status, kStatusColour});
  // A clash is shown under the status line because TakeKey and TakePad do not refuse a key or
  // button another action already has.
  if (const std::string clash = b.FirstClash(); !clash.empty())
    out.push_back({kTextSize, kLabelX, kStatusY + 17, "Clash: " + clash, kClashColour});
  return out;
}

void ControlsScreen::Key(uint16_t key, platform::ShiftState shift) {
  // Escape here leaves for the options page; TakeKey instead treats Escape as keeping the old
  // keys.
  if (key == platform::vk::Escape) {
    screens_.SetScreen(ssOptions);
    return;
  }
  // Return presses the lit row only when Alt is not held; MoveKey still receives every key.
  if (key == platform::vk::Return && !shift.Alt) PressFocus();
  MoveKey(key);
}

void ControlsScreen::Listen(int row) {
  listening_ = row;
  said_.clear();
}

void ControlsScreen::TakeKey(uint16_t key) {
  const int row = listening_;
  // listening_ is cleared before anything else, so every outcome, Escape and an unnamed key
  // included, ends listening; the call needs listening_ on an action row.
  listening_ = -1;
  const ActionInfo& info = Actions()[size_t(row)];
  const std::string name = platform::KeyName(key);
  if (key == platform::vk::Escape) {
    said_ = std::string(info.label) + " keeps its keys";
    return;
  }
  if (name.empty()) {
    said_ = "That key has no name and cannot be bound";
    return;
  }
  Bindings b = keys_.Bound;
  // The new key replaces every key of the action: if ACCELERATE has Up, W and Numpad8 and Q is
  // pressed, only Q remains.
  b.Keys[size_t(info.action)] = {key};
  said_ = name + " is now " + info.label;
  // The change is made on a copy and handed over in a single SetBindings call, then saved at once.
  keys_.SetBindings(std::move(b));
  keys_.SaveBindings();
  PlayPressSound();
}

void ControlsScreen::TakePad(int button) {
  const int row = listening_;
  listening_ = -1;
  const ActionInfo& info = Actions()[size_t(row)];
  const std::string name = platform::PadButtonName(button);
  // A controller has no key that keeps the old binding here; only a button without a name is
  // refused.
  if (name.empty()) {
    said_ = "That button cannot be bound";
    return;
  }
  Bindings b = keys_.Bound;
  b.Pads[size_t(info.action)] = {button};
  said_ = "The controller's " + name + " is now " + info.label;
  keys_.SetBindings(std::move(b));
  keys_.SaveBindings();
  PlayPressSound();
}

void ControlsScreen::ResetToDefaults() {
  // Resetting also ends any listening, and saves the defaults as the player's bindings.
  listening_ = -1;
  keys_.SetBindings(Bindings::Defaults());
  keys_.SaveBindings();
  said_ = "Every action has its default keys and buttons again";
  PlayPressSound();
}

}  // namespace krantovar
