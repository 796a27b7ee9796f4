#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pixel_memory.h"

struct SDL_Surface;

namespace platform {

// A background that repeats top to bottom (the road, a screen's backdrop), kept drawn in a
// buffer a pattern taller than the surface: a frame is a surface-sized view into it, so that
// scrolling moves the view instead of copying the whole background again. What a frame draws
// over the view is remembered, and painted back from the pattern before the next frame, which
// then starts from exactly the pixels a fresh copy of the background would have left.
//
// The pattern is named by its picture's surface and place: pictures never change their pixels
// and live as long as the drawing surface, so the same names mean the same pixels (a few of its
// rows are checked too, against a picture made where a freed one was).
class ScrollView {
 public:
  // The view's size: the drawing surface's.
  ScrollView(int width, int height);
  ~ScrollView();
  ScrollView(const ScrollView&) = delete;
  ScrollView& operator=(const ScrollView&) = delete;

  // The largest pattern height kept: the buffer is the view's height plus the pattern's.
  static constexpr int kMaxPatternHeight = 1200;

  // A pattern of a 32-bit ARGB picture: its rows from (sx, sy), `height` of them (which
  // Fits), each the view's width long.
  struct Pattern {
    const SDL_Surface* source = nullptr;
    int sx = 0, sy = 0, height = 0;
    bool operator==(const Pattern&) const = default;
  };
  static bool Fits(int patternHeight) {
    return patternHeight > 0 && patternHeight <= kMaxPatternHeight;
  }
  // True when the view shows the pattern, or it is the pattern last refused: a background
  // drawn for one frame only (a screen's first, which then stays on screen) is drawn as it
  // always was, without a buffer to fill for it; one drawn again goes through the view.
  bool Wants(const Pattern& p);
  // The view showing `p` repeated down it, its row `top` (0 <= top < p.height) the view's
  // first. Whatever was drawn over the view since the last Show is painted back first. The
  // view stays valid until the next Show.
  SDL_Surface* Show(const Pattern& p, int top);
  // Notes that (x, y, w, h) of the view, in its coordinates, is about to be drawn over.
  void Touch(int x, int y, int w, int h);
  bool Shows(const SDL_Surface* s) const { return s != nullptr && s == view_; }

 private:
  struct Area {
    int x, y, w, h;  // in the buffer's rows
  };
  static const uint32_t* PatternRow(const Pattern& p, int row);
  // Paints the pattern into the buffer's area.
  void Paint(const Area& a);
  // A few rows of the pattern, kept when it is taken: a picture freed and another made in its
  // place (a test's collection replaced) has the same name but other pixels.
  bool SameSamples(const Pattern& p) const;
  void TakeSamples();

  const int width_, height_;
  Pattern pattern_;  // the buffer's row r is the pattern's row r % pattern_.height
  Pattern asked_;    // the last pattern Wants was asked about
  int top_ = 0;      // the buffer row that is the view's first
  // Kept while the next pattern fits in it: a race after the menus, or the next race, draws
  // into memory already brought in.
  PixelMemory pixels_;
  std::vector<uint8_t> painted_;  // per buffer row: holds the pattern's pixels, but for drawn_
  SDL_Surface* view_ = nullptr;
  std::vector<Area> drawn_;  // drawn over since the last Show, in buffer rows
  std::vector<uint32_t> samples_;
};

}  // namespace platform
