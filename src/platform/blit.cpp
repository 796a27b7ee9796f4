#include "platform/blit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Blends a run of partly transparent pixels (alpha 1 to 254) over `to`: BlendPixel on each,
// four at a time where SSE2 is there (text is nearly all such pixels).
void BlendRun(const uint32_t* from, uint32_t* to, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  // Two pixels widened to 16-bit channels: c_src * a / 256 + c_dst * (255 - a) / 256, the
  // alpha channel's source factor 255.
  auto blend2 = [&](__m128i s, __m128i d) {
    __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i sf = _mm_or_si128(a, alphaLanes), df = _mm_xor_si128(a, full);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sf), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, df), 8));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i lo = blend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = blend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) to[i] = BlendPixel(from[i], to[i]);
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
    // Whole rows of both surfaces lie end to end: one copy (the road, every frame).
    if (size_t(w) * 4 == size_t(src->pitch) && src->pitch == dst->pitch) {
      std::memcpy(Row(dst, dy) + dx, Row(src, sy) + sx, size_t(h) * size_t(src->pitch));
      return;
    }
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
        BlendRun(from + a, to + a + shift, b - a);
      }
    }
  }
}

}  // namespace platform

namespace platform {

namespace {

// SDL's scaled blend of one pixel (ARGB8888 on ARGB8888): the source's colour channels
// multiplied by its alpha first, each step rounded down by a division by 255.
inline uint32_t ScaledBlendPixel(uint32_t src, uint32_t dst) {
  const uint32_t a = src >> 24, ia = 255 - a;
  const uint32_t sr = ((src >> 16) & 0xFFu) * a / 255, sg = ((src >> 8) & 0xFFu) * a / 255,
                 sb = (src & 0xFFu) * a / 255;
  const uint32_t r = sr + ia * ((dst >> 16) & 0xFFu) / 255;
  const uint32_t g = sg + ia * ((dst >> 8) & 0xFFu) / 255;
  const uint32_t b = sb + ia * (dst & 0xFFu) / 255;
  const uint32_t alpha = a + ia * (dst >> 24) / 255;
  return (alpha << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

void BlitArgbScaled(const SDL_Surface* src, const AlphaRuns* runs, int sx, int sy, int sw, int sh,
                    SDL_Surface* dst, int dx, int dy, int dw, int dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (sw == dw && sh == dh) {
    BlitArgb(src, runs, sx, sy, sw, sh, dst, dx, dy);
    return;
  }
  // The clipping as SDL works it out, step for step in doubles, so that it rounds the same.
  const double scaleW = double(dw) / sw, scaleH = double(dh) / sh;
  double dstX0 = dx, dstY0 = dy, dstX1 = dstX0 + dw, dstY1 = dstY0 + dh;
  double srcX0 = sx, srcY0 = sy, srcX1 = srcX0 + sw, srcY1 = srcY0 + sh;
  if (srcX0 < 0) {
    dstX0 -= srcX0 * scaleW;
    srcX0 = 0;
  }
  if (srcX1 > src->w) {
    dstX1 -= (srcX1 - src->w) * scaleW;
    srcX1 = src->w;
  }
  if (srcY0 < 0) {
    dstY0 -= srcY0 * scaleH;
    srcY0 = 0;
  }
  if (srcY1 > src->h) {
    dstY1 -= (srcY1 - src->h) * scaleH;
    srcY1 = src->h;
  }
  const SDL_Rect& clip = dst->clip_rect;
  dstX0 -= clip.x;
  dstX1 -= clip.x;
  dstY0 -= clip.y;
  dstY1 -= clip.y;
  if (dstX0 < 0) {
    srcX0 -= dstX0 / scaleW;
    dstX0 = 0;
  }
  if (dstX1 > clip.w) {
    srcX1 -= (dstX1 - clip.w) / scaleW;
    dstX1 = clip.w;
  }
  if (dstY0 < 0) {
    srcY0 -= dstY0 / scaleH;
    dstY0 = 0;
  }
  if (dstY1 > clip.h) {
    srcY1 -= (dstY1 - clip.h) / scaleH;
    dstY1 = clip.h;
  }
  dstX0 += clip.x;
  dstX1 += clip.x;
  dstY0 += clip.y;
  dstY1 += clip.y;
  // Rounded, then cut to the source surface and the clip rectangle once more.
  SDL_Rect from{int(std::round(srcX0)), int(std::round(srcY0)), int(std::round(srcX1 - srcX0)),
                int(std::round(srcY1 - srcY0))};
  SDL_Rect to{int(std::round(dstX0)), int(std::round(dstY0)), int(std::round(dstX1 - dstX0)),
              int(std::round(dstY1 - dstY0))};
  const SDL_Rect whole{0, 0, src->w, src->h};
  if (!SDL_IntersectRect(&whole, &from, &from) || !SDL_IntersectRect(&clip, &to, &to)) return;
  const int fsx = from.x, fsy = from.y, fsw = from.w, fsh = from.h;
  const int fdx = to.x, fdy = to.y, fdw = to.w, fdh = to.h;
  if (fdw <= 0 || fdh <= 0 || fsw <= 0 || fsh <= 0) return;

  // The nearest source pixel of each destination one: 16.16 steps from half a step in.
  const uint32_t incX = uint32_t((uint64_t(fsw) << 16) / uint64_t(fdw));
  const uint32_t incY = uint32_t((uint64_t(fsh) << 16) / uint64_t(fdh));
  std::vector<int> column(static_cast<size_t>(fdw));
  for (uint32_t x = 0, pos = incX / 2; x < uint32_t(fdw); ++x, pos += incX)
    column[x] = fsx + int(pos >> 16);
  uint32_t posY = incY / 2;
  for (int y = 0; y < fdh; ++y, posY += incY) {
    const uint32_t* from = Row(src, fsy + int(posY >> 16));
    uint32_t* to = Row(dst, fdy + y) + fdx;
    if (runs == nullptr) {
      for (int x = 0; x < fdw; ++x) to[x] = from[column[size_t(x)]];
      continue;
    }
    for (int x = 0; x < fdw; ++x) {
      const uint32_t p = from[column[size_t(x)]];
      const uint32_t a = p >> 24;
      if (a == 255)
        to[x] = p;
      else if (a != 0)
        to[x] = ScaledBlendPixel(p, to[x]);
    }
  }
}

}  // namespace platform
