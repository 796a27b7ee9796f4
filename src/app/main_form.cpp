#include "app/main_form.h"

#include "race/race_world.h"
#include "screens/caption.h"

namespace krantovar {

TMainForm::TMainForm(platform::Application& app, GamePaths paths)
    : Game(app, std::move(paths)),
      DXTimer(app.FrameTimer()),
      DXSound(app.GetWindow().Headless()),
      DXWaveList(DXSound, app.GetClock(), app.GetTrace()),
      Music(DXSound, app.GetClock(), app.GetTrace()),
      LateStart(!app.GetWindow().Headless() && !app.GetTape().Recording()) {
  if (!LateStart) DXSound.Start();
  DXDraw.SetPresenter(&Window);
  DXDraw.OnInitializing = [this] { DXDrawInitializing(); };
  DXDraw.OnInitialize = [this] { DXDrawInitialize(); };
  DXDraw.OnFinalize = [this] { DXDrawFinalize(); };
  DXTimer.Interval = 15;
  DXTimer.OnTimer = [this](int moveCount) { DXTimerTimer(moveCount); };
  Music.SetTape(&app.GetTape());
  Window.SetCaption(kCaption);
}

TMainForm::~TMainForm() {
  DXTimer.OnTimer = nullptr;
  SpriteEngine.ClearAll();
  StopMusic();
}

void TMainForm::FormCreate() {
  FontFace = "Arial";
  ResizePending = false;
  World.Randomize();
  Window.SetCursor(platform::TCursor::crNone);
  // Pictures are true-colour: there is no colour table to build or apply.
  // A window's first frame (the splash) waits only for its own two pictures (their load may
  // have started already: see main).
  if (Window.Headless())
    LoadPictures(kMenuPictures);
  else
    ImageList.LoadInBackground(Paths.Data(kMenuPictures));
  // The race's pictures load on a worker while the splash shows, and both collections stay:
  // starting and ending a race then loads nothing in the middle of a key press. In a window
  // the worker starts once the first frame is shown (see Show), not to slow it down.
  if (Window.Headless()) ImageList.Preload(Paths.Data(kRacePictures));
  Flags.GamegoEdit = false;
  Flags.GameMainExit = false;
  Flags.GameEnterName = false;
  Flags.GameSendResult = false;
  Flags.GameClearHighScore = false;
  Flags.GameFullScreen = false;
  Flags.GameSound = true;
  Flags.GameMusic = true;
  Profile.ResetTable();
  LoadSettings();
  // Written at once: a first start leaves a file to edit, and a table another game added
  // scores to is shown as the file holds it.
  if (!LateStart) SaveSettings();
  SetScreen(ssSplash);
}

void TMainForm::Show() {
  DXDraw.Initialize();
  // Here, with the waves loaded: a missing picture or sound stops the game at once, not in
  // the middle of a race. A window shows its first frame first (the check reads both picture
  // collections) and is checked right after it, still long before a race can start.
  if (Window.Headless()) {
    CheckAssets();
    return;
  }
  // The first frame comes at once; a recording keeps the interval's wait, as its headless
  // replay has it.
  if (!App.GetTape().Recording()) DXTimer.DueNow();
  App.AfterFirstFrame([this] {
    ImageList.GoOnLoading();
    if (LateStart) {
      StartAudio();
      SaveSettings();
    }
    ImageList.Preload(Paths.Data(kRacePictures));
    CheckAssets();
  });
}

void TMainForm::FormClose() {
  // A close request never closes the window by itself.
  if (!Flags.GameMainExit) Exit.Toggle(/*overPause=*/true);
}

void TMainForm::FormResize() { ResizePending = true; }

void TMainForm::DXDrawInitializing() {
  if (DXDraw.FullScreen) {
    Window.SetBorder(false);
  } else {
    Window.SetState(platform::TWindowState::wsNormal);
    Window.SetBorder(true);
  }
}

void TMainForm::DXDrawInitialize() {
  Window.SetState(platform::TWindowState::wsNormal);
  DXTimer.SetEnabled(true);
  if (DXSound.Started()) LoadWaves();
}

void TMainForm::DXDrawFinalize() { DXTimer.SetEnabled(false); }

void TMainForm::DXTimerActivate() { Window.SetCaption(kCaption); }

void TMainForm::DXTimerDeactivate() { Window.SetCaption(kPausedCaption); }

// ---- Platform events ----

void TMainForm::KeyDown(uint16_t key, platform::ShiftState shift) {
  DXInput.KeyDown(key);
  FormKeyDown(key, shift);
}

void TMainForm::KeyUp(uint16_t key, platform::ShiftState) { DXInput.KeyUp(key); }

void TMainForm::MouseMove(int x, int y) { DXDrawMouseMove(x, y); }

void TMainForm::MouseDown(platform::MouseButton button, int x, int y) {
  DXDrawMouseDown(button, x, y);
}

void TMainForm::CloseRequest() { FormClose(); }

void TMainForm::Resized() { FormResize(); }

void TMainForm::ActiveChanged(bool active) {
  if (active) {
    // The time spent away is not played: the first tick back moves by one interval.
    DXTimer.Restart();
    DXTimerActivate();
  } else {
    // Input works only while the game is active: nothing stays held behind its back.
    DXInput.Release();
    DXTimerDeactivate();
  }
}

void TMainForm::PadAxis(int axis, int value) {
  DXInput.SetAxis(axis, value);
  if (axis < 0 || axis > 1) return;
  // Off the race (and under the race's confirmation) a push of the stick moves the lit button
  // once; it has to come back to the middle before it moves it again.
  constexpr int kPush = 32768 / 2;
  const int side = value < -kPush ? -1 : value > kPush ? 1 : 0;
  const bool changed = side != StickSide[axis];
  StickSide[axis] = side;
  if (!changed || side == 0 || Current().HoldsDirections()) return;
  using namespace platform::vk;
  FormKeyDown(axis == 0 ? (side < 0 ? Left : Right) : (side < 0 ? Up : Down), {});
}

void TMainForm::PadButton(int button, bool down) {
  // The race's held buttons: A stops at once, Y pulls the hand brake.
  if (button == kPadA) DXInput.SetPadButton(0, down);
  if (button == kPadY) DXInput.SetPadButton(1, down);
  const bool dpad = button >= kPadUp && button <= kPadRight;
  // Held in the race, one step each press elsewhere.
  if (dpad) DXInput.SetPadDirection(platform::InputState(platform::isUp + (button - kPadUp)), down);
  if (!down || Current().PadButton(button)) return;
  // Elsewhere the controller works the menus as the keys do.
  if (dpad) {
    static constexpr uint16_t kArrows[] = {platform::vk::Up, platform::vk::Down, platform::vk::Left,
                                           platform::vk::Right};
    FormKeyDown(kArrows[button - kPadUp], {});
    return;
  }
  if (button == kPadA) FormKeyDown(platform::vk::Return, {});
  if (button == kPadB || button == kPadBack) FormKeyDown(platform::vk::Escape, {});
}

}  // namespace krantovar
