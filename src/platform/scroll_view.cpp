#include "platform/scroll_view.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace platform {

namespace {

// More areas than this are merged into the one around them all: a run of frames that draw
// over the view without showing it again must not grow the list without end.
constexpr size_t kMaxAreas = 64;

}  // namespace

ScrollView::ScrollView(int width, int height) : width_(width), height_(height) {}

ScrollView::~ScrollView() { SDL_FreeSurface(view_); }

const uint32_t* ScrollView::PatternRow(const Pattern& p, int row) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p.source->pixels) +
                                           size_t(p.sy + row) * size_t(p.source->pitch)) +
         p.sx;
}

void ScrollView::Paint(const Area& a) {
  const size_t stride = size_t(width_);
  for (int r = a.y; r < a.y + a.h; ++r)
    std::memcpy(&pixels_[size_t(r) * stride + size_t(a.x)],
                PatternRow(pattern_, r % pattern_.height) + a.x, size_t(a.w) * 4);
}

bool ScrollView::SameSamples(const Pattern& p) const {
  const int rows[] = {0, p.height / 2, p.height - 1};
  for (size_t i = 0; i < std::size(rows); ++i)
    if (std::memcmp(PatternRow(p, rows[i]), &samples_[i * size_t(width_)], size_t(width_) * 4) != 0)
      return false;
  return true;
}

void ScrollView::TakeSamples() {
  const int rows[] = {0, pattern_.height / 2, pattern_.height - 1};
  samples_.resize(std::size(rows) * size_t(width_));
  for (size_t i = 0; i < std::size(rows); ++i)
    std::memcpy(&samples_[i * size_t(width_)], PatternRow(pattern_, rows[i]), size_t(width_) * 4);
}

bool ScrollView::Wants(const Pattern& p) {
  if (p == pattern_ || p == asked_) return true;
  asked_ = p;
  return false;
}

SDL_Surface* ScrollView::Show(const Pattern& p, int top) {
  const int rows = height_ + p.height;
  if (!(p == pattern_) || !SameSamples(p)) {
    // Another pattern (or another picture where a freed one was, found by a few of its rows):
    // the buffer's rows are painted as views first show them.
    pattern_ = p;
    TakeSamples();
    const size_t size = size_t(width_) * size_t(rows);
    if (size > pixels_.Size()) {
      SDL_FreeSurface(view_);
      view_ = nullptr;
      pixels_ = PixelMemory(size);
    }
    painted_.assign(size_t(rows), 0);
    drawn_.clear();
  }
  for (const Area& a : drawn_) Paint(a);
  drawn_.clear();
  for (int r = top; r < top + height_; ++r) {
    if (painted_[size_t(r)]) continue;
    Paint(Area{0, r, width_, 1});
    painted_[size_t(r)] = 1;
  }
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
