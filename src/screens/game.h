// The game between its screens: the owner of the parts the screens are given (the canvas, the
// menus' control, the profile, the typed fields, the saver, the score server's link, the
// overlays, the race...) and of the screens themselves, which it switches between. The main
// window (app/main_window.h) owns one and feeds it the platform's events; it also plays the
// sounds.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "persist/high_scores.h"
#include "persist/local_conf.h"
#include "persist/score_protocol.h"
#include "persist/settings.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "platform/sprites.h"
#include "platform/surface.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "race/race_host.h"
#include "screens/best_online_run.h"
#include "screens/bindings.h"
#include "screens/field_typing.h"
#include "screens/flags.h"
#include "screens/game_paths.h"
#include "screens/menu_column.h"
#include "screens/menu_control.h"
#include "screens/menu_music.h"
#include "screens/note.h"
#include "screens/overlays.h"
#include "screens/player_keys.h"
#include "screens/player_profile.h"
#include "screens/ranked_runs.h"
#include "screens/score_server_link.h"
#include "screens/screen_canvas.h"
#include "screens/screen_switch.h"
#include "screens/screens.h"
#include "screens/settings_saver.h"
#include "screens/sound_requests.h"
#include "screens/web_pages.h"
#include "screens/window_mode.h"

namespace krantovar {

class RaceWorld;

class Game : public ScreenSwitch, private RaceHost {
 public:
  // `sounds` plays what the screens and the race ask for (the main window, or a test's
  // recorder).
  Game(platform::Application& app, GamePaths paths, SoundRequests& sounds);
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // ---- Components ----
  // Plays what the screens and the race ask for.
  SoundRequests& Sounds;
  platform::Application& App;
  platform::Window& Window;
  // Before the canvas, which reads its data folder from it.
  GamePaths Paths;
  // The surface, the pictures, the sprites and the font the screens draw with.
  ScreenCanvas Canvas;
  platform::Input Input;
  platform::Shell Shell;
  ProgramFlags Flags;

  // ---- State shared by the screens ----
  // The player's country, name and high scores, and their saving.
  PlayerProfile Profile;
  // The country and the name as they are typed, the typing delay and the text cursor's blink.
  FieldTyping Typing;
  // The menus' music, started again on the way back from a race.
  MenuMusic Music{Sounds};
  // The pointer, the lit button and the hover sound of the menus.
  MenuControl Menu{Window, Canvas.SpriteEngine, Canvas.ImageList, Sounds};
  // Pages and files opened in the desktop's programs.
  WebPages Web{Shell, Paths.DataRoot, Paths.WebPage};
  // The main menu's column, beside every menu screen.
  MenuColumn Column{Canvas, Menu, Overlay, *this, Sounds, Web};

 private:
  // Made after the screen timer: timers due together fire in the order they were made.
  std::unique_ptr<RaceWorld> world_;

 public:
  // The race, with the level and score the other screens show.
  RaceWorld& World;
  // The run of the race in play, or of the last one played.
  Run LastRun;

  // The player's own keys and controller buttons.
  PlayerKeys Keys{Input, Notes};

  // ---- Notes ----
  // The game's messages, over whatever screen shows; the game goes on under them.
  Note Notes{Canvas, App.GetTrace()};

  // ---- Settings and scores ----
  // The score server's address, key and limits (no server unless the environment names one).
  ScoreServerSettings ScoreServer = ScoreServerSettings::FromEnvironment();
  // Config.cfg written with the switches, the profile and the fields typed; scores entered.
  SettingsSaver Saver{Flags, Profile, Typing, Paths.ConfigFile, LastRun, App.GetTrace(), Notes};
  // Scores sent, ranked races and the online table's best run and page.
  ScoreServerLink Online{App, ScoreServer, Notes, Web, Typing, LastRun};

  // In a window or on the whole screen.
  WindowMode Mode{Flags, Canvas.Display, Window, Menu};

  // ---- The overlays: the exit and clear confirmations, the name entry ----
  Overlays Overlay{Canvas, *this,   Flags, Menu, Sounds, Window,     World,
                   Race,   Profile, Web,   App,  Typing, ScoreServer};

  // ---- The screens, one object each ----
  NoScreen None{Canvas, *this};
  SplashScreen Splash{Canvas, *this, Music};
  MainMenuScreen MainMenu{Canvas, *this, Column, Menu, Overlay, Sounds, Window, Music, Help, Keys};
  RaceScreen Race{Canvas, *this,   Window, App.GetClock(), App.GetTrace(), Input,
                  World,  Sounds,  Music,  Flags,          Typing,         Keys,
                  Menu,   Overlay, Online, Paths,          LastRun};
  HelpScreen Help{Canvas, *this, Column, Menu, Overlay, Sounds, Window, Keys.Bound};
  OptionsScreen Options{Canvas, *this, Column,  Menu,   Overlay, Sounds,
                        Window, Flags, Profile, Typing, Mode,    Saver};
  HighScoreScreen HighScore{Canvas,  *this,         Column, Menu,   Overlay, Sounds, Window, Flags,
                            Profile, Overlay.Clear, Saver,  Online, Music,   Notes,  Watch};
  GameOverScreen GameOver{Canvas,  *this,  Sounds, Window, App.GetClock(), World, Flags,
                          Profile, Typing, Keys,   Menu,   Overlay.Name,   Saver, Online};
  WatchScreen Watch{Canvas, *this, Window, World, Sounds, Music, App};
  ControlsScreen Controls{Canvas, *this, Column, Menu, Overlay, Sounds, Window, Keys};
  // The screen of a state number (None for a number that has no screen).
  Screen& ScreenOf(uint8_t state);
  Screen& Current() { return ScreenOf(ScreenState); }
  void SetScreen(uint8_t state) override;
  bool ShowingOffersExit() override { return Current().OffersExit(); }
  // The music of a screen.
  MusicGroup MusicOf(uint8_t state);

  // ---- Events the screens answer ----
  // `agoMs`: how long before now the key went down (see FieldTyping::KeyPressedAt). The menus see a
  // key bound to a menu action as that action's own key (Up, Down, Left, Right, Enter, Esc); the
  // race sees the key itself.
  // `repeat`: the key was held already (the keyboard's repeat).
  void KeyPressed(uint16_t key, platform::ShiftState shift, uint32_t agoMs = 0,
                  bool repeat = false);
  // A controller button went down (after the race's held states took it).
  void PadPressed(int button);
  // A menu action's own key, from a controller or the stick: not looked up in the key bindings.
  void MenuKey(uint16_t key);
  // The key the menus see for a key pressed (0: a menu's own key that is now bound elsewhere).
  uint16_t MenuKeyOf(uint16_t key) const;
  void PointerMoved(int x, int y);
  void PointerPressed(platform::MouseButton button, int x, int y);
  void ScreenTimerDue();

  // Once per frame: what the score server has answered; the best run fetched is watched when
  // the high-score table still shows.
  void PollScoreExchange();
  // The name a score gets when the game ends before the player confirms one.
  std::string NameForUnconfirmedScore() const {
    return Profile.NameForUnconfirmedScore(Typing.NameTyped);
  }

 private:
  // RaceHost: what the race asks of the game.
  void PlaySound(const std::string& name) override { Sounds.PlaySound(name); }
  void ShowGameOver() override {
    if (ScreenState == ssWatch)
      Watch.RaceOver();
    else
      SetScreen(ssGameOver);
  }
};

}  // namespace krantovar
