// The window scale: the 800 x 600 surface at a whole-number scale, centred with black bars,
// and the pointer mapped back to surface pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/letterbox.h"
#include "platform/window_sdl.h"

namespace {

using platform::Letterbox;

TEST(WindowScale, LargestWholeScaleThatFitsCentredWithBars) {
  const struct {
    int w, h, scale, x, y;
  } cases[] = {
      {800, 600, 1, 0, 0},       {1600, 1200, 2, 0, 0},   {2400, 1800, 3, 0, 0},
      {1920, 1080, 1, 560, 240},  // full HD: 1.8 times does not fit a whole 2
      {2560, 1440, 2, 480, 120}, {1700, 1300, 2, 50, 50}, {640, 480, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const Letterbox b = Letterbox::Fit(c.w, c.h);
    EXPECT_EQ(b.Scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(b.X, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(b.Y, c.y) << c.w << "x" << c.h;
  }
}

TEST(WindowScale, DefaultIsTheLargestWindowThatFitsTheDesktop) {
  EXPECT_EQ(platform::ChooseWindowScale(0, 1920, 1040), 1);  // 1600 x 1200 is too tall
  EXPECT_EQ(platform::ChooseWindowScale(0, 2560, 1400), 2);
  EXPECT_EQ(platform::ChooseWindowScale(0, 3840, 2100), 3);
  EXPECT_EQ(platform::ChooseWindowScale(0, 0, 0), 1);       // desktop unknown
  EXPECT_EQ(platform::ChooseWindowScale(3, 1024, 768), 3);  // asked for: as asked
}

TEST(WindowScale, PointerAtScaleTwoMapsBackToSurfacePixels) {
  const Letterbox b = Letterbox::Fit(1600, 1200);
  const struct {
    int wx, wy, sx, sy;
  } cases[] = {
      {0, 0, 0, 0}, {1, 1, 0, 0}, {2, 3, 1, 1}, {1599, 1199, 799, 599}, {1029, 701, 514, 350}};
  for (const auto& c : cases) {
    int sx = -1, sy = -1;
    ASSERT_TRUE(b.ToSurface(c.wx, c.wy, sx, sy));
    EXPECT_EQ(sx, c.sx);
    EXPECT_EQ(sy, c.sy);
    int wx = 0, wy = 0;
    b.ToWindow(c.sx, c.sy, wx, wy);  // and back, into the same square
    EXPECT_EQ(wx / 2, c.sx);
    EXPECT_EQ(wy / 2, c.sy);
  }
  // In the bars of a wider screen the pointer is off the surface.
  const Letterbox wide = Letterbox::Fit(1920, 1080);
  int sx = 0, sy = 0;
  EXPECT_FALSE(wide.ToSurface(559, 500, sx, sy));
  EXPECT_FALSE(wide.ToSurface(1360, 500, sx, sy));
  EXPECT_TRUE(wide.ToSurface(560, 240, sx, sy));
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
}

// Collects the pointer events the window hands to the game.
struct PointerSink final : platform::EventSink {
  std::vector<std::pair<int, int>> moves, downs;
  void MouseMove(int x, int y) override { moves.emplace_back(x, y); }
  void MouseDown(platform::MouseButton, int x, int y) override { downs.emplace_back(x, y); }
};

TEST(WindowScale, RealWindowAtScaleTwoHandsTheGameSurfacePixels) {
  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<platform::SdlWindow> window;
  try {
    window = std::make_unique<platform::SdlWindow>("Krantovar", 2);
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no offscreen video: " << e.what();
  }
  window->Show();
  int w = 0, h = 0;
  window->Size(w, h);
  EXPECT_EQ(window->Scale(), 2);
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 1200);
  PointerSink sink;
  window->Pump(sink);  // the window's own start-up events
  sink.moves.clear();

  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 1029;
  e.motion.y = 701;
  SDL_PushEvent(&e);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = SDL_PRESSED;
  b.button.x = 1540;
  b.button.y = 900;
  SDL_PushEvent(&b);
  window->Pump(sink);
  ASSERT_EQ(sink.moves.size(), 1u);
  EXPECT_EQ(sink.moves[0], std::make_pair(514, 350));
  ASSERT_EQ(sink.downs.size(), 1u);
  EXPECT_EQ(sink.downs[0], std::make_pair(770, 450));
  window.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

}  // namespace
