// A background repeated down the surface is drawn through the scroll view, which paints back
// only what the frame before drew over it: every frame must still hold exactly the pixels of
// drawing all of it afresh, whatever scrolled, was drawn over, filled or read mid-frame.
#include "platform/scroll_view.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/blit.h"
#include "platform/pictures.h"
#include "platform/surface.h"

namespace {

using platform::Display;
using platform::Picture;

// Random pixels, so that a row or a column out of place shows: opaque ones, or for a sprite
// stretches of transparent, opaque and partly transparent ones.
std::unique_ptr<Picture> RandomPicture(int w, int h, int count, bool opaque, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> argb(size_t(w) * count * h * 4);
  for (size_t i = 0; i < argb.size(); i += 4) {
    const uint32_t kind = opaque ? 1 : rng() % 3;
    const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : 1 + rng() % 254;
    const uint32_t p = (alpha << 24) | (rng() & 0xFFFFFFu);
    std::memcpy(&argb[i], &p, 4);
  }
  return std::make_unique<Picture>("random", w, h, count, argb.data(), opaque);
}

enum Pic { kRoad, kBackdrop, kWide, kSprite };

// One step of a frame: a fill, a picture drawn (stretched when w and h are given), a read of
// the surface mid-frame, or the end of the frame.
struct Step {
  enum Kind { Fill, Draw, Read, Flip } kind;
  Pic pic = kRoad;
  int pattern = 0, x = 0, y = 0, w = 0, h = 0;
};

Step DrawnSprite(int x, int y, int w = 0, int h = 0) {
  return {Step::Draw, kSprite, 0, x, y, w, h};
}
Step Fill() { return {Step::Fill}; }
Step Read() { return {Step::Read}; }
Step Flip() { return {Step::Flip}; }

struct Case {
  const char* what;
  std::vector<Step> steps;
};

class ScrollViewTest : public ::testing::TestWithParam<Case> {
 protected:
  // The road: 3 patterns of 800 x 250, three or four of them down the surface.
  std::unique_ptr<Picture> pictures_[4] = {
      RandomPicture(800, 250, 3, true, 1), RandomPicture(800, 600, 1, true, 2),
      RandomPicture(900, 700, 1, true, 3), RandomPicture(40, 30, 1, false, 4)};
};

// A picture's pattern repeated down the surface from y (at or above 0), as a tiled background
// draws it.
void Tiles(std::vector<Step>& steps, Pic pic, int pattern, int x, int y, int height) {
  for (; y < Display::kHeight; y += height) steps.push_back({Step::Draw, pic, pattern, x, y});
}

std::vector<Step> Road(int y, int pattern = 0, std::vector<Step> more = {}) {
  std::vector<Step> steps;
  Tiles(steps, kRoad, pattern, 0, y, 250);
  steps.insert(steps.end(), more.begin(), more.end());
  steps.push_back(Flip());
  return steps;
}

std::vector<Step> Join(std::vector<std::vector<Step>> frames) {
  std::vector<Step> all;
  for (auto& f : frames) all.insert(all.end(), f.begin(), f.end());
  return all;
}

TEST_P(ScrollViewTest, EveryFrameHoldsTheWholeDrawing) {
  Display draw;
  auto expected = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>(
      SDL_CreateRGBSurfaceWithFormat(0, Display::kWidth, Display::kHeight, 32,
                                     SDL_PIXELFORMAT_ARGB8888),
      SDL_FreeSurface);
  SDL_FillRect(expected.get(), nullptr, 0xFF000000u);
  int frame = 0;
  // The road twice first: a background is drawn through the view from its second frame on.
  for (const Step& s : Join({Road(-1, 0, {DrawnSprite(0, 0)}), Road(-2), GetParam().steps})) {
    const Picture& pic = *pictures_[s.pic];
    const int w = s.w ? s.w : pic.PatternWidth(), h = s.h ? s.h : pic.PatternHeight();
    switch (s.kind) {
      case Step::Fill:
        draw.Fill(0x123456);
        SDL_FillRect(expected.get(), nullptr, 0xFF123456u);
        break;
      case Step::Draw: {
        draw.StretchDraw(pic, s.pattern, s.x, s.y, w, h);
        SDL_Rect src{s.pattern * pic.PatternWidth(), 0, pic.PatternWidth(), pic.PatternHeight()};
        SDL_Rect dst{s.x, s.y, w, h};
        if (s.w == 0)
          platform::BlitArgb(pic.Surface(), pic.Runs(), src.x, src.y, src.w, src.h, expected.get(),
                             s.x, s.y);
        else
          SDL_BlitScaled(pic.Surface(), &src, expected.get(), &dst);
        break;
      }
      case Step::Read: draw.Surface(); break;
      case Step::Flip: {
        draw.Flip();
        ++frame;
        const SDL_Surface* actual = draw.Surface();
        for (int y = 0; y < Display::kHeight; ++y)
          ASSERT_EQ(std::memcmp(static_cast<const uint8_t*>(actual->pixels) + y * actual->pitch,
                                static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch,
                                Display::kWidth * 4),
                    0)
              << "frame " << frame << ", row " << y;
        break;
      }
    }
  }
}

std::vector<Case> Cases() {
  std::vector<Step> crowd;  // more sprites than the view keeps apart
  for (int i = 0; i < 100; ++i) crowd.push_back(DrawnSprite(i * 7, (i * 37) % 580));
  std::vector<Step> wide;
  Tiles(wide, kWide, 0, -50, -300, 700);
  wide.push_back(DrawnSprite(400, 300));
  wide.push_back(Flip());
  std::vector<Step> gap;  // one row short of the bottom: that row keeps the last frame's
  Tiles(gap, kRoad, 1, 0, -151, 250);
  gap.pop_back();  // the tile at 599
  gap.push_back(Flip());
  return {
      {"the road scrolls, its top wrapping, under sprites at every edge",
       Join({Road(0, 0, {DrawnSprite(-20, -10), DrawnSprite(780, 590), DrawnSprite(100, 240)}),
             Road(-1, 0, {DrawnSprite(100, 245), DrawnSprite(-39, 300)}),
             Road(-249, 0, {DrawnSprite(300, 570)}), Road(-100), Road(-100),
             Road(-3, 0, {DrawnSprite(10, 10)})})},
      {"a frame drawn only over the one before, then the road again",
       Join({Road(-20, 0, {DrawnSprite(50, 50)}),
             {DrawnSprite(60, 60), DrawnSprite(400, 580), Flip()},
             {DrawnSprite(70, 70), Flip()},
             Road(-30)})},
      {"a fill between road frames", Join({Road(-5, 0, {DrawnSprite(5, 5)}),
                                           {Fill(), DrawnSprite(8, 8), Flip()},
                                           Road(-5),
                                           Road(-6)})},
      {"a fill after the road in one frame",
       Join({Road(-5, 0, {DrawnSprite(5, 5), Fill(), DrawnSprite(9, 9)}),
             Road(-7, 0, {DrawnSprite(1, 1)}), Road(-8)})},
      {"another pattern and another picture, then the road again",
       Join({Road(-40, 0, {DrawnSprite(20, 20)}),
             Road(-40, 2, {DrawnSprite(30, 30)}),
             Road(-41, 2),
             {{Step::Draw, kBackdrop}, DrawnSprite(40, 40), Flip()},
             {{Step::Draw, kBackdrop}, DrawnSprite(41, 40), Flip()},
             {{Step::Draw, kBackdrop}, Flip()},
             Road(-41, 0),
             Road(-42, 0)})},
      {"the surface read between the tiles and after them", Join({Road(-60, 0, {DrawnSprite(0, 0)}),
                                                                  {{Step::Draw, kRoad, 0, 0, -61},
                                                                   Read(),
                                                                   {Step::Draw, kRoad, 0, 0, 189},
                                                                   {Step::Draw, kRoad, 0, 0, 439},
                                                                   DrawnSprite(3, 3),
                                                                   Flip()},
                                                                  {{Step::Draw, kRoad, 0, 0, -62},
                                                                   {Step::Draw, kRoad, 0, 0, 188},
                                                                   {Step::Draw, kRoad, 0, 0, 438},
                                                                   Read(),
                                                                   DrawnSprite(4, 4),
                                                                   Read(),
                                                                   Flip()},
                                                                  Road(-63)})},
      {"a sprite stretched over the view",
       Join({Road(-1, 0, {DrawnSprite(100, 100, 200, 150), DrawnSprite(700, 500, 300, 300)}),
             Road(-2)})},
      {"a pattern wider than the surface, shifted left",
       Join({wide, wide, wide, Road(0), Road(0)})},
      {"tiles that stop one row short of the bottom",
       Join({Road(-9, 0, {DrawnSprite(200, 590)}), gap, Road(-9)})},
      {"a first tile wholly above the surface",
       Join({Road(-260, 0, {DrawnSprite(9, 9)}), Road(-520, 1), Road(-20)})},
      {"more sprites than the view keeps apart", Join({Road(-11, 0, crowd), Road(-12), Road(-13)})},
  };
}

INSTANTIATE_TEST_SUITE_P(Frames, ScrollViewTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// A picture made where a freed one was has the same surface and place but other pixels: the
// view must show the new ones, not the buffer it kept.
TEST(ScrollView, ShowsTheNewPixelsOfAPictureMadeInAFreedOnesPlace) {
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 30, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(source, nullptr);
  auto* px = static_cast<uint32_t*>(source->pixels);
  const int stride = source->pitch / 4;
  platform::ScrollView view(20, 5);
  const platform::ScrollView::Pattern pattern{source, 10, 0, 8};
  for (uint32_t fill : {0xFF000001u, 0xFF000002u}) {
    for (int y = 0; y < source->h; ++y)
      for (int x = 0; x < source->w; ++x) px[y * stride + x] = fill + uint32_t(y * 256 + x);
    for (int top : {3, 4}) {
      const SDL_Surface* shown = view.Show(pattern, top);
      ASSERT_NE(shown, nullptr);
      for (int y = 0; y < shown->h; ++y)
        for (int x = 0; x < shown->w; ++x)
          ASSERT_EQ(static_cast<const uint32_t*>(shown->pixels)[y * shown->pitch / 4 + x],
                    px[((top + y) % 8) * stride + 10 + x])
              << "fill " << fill << ", top " << top << ", at " << x << "," << y;
    }
  }
  SDL_FreeSurface(source);
}

}  // namespace
