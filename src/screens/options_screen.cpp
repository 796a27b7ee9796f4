// The options screen: the window mode, the music and the sound switched by a click on the word
// not in force, and the country typed into its field.
#include "screens/game.h"
#include "screens/menu_assets.h"
#include "screens/typing.h"

namespace krantovar {

namespace {

// A setting's row is lit by a marker left of its label.
constexpr FocusButton kOptionsFocus[] = {
    {{62, 465, 258, 278}, MenuPicture("Options_Row_Lit"), 44, 257, 2, false},
    {{62, 256, 287, 309}, MenuPicture("Options_Row_Lit"), 44, 287, 2, false},
    {{62, 270, 317, 338}, MenuPicture("Options_Row_Lit"), 44, 317, 2, false},
    {{62, 467, 342, 370}, MenuPicture("Options_Row_Lit"), 44, 347, 2, false},
    {kControlsWord, MenuPicture("Options_Row_Lit"), 44, kControlsWord.y0 + 2, 2, false},
    {kFootMiddle, MenuPicture("Help_Back_p"), 187, 523, 2},
};
constexpr int kDisplayRow = 0, kMusicRow = 1, kSoundRow = 2, kCountryRow = 3;
constexpr const char* kControlsText = "CONTROLS: KEYS AND BUTTONS";

}  // namespace

void OptionsScreen::Enter() {
  WarpPointerIntoPanel();
  AddPanel();
  AddColumnAndBackdrop();
  game_.AddPicture("Options_Country", 266, 340, 1);
  game_.AddPicture("Options_Back_n", 187, 523, 1);
  game_.CursorBlinkTicks = 30;
  // The field takes typing once chosen (a click, or Enter on its row), also while it is empty:
  // taking letters at once would make W/A/S/D type where they move the lit row everywhere
  // else, and a country typed with them would lose those letters. With no country yet its
  // row is lit, so that Enter starts the typing.
  game_.Flags.FieldTakesTyping = false;
  if (game_.CountryTyped.empty()) {
    game_.MenuFocus = kCountryRow;
    game_.LightMenuFocus();
  }
}

void OptionsScreen::Leave() {
  game_.SpriteEngine.ClearAll();
  game_.Flags.FieldTakesTyping = false;
  game_.SaveSettings();
}

void OptionsScreen::Frame(int) {
  game_.PanelFrameStart();
  game_.Profile.Country = game_.CountryTyped;
  game_.WriteTexts(Texts());
}

std::vector<ScreenText> OptionsScreen::Texts() const {
  const ProgramFlags& flags = game_.Flags;
  std::vector<ScreenText> out;
  if (!flags.ExitConfirmationOpen) out.push_back({18, 269, 343, game_.Profile.Country});
  out.push_back({20, 195, 120, "OPTIONS"});
  if (flags.ExitConfirmationOpen) return out;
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
       flags.FullScreen},
      {285, "MUSIC: ON \\ OFF", {151, "ON"}, {208, "OFF"}, !flags.MusicOn},
      {315, "SOUND: ON \\ OFF", {162, "ON"}, {219, "OFF"}, !flags.SoundOn},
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
  Game& g = game_;
  if (key == platform::vk::Escape) g.SetScreen(ssMainMenu);
  if (key == platform::vk::Return && !shift.Alt) g.PressMenuFocus();
  // Left and Right switch the lit setting.
  const bool sideways = key == platform::vk::Left || key == platform::vk::Right;
  if (sideways && g.MenuFocus >= kDisplayRow && g.MenuFocus <= kSoundRow) {
    g.PressMenuFocus();
    return;
  }
  if (g.MenuMoveKey(key)) return;
  if (key == platform::vk::Back && g.Flags.FieldTakesTyping) RemoveCharacter(g.CountryTyped);
  // A modifier types nothing and must not hold up the letter it modifies.
  if (g.Flags.FieldTakesTyping && !IsModifier(key) && g.CountryTextWidth + 15 <= 180 &&
      g.Profile.Country.size() <= 9 && g.TakeTypingTurn())
    TypeCharacter(g.CountryTyped, key);
}

std::span<const FocusButton> OptionsScreen::FocusRow() const { return kOptionsFocus; }

Box OptionsScreen::FocusTarget(int index) const {
  const ProgramFlags& flags = game_.Flags;
  switch (index) {
    case kDisplayRow: return flags.FullScreen ? kWindowWord : kFullScreenWord;
    case kMusicRow: return flags.MusicOn ? kMusicOffWord : kMusicOnWord;
    case kSoundRow: return flags.SoundOn ? kSoundOffWord : kSoundOnWord;
    case kCountryRow: return kCountryField;
    default: return Screen::FocusTarget(index);
  }
}

bool OptionsScreen::HoverOwn() {
  const int x = game_.MouseX, y = game_.MouseY;
  if (game_.Flags.ExitConfirmationOpen) return false;
  for (const Box& word : kOptionWords)
    if (word.Contains(x, y)) game_.Window.SetCursor(platform::PointerShape::crHandPoint);
  if (kControlsWord.Contains(x, y)) game_.Window.SetCursor(platform::PointerShape::crHandPoint);
  if (kCountryField.Contains(x, y)) game_.Window.SetCursor(platform::PointerShape::crIBeam);
  if (kFootMiddle.Contains(x, y))
    return game_.HighlightButton(MenuPicture("Help_Back_p"), 187, 523, 2);
  return false;
}

void OptionsScreen::ClickOwn() {
  Game& g = game_;
  ProgramFlags& flags = g.Flags;
  const int x = g.MouseX, y = g.MouseY;
  // With a country entered any click ends the typing; with none it cannot be ended.
  if (!g.CountryTyped.empty()) flags.FieldTakesTyping = false;
  if (kWindowWord.Contains(x, y)) {
    if (!flags.FullScreen) return;
    g.ToggleFullScreen();
  } else if (kFullScreenWord.Contains(x, y)) {
    if (flags.FullScreen) return;
    g.ToggleFullScreen();
  } else if (kMusicOnWord.Contains(x, y)) {
    if (flags.MusicOn) return;
    g.ToggleMusic();
    g.PlaySound(MenuSound("button_down"));
    g.PlayMusic(MusicGroup::Menus);
    return;
  } else if (kMusicOffWord.Contains(x, y)) {
    if (!flags.MusicOn) return;
    g.ToggleMusic();
    g.PlaySound(MenuSound("button_down"));
    g.StopMusic();
    return;
  } else if (kSoundOnWord.Contains(x, y)) {
    if (flags.SoundOn) return;
    g.ToggleSound();
  } else if (kSoundOffWord.Contains(x, y)) {
    if (!flags.SoundOn) return;
    g.ToggleSound();  // the click's own sound is then silent
  } else if (kCountryField.Contains(x, y)) {
    flags.FieldTakesTyping = true;
  } else if (kControlsWord.Contains(x, y)) {
    g.SetScreen(ssControls);
  } else if (kFootMiddle.Contains(x, y)) {
    g.SetScreen(ssMainMenu);
  } else {
    return;
  }
  g.PlaySound(MenuSound("button_down"));
}

}  // namespace krantovar
