#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "app/flags.h"
#include "app/score_exchange.h"
#include "persist/high_scores.h"
#include "persist/score_server.h"
#include "persist/settings.h"
#include "platform/application.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/pictures.h"
#include "platform/random.h"
#include "platform/shell.h"
#include "platform/sprites.h"
#include "platform/surface.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "race/race_world.h"

namespace krantovar {

// Screen states. There is no screen 7.
constexpr uint8_t ssNone = 0;
constexpr uint8_t ssSplash = 1;
constexpr uint8_t ssMainMenu = 2;
constexpr uint8_t ssRace = 3;
constexpr uint8_t ssHelp = 4;
constexpr uint8_t ssOptions = 5;
constexpr uint8_t ssHighScore = 6;
constexpr uint8_t ssGameOver = 8;

// Game-controller buttons in SDL's numbering, which demos and traces keep.
constexpr int kPadA = 0, kPadB = 1, kPadX = 2, kPadY = 3, kPadBack = 4, kPadStart = 6, kPadUp = 11,
              kPadDown = 12, kPadLeft = 13, kPadRight = 14;

// Where the game's files are (main works them out: see app/paths.h). The defaults are
// relative to the working directory, for tests.
struct GamePaths {
  std::string DataDir = "Data";
  std::string MusicDir = "Music";
  std::string ConfigFile = "Config.cfg";
  // The folder that holds the game's data; traces name files in it relative to it.
  std::string DataRoot = ".";
  // The game's own page, opened by the logo and the visit-site button.
  std::string WebPage = "krantovar.html";
};

// The main window: owns every component and all the game's state.
class TMainForm : public platform::EventSink, private RaceHost {
 public:
  TMainForm(platform::Application& app, GamePaths paths);
  ~TMainForm() override;

  // ---- Components ----
  platform::Application& App;
  platform::Window& Window;
  platform::DXDraw DXDraw;
  platform::ImageList ImageList;
  platform::SpriteEngine SpriteEngine{DXDraw};
  platform::DXInput DXInput;
  platform::DXTimer& DXTimer;
  platform::AudioDevice DXSound;
  platform::DXWaveList DXWaveList;
  platform::ModulePlayer Music;
  // The screens' timer: the splash's four seconds, the game over's name-entry delay.
  platform::TTimer Timer1;
  platform::Shell Shell;
  std::string Edit1;  // the country while it is typed
  std::string Edit2;  // the player name while it is typed
  ProgramFlags Flags;
  GamePaths Paths;

  // ---- Fields shared by the screens ----
  uint8_t ScreenState = ssNone;
  std::string Country;
  std::string PlayerName;

  // ---- Program-wide state ----
  std::string FontFace;
  bool ResizePending = false;
  // The country field takes its next character from this clock time on (milliseconds): a
  // short gap against key repeat that does not depend on the frame rate.
  uint32_t TypingResumesAt = 0;
  static constexpr uint32_t kTypingDelayMs = 45;
  uint8_t CursorBlinkTicks = 0;
  bool MenuMusicPending = false;
  HighScoreTable HighScores = DefaultHighScores();
  int32_t SongHandle = 0;
  int32_t LastSongOrder = 0;
  int32_t CountryTextWidth = 0;
  int HelpPage = 1;
  int MouseX = 0, MouseY = 0;
  bool HoverSoundArmed = false;
  // The race, with the level and score the other screens show. Made after Timer1: timers due
  // together fire in the order they were made.
  RaceWorld World;
  uint64_t TickNumber = 0;

  // ---- Start-up and window events ----
  void FormCreate();
  // Shows the window's surface for the first time (the form's show).
  void Show();
  void FormClose();
  void FormResize();
  void FormKeyDown(uint16_t key, platform::ShiftState shift);
  void DXDrawInitializing();
  void DXDrawInitialize();
  void DXDrawFinalize();
  void DXDrawMouseMove(int x, int y);
  void DXDrawMouseDown(platform::MouseButton button, int x, int y);
  void DXTimerActivate();
  void DXTimerDeactivate();
  void DXTimerTimer(int moveCount);
  void Timer1Timer();

  // ---- Screens ----
  void SetScreen(uint8_t state);
  void LeaveScreen();
  void EnterSplash();
  void EnterMainMenu();
  void SplashFrame();
  void MainMenuFrame();
  // The menu screens' frame: a fixed move of 16, collect, draw.
  void MenuFrame();
  // The main menu's column of buttons and the maker's logo, as the menu screens show them.
  void AddMenuColumn();
  // Menu sprites: a picture at a position with its pattern size; a picture tiled over all.
  platform::TImageSprite* AddPicture(const std::string& name, double x, double y, int z);
  platform::TBackgroundSprite* AddBackdrop(const std::string& name);
  // Timer1 on the screens after the splash (the game-over name-entry delay).
  void GameScreenTimer1();
  void LeaveOptions();
  void LeaveHighScore();
  void LeaveGameOver();
  void EnterRace();
  void LeaveRace();
  void EnterHelp();
  void HelpFrame();
  void EnterOptions();
  void OptionsFrame();
  void EnterHighScore();
  void HighScoreFrame();
  void EnterGameOver();
  void GameOverFrame();
  // The music group of a screen ("" for none).
  static std::string MusicGroup(uint8_t state);

  // ---- Flags ----
  void GameFullScreenClick();
  void GameSoundClick();
  void GameMusicClick();
  void GameMainExitClick();
  void GameEnterNameClick();
  void GameSendResultClick();
  void GameClearHighScoreClick();

  // ---- Confirmations (exit, clear the high scores) ----
  // The choice lit in the open confirmation: NO until the player moves to YES.
  bool ConfirmYesLit = false;
  // The exit confirmation, or the high-score screen's clear confirmation, is showing.
  bool ClearConfirmationOpen() const {
    return ScreenState == ssHighScore && Flags.GameClearHighScore;
  }
  // The answers, the same whether they come from the pointer, the keyboard or a controller.
  void AnswerExit(bool yes);
  void AnswerClear(bool yes);
  // Lights the chosen choice (adds its lit picture; the caller removes the old one).
  void LightConfirmChoice();
  // Kills every highlight and lights the chosen choice.
  void ShowConfirmChoice();
  // A key while a confirmation is open: Y, N, Esc, Enter and the arrows answer it or move its
  // choice; every other key is swallowed. False when no confirmation is open.
  bool ConfirmationKey(uint16_t key, platform::ShiftState shift);
  // A confirmation never outlives its screen: leaving the screen closes it.
  void CloseConfirmations();

  // ---- Menus by keyboard and controller ----
  // The lit button of the screen's own row (-1: none), one highlight for the pointer, the
  // keys and the controller.
  int MenuFocus = -1;
  // Moves the lit button by `step` through the screen's buttons, wrapping, and lights it.
  void MoveMenuFocus(int step);
  // Presses the lit button as a click in its middle would. False with no button lit.
  bool PressMenuFocus();
  // Kills every highlight and lights the lit button again.
  void LightMenuFocus();
  // The pointer's button (if any) becomes the lit one.
  void FocusFromPointer();
  // Up/Down (and the other arrows, and W/S/A/D where they type nothing) on a menu screen.
  bool MenuMoveKey(uint16_t key);
  // The race's fire button (Ctrl, the controller's X).
  void Fire();
  // The game-over name entry by controller: the D-pad turns the last letter, A adds one.
  void TurnNameLetter(int step);
  void AddNameLetter();
  // The stick's side on each axis (-1, 0, 1) as the menus last saw it: one move per push.
  int StickSide[2] = {0, 0};
  // Milliseconds until the country field takes the next character (for the trace).
  uint32_t TypingDelayLeft() const;

  // ---- Audio ----
  void PlaySound(const std::string& name) override;
  void StopSound(const std::string& name);
  void PlayMusic(const std::string& group);
  void StopMusic();
  int32_t SongGetOrder(int32_t handle);
  // Song files that failed to load, each reported once.
  std::set<std::string> BrokenSongs;
  // Loads the wave collection (at every initialization of the surface).
  void LoadWaves();

  // ---- Pointer ----
  // Lights a button: hand pointer, the lit picture, the hover sound once. Returns true.
  bool HighlightButton(const std::string& lit, double x, double y, int z);
  bool HoverMainMenu();
  bool HoverExitChoices();
  void ClickColumn();
  // Opens a page or file with the desktop's program.
  void GoWeb(const std::string& target);
  // The maker's page, opened by the logo and the visit-site button: the game's own page.
  std::string MakerWebPage;

  // ---- Settings and scores ----
  void ResetHighScores();
  // Reads Config.cfg and applies it; a file that is there but cannot be used is reported and
  // the defaults stand.
  void LoadSettings();
  // Writes Config.cfg; a failure is told to the player once and the game goes on.
  void SaveSettings();
  // Enters a score above the tenth entry and saves the table at once.
  void InsertHighScore(const std::string& name, int32_t points);
  // The values Config.cfg keeps, as they are now.
  Settings CurrentSettings() const;
  // The table as this game last read it from or wrote it to Config.cfg: what another game
  // changed in the file since then is merged in on saving.
  HighScoreTable SavedHighScores = DefaultHighScores();
  // A failed save has been told to the player (and no save has worked since).
  bool SaveFailureShown = false;
  // Starts sending the score just entered (Score, Edit2, Edit1) to the score server, off the
  // game thread; the frame tick takes the outcome when it comes. Only a failed version request
  // is reported to the player.
  void SubmitScore();
  void PollScoreExchange();
  ScoreExchange Exchange;
  // A usable score server address is set: without one the game makes no request.
  bool HasScoreServer() const;
  // VIEW ONLINE: the scores page in the browser, or a message saying no server is set.
  void ViewScoresOnline();
  // The score server's address, key and limits (no server unless the environment names one).
  ScoreServerSettings ScoreServer = ScoreServerSettings::FromEnvironment();
  // The score server's page of scores, for the browser ("" without a server).
  std::string ScoresPage() const;

  // ---- Menu screens ----
  // One text of a screen's frame: written over the sprites, top-left corner at x, y.
  struct ScreenText {
    int size;
    int x, y;
    std::string text;
    platform::TColor color = platform::clBlack;
  };
  // The texts each frame writes, by the screen's state now (the frame routines draw these).
  std::vector<ScreenText> HelpTexts();
  std::vector<ScreenText> OptionsTexts();
  std::vector<ScreenText> HighScoreTexts();
  std::vector<ScreenText> GameOverTexts();
  // The start of every menu screen's frame: a fixed move of 16, collect, black, draw.
  void PanelFrameStart();
  void WriteTexts(const std::vector<ScreenText>& texts);
  // The texts last written to the trace (they are written again only when they change).
  std::string LastTracedTexts;
  // The x at which a text of this size starts to stand centred on `centre`.
  int CentredX(int centre, int size, const std::string& text);
  // The sub-menu panels' own buttons: lights and pointer shapes on moves, actions on clicks.
  bool HoverPanel(uint8_t screen);
  void ClickHelp();
  void ClickOptions();
  void ClickHighScore();
  // The About page's logo is made on the first frame that shows the page.
  bool HelpLogoMade = false;

  // ---- Pictures ----
  void LoadPictures(const std::string& collection);
  // Throws DataError naming every picture and sound the game uses that its collections lack
  // (after the waves are loaded).
  void CheckAssets();
  platform::Picture& FindImage(const std::string& name) { return ImageList.FindImage(name); }

  // ---- EventSink: the platform's events, routed to the handlers above ----
  void KeyDown(uint16_t key, platform::ShiftState shift) override;
  void KeyUp(uint16_t key, platform::ShiftState shift) override;
  void MouseMove(int x, int y) override;
  void MouseDown(platform::MouseButton button, int x, int y) override;
  void CloseRequest() override;
  void Resized() override;
  void ActiveChanged(bool active) override;
  void PadAxis(int axis, int value) override;
  void PadButton(int button, bool down) override;
  // A signal ends the game: a waiting score enters the table, settings and scores are saved.
  void EndRequest() override;
  // The name a score gets when the game ends before the player confirms one: the name typed
  // so far, else the remembered player name, else "ANONYMOUS".
  std::string NameForUnconfirmedScore() const;

 private:
  void TraceTick(int moveCount);
  // RaceHost: what the race asks of the game.
  void ShowGameOver() override;
  bool ConfirmationOpen() const override { return Flags.GameMainExit; }
};

}  // namespace krantovar
