#include "app/main_window.h"

#include "race/race_world.h"
#include "screens/caption.h"

namespace krantovar {

MainWindow::MainWindow(platform::Application& app, GamePaths paths)
    : TheGame(app, std::move(paths), *this),
      FrameTimer(app.GetFrameTimer()),
      SoundDevice(app.GetWindow().Headless()),
      SoundEffects(SoundDevice, app.GetClock(), app.GetTrace()),
      Music(SoundDevice, app.GetClock(), app.GetTrace()),
      LateStart(!app.GetWindow().Headless() && !app.GetTape().Recording()) {
  if (!LateStart) {
    SoundDevice.Start();
    KeepSongs();
  }
  TheGame.Canvas.Display.SetPresenter(&TheGame.Window);
  TheGame.Canvas.Display.OnInitializing = [this] { DisplayInitializing(); };
  TheGame.Canvas.Display.OnInitialize = [this] { DisplayInitialized(); };
  TheGame.Canvas.Display.OnFinalize = [this] { DisplayFinalizing(); };
  FrameTimer.Interval = platform::kFrameIntervalMs;
  FrameTimer.OnTimer = [this](int moveCount) { FrameTick(moveCount); };
  Music.SetTape(&app.GetTape());
  TheGame.Window.SetCaption(kCaption);
  app.SetStillness([this] { return StillFor(); });
}

uint32_t MainWindow::StillFor() const {
  if (!still_ || TheGame.App.TimerPasses() != timerPassesWhenStill_) return 0;
  return UINT32_MAX;
}

MainWindow::~MainWindow() {
  // A race still in play when the game ends (a demo's end, --ticks) keeps its run too.
  TheGame.Race.EndRun();
  FrameTimer.OnTimer = nullptr;
  TheGame.Canvas.SpriteEngine.ClearAll();
  StopMusic();
}

void MainWindow::Create() {
  TheGame.Canvas.FontFace = "Arial";
  ResizePending = false;
  TheGame.Window.SetCursor(platform::PointerShape::crNone);
  // Pictures are true-colour: there is no colour table to build or apply.
  // A window's first frame (the splash) waits only for its own two pictures (their load may
  // have started already: see main).
  if (TheGame.Window.Headless())
    TheGame.Canvas.LoadPictures(kMenuPictures);
  else
    TheGame.Canvas.ImageList.LoadInBackground(TheGame.Paths.Data(kMenuPictures));
  // The race's pictures load on a worker while the splash shows, and both collections stay:
  // starting and ending a race then loads nothing in the middle of a key press. In a window
  // the worker starts once the first frame is shown (see Show), not to slow it down.
  if (TheGame.Window.Headless())
    TheGame.Canvas.ImageList.Preload(TheGame.Paths.Data(kRacePictures));
  TheGame.Flags.FieldTakesTyping = false;
  TheGame.Flags.ExitConfirmationOpen = false;
  TheGame.Flags.NameEntryOpen = false;
  TheGame.Flags.SendScoreTicked = false;
  TheGame.Flags.ClearConfirmationShown = false;
  TheGame.Flags.FullScreen = false;
  TheGame.Flags.SoundOn = true;
  TheGame.Flags.MusicOn = true;
  TheGame.Profile.ResetTable();
  // A recording replays with the bindings it was played with, whatever the replay's own.
  if (TheGame.App.GetTape().Recording())
    for (const BindingLine& line : TheGame.Keys.Bound.ToLines(/*everything=*/true))
      TheGame.App.GetTape().Event("bind " + line.Key + " = " + line.Value);
  LoadSettings();
  // Written at once: a first start leaves a file to edit, and a table another game added
  // scores to is shown as the file holds it.
  if (!LateStart) TheGame.Saver.SaveSettings();
  TheGame.SetScreen(ssSplash);
}

void MainWindow::Show() {
  TheGame.Canvas.Display.Initialize();
  // Here, with the waves loaded: a missing picture or sound stops the game at once, not in
  // the middle of a race. A window shows its first frame first (the check reads both picture
  // collections) and is checked right after it, still long before a race can start.
  if (TheGame.Window.Headless()) {
    CheckAssets();
    return;
  }
  // The first frame comes at once; a recording keeps the interval's wait, as its headless
  // replay has it.
  if (!TheGame.App.GetTape().Recording()) FrameTimer.DueNow();
  TheGame.App.AfterFirstFrame([this] {
    TheGame.Canvas.ImageList.GoOnLoading();
    if (LateStart) {
      StartAudio();
      TheGame.Saver.SaveSettings();
    }
    TheGame.Canvas.ImageList.Preload(TheGame.Paths.Data(kRacePictures));
    CheckAssets();
  });
}

void MainWindow::CloseRequested() {
  // A close request never closes the window by itself.
  if (!TheGame.Flags.ExitConfirmationOpen) TheGame.Overlay.Exit.Toggle(/*overPause=*/true);
}

void MainWindow::WindowResized() { ResizePending = true; }

void MainWindow::DisplayInitializing() {
  if (TheGame.Canvas.Display.FullScreen) {
    TheGame.Window.SetBorder(false);
  } else {
    TheGame.Window.SetState(platform::WindowState::wsNormal);
    TheGame.Window.SetBorder(true);
  }
}

void MainWindow::DisplayInitialized() {
  TheGame.Window.SetState(platform::WindowState::wsNormal);
  FrameTimer.SetEnabled(true);
  if (SoundDevice.Started()) LoadWaves();
}

void MainWindow::DisplayFinalizing() { FrameTimer.SetEnabled(false); }

void MainWindow::ShowActive() { TheGame.Window.SetCaption(kCaption); }

void MainWindow::ShowInactive() { TheGame.Window.SetCaption(kPausedCaption); }

// ---- Platform events ----

void MainWindow::KeyDown(uint16_t key, platform::ShiftState shift, uint32_t agoMs) {
  still_ = false;
  const bool repeat = TheGame.Input.Holds(key);
  TheGame.Input.KeyDown(key);
  TheGame.KeyPressed(key, shift, agoMs, repeat);
}

void MainWindow::KeyUp(uint16_t key, platform::ShiftState) {
  still_ = false;
  TheGame.Input.KeyUp(key);
}

void MainWindow::MouseMove(int x, int y) {
  still_ = false;
  TheGame.PointerMoved(x, y);
}

void MainWindow::MouseDown(platform::MouseButton button, int x, int y) {
  still_ = false;
  TheGame.PointerPressed(button, x, y);
}

void MainWindow::CloseRequest() {
  still_ = false;
  CloseRequested();
}

void MainWindow::Resized() {
  still_ = false;
  WindowResized();
}

void MainWindow::ActiveChanged(bool active) {
  still_ = false;
  if (active) {
    // The time spent away is not played: the first tick back moves by one interval.
    FrameTimer.Restart();
    ShowActive();
  } else {
    // TheGame.Input works only while the game is active: nothing stays held behind its back.
    TheGame.Input.Release();
    ShowInactive();
  }
}

void MainWindow::PadAxis(int axis, int value) {
  still_ = false;
  TheGame.Input.SetAxis(axis, value);
  if (axis < 0 || axis > 1) return;
  // Off the race (and under the race's confirmation) a push of the stick moves the lit button
  // once; it has to come back to the middle before it moves it again.
  constexpr int kPush = 32768 / 2;
  const int side = value < -kPush ? -1 : value > kPush ? 1 : 0;
  const bool changed = side != TheGame.Menu.StickSide[axis];
  TheGame.Menu.StickSide[axis] = side;
  if (!changed || side == 0) return;
  TheGame.Keys.PadLastUsed = true;
  if (TheGame.Current().HoldsDirections() || TheGame.Notes.Close("a key")) return;
  using namespace platform::vk;
  TheGame.MenuKey(axis == 0 ? (side < 0 ? Left : Right) : (side < 0 ? Up : Down));
}

void MainWindow::PadButton(int button, bool down) {
  still_ = false;
  // The race's held buttons (instant stop, hand brake, the D-pad's steering) are polled.
  TheGame.Input.SetPadButton(button, down);
  if (down) TheGame.PadPressed(button);
}

}  // namespace krantovar
