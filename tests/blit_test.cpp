// The surface draws pictures and texts with its own blitter; every frame must stay what SDL's
// blit would have drawn, pixel for pixel (the golden screenshots were drawn by SDL).
#include "platform/blit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr Argb(int w, int h) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

// Pixels in stretches of transparent, opaque and partly transparent ones, as a sprite's edges
// and a text's glyphs have them, with random colours and alphas.
void FillPicture(SDL_Surface* s, std::mt19937& rng) {
  auto* px = static_cast<uint32_t*>(s->pixels);
  const int stride = s->pitch / 4;
  for (int y = 0; y < s->h; ++y) {
    int x = 0;
    while (x < s->w) {
      const int kind = int(rng() % 3), length = 1 + int(rng() % 9);
      for (int i = 0; i < length && x < s->w; ++i, ++x) {
        const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : 1 + rng() % 254;
        px[y * stride + x] = (alpha << 24) | (rng() & 0xFFFFFFu);
      }
    }
  }
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                    static_cast<const uint8_t*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) != 0)
      return false;
  return true;
}

struct Placement {
  const char* what;
  SDL_Rect part;  // of the picture
  int x, y;       // on the target
};

class BlitTest : public ::testing::TestWithParam<Placement> {};

TEST_P(BlitTest, DrawsWhatSdlDraws) {
  const Placement& p = GetParam();
  std::mt19937 rng(7);
  SurfacePtr picture = Argb(90, 40), expected = Argb(64, 48), actual = Argb(64, 48);
  FillPicture(picture.get(), rng);
  FillPicture(expected.get(), rng);
  SDL_SetSurfaceBlendMode(expected.get(), SDL_BLENDMODE_NONE);
  const platform::AlphaRuns runs(picture.get());
  for (const bool blended : {true, false}) {
    SCOPED_TRACE(blended ? "blended" : "copied");
    std::memcpy(actual->pixels, expected->pixels, size_t(expected->pitch) * expected->h);
    SurfacePtr before = Argb(64, 48);
    std::memcpy(before->pixels, expected->pixels, size_t(expected->pitch) * expected->h);
    SDL_SetSurfaceBlendMode(picture.get(), blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Rect part = p.part, at{p.x, p.y, 0, 0};
    SDL_BlitSurface(picture.get(), &part, expected.get(), &at);
    platform::BlitArgb(picture.get(), blended ? &runs : nullptr, p.part.x, p.part.y, p.part.w,
                       p.part.h, actual.get(), p.x, p.y);
    EXPECT_TRUE(SamePixels(expected.get(), actual.get()));
    // Starting again from the same target for the next mode.
    std::memcpy(expected->pixels, before->pixels, size_t(before->pitch) * before->h);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, BlitTest,
    ::testing::Values(Placement{"inside", {30, 0, 30, 40}, 10, 4},
                      Placement{"off the left and top", {0, 0, 30, 40}, -13, -21},
                      Placement{"off the right and bottom", {60, 0, 30, 40}, 50, 30},
                      Placement{"larger than the target", {0, 0, 90, 40}, -5, 3},
                      Placement{"part reaching past the picture", {70, 30, 40, 40}, 2, 2},
                      Placement{"part starting before the picture", {-6, -3, 20, 20}, 8, 8},
                      Placement{"wholly outside", {0, 0, 30, 40}, 64, 0},
                      Placement{"one pixel", {45, 17, 1, 1}, 63, 47}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(BlitTest, CopiesAPictureAsWideAsTheTargetInOneGo) {
  std::mt19937 rng(5);
  SurfacePtr picture = Argb(64, 30), expected = Argb(64, 48), actual = Argb(64, 48);
  FillPicture(picture.get(), rng);
  FillPicture(expected.get(), rng);
  std::memcpy(actual->pixels, expected->pixels, size_t(expected->pitch) * expected->h);
  SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_NONE);
  for (const int y : {-7, 25}) {  // cut off at the top, then at the bottom
    SDL_Rect at{0, y, 0, 0};
    SDL_BlitSurface(picture.get(), nullptr, expected.get(), &at);
    platform::BlitArgb(picture.get(), nullptr, 0, 0, 64, 30, actual.get(), 0, y);
  }
  EXPECT_TRUE(SamePixels(expected.get(), actual.get()));
}

TEST(BlitTest, KeepsToTheTargetsClipRectangle) {
  std::mt19937 rng(11);
  SurfacePtr picture = Argb(40, 40), expected = Argb(64, 48), actual = Argb(64, 48);
  FillPicture(picture.get(), rng);
  FillPicture(expected.get(), rng);
  std::memcpy(actual->pixels, expected->pixels, size_t(expected->pitch) * expected->h);
  const SDL_Rect clip{12, 9, 20, 15};
  SDL_SetClipRect(expected.get(), &clip);
  SDL_SetClipRect(actual.get(), &clip);
  SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
  SDL_Rect at{3, 2, 0, 0};
  SDL_BlitSurface(picture.get(), nullptr, expected.get(), &at);
  const platform::AlphaRuns runs(picture.get());
  platform::BlitArgb(picture.get(), &runs, 0, 0, 40, 40, actual.get(), 3, 2);
  EXPECT_TRUE(SamePixels(expected.get(), actual.get()));
}

}  // namespace
