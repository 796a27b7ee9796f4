// The high-score table, with its clear confirmation, the way to the online table and the runs
// of its entries to watch again.
#include <string>

#include "race/run_file.h"
#include "race_logic.h"
#include "screens/game.h"
#include "screens/menu_assets.h"

namespace krantovar {

namespace {
// The table's rows: where the first starts, and each one 30 lower.
constexpr int kRowX = 42;
constexpr int RowY(int row) { return 198 + 30 * row; }
constexpr int kRowHeight = 26;
constexpr int kRowRight = 470;
// Where the marker of a lit row goes (the new entry's, or the row chosen to watch).
constexpr int kRowMarkerX = kRowX - 16;
constexpr int RowMarkerY(int row) { return RowY(row) + 5; }
// The mark after an entry's points: a run to watch, or one an older version recorded.
constexpr int kRunMarkX = 440;
constexpr const char* kRunMark = "\u25BA";
constexpr const char* kOldRunMark = "old";

// Below the table, with a score server: the online table's best run to watch.
constexpr int kBestRunY = RowY(10) - 3;
constexpr Box kBestRunLine{kRowX, kRowRight, kBestRunY - 1, kBestRunY + 17};
constexpr int kBestRunMarkerY = kBestRunY + 2;

bool Playable(const RunIndexRow& run) { return run.Logic == kLogicHash; }
}  // namespace

HighScoreScreen::HighScoreScreen(Game& game)
    : PanelScreen(game.Canvas, game, ssHighScore, game.Column, game.Menu, game.Overlay, game.Sounds,
                  game.Window),
      game_(game) {}

void HighScoreScreen::Enter() {
  runs_ = game_.Profile.EntryRuns();
  const auto press = [this](auto action) {
    return [this, action] {
      action();
      game_.PlaySound(MenuSound("button_down"));
    };
  };
  buttons_ = {
      {kFootLeft, MenuPicture("HighScore_Clear_d"), 38, 523, 3,
       press([this] { game_.Overlay.Clear.Toggle(); })},
      {kFootMiddleHighScoreClick, MenuPicture("HighScore_Back_d"), 187, 523, 3,
       press([this] { game_.SetScreen(ssMainMenu); }), ButtonHover::Lit, kFootMiddle},
      {kFootRightClick, MenuPicture("HighScore_View_d"), 336, 523, 3,
       press([this] { game_.Online.ViewScoresOnline(); }), ButtonHover::Lit, kFootRightLit},
  };
  for (int row = 0; row < 10; ++row)
    if (runs_[size_t(row)])
      buttons_.push_back({Box{kRowX, kRowRight, RowY(row), RowY(row) + kRowHeight - 1},
                          MenuPicture("Options_Row_Lit"), kRowMarkerX, RowMarkerY(row), 3,
                          [this, row] {
                            game_.PlaySound(MenuSound("button_down"));
                            WatchEntry(row);
                          }});
  if (ShowsBestRun())
    buttons_.push_back({kBestRunLine, MenuPicture("Options_Row_Lit"), kRowMarkerX, kBestRunMarkerY,
                        3, press([this] { game_.Online.FetchBestRun(); })});
  WarpPointerIntoPanel();
  game_.Music.Resume();
  AddPanel();
  game_.Canvas.AddPicture("HighScore_head", 42, 168, 1);
  game_.Canvas.AddPicture("HighScore_Clear_n", 38, 523, 2);
  game_.Canvas.AddPicture("HighScore_View_n", 336, 523, 2);
  game_.Canvas.AddPicture("HighScore_Back_n", 187, 523, 2);
  for (int i = 0; i < 10; ++i) game_.Canvas.AddPicture("HighScore_Table_row", kRowX, RowY(i), 1);
  // The entry just made is lit: a marker beside its row, its words in navy.
  if (const int row = game_.Saver.NewEntryRow(); row >= 0)
    game_.Canvas.AddPicture(MenuPicture("Options_Row_Lit"), kRowMarkerX, RowMarkerY(row), 2);
  AddColumnAndBackdrop();
}

void HighScoreScreen::Leave() {
  game_.Canvas.SpriteEngine.ClearAll();
  game_.Saver.NewEntry.reset();
  game_.Saver.SaveSettings();
}

void HighScoreScreen::Frame(int) {
  game_.Canvas.PanelFrameStart();
  game_.Canvas.WriteTexts(Texts());
}

std::vector<ScreenText> HighScoreScreen::Texts() const {
  std::vector<ScreenText> out;
  if (game_.Flags.ClearConfirmationShown) return out;
  out.push_back({20, 170, 120, "HIGH SCORE"});
  if (game_.Flags.ExitConfirmationOpen) return out;
  const int lit = game_.Saver.NewEntryRow();
  for (int p = 1; p <= 10; ++p) {
    const int y = RowY(p - 1);
    const HighScoreEntry& entry = game_.Profile.HighScores[p - 1];
    const platform::Rgb colour = p - 1 == lit ? platform::clNavy : platform::clBlack;
    out.push_back({19, 85, y, std::to_string(p), colour});
    out.push_back({19, 160, y, entry.Name, colour});
    out.push_back({19, 362, y, std::to_string(entry.Points), colour});
    if (const std::optional<RunIndexRow>& run = runs_[size_t(p - 1)])
      out.push_back({Playable(*run) ? 19 : 13, kRunMarkX, Playable(*run) ? y : y + 4,
                     Playable(*run) ? kRunMark : kOldRunMark, colour});
  }
  if (ShowsBestRun())
    out.push_back({14, 160, kBestRunY,
                   game_.Online.BestRun.Fetching()
                       ? "Fetching the online table's best run..."
                       : std::string("Watch the online table's best run ") + kRunMark});
  return out;
}

bool HighScoreScreen::ShowsBestRun() const { return game_.Online.HasScoreServer(); }

void HighScoreScreen::WatchEntry(int row) {
  const RunIndexRow& entry = *runs_[size_t(row)];
  if (!Playable(entry)) {
    game_.Notes.Show(
        "This run was recorded by an older version of Krantovar, whose races play "
        "differently: this version cannot show it.");
    return;
  }
  RunReading reading = ReadRunFile(game_.Profile.RunsFolder + "/" + entry.File);
  if (!reading.run) {
    game_.Notes.Show("The run of " + entry.Name + "'s " + std::to_string(entry.Points) +
                     " cannot be read: " + reading.error + ".");
    return;
  }
  if (reading.run->logicHash != kLogicHash) {
    game_.Notes.Show("This run was recorded by Krantovar " + reading.run->gameVersion +
                     ", whose races play differently: this version cannot show it.");
    return;
  }
  game_.Watch.Load(std::move(*reading.run), ssHighScore);
  game_.SetScreen(ssWatch);
}

bool HighScoreScreen::HoverOwn() {
  // An open exit confirmation has lit its choice already with the main menu's steps.
  if (game_.Flags.ExitConfirmationOpen) return false;
  if (game_.Flags.ClearConfirmationShown) return game_.Overlay.HoverChoices();
  return game_.Menu.Hover(buttons_);
}

void HighScoreScreen::ClickOwn() {
  if (game_.Flags.ClearConfirmationShown) {
    // The clear confirmation: only its choices answer, the foot buttons do nothing.
    const ConfirmChoice* choice = ChoiceAt(game_.Menu.MouseX, game_.Menu.MouseY);
    if (choice == nullptr) return;
    game_.Overlay.Clear.Answer(choice->yes);
    game_.PlaySound(MenuSound("button_down"));
    return;
  }
  game_.Menu.Click(buttons_);
}

}  // namespace krantovar
