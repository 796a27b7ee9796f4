// One class per screen. Each screen builds its pictures when entered, moves and draws them in
// its frame, answers keys, the pointer and the controller, and clears up when left. Each is
// given the parts of the game it uses; the game (screens/game.h) owns the parts and the screens.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "persist/run_index.h"
#include "platform/input.h"
#include "platform/window.h"
#include "race/run_file.h"
#include "race/tick_command.h"
#include "screens/bindings.h"
#include "screens/game_paths.h"
#include "screens/menu_column.h"
#include "screens/menu_control.h"
#include "screens/menu_layout.h"
#include "screens/menu_music.h"
#include "screens/overlays.h"
#include "screens/player_keys.h"
#include "screens/screen_canvas.h"
#include "screens/screen_state.h"
#include "screens/screen_switch.h"
#include "screens/screen_text.h"
#include "screens/sound_requests.h"

namespace platform {
class Application;
class Clock;
class Trace;
}  // namespace platform

namespace krantovar {

class HelpScreen;
class PlayerProfile;
class RaceWorld;
class ScoreServerLink;
class Note;
class SettingsSaver;
class WatchScreen;
class WindowMode;
struct FieldTyping;
struct ProgramFlags;

class Screen {
 public:
  // Every screen draws on `canvas` and may change screens through `screens`.
  Screen(ScreenCanvas& canvas, ScreenSwitch& screens, uint8_t state)
      : canvas_(canvas), screens_(screens), state_(state) {}
  virtual ~Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  uint8_t State() const { return state_; }
  // The music played on this screen.
  virtual MusicGroup MusicOf() const { return MusicGroup::None; }
  virtual void Enter() {}
  // By default the screen's sprites all go.
  virtual void Leave() { canvas_.SpriteEngine.ClearAll(); }
  // One frame tick's work for the screen: move, draw, write.
  virtual void Frame(int /*moveCount*/) {}
  // A key that no confirmation took.
  virtual void Key(uint16_t /*key*/, platform::ShiftState /*shift*/) {}
  // The pointer moved to the menus' MouseX, MouseY (the old highlights are gone). True when
  // a button lit up under it.
  virtual bool PointerMove() { return false; }
  virtual void PointerDown(platform::MouseButton /*button*/) {}
  // The screen timer came due. By default it only stops itself.
  virtual void ScreenTimerDue() { screens_.ScreenTimer.SetEnabled(false); }
  // A controller button went down. False leaves it to the menus' mapping (A is Enter, B is
  // Esc, the D-pad the arrows).
  virtual bool PadButton(int /*button*/) { return false; }
  // The D-pad and the stick are held (driving), not one step per push.
  virtual bool HoldsDirections() const { return false; }
  // The screen's buttons, which the keyboard and the controller move through top to bottom
  // and the pointer lights and presses.
  virtual std::span<const Button> Buttons() const { return {}; }
  // The exit confirmation can be opened here.
  virtual bool OffersExit() const { return false; }
  // Its frame draws from the game's state alone: with nothing changed by an event or a timer,
  // every frame draws the same (the loop may then sleep through them).
  virtual bool FramesStill() const { return false; }

 protected:
  ScreenCanvas& canvas_;
  ScreenSwitch& screens_;

 private:
  uint8_t state_;
};

// Before the first screen and after the last: nothing to leave, nothing to draw.
class NoScreen final : public Screen {
 public:
  NoScreen(ScreenCanvas& canvas, ScreenSwitch& screens) : Screen(canvas, screens, ssNone) {}
  void Leave() override {}
};

class SplashScreen final : public Screen {
 public:
  SplashScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuMusic& music)
      : Screen(canvas, screens, ssSplash), music_(music) {}
  MusicGroup MusicOf() const override { return MusicGroup::Menus; }
  void Enter() override;
  void Frame(int moveCount) override;
  void Key(uint16_t key, platform::ShiftState shift) override;
  void PointerDown(platform::MouseButton button) override;
  void ScreenTimerDue() override;
  // Its pictures stand still; its end comes by the screen timer.
  bool FramesStill() const override { return true; }

 private:
  MenuMusic& music_;
};

// The main menu and the panels beside its column share the column, the logo and the exit
// confirmation's choices under the pointer.
class MenuScreen : public Screen {
 public:
  // The parts every menu screen uses: the column beside it, the menus' pointer and lit button,
  // the confirmations over it, its sounds and the window's pointer.
  MenuScreen(ScreenCanvas& canvas, ScreenSwitch& screens, uint8_t state, MenuColumn& column,
             MenuControl& menu, Confirmations& overlays, SoundRequests& sounds,
             platform::Window& window)
      : Screen(canvas, screens, state),
        column_(column),
        menu_(menu),
        overlays_(overlays),
        sounds_(sounds),
        window_(window) {}
  MusicGroup MusicOf() const override { return MusicGroup::Menus; }
  void PointerDown(platform::MouseButton button) override;
  bool OffersExit() const override { return true; }
  bool FramesStill() const override { return true; }

 protected:
  // A click on the screen's own buttons (the panel's), after the column's.
  virtual void ClickOwn() {}

  // The lit button of the screen's own, moved by the keyboard and the controller.
  // Presses the lit button: calls its action. False with no button lit.
  bool PressFocus();
  // Kills every highlight and lights the lit button again.
  void LightFocus() { menu_.LightFocus(Buttons()); }
  // Up/Down (and the other arrows, and W/S/A/D where they type nothing) move the lit button:
  // true when the key was one of them.
  bool MoveKey(uint16_t key);
  // A confirmation is open over the screen: its choices alone answer.
  bool Confirming() const { return overlays_.ExitOpen() || overlays_.ClearOpen(); }
  // The sound of a button pressed.
  void PlayPressSound();

  MenuColumn& column_;
  MenuControl& menu_;
  Confirmations& overlays_;
  SoundRequests& sounds_;
  platform::Window& window_;
};

class MainMenuScreen final : public MenuScreen {
 public:
  // `help` opens on its first page again after the main menu; `keys` are named in the hint.
  MainMenuScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuColumn& column, MenuControl& menu,
                 Confirmations& overlays, SoundRequests& sounds, platform::Window& window,
                 MenuMusic& music, HelpScreen& help, const PlayerKeys& keys);
  void Enter() override;
  void Frame(int moveCount) override;
  // The hint at the foot of the screen: how to choose and press the column's buttons.
  std::vector<ScreenText> Texts() const;
  void Key(uint16_t key, platform::ShiftState shift) override;
  bool PointerMove() override;
  std::span<const Button> Buttons() const override { return buttons_; }

 private:
  // The column's buttons, each pressed as a click on it.
  std::vector<Button> buttons_;
  MenuMusic& music_;
  HelpScreen& help_;
  const PlayerKeys& keys_;
};

// A panel screen (help, options, high score): the panel left of the main menu's column. The
// pointer leaving the panel goes back to the main menu.
class PanelScreen : public MenuScreen {
 public:
  using MenuScreen::MenuScreen;
  void Key(uint16_t key, platform::ShiftState shift) override;
  bool PointerMove() override;

 protected:
  // The panel's own buttons under the pointer: lights and pointer shapes. By default its
  // buttons' own, while no confirmation covers them.
  virtual bool HoverOwn();
  // By default a click presses the button under it.
  void ClickOwn() override;
  // The panel, the column and the backdrop every panel screen starts with.
  void AddPanel();
  void AddColumnAndBackdrop();
  // A screen chosen in the column leaves the pointer over the column, where its next move
  // would return to the main menu at once; so it is moved into the panel first.
  void WarpPointerIntoPanel();
};

class HelpScreen final : public PanelScreen {
 public:
  // `bound`: the keys and buttons in force, which the controls page names.
  HelpScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuColumn& column, MenuControl& menu,
             Confirmations& overlays, SoundRequests& sounds, platform::Window& window,
             const Bindings& bound)
      : PanelScreen(canvas, screens, ssHelp, column, menu, overlays, sounds, window),
        bound_(bound) {}
  // The page shown: 1 the story, 2 the controls, 3 about the game.
  int Page = 1;
  void Enter() override;
  void Frame(int moveCount) override;
  std::span<const Button> Buttons() const override { return buttons_; }
  // The texts the frame writes on the page shown now.
  std::vector<ScreenText> Texts() const;

 private:
  // The page before or after this one (a step of -1 or 1), when there is one.
  void TurnPage(int step);
  // The foot's buttons: previous, back, and next but on the last page.
  std::vector<Button> buttons_;
  // The About page's logo is made on the first frame that shows the page.
  bool logoMade_ = false;
  const Bindings& bound_;
};

class OptionsScreen final : public PanelScreen {
 public:
  // `flags` hold the settings switched, `profile` the country shown, `typing` the country as it
  // is typed; `mode` switches the display, `saver` writes the settings when the screen is left.
  OptionsScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuColumn& column, MenuControl& menu,
                Confirmations& overlays, SoundRequests& sounds, platform::Window& window,
                ProgramFlags& flags, PlayerProfile& profile, FieldTyping& typing, WindowMode& mode,
                SettingsSaver& saver);
  void Enter() override;
  void Leave() override;
  void Frame(int moveCount) override;
  void Key(uint16_t key, platform::ShiftState shift) override;
  // The three settings, the country field, CONTROLS and BACK. A setting's press switches it, as
  // a click on its word not in force does.
  std::span<const Button> Buttons() const override { return buttons_; }
  std::vector<ScreenText> Texts() const;

 protected:
  bool HoverOwn() override;
  void ClickOwn() override;

 private:
  ProgramFlags& flags_;
  PlayerProfile& profile_;
  FieldTyping& typing_;
  WindowMode& mode_;
  SettingsSaver& saver_;
  // What the buttons do, each with its click's sound.
  void SwitchDisplay();
  void SwitchMusic();
  void SwitchSound();
  void TypeCountry();
  void OpenControls();
  void Back();
  std::vector<Button> buttons_;
};

// The Controls page: every action's keys and controller buttons. The lit row's new key or button
// is the next one pressed (Esc keeps the old); a clash is named; RESET puts the defaults back.
// What is chosen is in force at once and written to krantovar.conf.
class ControlsScreen final : public PanelScreen {
 public:
  // `keys`: the bindings shown, changed and saved.
  ControlsScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuColumn& column, MenuControl& menu,
                 Confirmations& overlays, SoundRequests& sounds, platform::Window& window,
                 PlayerKeys& keys);
  void Enter() override;
  void Frame(int moveCount) override;
  void Key(uint16_t key, platform::ShiftState shift) override;
  std::span<const Button> Buttons() const override { return buttons_; }
  std::vector<ScreenText> Texts() const;
  // Waiting for the new key or button of an action.
  bool Listening() const { return listening_ >= 0; }
  void TakeKey(uint16_t key);
  void TakePad(int button);

 private:
  PlayerKeys& keys_;
  void Listen(int row);
  void ResetToDefaults();
  // Each action's row, RESET and BACK.
  std::vector<Button> buttons_;
  // The action row waited for (-1: none), and what the last change did.
  int listening_ = -1;
  std::string said_;
};

class HighScoreScreen final : public PanelScreen {
 public:
  // `profile` has the table and its runs, `clear` empties it; `saver` has the entry just made
  // and writes the settings when the screen is left; `online` has the scores page and the best
  // online run, which `watch` plays like an entry's run; `notes` say why a run cannot be played.
  HighScoreScreen(ScreenCanvas& canvas, ScreenSwitch& screens, MenuColumn& column,
                  MenuControl& menu, Confirmations& overlays, SoundRequests& sounds,
                  platform::Window& window, const ProgramFlags& flags, const PlayerProfile& profile,
                  ClearConfirmation& clear, SettingsSaver& saver, ScoreServerLink& online,
                  MenuMusic& music, Note& notes, WatchScreen& watch);
  void Enter() override;
  void Leave() override;
  void Frame(int moveCount) override;
  std::span<const Button> Buttons() const override { return buttons_; }
  std::vector<ScreenText> Texts() const;

 protected:
  bool HoverOwn() override;
  void ClickOwn() override;

 private:
  const ProgramFlags& flags_;
  const PlayerProfile& profile_;
  ClearConfirmation& clear_;
  SettingsSaver& saver_;
  ScoreServerLink& online_;
  MenuMusic& music_;
  Note& notes_;
  WatchScreen& watch_;
  // Plays the run of the entry in `row`, or says why it cannot be played.
  void WatchEntry(int row);
  // With a score server: the line below the table that fetches its best run to watch.
  bool ShowsBestRun() const;

  // The run each entry keeps, read when the screen is entered.
  std::array<std::optional<RunIndexRow>, 10> runs_;
  // The foot buttons, each row that has a run to watch, then the online table's best run.
  std::vector<Button> buttons_;
};

class RaceScreen final : public Screen {
 public:
  // `clock` gives the race its time and `input` the keys and buttons held; the run raced is
  // written into `lastRun` (and to the file `paths` name, if any) when the race ends; `online`
  // gives a race its ticket and hears of its end; `overlays` has the exit confirmation, which
  // holds the race while open; `keys` are named in the hints; `typing` restarts its delay and
  // blink with each race.
  RaceScreen(ScreenCanvas& canvas, ScreenSwitch& screens, platform::Window& window,
             platform::Clock& clock, platform::Trace& trace, const platform::Input& input,
             RaceWorld& world, SoundRequests& sounds, MenuMusic& music, const ProgramFlags& flags,
             FieldTyping& typing, const PlayerKeys& keys, const MenuControl& menu,
             Overlays& overlays, ScoreServerLink& online, const GamePaths& paths, Run& lastRun);
  MusicGroup MusicOf() const override { return MusicGroup::Race; }
  void Enter() override;
  void Leave() override;
  // The tick's input snapshot, then the race world's tick.
  void Frame(int moveCount) override;
  void Key(uint16_t key, platform::ShiftState shift) override;
  bool PointerMove() override;
  void PointerDown(platform::MouseButton button) override;
  bool PadButton(int button) override;
  bool HoldsDirections() const override;
  bool OffersExit() const override { return true; }
  // The race's actions, whichever device asks: the fire button (Ctrl, the controller's X),
  // the pause (P, Start) and leaving (Esc, B or Back: the exit confirmation).
  void Fire();
  void Pause();
  void AskToLeave();
  // The exit confirmation opened over the race, or was answered "no".
  void Hold();
  void Resume();
  // The race in play ends (the game over, leaving it, the game ending): its run is complete.
  void EndRun();
  // The small note at the start of a race the score server will not rank.
  std::vector<ScreenText> UnrankedNoteTexts() const;

 private:
  platform::Window& window_;
  platform::Clock& clock_;
  platform::Trace& trace_;
  const platform::Input& input_;
  RaceWorld& world_;
  SoundRequests& sounds_;
  MenuMusic& music_;
  const ProgramFlags& flags_;
  FieldTyping& typing_;
  const PlayerKeys& keys_;
  const MenuControl& menu_;
  Overlays& overlays_;
  ScoreServerLink& online_;
  const GamePaths& paths_;
  Run& lastRun_;
  // What to press where a player may wonder: in a pause, and while a new life waits.
  std::vector<ScreenText> HintTexts() const;
  void DrawHint();
  // The unranked note's place (top left, beside the head-up display's first counter), size
  // and how long it shows: four seconds of race.
  static constexpr int kUnrankedNoteX = 150, kUnrankedNoteY = 52, kUnrankedNoteHeight = 24;
  static constexpr int kUnrankedNoteSize = 14, kUnrankedNoteTicks = 267;
  void DrawUnrankedNote();
  int unrankedNoteTicks_ = 0;
  int unrankedNoteWidth_ = 0;
  // What the devices asked of the race since its last tick.
  TickCommand pending_;
  // The race's own time: the clock's time since the race began, each tick's step at most the
  // longest a tick may cover.
  uint32_t raceTimeMs_ = 0;
  uint32_t lastClockMs_ = 0;
  // The run being written, while a race is in play.
  bool running_ = false;
  Run run_;
};

// A run played again in the window as it was played, with its sounds: pause (P, Start),
// faster and slower (Right and Left, the D-pad: 1x, 2x, 4x, 8x), from the start again (R, Y)
// and leave (Esc, B: the game ends). The window's caption says whose run it is, its score
// and the speed. When the run is over its last picture stays.
class WatchScreen final : public Screen {
 public:
  WatchScreen(ScreenCanvas& canvas, ScreenSwitch& screens, platform::Window& window,
              RaceWorld& world, SoundRequests& sounds, MenuMusic& music,
              platform::Application& app);
  // The run to play; it starts when the screen is entered. Leaving it returns to `back`, or
  // ends the game when that is ssNone (a run opened from the command line).
  void Load(Run run, uint8_t back = ssNone) {
    run_ = std::move(run);
    back_ = back;
  }
  MusicGroup MusicOf() const override { return MusicGroup::Race; }
  void Enter() override;
  void Leave() override;
  void Frame(int moveCount) override;
  void Key(uint16_t key, platform::ShiftState shift) override;
  bool PadButton(int button) override;
  // The race ran out of lives: the run is over.
  void RaceOver() { over_ = true; }
  // The caption's words: whose run, its score, the speed, and the keys.
  std::vector<ScreenText> Texts() const;

 private:
  platform::Window& window_;
  RaceWorld& world_;
  SoundRequests& sounds_;
  MenuMusic& music_;
  platform::Application& app_;
  void DrawCaption();
  // The watcher's actions, from the keys and the controller alike.
  void Restart();
  void ChangeSpeed(bool faster);
  void TogglePause();
  // Back where the run was opened from, or out of the game.
  void Quit();
  void ShowCaption();

  Run run_;
  uint8_t back_ = ssNone;
  size_t next_ = 0;
  int speed_ = 1;
  bool paused_ = false;
  bool over_ = false;
};

class GameOverScreen final : public Screen {
 public:
  // `clock` waits a moment before leaving a score without a place; `world` has the score;
  // `typing` the name typed, which `name` takes by controller and `profile` shows; `keys` are
  // named in the hints; `menu` has the pointer; `saver` enters the score, `online` sends it.
  GameOverScreen(ScreenCanvas& canvas, ScreenSwitch& screens, SoundRequests& sounds,
                 platform::Window& window, platform::Clock& clock, RaceWorld& world,
                 ProgramFlags& flags, PlayerProfile& profile, FieldTyping& typing,
                 const PlayerKeys& keys, const MenuControl& menu, NameEntry& name,
                 SettingsSaver& saver, ScoreServerLink& online);
  MusicGroup MusicOf() const override { return MusicGroup::GameOver; }
  void Enter() override;
  void Leave() override;
  void Frame(int moveCount) override;
  void Key(uint16_t key, platform::ShiftState shift) override;
  bool PointerMove() override;
  void PointerDown(platform::MouseButton button) override;
  bool PadButton(int button) override;
  // The name entry waits five seconds after the screen shows.
  void ScreenTimerDue() override;
  std::vector<ScreenText> Texts() const;
  // After the delay a score without a place in the table is shown, with how to go on.
  bool ScoreWithoutPlaceShown() const;

 private:
  // The player's actions, from the keys and the controller alike. Confirm (Enter): a score
  // without a place goes on to the main menu once the delay is over; a placed one is entered
  // under the player's name and the table shown. Skip (Esc): the same way on without a place;
  // with one, leaves the name entry without entering the score.
  void Confirm();
  void Skip();
  void TakeLetterBack();
  void ToggleSend();
  // Once the delay is over, a score without a place leaves for the main menu.
  bool LeaveWithoutPlace();

  SoundRequests& sounds_;
  platform::Window& window_;
  platform::Clock& clock_;
  RaceWorld& world_;
  ProgramFlags& flags_;
  PlayerProfile& profile_;
  FieldTyping& typing_;
  const PlayerKeys& keys_;
  const MenuControl& menu_;
  NameEntry& name_;
  SettingsSaver& saver_;
  ScoreServerLink& online_;
};

}  // namespace krantovar
