#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace platform {

// Where drawing a 32-bit ARGB picture changes the pixels below it, row by row: runs of fully
// opaque pixels (copied), of partly transparent ones (blended), and between them fully
// transparent ones (left out). Pictures keep theirs, so that a frame copies whole runs instead
// of testing every pixel's alpha, as a blended blit does.
class AlphaRuns {
 public:
  AlphaRuns() = default;
  // Scans the surface's pixels (32 bits each, alpha in the top byte).
  explicit AlphaRuns(const SDL_Surface* surface);

  struct Run {
    uint16_t x = 0;
    uint16_t length = 0;
    bool opaque = false;
  };
  int Height() const { return int(rowStart_.empty() ? 0 : rowStart_.size() - 1); }
  // The runs of a row, left to right.
  const Run* RowBegin(int y) const { return runs_.data() + rowStart_[size_t(y)]; }
  const Run* RowEnd(int y) const { return runs_.data() + rowStart_[size_t(y) + 1]; }

 private:
  std::vector<Run> runs_;
  std::vector<uint32_t> rowStart_;  // a row's first run; one more entry than rows
};

// One blended pixel, exactly as SDL's blended blit between two ARGB8888 surfaces computes it
// on this platform (each channel c: c_src * a / 256 + c_dst * (255 - a) / 256, rounded down;
// the alpha channel counts the source's as 255): drawing it ourselves keeps every frame
// byte-identical to what SDL drew.
inline uint32_t BlendPixel(uint32_t src, uint32_t dst) {
  const uint32_t a = src >> 24, ia = 255 - a;
  const uint32_t rb =
      ((((src & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) + ((((dst & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu);
  const uint32_t g = ((((src >> 8) & 0xFFu) * a) >> 8) + ((((dst >> 8) & 0xFFu) * ia) >> 8);
  const uint32_t alpha = ((a * 255) >> 8) + (((dst >> 24) * ia) >> 8);
  return (alpha << 24) | (g << 8) | rb;
}

// SDL_BlitSurface of the (sx, sy, w, h) part of `src` to (dx, dy) on `dst`, both ARGB8888,
// with the same clipping against both surfaces (and `dst`'s clip rectangle) and the same
// pixels: `runs` (made from `src`) say which pixels are blended; without runs the picture is
// copied as it is, as an opaque picture is.
void BlitArgb(const SDL_Surface* src, const AlphaRuns* runs, int sx, int sy, int w, int h,
              SDL_Surface* dst, int dx, int dy);

// SDL_BlitScaled of the (sx, sy, sw, sh) part of `src` into (dx, dy, dw, dh) on `dst`, both
// ARGB8888, pixel for pixel as SDL draws it: the same clipping (worked out in floating point,
// then rounded), the same nearest pixel (16.16 fixed-point steps from the middle of the first
// one) and, when `runs` are given, the same blend as SDL's scaled blend, which differs from the
// unscaled one (BlendPixel). Without runs the picture is copied as it is. An unscaled part goes
// to BlitArgb, as SDL_BlitScaled gives it to SDL_BlitSurface. SDL's own goes through its generic
// per-pixel blitter; this one copies opaque stretches and leaves out transparent ones.
void BlitArgbScaled(const SDL_Surface* src, const AlphaRuns* runs, int sx, int sy, int sw, int sh,
                    SDL_Surface* dst, int dx, int dy, int dw, int dh);

}  // namespace platform
