#pragma once
// A menu panel without the game: a screen is given only the parts it takes, here made small. The
// pictures are made in memory at the sizes of their list, the sounds are written down, the
// confirmations are two switches, and the screen switch keeps the screen asked for (entering
// the rig's own screen again when it is asked for).
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "platform/timers.h"
#include "platform/trace.h"
#include "platform/window.h"
#include "race_rig.h"
#include "screens/bindings.h"
#include "screens/confirmations.h"
#include "screens/game_paths.h"
#include "screens/menu_column.h"
#include "screens/menu_control.h"
#include "screens/screen_canvas.h"
#include "screens/screen_switch.h"
#include "screens/screens.h"
#include "screens/web_pages.h"
#include "sound_recorder.h"

namespace kvtest {

// The confirmations as two switches the test sets.
struct ConfirmationSwitches final : krantovar::Confirmations {
  bool exitOpen = false;
  bool clearOpen = false;
  std::vector<bool> exitAnswers;
  bool ExitOpen() const override { return exitOpen; }
  bool ClearOpen() const override { return clearOpen; }
  void ToggleExit() override { exitOpen = !exitOpen; }
  void AnswerExit(bool yes) override { exitAnswers.push_back(yes); }
  bool HoverChoices() override { return false; }
};

// Switches between the rig's one screen and the others, which are only written down. As in the
// game, the lit button goes with the screen it belongs to.
struct ScreenSwitchRecorder final : krantovar::ScreenSwitch {
  ScreenSwitchRecorder(platform::TimerHost& timers, krantovar::MenuControl& menu)
      : ScreenSwitch(timers), menu_(menu) {}
  krantovar::Screen* screen = nullptr;
  std::vector<uint8_t> asked;
  void SetScreen(uint8_t state) override {
    asked.push_back(state);
    if (state != ScreenState) menu_.Focus = -1;
    if (screen && ScreenState == screen->State()) screen->Leave();
    ScreenState = state;
    if (screen && state == screen->State()) screen->Enter();
  }
  bool ShowingOffersExit() override {
    return screen && ScreenState == screen->State() && screen->OffersExit();
  }

 private:
  krantovar::MenuControl& menu_;
};

struct PanelRig {
  platform::VirtualClock clock;
  platform::TimerHost timers{clock};
  platform::Trace trace;
  platform::HeadlessWindow window;
  platform::Shell shell{true, trace};
  krantovar::GamePaths paths;
  krantovar::ScreenCanvas canvas{trace, paths};
  SoundRecorder heard;
  krantovar::MenuControl menu{window, canvas.SpriteEngine, canvas.ImageList, heard};
  ConfirmationSwitches confirmations;
  ScreenSwitchRecorder screens{timers, menu};
  krantovar::WebPages web{shell, ".", "krantovar.html"};
  krantovar::MenuColumn column{canvas, menu, confirmations, screens, heard, web};
  krantovar::Bindings bound = krantovar::Bindings::Defaults();

  PanelRig() {
    canvas.Display.SetDrawingOff(true);
    canvas.ImageList.UseCollection(krantovar::kMenuPictures, PlainPictures("menu"));
  }
  ~PanelRig() { canvas.SpriteEngine.ClearAll(); }
  // Shows `screen`: the rig's screen from now on.
  void Show(krantovar::Screen& screen) {
    screens.screen = &screen;
    screens.SetScreen(screen.State());
  }
  void Press(uint16_t key) { screens.screen->Key(key, {}); }
};

}  // namespace kvtest
