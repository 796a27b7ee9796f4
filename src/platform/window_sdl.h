#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/present.h"
#include "platform/window.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
typedef struct _SDL_GameController SDL_GameController;

namespace platform {

struct Letterbox;

// Whether the video driver SDL settled on shows nothing on any screen ("offscreen", "dummy")
// although `asked` (SDL_VIDEODRIVER: a driver's name or a comma-separated list, "" for none)
// did not name it. SDL falls back to such a driver when no display answers; a game nobody
// can see must say so and end instead of running unseen.
bool InvisibleDriverUnasked(const std::string& driver, const std::string& asked);

// How long before `now` a key event stamped `stamp` (SDL's milliseconds) happened: 0 for a
// stamp from the future, at most kLongestKeyAgeMs (a stamp from long ago says nothing more).
inline constexpr uint32_t kLongestKeyAgeMs = 1000;
uint32_t KeyAge(uint32_t stamp, uint32_t now);

// The real window: an SDL window showing the 800 x 600 surface at a whole-number scale (with
// black bars when maximized or full screen), and the source of keyboard, mouse, controller
// and window events, the pointer given in surface pixels.
class SdlWindow final : public Window, public EventSource {
 public:
  // `scale` 1..3, or 0 for the largest that fits the usable desktop. Throws DataError when
  // no window can be made, or when there is no display to show it on (see
  // InvisibleDriverUnasked).
  explicit SdlWindow(const std::string& caption, int scale = 1);
  ~SdlWindow() override;

  void Present(SDL_Surface* frame) override;
  void SetCaption(const std::string& caption) override;
  const std::string& Caption() const override { return caption_; }
  void SetCursor(PointerShape cursor) override;
  PointerShape Cursor() const override { return cursor_; }
  void WarpPointer(int x, int y) override;
  WindowState State() const override;
  void SetState(WindowState state) override;
  void SetBorder(bool single) override;
  bool SetFullScreen(bool on) override;
  bool FullScreen() const override { return full_; }
  void RememberPlacement() override;
  bool RestorePlacement() override;
  bool Active() const override { return active_; }
  bool Headless() const override { return false; }
  void Show();
  int Scale() const { return scale_; }
  // The window's size in window pixels.
  void Size(int& w, int& h) const;
  // How frames reach the window (see ChoosePresentPath).
  PresentPath Path() const { return path_; }
  // What the window shows of the last frame, bars included, as 0x00RRGGBB window pixels, row
  // by row; false before the first frame or when the pixels cannot be read.
  bool ReadShown(std::vector<uint32_t>& pixels, int& w, int& h);

  void Pump(EventSink& sink) override;
  void Wait(uint32_t ms) override;

 private:
  void StartControllers();
  void OpenController();
  int WindowWidth() const { return 800 * scale_; }
  int WindowHeight() const { return 600 * scale_; }
  // Chooses the present path and makes what it draws with.
  void ChoosePath();
  // Draws the last frame letterboxed and shows it.
  void Draw();
  // The surface path: the frame scaled into the window's pixels, the bars black, shown.
  void DrawSurface(SDL_Surface* frame);
  void ShowLastFrame();
  // Where the surface stands in the window, in the pointer's (window) coordinates.
  Letterbox PointerBox() const;
  void NoteNormalPlacement();
  void ApplyPlacement();
  bool PlacementSettling() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  PresentPath path_ = PresentPath::Texture;
  SDL_Surface* frame_ = nullptr;  // the surface path's last frame, on the drawing surface
  // The window surface whose bars are painted, and its size.
  const SDL_Surface* barsOn_ = nullptr;
  int barsW_ = 0, barsH_ = 0;
  SDL_GameController* controller_ = nullptr;
  std::string caption_;
  PointerShape cursor_ = PointerShape::crDefault;
  // The pointer's pictures, by shape.
  std::array<SDL_Cursor*, 3> cursors_{};
  bool active_ = true;
  bool full_ = false;
  bool maximized_ = false;
  int scale_ = 1;
  bool placementKnown_ = false;
  int placeX_ = 0, placeY_ = 0;
  // The last position of the window while it was neither maximized nor full screen.
  bool normalKnown_ = false;
  int normalX_ = 0, normalY_ = 0;
  // For a moment after leaving full screen, window events put the remembered placement back
  // (the desktop may still be moving the window where full screen found it).
  uint32_t replaceUntil_ = 0;
  bool shown_ = false;  // a frame is in the texture
  bool controllersStarted_ = false;
  bool repaint_ = true;
};

}  // namespace platform
