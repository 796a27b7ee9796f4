#include "platform/scroll_view.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// More areas than this are merged into the one around them all: a run of frames that draw
// over the view without showing it again must not grow the list without end.
constexpr size_t kMaxAreas = 64;

}  // namespace

ScrollView::ScrollView(int width, int height) : width_(width), height_(height) {}

ScrollView::~ScrollView() { SDL_FreeSurface(view_); }

void ScrollView::Paint(const Area& a) {
  const size_t stride = size_t(width_);
  for (int r = a.y; r < a.y + a.h; ++r) {
    const auto* from =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source_->pixels) +
                                          size_t(sy_ + r % patternH_) * size_t(source_->pitch));
    std::memcpy(&pixels_[size_t(r) * stride + size_t(a.x)], from + sx_ + a.x, size_t(a.w) * 4);
  }
}

SDL_Surface* ScrollView::Show(const SDL_Surface* source, int sx, int sy, int patternHeight,
                              int top) {
  const int rows = height_ + patternHeight;
  if (source != source_ || sx != sx_ || sy != sy_ || patternHeight != patternH_) {
    // Another pattern: the whole buffer is painted anew.
    source_ = source;
    sx_ = sx;
    sy_ = sy;
    patternH_ = patternHeight;
    const size_t size = size_t(width_) * size_t(rows);
    if (pixels_.size() != size) {
      SDL_FreeSurface(view_);
      view_ = nullptr;
      pixels_.assign(size, 0);
    }
    drawn_.assign(1, Area{0, 0, width_, rows});
  }
  for (const Area& a : drawn_) Paint(a);
  drawn_.clear();
  top_ = top;
  void* first = &pixels_[size_t(top) * size_t(width_)];
  if (!view_) {
    view_ = SDL_CreateRGBSurfaceWithFormatFrom(first, width_, height_, 32, width_ * 4,
                                               SDL_PIXELFORMAT_ARGB8888);
    if (!view_) return nullptr;
    SDL_SetSurfaceBlendMode(view_, SDL_BLENDMODE_NONE);
  }
  // The view's pixels may move: SDL reads them from the surface at every blit.
  view_->pixels = first;
  return view_;
}

void ScrollView::Touch(int x, int y, int w, int h) {
  const int left = std::max(x, 0), right = std::min(x + w, width_);
  const int up = std::max(y, 0), down = std::min(y + h, height_);
  if (left >= right || up >= down) return;
  drawn_.push_back(Area{left, up + top_, right - left, down - up});
  if (drawn_.size() <= kMaxAreas) return;
  Area all = drawn_.front();
  for (const Area& a : drawn_) {
    const int l = std::min(all.x, a.x), t = std::min(all.y, a.y);
    const int r = std::max(all.x + all.w, a.x + a.w), b = std::max(all.y + all.h, a.y + a.h);
    all = Area{l, t, r - l, b - t};
  }
  drawn_.assign(1, all);
}

}  // namespace platform
