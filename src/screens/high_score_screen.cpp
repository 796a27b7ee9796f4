// The high-score table, with its clear confirmation and the way to the online table.
#include <string>

#include "screens/game.h"
#include "screens/menu_assets.h"

namespace krantovar {

namespace {
// The table's rows: where the first starts, and each one 30 lower.
constexpr int kRowX = 42;
constexpr int RowY(int row) { return 198 + 30 * row; }
constexpr FocusButton kHighScoreFocus[] = {
    {kFootLeft, MenuPicture("HighScore_Clear_d"), 38, 523, 3},
    {kFootMiddleHighScoreClick, MenuPicture("HighScore_Back_d"), 187, 523, 3},
    {kFootRightClick, MenuPicture("HighScore_View_d"), 336, 523, 3},
};
}  // namespace

void HighScoreScreen::Enter() {
  WarpPointerIntoPanel();
  if (game_.MenuMusicPending) game_.PlayMusic(MusicGroup::Menus);
  game_.MenuMusicPending = false;
  AddPanel();
  game_.AddPicture("HighScore_head", 42, 168, 1);
  game_.AddPicture("HighScore_Clear_n", 38, 523, 2);
  game_.AddPicture("HighScore_View_n", 336, 523, 2);
  game_.AddPicture("HighScore_Back_n", 187, 523, 2);
  for (int i = 0; i < 10; ++i) game_.AddPicture("HighScore_Table_row", kRowX, RowY(i), 1);
  // The entry just made is lit: a marker beside its row, its words in navy.
  if (const int row = game_.NewEntryRow(); row >= 0)
    game_.AddPicture(MenuPicture("Options_Row_Lit"), kRowX - 16, RowY(row) + 5, 2);
  AddColumnAndBackdrop();
}

void HighScoreScreen::Leave() {
  game_.SpriteEngine.ClearAll();
  game_.NewEntry.reset();
  game_.SaveSettings();
}

void HighScoreScreen::Frame(int) {
  game_.PanelFrameStart();
  game_.WriteTexts(Texts());
}

std::vector<ScreenText> HighScoreScreen::Texts() const {
  std::vector<ScreenText> out;
  if (game_.Flags.ClearConfirmationShown) return out;
  out.push_back({20, 170, 120, "HIGH SCORE"});
  if (game_.Flags.ExitConfirmationOpen) return out;
  const int lit = game_.NewEntryRow();
  for (int p = 1; p <= 10; ++p) {
    const int y = RowY(p - 1);
    const HighScoreEntry& entry = game_.Profile.HighScores[p - 1];
    const platform::Rgb colour = p - 1 == lit ? platform::clNavy : platform::clBlack;
    out.push_back({19, 85, y, std::to_string(p), colour});
    out.push_back({19, 160, y, entry.Name, colour});
    out.push_back({19, 362, y, std::to_string(entry.Points), colour});
  }
  return out;
}

std::span<const FocusButton> HighScoreScreen::FocusRow() const { return kHighScoreFocus; }

bool HighScoreScreen::HoverOwn() {
  const int x = game_.MouseX, y = game_.MouseY;
  // An open exit confirmation has lit its choice already with the main menu's steps.
  if (game_.Flags.ExitConfirmationOpen) return false;
  if (game_.Flags.ClearConfirmationShown) return game_.HoverExitChoices();
  if (kFootLeft.Contains(x, y))
    return game_.HighlightButton(MenuPicture("HighScore_Clear_d"), 38, 523, 3);
  if (kFootMiddle.Contains(x, y))
    return game_.HighlightButton(MenuPicture("HighScore_Back_d"), 187, 523, 3);
  if (kFootRightLit.Contains(x, y))
    return game_.HighlightButton(MenuPicture("HighScore_View_d"), 336, 523, 3);
  return false;
}

void HighScoreScreen::ClickOwn() {
  const int x = game_.MouseX, y = game_.MouseY;
  if (game_.Flags.ClearConfirmationShown) {
    // The clear confirmation: only its choices answer, the foot buttons do nothing.
    const ConfirmChoice* choice = ChoiceAt(x, y);
    if (choice == nullptr) return;
    Clear.Answer(choice->yes);
  } else if (kFootLeft.Contains(x, y)) {
    Clear.Toggle();
  } else if (kFootMiddleHighScoreClick.Contains(x, y)) {
    game_.SetScreen(ssMainMenu);
  } else if (kFootRightClick.Contains(x, y)) {
    game_.ViewScoresOnline();
  } else {
    return;
  }
  game_.PlaySound(MenuSound("button_down"));
}

}  // namespace krantovar
