#include "screens/game.h"

#include <algorithm>

#include "race/driving_keys.h"
#include "race/race_world.h"

namespace krantovar {

Game::Game(platform::Application& app, GamePaths paths, SoundRequests& sounds)
    : App(app),
      Window(app.GetWindow()),
      ScreenTimer(app.Timers(), 4000),
      Shell(app.GetWindow().Headless(), app.GetTrace()),
      Paths(std::move(paths)),
      world_(std::make_unique<RaceWorld>(SpriteEngine, ImageList, app.GetTrace(), Display,
                                         static_cast<RaceHost&>(*this))),
      World(*world_),
      sounds_(sounds) {
  MakerWebPage = Paths.WebPage;
  Profile.RunsFolder = Paths.RunsFolder;
  ScreenTimer.OnTimer = [this] { ScreenTimerDue(); };
  Input.SetKeyTable(DrivingKeys());
}

Game::~Game() { SpriteEngine.ClearAll(); }

Screen& Game::ScreenOf(uint8_t state) {
  Screen* const screens[] = {&None,    &Splash,    &MainMenu, &Race,     &Help,
                             &Options, &HighScore, &None,     &GameOver, &Watch};
  return state < std::size(screens) ? *screens[state] : None;
}

void Game::SetScreen(uint8_t state) {
  if (state != ScreenState) {
    CloseConfirmations();
    MenuFocus = -1;
    PointerAfterModeSwitch = false;
  }
  Current().Leave();
  ScreenState = state;
  Current().Enter();
}

MusicGroup Game::MusicOf(uint8_t state) { return ScreenOf(state).MusicOf(); }

void Game::ScreenTimerDue() { Current().ScreenTimerDue(); }

void Screen::Leave() { game_.SpriteEngine.ClearAll(); }

void Screen::ScreenTimerDue() { game_.ScreenTimer.SetEnabled(false); }

void Game::KeyPressed(uint16_t key, platform::ShiftState shift, uint32_t agoMs) {
  const uint32_t now = App.GetClock().Milliseconds();
  KeyPressedAt = now - std::min(agoMs, now);
  // A key that puts a note away does nothing else.
  if (Notes.Close("a key")) return;
  if (!ConfirmationKey(key, shift)) Current().Key(key, shift);
  if (key == platform::vk::Return && shift.Alt) ToggleFullScreen();
}

// ---- Drawing helpers ----

platform::ImageSprite* Game::AddPicture(const std::string& name, double x, double y, int z) {
  return SpriteEngine.AddPicture(FindImage(name), x, y, z);
}

platform::BackgroundSprite* Game::AddBackdrop(const std::string& name) {
  auto* bg = SpriteEngine.Add<platform::BackgroundSprite>();
  bg->SetMapSize(1, 1);
  bg->Image = &FindImage(name);
  bg->Tiled = true;
  return bg;
}

void Game::AddMenuColumn() {
  for (const MenuButton& b : MainMenuButtons()) AddPicture(b.picture, b.x, b.y, 0);
  AddPicture("qzl_inactiv", 680, 530, 0);
}

void Game::LoadPictures(const std::string& collection) {
  // Loaded once and kept; later calls only switch the collection pictures are found in.
  ImageList.LoadFromFile(Paths.Data(collection));
}

void Game::MenuFrame() {
  SpriteEngine.MoveAll(16);
  SpriteEngine.CollectDead();
  SpriteEngine.DrawAll();
}

}  // namespace krantovar
