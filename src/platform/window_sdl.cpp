#include "platform/window_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/error.h"
#include "platform/letterbox.h"
#include "platform/present.h"

namespace platform {

uint16_t VirtualKeyFromSdl(int scancode, int keycode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return uint16_t('A' + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return uint16_t('0' + (keycode - SDLK_0));
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return uint16_t(vk::F1 + (scancode - SDL_SCANCODE_F1));
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    return uint16_t(vk::Numpad0 + 1 + (scancode - SDL_SCANCODE_KP_1));
  switch (scancode) {
    case SDL_SCANCODE_KP_0: return vk::Numpad0;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_PERIOD: return vk::Decimal;
    case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    default: break;
  }
  switch (keycode) {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_RETURN: return vk::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT:
    case SDLK_RALT: return vk::Menu;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return vk::Prior;
    case SDLK_PAGEDOWN: return vk::Next;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
  }
}

bool InvisibleDriverUnasked(const std::string& driver, const std::string& asked) {
  if (SDL_strcasecmp(driver.c_str(), "offscreen") != 0 &&
      SDL_strcasecmp(driver.c_str(), "dummy") != 0)
    return false;
  std::size_t start = 0;
  while (start <= asked.size()) {
    const std::size_t end = std::min(asked.find(',', start), asked.size());
    if (SDL_strcasecmp(asked.substr(start, end - start).c_str(), driver.c_str()) == 0) return false;
    start = end + 1;
  }
  return true;
}

namespace {

// A node of a graphics card's driver: without one, GL draws with the processor.
bool GpuDevicePresent() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", error);
}

// The GL driver's renderer string for a GL renderer ("llvmpipe (LLVM 15.0.6, 256 bits)"), else
// SDL's renderer name.
std::string RendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "";
  const std::string sdlName = info.name ? info.name : "";
  if (sdlName.rfind("opengl", 0) != 0) return sdlName;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* gl = getString ? getString(kGlRenderer) : nullptr;
  return gl ? std::string(reinterpret_cast<const char*>(gl)) : sdlName;
}

}  // namespace

SdlWindow::SdlWindow(const std::string& caption, int scale) : caption_(caption) {
  // The game handles SIGINT and SIGTERM itself (QuitSignals): SDL must not turn them into a
  // close request, which only opens the exit confirmation.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw DataError(std::string("Cannot open the game's window: ") + SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (InvisibleDriverUnasked(driver ? driver : "", asked ? asked : "")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DataError(
        "Cannot open the game's window: no display answered (is DISPLAY or WAYLAND_DISPLAY "
        "set?)");
  }
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  scale_ = ChooseWindowScale(scale, usable.w, usable.h);
  // Resizable only so that the title bar keeps its maximize button; dragged sizes snap back.
  window_ =
      SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       WindowWidth(), WindowHeight(), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) throw DataError(std::string("Cannot open the game's window: ") + SDL_GetError());
  ChoosePath();
}

void SdlWindow::ChoosePath() {
  const char* set = SDL_getenv(kPresentVariable);
  const std::string chosen = set ? set : "";
  if (!chosen.empty() && !KnownPresentChoice(chosen))
    std::fprintf(stderr, "krantovar: %s=%s is neither texture nor surface; the machine chooses\n",
                 kPresentVariable, chosen.c_str());
  // The accelerated renderer is asked its name only where it may be a card: made without one,
  // it would load the software GL driver only to be thrown away.
  const bool device = GpuDevicePresent();
  std::string name = "software";
  if (chosen == "texture" || (chosen != "surface" && device)) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_) name = RendererName(renderer_);
  }
  path_ = ChoosePresentPath(chosen, device, name);
  if (path_ == PresentPath::Surface) {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    // The window's own pixels, not SDL's texture standing in for them (which would bring the
    // software GL back); shown through X11 shared memory where there is some.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Surface* pixels = SDL_GetWindowSurface(window_)) {
      SDL_FillRect(pixels, nullptr, 0);
      return;
    }
    std::fprintf(stderr, "krantovar: no window surface (%s); presenting through a texture\n",
                 SDL_GetError());
    path_ = PresentPath::Texture;
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_)
    throw DataError(std::string("Cannot draw in the game's window: ") + SDL_GetError());
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 800, 600);
  if (!texture_)
    throw DataError(std::string("Cannot draw in the game's window: ") + SDL_GetError());
  // Whole-number scaling with the nearest pixel: every surface pixel a sharp square.
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

SdlWindow::~SdlWindow() {
  for (SDL_Cursor* c : cursors_)
    if (c) SDL_FreeCursor(c);
  if (controller_) SDL_GameControllerClose(controller_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void SdlWindow::Size(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

void SdlWindow::Show() {
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

void SdlWindow::StartControllers() {
  controllersStarted_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "krantovar: no game controllers (%s)\n", SDL_GetError());
    return;
  }
  OpenController();
}

void SdlWindow::OpenController() {
  if (controller_) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) {
      controller_ = SDL_GameControllerOpen(i);
      if (controller_) return;
    }
  }
}

void SdlWindow::Present(SDL_Surface* frame) {
  // The surface sends only frames that differ from the one shown; the texture (or the drawing
  // surface) keeps the frame for repainting the window when the desktop asks.
  repaint_ = false;
  shown_ = true;
  if (path_ == PresentPath::Surface) {
    // Not copied: the drawing surface keeps the frame's pixels until the next one is drawn
    // (see Presenter), which is all a repaint needs.
    frame_ = frame;
    DrawSurface(frame);
    return;
  }
  SDL_UpdateTexture(texture_, nullptr, frame->pixels, frame->pitch);
  Draw();
}

void SdlWindow::Draw() {
  if (path_ == PresentPath::Surface) {
    if (frame_) DrawSurface(frame_);
    return;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Letterbox box = Letterbox::Fit(w, h);
  const SDL_Rect target{box.X, box.Y, box.W, box.H};
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::DrawSurface(SDL_Surface* frame) {
  SDL_Surface* pixels = SDL_GetWindowSurface(window_);
  if (!pixels) return;
  const Letterbox box = Letterbox::Fit(pixels->w, pixels->h);
  // The bars are painted once for each new window surface (a new size makes a new one).
  const bool fresh = pixels != barsOn_ || pixels->w != barsW_ || pixels->h != barsH_;
  if (fresh) {
    SDL_FillRect(pixels, nullptr, 0);
    barsOn_ = pixels;
    barsW_ = pixels->w;
    barsH_ = pixels->h;
  }
  const SDL_PixelFormat* f = pixels->format;
  if (f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u && f->Bmask == 0xFFu) {
    ScaleWhole(frame, pixels, box.X, box.Y, box.Scale);
  } else {
    // Another pixel layout: SDL converts while it scales.
    SDL_Rect target{box.X, box.Y, box.W, box.H};
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(frame, nullptr, pixels, &target);
  }
  if (fresh) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect shown{box.X, box.Y, std::min(box.W, pixels->w - box.X),
                         std::min(box.H, pixels->h - box.Y)};
    SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
  }
}

bool SdlWindow::ReadShown(std::vector<uint32_t>& pixels, int& w, int& h) {
  if (!shown_) return false;
  if (path_ == PresentPath::Surface) {
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (!shown) return false;
    w = shown->w;
    h = shown->h;
    pixels.resize(size_t(w) * size_t(h));
    if (SDL_ConvertPixels(w, h, shown->format->format, shown->pixels, shown->pitch,
                          SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0)
      return false;
  } else {
    // Drawn again without showing it: the shown buffer of a GL renderer is not for reading.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Letterbox box = Letterbox::Fit(w, h);
    const SDL_Rect target{box.X, box.Y, box.W, box.H};
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    pixels.resize(size_t(w) * size_t(h));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) !=
        0)
      return false;
  }
  for (uint32_t& p : pixels) p &= 0xFFFFFFu;
  return true;
}

void SdlWindow::ShowLastFrame() {
  if (shown_) Draw();
}

Letterbox SdlWindow::PointerBox() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return Letterbox::Fit(w, h);
}

void SdlWindow::SetCaption(const std::string& caption) {
  caption_ = caption;
  SDL_SetWindowTitle(window_, caption.c_str());
}

void SdlWindow::SetCursor(PointerShape cursor) {
  cursor_ = cursor;
  if (cursor == PointerShape::crNone) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  // Made when first shown, and freed with the window (after it, SDL may be shut down).
  const size_t shape = size_t(cursor);
  if (shape < cursors_.size()) {
    if (!cursors_[shape]) {
      const SDL_SystemCursor system = cursor == PointerShape::crHandPoint ? SDL_SYSTEM_CURSOR_HAND
                                      : cursor == PointerShape::crIBeam   ? SDL_SYSTEM_CURSOR_IBEAM
                                                                          : SDL_SYSTEM_CURSOR_ARROW;
      cursors_[shape] = SDL_CreateSystemCursor(system);
    }
    if (cursors_[shape]) SDL_SetCursor(cursors_[shape]);
  }
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlWindow::WarpPointer(int x, int y) {
  // Surface pixels to window pixels: they differ when scaled and in full screen (black bars).
  int wx = x, wy = y;
  PointerBox().ToWindow(x, y, wx, wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

WindowState SdlWindow::State() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) ? WindowState::wsMaximized
                                                              : WindowState::wsNormal;
}

void SdlWindow::SetState(WindowState state) {
  if (state == WindowState::wsMaximized)
    SDL_MaximizeWindow(window_);
  else if (!full_ && State() == WindowState::wsMaximized)
    SDL_RestoreWindow(window_);
  maximized_ = state == WindowState::wsMaximized;
}

void SdlWindow::SetBorder(bool single) {
  SDL_SetWindowBordered(window_, single ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindow::SetFullScreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    std::fprintf(stderr, "krantovar: cannot switch to %s: %s\n", on ? "full screen" : "a window",
                 SDL_GetError());
    return false;
  }
  full_ = on;
  repaint_ = true;
  barsOn_ = nullptr;
  if (!on) {
    // A window maximized before going full screen comes back as a normal window.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
    SDL_SetWindowSize(window_, WindowWidth(), WindowHeight());
  }
  return true;
}

void SdlWindow::NoteNormalPlacement() {
  // Only a normal window's position is worth coming back to: a maximized or full-screen one
  // stands at the desktop's corner.
  if (full_ || (SDL_GetWindowFlags(window_) &
                (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)))
    return;
  SDL_GetWindowPosition(window_, &normalX_, &normalY_);
  normalKnown_ = true;
}

void SdlWindow::RememberPlacement() {
  NoteNormalPlacement();
  if (!normalKnown_) SDL_GetWindowPosition(window_, &normalX_, &normalY_);
  placeX_ = normalX_;
  placeY_ = normalY_;
  placementKnown_ = true;
}

bool SdlWindow::RestorePlacement() {
  if (!placementKnown_) return false;
  ApplyPlacement();
  // The desktop may still be putting the window back where full screen found it; the
  // placement is set again when the window next reports a size or a move (see Pump).
  replaceUntil_ = SDL_GetTicks() + 1000;
  placementKnown_ = false;
  return true;
}

bool SdlWindow::PlacementSettling() const {
  return !full_ && replaceUntil_ != 0 && !SDL_TICKS_PASSED(SDL_GetTicks(), replaceUntil_);
}

void SdlWindow::ApplyPlacement() {
  SDL_SetWindowSize(window_, WindowWidth(), WindowHeight());
  SDL_SetWindowPosition(window_, placeX_, placeY_);
  normalX_ = placeX_;
  normalY_ = placeY_;
  normalKnown_ = true;
}

namespace {
ShiftState ShiftFrom(uint16_t mod) {
  ShiftState s;
  s.Shift = (mod & KMOD_SHIFT) != 0;
  s.Alt = (mod & KMOD_ALT) != 0;
  s.Ctrl = (mod & KMOD_CTRL) != 0;
  return s;
}
}  // namespace

uint32_t KeyAge(uint32_t stamp, uint32_t now) {
  const auto age = int32_t(now - stamp);
  return age <= 0 ? 0 : std::min(uint32_t(age), kLongestKeyAgeMs);
}

void SdlWindow::Pump(EventSink& sink) {
  // Looked for once the first frame is shown: searching the input devices takes a millisecond
  // or more. The controllers found come as device-added events, read just below.
  if (shown_ && !controllersStarted_) StartControllers();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: sink.CloseRequest(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: sink.CloseRequest(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!active_) {
              active_ = true;
              sink.ActiveChanged(true);
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (active_) {
              active_ = false;
              sink.ActiveChanged(false);
            }
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            if (PlacementSettling() && e.window.event != SDL_WINDOWEVENT_EXPOSED) ApplyPlacement();
            // A new size brings a new window surface, whose bars are still to be painted.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) barsOn_ = nullptr;
            // No new frame may come (paused, or a menu showing the same frame): the last
            // one is shown again once the events are read.
            repaint_ = true;
            break;
          case SDL_WINDOWEVENT_MOVED:
            if (PlacementSettling() && (e.window.data1 != placeX_ || e.window.data2 != placeY_)) {
              ApplyPlacement();
            } else {
              NoteNormalPlacement();
            }
            break;
          case SDL_WINDOWEVENT_MAXIMIZED:
            maximized_ = true;
            sink.Resized();
            break;
          case SDL_WINDOWEVENT_RESIZED:
            // Not resizable by dragging: a window that is neither maximized nor full screen
            // goes back to its size.
            if (!full_ && State() != WindowState::wsMaximized &&
                (e.window.data1 != WindowWidth() || e.window.data2 != WindowHeight()))
              SDL_SetWindowSize(window_, WindowWidth(), WindowHeight());
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const uint16_t key = VirtualKeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym);
        if (key == 0) break;
        if (e.type == SDL_KEYDOWN)
          sink.KeyDown(key, ShiftFrom(e.key.keysym.mod), KeyAge(e.key.timestamp, SDL_GetTicks()));
        else
          sink.KeyUp(key, ShiftFrom(e.key.keysym.mod));
        break;
      }
      case SDL_MOUSEMOTION: {
        // Window pixels to surface pixels; the black bars lie outside the surface.
        int x = 0, y = 0;
        if (PointerBox().ToSurface(e.motion.x, e.motion.y, x, y)) sink.MouseMove(x, y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN: {
        int x = 0, y = 0;
        if (!PointerBox().ToSurface(e.button.x, e.button.y, x, y)) break;
        const MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                              : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                     : MouseButton::Left;
        sink.MouseDown(b, x, y);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: OpenController(); break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
          SDL_GameControllerClose(controller_);
          controller_ = nullptr;
          sink.PadAxis(0, 0);
          sink.PadAxis(1, 0);
          for (int b = SDL_CONTROLLER_BUTTON_DPAD_UP; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b)
            sink.PadButton(b, false);
          OpenController();
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) sink.PadAxis(0, e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) sink.PadAxis(1, e.caxis.value);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // SDL's own numbering (A 0, B 1, X 2, Y 3, Back 4, Start 6, D-pad 11..14), which is
        // also what demos and traces record.
        if (e.cbutton.button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
          sink.PadButton(e.cbutton.button, down);
        break;
      }
      default: break;
    }
  }
  if (repaint_) {
    repaint_ = false;
    ShowLastFrame();
  }
}

void SdlWindow::Wait(uint32_t ms) {
  if (ms == 0) return;
  SDL_WaitEventTimeout(nullptr, int(ms));
}

}  // namespace platform
