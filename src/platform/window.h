#pragma once
#include <cstdint>
#include <string>

#include "platform/input.h"
#include "platform/surface.h"

namespace platform {

enum class PointerShape { crDefault, crHandPoint, crIBeam, crNone };
enum class WindowState { wsNormal, wsMaximized };

// What the window and the input devices report to the game. Every event does nothing by
// default, so a sink that listens to a few (a test's, a demo shown in a window) says only those.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // `agoMs`: how long before it reaches the game the key went down (the device's own time
  // stamp), so that what depends on when a key was pressed does not depend on a busy loop.
  virtual void KeyDown(uint16_t /*key*/, ShiftState /*shift*/, uint32_t /*agoMs*/ = 0) {}
  virtual void KeyUp(uint16_t /*key*/, ShiftState /*shift*/) {}
  virtual void MouseMove(int /*x*/, int /*y*/) {}
  virtual void MouseDown(MouseButton /*button*/, int /*x*/, int /*y*/) {}
  virtual void CloseRequest() {}
  // The window was maximized (the only resize a fixed-size window gets).
  virtual void Resized() {}
  virtual void ActiveChanged(bool /*active*/) {}
  virtual void PadAxis(int /*axis*/, int /*value*/) {}
  virtual void PadButton(int /*button*/, bool /*down*/) {}
  // SIGINT, SIGTERM or SIGHUP arrived: end the game now, saving what is to be saved.
  virtual void EndRequest() {}
};

// The main window: caption, pointer shape, window state, window / full-screen mode. It also
// presents the finished frames.
class Window : public Presenter {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual const std::string& Caption() const = 0;
  virtual void SetCursor(PointerShape cursor) = 0;
  virtual PointerShape Cursor() const = 0;
  // Moves the system pointer to a point of the surface; the move reaches the game as a
  // pointer move like any other.
  virtual void WarpPointer(int x, int y) = 0;
  virtual WindowState State() const = 0;
  virtual void SetState(WindowState state) = 0;
  // Border: false = none (full screen), true = single.
  virtual void SetBorder(bool single) = 0;
  // Switches to desktop full screen or back; false when the display refuses.
  virtual bool SetFullScreen(bool on) = 0;
  virtual bool FullScreen() const = 0;
  // The placement memory used around full screen.
  virtual void RememberPlacement() = 0;
  virtual bool RestorePlacement() = 0;
  virtual bool Active() const = 0;
  virtual bool Headless() const = 0;
};

// A window that exists only as state: demos and tests.
class HeadlessWindow final : public Window {
 public:
  void Present(SDL_Surface*) override {}
  void SetCaption(const std::string& c) override { caption_ = c; }
  const std::string& Caption() const override { return caption_; }
  void SetCursor(PointerShape c) override { cursor_ = c; }
  PointerShape Cursor() const override { return cursor_; }
  void WarpPointer(int x, int y) override {
    warps_++;
    warpX_ = x;
    warpY_ = y;
  }
  int Warps() const { return warps_; }
  int WarpX() const { return warpX_; }
  int WarpY() const { return warpY_; }
  WindowState State() const override { return state_; }
  void SetState(WindowState s) override { state_ = s; }
  void SetBorder(bool single) override { border_ = single; }
  bool Border() const { return border_; }
  bool SetFullScreen(bool on) override {
    if (refuseFullScreen && on) return false;
    full_ = on;
    return true;
  }
  bool FullScreen() const override { return full_; }
  void RememberPlacement() override { remembered_ = true; }
  bool RestorePlacement() override {
    const bool had = remembered_;
    remembered_ = false;
    return had;
  }
  bool HasPlacement() const { return remembered_; }
  bool Active() const override { return active_; }
  void SetActive(bool a) { active_ = a; }
  bool Headless() const override { return true; }

  bool refuseFullScreen = false;

 private:
  std::string caption_;
  PointerShape cursor_ = PointerShape::crDefault;
  WindowState state_ = WindowState::wsNormal;
  bool border_ = true, full_ = false, remembered_ = false, active_ = true;
  int warps_ = 0, warpX_ = 0, warpY_ = 0;
};

// Translates an SDL key (scancode and keycode) to the Windows virtual-key code; 0 = none.
uint16_t VirtualKeyFromSdl(int scancode, int keycode);

}  // namespace platform
