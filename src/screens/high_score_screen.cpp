// The high-score table, with its clear confirmation, the way to the online table and the runs
// of its entries to watch again.
#include <string>

#include "race/run_file.h"
#include "race_logic.h"
#include "screens/flags.h"
#include "screens/menu_assets.h"
#include "screens/note.h"
#include "screens/player_profile.h"
#include "screens/score_server_link.h"
#include "screens/screens.h"
#include "screens/settings_saver.h"

namespace krantovar {

namespace {
// The table's rows: where the first starts, and each one 30 lower.
constexpr int kRowX = 42;
// Row 0 starts at 198 and row 9 at 468; each row's box is 26 high, so 4 pixels lie between one row
// and the next.
constexpr int RowY(int row) { return 198 + 30 * row; }
constexpr int kRowHeight = 26;
constexpr int kRowRight = 470;
// Where the marker of a lit row goes (the new entry's, or the row chosen to watch).
constexpr int kRowMarkerX = kRowX - 16;
// Five pixels below the row's top: for row 2, 258 + 5 = 263.
constexpr int RowMarkerY(int row) { return RowY(row) + 5; }
// The mark after an entry's points: a run to watch, or one an older version recorded.
constexpr int kRunMarkX = 440;
// Drawn after a playable run's points; kOldRunMark takes its place, smaller and 4 pixels lower,
// for a run that is not playable.
constexpr const char* kRunMark = "\u25BA";
constexpr const char* kOldRunMark = "old";

// Below the table, with a score server: the online table's best run to watch.
constexpr int kBestRunY = RowY(10) - 3;
constexpr Box kBestRunLine{kRowX, kRowRight, kBestRunY - 1, kBestRunY + 17};
constexpr int kBestRunMarkerY = kBestRunY + 2;

// A run counts as playable when the logic hash its index row records equals kLogicHash; WatchEntry
// checks the file's own hash as well.
bool Playable(const RunIndexRow& run) { return run.Logic == kLogicHash; }
}  // namespace

HighScoreScreen::HighScoreScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuColumn& column,
                                 MenuControl& menu, Confirmations& overlays, SoundRequests& sounds,
                                 platform::Window& window, const ProgramFlags& flags,
                                 const PlayerProfile& profile, ClearConfirmation& clear,
                                 SettingsSaver& saver, ScoreServerLink& online, MenuMusic& music,
                                 Note& notes, WatchScreen& watch)
    : PanelScreen(canvas, screens, ssHighScore, column, menu, overlays, sounds, window),
      flags_(flags),
      profile_(profile),
      clear_(clear),
      saver_(saver),
      online_(online),
      music_(music),
      notes_(notes),
      watch_(watch) {}

void HighScoreScreen::Enter() {
  // Taken anew on each entry; the row buttons and Texts both index it with rows 0 to 9, so it must
  // hold ten.
  runs_ = profile_.EntryRuns();
  // Wraps an action so the press sound follows it; the action runs first, so any screen switch it
  // makes comes before the sound.
  const auto press = [this](auto action) {
    return [this, action] {
      action();
      sounds_.PlaySound(MenuSound("button_down"));
    };
  };
  buttons_ = {
      {kFootLeft, MenuPicture("HighScore_Clear_d"), 38, 523, 3, press([this] { clear_.Toggle(); })},
      {kFootMiddleHighScoreClick, MenuPicture("HighScore_Back_d"), 187, 523, 3,
       press([this] { screens_.SetScreen(ssMainMenu); }), ButtonHover::Lit, kFootMiddle},
      {kFootRightClick, MenuPicture("HighScore_View_d"), 336, 523, 3,
       press([this] { online_.ViewScoresOnline(); }), ButtonHover::Lit, kFootRightLit},
  };
  // Only rows with a run become buttons, which keeps WatchEntry's dereference of runs_ to rows
  // that hold one; their sound plays before WatchEntry, which may leave the screen.
  for (int row = 0; row < 10; ++row)
    if (runs_[size_t(row)])
      buttons_.push_back({Box{kRowX, kRowRight, RowY(row), RowY(row) + kRowHeight - 1},
                          MenuPicture("Options_Row_Lit"), kRowMarkerX, RowMarkerY(row), 3,
                          [this, row] {
                            sounds_.PlaySound(MenuSound("button_down"));
                            WatchEntry(row);
                          }});
  // Clickable only when a score server is set, the same test Texts uses to write the line.
  if (ShowsBestRun())
    buttons_.push_back({kBestRunLine, MenuPicture("Options_Row_Lit"), kRowMarkerX, kBestRunMarkerY,
                        3, press([this] { online_.FetchBestRun(); })});
  WarpPointerIntoPanel();
  music_.Resume();
  AddPanel();
  canvas_.AddPicture("HighScore_head", 42, 168, 1);
  canvas_.AddPicture("HighScore_Clear_n", 38, 523, 2);
  canvas_.AddPicture("HighScore_View_n", 336, 523, 2);
  canvas_.AddPicture("HighScore_Back_n", 187, 523, 2);
  for (int i = 0; i < 10; ++i) canvas_.AddPicture("HighScore_Table_row", kRowX, RowY(i), 1);
  // The entry just made is lit: a marker beside its row, its words in navy.
  if (const int row = saver_.NewEntryRow(); row >= 0)
    canvas_.AddPicture(MenuPicture("Options_Row_Lit"), kRowMarkerX, RowMarkerY(row), 2);
  AddColumnAndBackdrop();
}

// Wipes every sprite and drops the new entry before the settings are saved.
void HighScoreScreen::Leave() {
  canvas_.SpriteEngine.ClearAll();
  saver_.NewEntry.reset();
  saver_.SaveSettings();
}

void HighScoreScreen::Frame(int) {
  canvas_.PanelFrameStart();
  canvas_.WriteTexts(Texts());
}

std::vector<ScreenText> HighScoreScreen::Texts() const {
  std::vector<ScreenText> out;
  // Under the clear confirmation not even the title is written; under the exit confirmation only
  // the title is.
  if (flags_.ClearConfirmationShown) return out;
  out.push_back({20, 170, 120, "HIGH SCORE"});
  if (flags_.ExitConfirmationOpen) return out;
  const int lit = saver_.NewEntryRow();
  for (int p = 1; p <= 10; ++p) {
    const int y = RowY(p - 1);
    const HighScoreEntry& entry = profile_.HighScores[p - 1];
    // The row NewEntryRow names is written in navy; -1 matches no row, so every row stays black.
    const platform::Rgb colour = p - 1 == lit ? platform::clNavy : platform::clBlack;
    out.push_back({19, 85, y, std::to_string(p), colour});
    out.push_back({19, 160, y, entry.Name, colour});
    out.push_back({19, 362, y, std::to_string(entry.Points), colour});
    if (const std::optional<RunIndexRow>& run = runs_[size_t(p - 1)])
      out.push_back({Playable(*run) ? 19 : 13, kRunMarkX, Playable(*run) ? y : y + 4,
                     Playable(*run) ? kRunMark : kOldRunMark, colour});
  }
  // While the fetch is under way, the line says so instead of offering the run.
  if (ShowsBestRun())
    out.push_back({14, 160, kBestRunY,
                   online_.BestRun.Fetching()
                       ? "Fetching the online table's best run..."
                       : std::string("Watch the online table's best run ") + kRunMark});
  return out;
}

bool HighScoreScreen::ShowsBestRun() const { return online_.HasScoreServer(); }

// Reached only from the row buttons, so runs_[row] holds a value. There are three checks in turn:
// the index's hash, the reading of the file, then the hash inside the file, which can differ from
// the index; each failure shows a note and stays on this screen.
void HighScoreScreen::WatchEntry(int row) {
  const RunIndexRow& entry = *runs_[size_t(row)];
  if (!Playable(entry)) {
    notes_.Show(
        "This run was recorded by an older version of Krantovar, whose races play "
        "differently: this version cannot show it.");
    return;
  }
  RunReading reading = ReadRunFile(profile_.RunsFolder + "/" + entry.File);
  if (!reading.run) {
    notes_.Show("The run of " + entry.Name + "'s " + std::to_string(entry.Points) +
                " cannot be read: " + reading.error + ".");
    return;
  }
  if (reading.run->logicHash != kLogicHash) {
    notes_.Show("This run was recorded by Krantovar " + reading.run->gameVersion +
                ", whose races play differently: this version cannot show it.");
    return;
  }
  // The run is moved into the watch screen, which is told to return to ssHighScore.
  watch_.Load(std::move(*reading.run), ssHighScore);
  screens_.SetScreen(ssWatch);
}

bool HighScoreScreen::HoverOwn() {
  // An open exit confirmation has lit its choice already with the main menu's steps.
  if (flags_.ExitConfirmationOpen) return false;
  // Under the clear confirmation only its choices light; the table's buttons do not.
  if (flags_.ClearConfirmationShown) return overlays_.HoverChoices();
  return menu_.Hover(buttons_);
}

void HighScoreScreen::ClickOwn() {
  if (flags_.ClearConfirmationShown) {
    // The clear confirmation: only its choices answer, the foot buttons do nothing.
    const ConfirmChoice* choice = ChoiceAt(menu_.MouseX, menu_.MouseY);
    // A click beside the choices does nothing, not even a sound.
    if (choice == nullptr) return;
    clear_.Answer(choice->yes);
    sounds_.PlaySound(MenuSound("button_down"));
    return;
  }
  menu_.Click(buttons_);
}

}  // namespace krantovar
