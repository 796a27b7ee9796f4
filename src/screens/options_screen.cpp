// The options screen: the window mode, the music and the sound switched by a click on the word
// not in force, and the country typed into its field.
#include "screens/field_typing.h"
#include "screens/flags.h"
#include "screens/menu_assets.h"
#include "screens/player_profile.h"
#include "screens/screens.h"
#include "screens/settings_saver.h"
#include "screens/typing.h"
#include "screens/window_mode.h"

namespace krantovar {

namespace {

constexpr int kDisplayRow = 0, kSoundRow = 2, kCountryRow = 3;
constexpr const char* kControlsText = "CONTROLS: KEYS AND BUTTONS";

}  // namespace

OptionsScreen::OptionsScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuColumn& column,
                             MenuControl& menu, Confirmations& overlays, SoundRequests& sounds,
                             platform::Window& window, ProgramFlags& flags, PlayerProfile& profile,
                             FieldTyping& typing, WindowMode& mode, SettingsSaver& saver)
    : PanelScreen(canvas, screens, ssOptions, column, menu, overlays, sounds, window),
      flags_(flags),
      profile_(profile),
      typing_(typing),
      mode_(mode),
      saver_(saver) {
  // A setting's row is lit by a marker left of its label, by the keys only: entering the panel
  // warps the pointer onto one of them, which must not choose it. Every press first ends the
  // typing of a country typed already, as every click does.
  const auto button = [this](Box box, const char* lit, int x, int y,
                             void (OptionsScreen::*action)(), ButtonHover hover) {
    return Button{box,
                  lit,
                  x,
                  y,
                  2,
                  [this, action] {
                    if (!typing_.CountryTyped.empty()) flags_.FieldTakesTyping = false;
                    (this->*action)();
                  },
                  hover};
  };
  const char* const marker = MenuPicture("Options_Row_Lit");
  constexpr ButtonHover keys = ButtonHover::None;
  buttons_ = {
      button({62, 465, 258, 278}, marker, 44, 257, &OptionsScreen::SwitchDisplay, keys),
      button({62, 256, 287, 309}, marker, 44, 287, &OptionsScreen::SwitchMusic, keys),
      button({62, 270, 317, 338}, marker, 44, 317, &OptionsScreen::SwitchSound, keys),
      button({62, 467, 342, 370}, marker, 44, 347, &OptionsScreen::TypeCountry, keys),
      button(kControlsWord, marker, 44, kControlsWord.y0 + 2, &OptionsScreen::OpenControls, keys),
      button(kFootMiddle, MenuPicture("Help_Back_p"), 187, 523, &OptionsScreen::Back,
             ButtonHover::Lit),
  };
}

void OptionsScreen::Enter() {
  WarpPointerIntoPanel();
  AddPanel();
  AddColumnAndBackdrop();
  canvas_.AddPicture("Options_Country", 266, 340, 1);
  canvas_.AddPicture("Options_Back_n", 187, 523, 1);
  typing_.CursorBlinkTicks = 30;
  // The field takes typing once chosen (a click, or Enter on its row), also while it is empty:
  // taking letters at once would make W/A/S/D type where they move the lit row everywhere
  // else, and a country typed with them would lose those letters. With no country yet its
  // row is lit, so that Enter starts the typing.
  flags_.FieldTakesTyping = false;
  if (typing_.CountryTyped.empty()) {
    menu_.Focus = kCountryRow;
    LightFocus();
  }
}

void OptionsScreen::Leave() {
  canvas_.SpriteEngine.ClearAll();
  flags_.FieldTakesTyping = false;
  saver_.SaveSettings();
}

void OptionsScreen::Frame(int) {
  canvas_.PanelFrameStart();
  profile_.Country = typing_.CountryTyped;
  canvas_.WriteTexts(Texts());
}

std::vector<ScreenText> OptionsScreen::Texts() const {
  std::vector<ScreenText> out;
  if (!flags_.ExitConfirmationOpen) out.push_back({18, 269, 343, profile_.Country});
  out.push_back({20, 195, 120, "OPTIONS"});
  if (flags_.ExitConfirmationOpen) return out;
  // Each label in black, then the word of the value in force in white over the same word.
  struct Word {
    int x;
    const char* text;
  };
  struct Setting {
    int y;
    const char* label;
    Word first, second;
    bool secondInForce;
  };
  const Setting settings[] = {
      {255,
       "DISPLAY: WINDOW \\ FULL SCREEN",
       {175, "WINDOW"},
       {301, "FULL SCREEN"},
       flags_.FullScreen},
      {285, "MUSIC: ON \\ OFF", {151, "ON"}, {208, "OFF"}, !flags_.MusicOn},
      {315, "SOUND: ON \\ OFF", {162, "ON"}, {219, "OFF"}, !flags_.SoundOn},
  };
  for (const Setting& s : settings) {
    const Word& word = s.secondInForce ? s.second : s.first;
    out.push_back({18, 62, s.y, s.label});
    out.push_back({18, word.x, s.y, word.text, platform::clWhite});
  }
  out.push_back({18, 62, 345, "YOUR COUNTRY:"});
  out.push_back({18, 62, kControlsWord.y0, kControlsText});
  return out;
}

void OptionsScreen::Key(uint16_t key, platform::ShiftState shift) {
  if (key == platform::vk::Escape) screens_.SetScreen(ssMainMenu);
  if (key == platform::vk::Return && !shift.Alt) PressFocus();
  // Left and Right switch the lit setting.
  const bool sideways = key == platform::vk::Left || key == platform::vk::Right;
  if (sideways && menu_.Focus >= kDisplayRow && menu_.Focus <= kSoundRow) {
    PressFocus();
    return;
  }
  if (MoveKey(key)) return;
  if (key == platform::vk::Back && flags_.FieldTakesTyping) RemoveCharacter(typing_.CountryTyped);
  // A modifier types nothing and must not hold up the letter it modifies.
  if (flags_.FieldTakesTyping && !IsModifier(key) && typing_.CountryTextWidth + 15 <= 180 &&
      profile_.Country.size() <= 9 && typing_.TakeTypingTurn())
    TypeCharacter(typing_.CountryTyped, key);
}

bool OptionsScreen::HoverOwn() {
  const int x = menu_.MouseX, y = menu_.MouseY;
  if (flags_.ExitConfirmationOpen) return false;
  for (const Box& word : kOptionWords)
    if (word.Contains(x, y)) window_.SetCursor(platform::PointerShape::crHandPoint);
  if (kControlsWord.Contains(x, y)) window_.SetCursor(platform::PointerShape::crHandPoint);
  if (kCountryField.Contains(x, y)) window_.SetCursor(platform::PointerShape::crIBeam);
  return menu_.Hover(buttons_);
}

void OptionsScreen::ClickOwn() {
  const int x = menu_.MouseX, y = menu_.MouseY;
  // With a country entered any click ends the typing; with none it cannot be ended.
  if (!typing_.CountryTyped.empty()) flags_.FieldTakesTyping = false;
  // A setting switches on a click on its word not in force; the word in force does nothing.
  if (kWindowWord.Contains(x, y)) {
    if (flags_.FullScreen) SwitchDisplay();
  } else if (kFullScreenWord.Contains(x, y)) {
    if (!flags_.FullScreen) SwitchDisplay();
  } else if (kMusicOnWord.Contains(x, y)) {
    if (!flags_.MusicOn) SwitchMusic();
  } else if (kMusicOffWord.Contains(x, y)) {
    if (flags_.MusicOn) SwitchMusic();
  } else if (kSoundOnWord.Contains(x, y)) {
    if (!flags_.SoundOn) SwitchSound();
  } else if (kSoundOffWord.Contains(x, y)) {
    if (flags_.SoundOn) SwitchSound();
  } else if (kCountryField.Contains(x, y)) {
    TypeCountry();
  } else if (kControlsWord.Contains(x, y)) {
    OpenControls();
  } else if (kFootMiddle.Contains(x, y)) {
    Back();
  }
}

void OptionsScreen::SwitchDisplay() {
  mode_.ToggleFullScreen();
  sounds_.PlaySound(MenuSound("button_down"));
}

void OptionsScreen::SwitchMusic() {
  flags_.ToggleMusic();
  sounds_.PlaySound(MenuSound("button_down"));
  if (flags_.MusicOn)
    sounds_.PlayMusic(MusicGroup::Menus);
  else
    sounds_.StopMusic();
}

void OptionsScreen::SwitchSound() {
  flags_.ToggleSound();  // switched off, the click's own sound is then silent
  sounds_.PlaySound(MenuSound("button_down"));
}

void OptionsScreen::TypeCountry() {
  flags_.FieldTakesTyping = true;
  sounds_.PlaySound(MenuSound("button_down"));
}

void OptionsScreen::OpenControls() {
  screens_.SetScreen(ssControls);
  sounds_.PlaySound(MenuSound("button_down"));
}

void OptionsScreen::Back() {
  screens_.SetScreen(ssMainMenu);
  sounds_.PlaySound(MenuSound("button_down"));
}

}  // namespace krantovar
