#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
typedef struct _SDL_GameController SDL_GameController;

namespace platform {

// The real window: an SDL window showing the 800 x 600 surface (scaled with black bars in
// full screen), and the source of keyboard, mouse, controller and window events.
class SdlWindow final : public Window, public EventSource {
 public:
  // Throws DataError when no window can be made.
  explicit SdlWindow(const std::string& caption);
  ~SdlWindow() override;

  void Present(SDL_Surface* frame) override;
  void SetCaption(const std::string& caption) override;
  const std::string& Caption() const override { return caption_; }
  void SetCursor(TCursor cursor) override;
  TCursor Cursor() const override { return cursor_; }
  void WarpPointer(int x, int y) override;
  TWindowState State() const override;
  void SetState(TWindowState state) override;
  void SetBorder(bool single) override;
  bool SetFullScreen(bool on) override;
  bool FullScreen() const override { return full_; }
  void RememberPlacement() override;
  bool RestorePlacement() override;
  bool Active() const override { return active_; }
  bool Headless() const override { return false; }
  void Show();

  void Pump(EventSink& sink) override;
  void Wait(uint32_t ms) override;

 private:
  void OpenController();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_GameController* controller_ = nullptr;
  std::string caption_;
  TCursor cursor_ = TCursor::crDefault;
  bool active_ = true;
  bool full_ = false;
  bool maximized_ = false;
  bool placementKnown_ = false;
  int placeX_ = 0, placeY_ = 0, placeW_ = 800, placeH_ = 600;
  std::vector<uint8_t> lastFrame_;  // the frame on screen now
  bool repaint_ = true;
};

}  // namespace platform
