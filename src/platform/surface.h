#pragma once
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/blit.h"
#include "platform/scroll_view.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace platform {

class Picture;

// Colours as 0x00RRGGBB.
using Rgb = uint32_t;
constexpr Rgb clBlack = 0x000000;
constexpr Rgb clWhite = 0xFFFFFF;
constexpr Rgb clNavy = 0x000080;
constexpr Rgb clRed = 0xFF0000;
constexpr Rgb clYellow = 0xFFFF00;

// Where a finished frame goes: a window, or nowhere when headless.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // `frame` keeps the frame's pixels until the next frame is drawn on it (the loop draws only
  // in its frame tick), so a presenter may show it again until then without a copy.
  virtual void Present(SDL_Surface* frame) = 0;
};

class Display;

// Text drawing on the surface: a face, a point size (at 96 DPI) and a colour; the brush is
// always clear, so text is drawn without a box behind it.
class Canvas {
 public:
  struct FontSettings {
    std::string Name = "Arial";
    int Size = 8;
    Rgb Color = clBlack;
  } Font;

  explicit Canvas(Display& owner) : owner_(owner) {}
  // Writes `text` with its top-left corner at (x, y).
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  void Release() {}

 private:
  Display& owner_;
};

// The 800 x 600 drawing surface. It lives for the whole run; Initialize and Finalize only
// bracket the time it may be drawn (the window-mode switch finalizes and initializes it again),
// so pictures and sprites survive.
class Display {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  std::function<void()> OnInitializing;
  std::function<void()> OnInitialize;
  std::function<void()> OnFinalize;
  // The surface's full-screen option; the window follows it when the surface is initialized.
  bool FullScreen = false;

  void Initialize();
  void Finalize();
  bool CanDraw() const { return initialized_; }

  void SetPresenter(Presenter* p) {
    presenter_ = p;
    shownValid_ = false;
  }
  // Drawing switched off: fills, pictures and texts leave the surface as it is (text is still
  // measured, as the game's logic needs its widths). For timing the logic alone; a run that
  // checks its pictures must never switch it off.
  void SetDrawingOff(bool off) { drawingOff_ = off; }
  void Fill(Rgb color);
  // Paints a rectangle in one colour (an overlay's plate); clipped to the surface.
  void FillBox(int x, int y, int w, int h, Rgb color);
  // Draws one pattern of a picture stretched into (x, y, w, h); clipped to the surface.
  void StretchDraw(const Picture& pic, int pattern, int x, int y, int w, int h);
  void Draw(const Picture& pic, int pattern, int x, int y);
  // Ends the frame: shows it, unless it draws exactly what is shown already (see Flip in
  // surface.cpp).
  void Flip();
  int FlipCount() const { return flips_; }
  // Frames shown (Flip sent them to the presenter) and frames left out as unchanged.
  int ShownCount() const { return shownCount_; }
  // The last Flip left its frame out: it drew exactly what was shown already.
  bool LastFlipUnchanged() const { return lastUnchanged_; }

  Canvas& GetCanvas() { return canvas_; }
  // The surface with the frame's drawing so far applied.
  SDL_Surface* Surface() const;
  uint32_t PixelAt(int x, int y) const;  // 0x00RRGGBB
  bool SavePng(const std::string& path) const;

  // Text support for the canvas.
  void DrawText(int x, int y, const std::string& text, const std::string& face, int size,
                Rgb color);
  int MeasureText(const std::string& text, const std::string& face, int size, int* height);

 private:
  // One drawing of a frame. The frame is kept as the list of what it draws, applied to the
  // surface when the frame ends (or its pixels are read): a frame whose list equals the one on
  // screen, and that paints over the whole surface, would leave every pixel as it is and is
  // neither drawn nor shown. Comparing what is drawn, not the reasons to draw, catches every
  // change whoever makes it; pictures never change their pixels, so a picture and its pattern
  // stand for what they draw.
  struct DrawCommand {
    enum class Kind : uint8_t { Fill, Picture, Text, Box };
    Kind kind = Kind::Fill;
    const Picture* picture = nullptr;
    int pattern = 0, x = 0, y = 0, w = 0, h = 0;  // a text's point size in w
    Rgb color = 0;
    std::string text, face;
    bool operator==(const DrawCommand&) const = default;
  };
  // True when the command paints every pixel of the surface, whatever was there.
  static bool CoversSurface(const DrawCommand& c);
  void Execute(const DrawCommand& c);
  // Applies the frame's drawing not yet on the surface.
  void ApplyPending();
  // When the frame starts with a background repeated down the whole surface (the road, a
  // screen's backdrop), draws on the scroll view showing it and returns the number of the
  // frame's commands that drew it; else 0.
  size_t ShowScrolled();
  // Where the frame is drawn: the surface's own pixels or the scroll view.
  SDL_Surface* Target() const { return target_ ? target_ : surface_; }

  TTF_Font* FontFor(const std::string& face, int size);
  // The font file's bytes, once the worker started with the surface has read them (see
  // StartText in surface.cpp); throws when there is no font.
  const std::string& FontBytes();
  // A text drawn once in a face, size and colour, kept for the frames that draw it again.
  struct RenderedLine {
    SDL_Surface* surface = nullptr;
    AlphaRuns runs;
  };
  // Null when the text cannot be drawn.
  const RenderedLine* RenderedText(const std::string& text, const std::string& face, int size,
                                   Rgb color);

  std::vector<uint32_t> pixels_;  // the surface's, made black in one pass (SDL clears first)
  SDL_Surface* surface_ = nullptr;
  // The surface that holds the frame on screen and this frame's drawing so far: surface_
  // (when null) or the scroll view.
  SDL_Surface* target_ = nullptr;
  ScrollView scroll_{kWidth, kHeight};
  Presenter* presenter_ = nullptr;
  bool initialized_ = false;
  bool drawingOff_ = false;
  int flips_ = 0;
  int shownCount_ = 0;
  bool lastUnchanged_ = false;
  std::vector<DrawCommand> frame_;  // this frame's drawing; the first applied_ are applied
  size_t applied_ = 0;
  std::vector<DrawCommand> shown_;  // the drawing of the frame on screen
  bool shownValid_ = false;
  Canvas canvas_{*this};
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::future<std::string> textStart_;  // the font file's bytes, read on a worker
  std::string fontBytes_;
  bool fontRead_ = false;
  using TextKey = std::tuple<std::string, std::string, int, Rgb>;
  std::map<TextKey, RenderedLine> textCache_;
  // Text sizes by text, face and size: the menus lay their words out again on every frame.
  std::map<std::tuple<std::string, std::string, int>, std::pair<int, int>> sizeCache_;
};

}  // namespace platform
