#pragma once
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace platform {

// A background that repeats top to bottom (the road, a screen's backdrop), kept drawn in a
// buffer a pattern taller than the surface: a frame is a surface-sized view into it, so that
// scrolling moves the view instead of copying the whole background again. What a frame draws
// over the view is remembered, and painted back from the pattern before the next frame, which
// then starts from exactly the pixels a fresh copy of the background would have left.
//
// The pattern is named by its picture's surface and place: pictures never change their pixels
// and live as long as the drawing surface, so the same names mean the same pixels.
class ScrollView {
 public:
  // The view's size: the drawing surface's.
  ScrollView(int width, int height);
  ~ScrollView();
  ScrollView(const ScrollView&) = delete;
  ScrollView& operator=(const ScrollView&) = delete;

  // The largest pattern height kept: the buffer is the view's height plus the pattern's.
  static constexpr int kMaxPatternHeight = 1200;

  static bool Fits(int patternHeight) {
    return patternHeight > 0 && patternHeight <= kMaxPatternHeight;
  }
  // The view showing a pattern of the 32-bit ARGB `source` repeated down it: the pattern's
  // rows start at (sx, sy), are `patternHeight` (which Fits) and the view's width long, and its
  // row `top` (0 <= top < patternHeight) is the view's first. Whatever was drawn over the view
  // since the last Show is painted back first. The view stays valid until the next Show.
  SDL_Surface* Show(const SDL_Surface* source, int sx, int sy, int patternHeight, int top);
  // Notes that (x, y, w, h) of the view, in its coordinates, is about to be drawn over.
  void Touch(int x, int y, int w, int h);
  bool Shows(const SDL_Surface* s) const { return s != nullptr && s == view_; }

 private:
  struct Area {
    int x, y, w, h;  // in the buffer's rows
  };
  // Paints the pattern into the buffer's area.
  void Paint(const Area& a);

  const int width_, height_;
  // The pattern the buffer holds; the buffer's row r is the pattern's row r % patternH_.
  const SDL_Surface* source_ = nullptr;
  int sx_ = 0, sy_ = 0, patternH_ = 0;
  int top_ = 0;  // the buffer row that is the view's first
  std::vector<uint32_t> pixels_;
  SDL_Surface* view_ = nullptr;
  std::vector<Area> drawn_;  // drawn over since the pattern was painted, in buffer rows
};

}  // namespace platform
