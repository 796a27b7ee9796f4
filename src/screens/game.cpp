#include "screens/game.h"

#include <algorithm>

#include "race/race_world.h"
#include "screens/typing.h"

namespace krantovar {

Game::Game(platform::Application& app, GamePaths paths, SoundRequests& sounds)
    : ScreenSwitch(app.Timers()),
      Sounds(sounds),
      App(app),
      Window(app.GetWindow()),
      Paths(std::move(paths)),
      Canvas(app.GetTrace(), Paths),
      Shell(app.GetWindow().Headless(), app.GetTrace()),
      world_(std::make_unique<RaceWorld>(Canvas.SpriteEngine, Canvas.ImageList, app.GetTrace(),
                                         Canvas.Display, static_cast<RaceHost&>(*this))),
      World(*world_) {
  Profile.RunsFolder = Paths.RunsFolder;
  ScreenTimer.OnTimer = [this] { ScreenTimerDue(); };
  Keys.SetBindings(Bindings::Defaults());
}

Game::~Game() { Canvas.SpriteEngine.ClearAll(); }

Screen& Game::ScreenOf(uint8_t state) {
  Screen* const screens[] = {&None,      &Splash, &MainMenu, &Race,  &Help,    &Options,
                             &HighScore, &None,   &GameOver, &Watch, &Controls};
  return state < std::size(screens) ? *screens[state] : None;
}

void Game::SetScreen(uint8_t state) {
  if (state != ScreenState) {
    Overlay.CloseConfirmations();
    Menu.Focus = -1;
    Menu.PointerAfterModeSwitch = false;
  }
  Current().Leave();
  ScreenState = state;
  Current().Enter();
}

MusicGroup Game::MusicOf(uint8_t state) { return ScreenOf(state).MusicOf(); }

void Game::ScreenTimerDue() { Current().ScreenTimerDue(); }

void Game::KeyPressed(uint16_t key, platform::ShiftState shift, uint32_t agoMs, bool repeat) {
  const uint32_t now = App.GetClock().Milliseconds();
  Typing.KeyPressedAt = now - std::min(agoMs, now);
  Keys.PadLastUsed = false;
  // A key that puts a note away does nothing else.
  if (Notes.Close("a key")) return;
  // The Controls page waiting for a new key takes any key as it is (not the repeat of the key
  // that started the wait).
  if (ScreenState == ssControls && Controls.Listening()) {
    if (!repeat) Controls.TakeKey(key);
    return;
  }
  const uint16_t menuKey = MenuKeyOf(key);
  if (!Overlay.Key(menuKey, shift))
    Current().Key(ScreenState == ssRace || ScreenState == ssWatch ? key : menuKey, shift);
  if (key == platform::vk::Return && shift.Alt) Mode.ToggleFullScreen();
}

void Game::PadPressed(int button) {
  Keys.PadLastUsed = true;
  if (Notes.Close("a button")) return;
  if (ScreenState == ssControls && Controls.Listening()) {
    Controls.TakePad(button);
    return;
  }
  if (Current().PadButton(button)) return;
  // Elsewhere the controller works the menus as the keys do.
  if (const auto action = Keys.Bound.MenuActionOfPad(button)) MenuKey(MenuKeyOfAction(*action));
}

void Game::MenuKey(uint16_t key) {
  Typing.KeyPressedAt = App.GetClock().Milliseconds();
  if (!Overlay.Key(key, {})) Current().Key(key, {});
}

uint16_t Game::MenuKeyOf(uint16_t key) const {
  // A key that types while a field takes typing is a letter there, whatever it is bound to.
  if (Flags.FieldTakesTyping && TypesCharacter(key)) return key;
  if (const auto action = Keys.Bound.MenuActionOfKey(key)) return MenuKeyOfAction(*action);
  // A menu action's own key that the player has bound elsewhere does not act as it any more.
  for (const ActionInfo& info : Actions())
    if (info.place == ActionPlace::Menus && key == MenuKeyOfAction(info.action)) return 0;
  return key;
}

// ---- The pointer over the menus: the old highlights go, the current screen lights what lies
// under it (with the hover sound once per button) and answers clicks ----

void Game::PointerMoved(int x, int y) {
  Menu.KillHighlights();
  Menu.MouseX = x;
  Menu.MouseY = y;
  const bool lit = Current().PointerMove();
  Menu.FocusFromPointer(Current().Buttons());
  if (!lit) Menu.HoverSoundArmed = true;
}

void Game::PointerPressed(platform::MouseButton button, int /*x*/, int /*y*/) {
  if (Notes.Close("a click")) return;
  Current().PointerDown(button);
}

void Game::PollScoreExchange() {
  // A ticket is kept fresh on every panel a race can be started from soon (the menus, the
  // table, the help): a player who sat on the options longer than a ticket lives still races
  // ranked. Not during a race, its game over or a watched run, which need no ticket.
  const bool raceSoon = ScreenState != ssRace && ScreenState != ssGameOver &&
                        ScreenState != ssWatch && ScreenState != ssSplash;
  if (std::optional<Run> best = Online.PollRuns(raceSoon, ScreenState == ssHighScore)) {
    Watch.Load(std::move(*best), ssHighScore);
    SetScreen(ssWatch);
  }
  Online.PollExchange();
}

}  // namespace krantovar
