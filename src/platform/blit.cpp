#include "platform/blit.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

const uint32_t* Row(const SDL_Surface* s, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                           size_t(y) * size_t(s->pitch));
}

uint32_t* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                     size_t(y) * size_t(s->pitch));
}

}  // namespace

AlphaRuns::AlphaRuns(const SDL_Surface* surface) {
  rowStart_.reserve(size_t(surface->h) + 1);
  for (int y = 0; y < surface->h; ++y) {
    rowStart_.push_back(uint32_t(runs_.size()));
    const uint32_t* row = Row(surface, y);
    int x = 0;
    while (x < surface->w) {
      const uint32_t a = row[x] >> 24;
      if (a == 0) {
        ++x;
        continue;
      }
      const bool opaque = a == 255;
      const int start = x;
      // A run ends where the pixels' kind changes, or at the largest length a run holds.
      while (x < surface->w && x - start < 0xFFFF) {
        const uint32_t b = row[x] >> 24;
        if (b == 0 || (b == 255) != opaque) break;
        ++x;
      }
      runs_.push_back(Run{uint16_t(start), uint16_t(x - start), opaque});
    }
  }
  rowStart_.push_back(uint32_t(runs_.size()));
}

void BlitArgb(const SDL_Surface* src, const AlphaRuns* runs, int sx, int sy, int w, int h,
              SDL_Surface* dst, int dx, int dy) {
  // The source part within the source surface; the destination moves with a cut-off edge.
  if (sx < 0) {
    w += sx;
    dx -= sx;
    sx = 0;
  }
  if (sy < 0) {
    h += sy;
    dy -= sy;
    sy = 0;
  }
  w = std::min(w, src->w - sx);
  h = std::min(h, src->h - sy);
  // Then within the destination's clip rectangle.
  const SDL_Rect& clip = dst->clip_rect;
  if (const int cut = clip.x - dx; cut > 0) {
    w -= cut;
    sx += cut;
    dx += cut;
  }
  if (const int cut = clip.y - dy; cut > 0) {
    h -= cut;
    sy += cut;
    dy += cut;
  }
  w = std::min(w, clip.x + clip.w - dx);
  h = std::min(h, clip.y + clip.h - dy);
  if (w <= 0 || h <= 0) return;

  if (runs == nullptr) {
    for (int y = 0; y < h; ++y)
      std::memcpy(Row(dst, dy + y) + dx, Row(src, sy + y) + sx, size_t(w) * 4);
    return;
  }
  const int sEnd = sx + w, shift = dx - sx;  // a source x plus shift is its destination x
  for (int y = 0; y < h; ++y) {
    const uint32_t* from = Row(src, sy + y);
    uint32_t* to = Row(dst, dy + y);
    const AlphaRuns::Run* end = runs->RowEnd(sy + y);
    // The first run reaching into the part: runs are in order and do not overlap.
    const AlphaRuns::Run* r =
        std::partition_point(runs->RowBegin(sy + y), end,
                             [sx](const AlphaRuns::Run& run) { return run.x + run.length <= sx; });
    for (; r != end && r->x < sEnd; ++r) {
      const int a = std::max(sx, int(r->x)), b = std::min(sEnd, r->x + r->length);
      if (r->opaque) {
        std::memcpy(to + a + shift, from + a, size_t(b - a) * 4);
      } else {
        for (int x = a; x < b; ++x) to[x + shift] = BlendPixel(from[x], to[x + shift]);
      }
    }
  }
}

}  // namespace platform
