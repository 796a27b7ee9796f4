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

// A picture and two equal targets (64 x 48): SDL draws on one, BlitArgb on the other.
struct Scene {
  SurfacePtr picture, expected, actual;
};

Scene MakeScene(unsigned seed, int pictureW, int pictureH) {
  std::mt19937 rng(seed);
  Scene s{Argb(pictureW, pictureH), Argb(64, 48), Argb(64, 48)};
  FillPicture(s.picture.get(), rng);
  FillPicture(s.expected.get(), rng);
  std::memcpy(s.actual->pixels, s.expected->pixels, size_t(s.expected->pitch) * s.expected->h);
  return s;
}

struct Placement {
  const char* what;
  SDL_Rect part;  // of the picture
  int x, y;       // on the target
};

class BlitTest : public ::testing::TestWithParam<Placement> {};

TEST_P(BlitTest, DrawsWhatSdlDraws) {
  const Placement& p = GetParam();
  for (const bool blended : {true, false}) {
    SCOPED_TRACE(blended ? "blended" : "copied");
    Scene s = MakeScene(7, 90, 40);
    const platform::AlphaRuns runs(s.picture.get());
    SDL_SetSurfaceBlendMode(s.picture.get(), blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Rect part = p.part, at{p.x, p.y, 0, 0};
    SDL_BlitSurface(s.picture.get(), &part, s.expected.get(), &at);
    platform::BlitArgb(s.picture.get(), blended ? &runs : nullptr, p.part.x, p.part.y, p.part.w,
                       p.part.h, s.actual.get(), p.x, p.y);
    EXPECT_TRUE(SamePixels(s.expected.get(), s.actual.get()));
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
  Scene s = MakeScene(5, 64, 30);
  SDL_SetSurfaceBlendMode(s.picture.get(), SDL_BLENDMODE_NONE);
  for (const int y : {-7, 25}) {  // cut off at the top, then at the bottom
    SDL_Rect at{0, y, 0, 0};
    SDL_BlitSurface(s.picture.get(), nullptr, s.expected.get(), &at);
    platform::BlitArgb(s.picture.get(), nullptr, 0, 0, 64, 30, s.actual.get(), 0, y);
  }
  EXPECT_TRUE(SamePixels(s.expected.get(), s.actual.get()));
}

TEST(BlitTest, KeepsToTheTargetsClipRectangle) {
  Scene s = MakeScene(11, 40, 40);
  const SDL_Rect clip{12, 9, 20, 15};
  SDL_SetClipRect(s.expected.get(), &clip);
  SDL_SetClipRect(s.actual.get(), &clip);
  SDL_SetSurfaceBlendMode(s.picture.get(), SDL_BLENDMODE_BLEND);
  SDL_Rect at{3, 2, 0, 0};
  SDL_BlitSurface(s.picture.get(), nullptr, s.expected.get(), &at);
  const platform::AlphaRuns runs(s.picture.get());
  platform::BlitArgb(s.picture.get(), &runs, 0, 0, 40, 40, s.actual.get(), 3, 2);
  EXPECT_TRUE(SamePixels(s.expected.get(), s.actual.get()));
}

// Scaled drawing: a picture's part stretched into a rectangle of another size, on a target
// large enough for the city sign's growth. SDL draws on one target, BlitArgbScaled on the other.
struct Stretch {
  const char* what;
  int pictureW, pictureH;
  SDL_Rect part;  // of the picture
  SDL_Rect to;    // on the target
  SDL_Rect clip;  // of the target; empty for the whole target
};

class ScaledBlitTest : public ::testing::TestWithParam<Stretch> {};

constexpr int kTargetW = 320, kTargetH = 240;

Scene MakeWideScene(unsigned seed, int pictureW, int pictureH) {
  std::mt19937 rng(seed);
  Scene s{Argb(pictureW, pictureH), Argb(kTargetW, kTargetH), Argb(kTargetW, kTargetH)};
  FillPicture(s.picture.get(), rng);
  FillPicture(s.expected.get(), rng);
  std::memcpy(s.actual->pixels, s.expected->pixels, size_t(s.expected->pitch) * s.expected->h);
  return s;
}

void DrawBoth(Scene& s, const platform::AlphaRuns* runs, SDL_Rect part, SDL_Rect to) {
  SDL_Rect src = part, dst = to;
  SDL_BlitScaled(s.picture.get(), &src, s.expected.get(), &dst);
  platform::BlitArgbScaled(s.picture.get(), runs, part.x, part.y, part.w, part.h, s.actual.get(),
                           to.x, to.y, to.w, to.h);
}

TEST_P(ScaledBlitTest, DrawsWhatSdlDraws) {
  const Stretch& p = GetParam();
  for (const bool blended : {true, false}) {
    SCOPED_TRACE(blended ? "blended" : "copied");
    Scene s = MakeWideScene(3, p.pictureW, p.pictureH);
    if (p.clip.w > 0) {
      SDL_SetClipRect(s.expected.get(), &p.clip);
      SDL_SetClipRect(s.actual.get(), &p.clip);
    }
    const platform::AlphaRuns runs(s.picture.get());
    SDL_SetSurfaceBlendMode(s.picture.get(), blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    DrawBoth(s, blended ? &runs : nullptr, p.part, p.to);
    EXPECT_TRUE(SamePixels(s.expected.get(), s.actual.get()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, ScaledBlitTest,
    ::testing::Values(
        Stretch{"twice as large", 40, 30, {0, 0, 40, 30}, {10, 10, 80, 60}, {}},
        Stretch{"one pixel larger", 70, 30, {0, 0, 70, 30}, {5, 7, 71, 31}, {}},
        Stretch{"odd growth", 37, 23, {0, 0, 37, 23}, {3, 4, 113, 97}, {}},
        Stretch{"smaller", 90, 60, {0, 0, 90, 60}, {20, 20, 41, 17}, {}},
        Stretch{"wider only", 50, 40, {0, 0, 50, 40}, {0, 0, 173, 40}, {}},
        Stretch{"one pattern of a strip", 120, 30, {40, 0, 40, 30}, {100, 50, 61, 45}, {}},
        Stretch{"off the left and top", 60, 40, {0, 0, 60, 40}, {-37, -23, 131, 87}, {}},
        Stretch{"off the right and bottom", 60, 40, {0, 0, 60, 40}, {270, 201, 97, 71}, {}},
        Stretch{"larger than the target", 64, 48, {0, 0, 64, 48}, {-50, -30, 427, 311}, {}},
        Stretch{"part reaching past the picture", 60, 40, {30, 20, 50, 40}, {9, 9, 77, 55}, {}},
        Stretch{"part starting before the picture", 60, 40, {-7, -5, 30, 25}, {40, 40, 71, 63}, {}},
        Stretch{
            "inside a clip rectangle", 60, 40, {0, 0, 60, 40}, {3, 2, 150, 99}, {21, 13, 101, 77}},
        Stretch{"wholly outside", 60, 40, {0, 0, 60, 40}, {320, 0, 90, 60}, {}},
        Stretch{"one pixel to many", 1, 1, {0, 0, 1, 1}, {100, 100, 33, 21}, {}},
        Stretch{"many to one pixel", 80, 60, {0, 0, 80, 60}, {319, 239, 1, 1}, {}}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

// The level end's city sign: one pixel wider and higher every tick, moving left and down from
// the top right corner where it starts cut off by the edge; every step is drawn as SDL draws it.
TEST(ScaledBlitTest, DrawsEveryStepOfTheCitySignsGrowth) {
  constexpr int kSignW = 70, kSignH = 33;
  Scene s = MakeWideScene(9, kSignW, kSignH);
  SDL_SetSurfaceBlendMode(s.picture.get(), SDL_BLENDMODE_BLEND);
  const platform::AlphaRuns runs(s.picture.get());
  double x = kTargetW - kSignW + 20, y = -3;
  for (int grown = 0; grown <= 130; ++grown, x -= 1.7, y += 0.6) {
    SCOPED_TRACE("grown by " + std::to_string(grown));
    DrawBoth(s, &runs, {0, 0, kSignW, kSignH}, {int(x), int(y), kSignW + grown, kSignH + grown});
    ASSERT_TRUE(SamePixels(s.expected.get(), s.actual.get()));
  }
}

}  // namespace
