// How frames reach the window: the choice of path, our whole-number scaling, and the real
// window on both paths under SDL's dummy and offscreen drivers (full screen, bars, scale and
// pointer included).
#include "platform/present.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/letterbox.h"
#include "platform/surface.h"
#include "platform/window_sdl.h"

namespace {

using platform::PresentPath;

TEST(PresentPath, ChosenByTheRendererNameOrTheSetting) {
  const struct {
    const char* chosen;
    bool device;
    const char* renderer;
    PresentPath expected;
  } cases[] = {
      {"", true, "llvmpipe (LLVM 15.0.6, 256 bits)", PresentPath::Surface},
      {"", true, "softpipe", PresentPath::Surface},
      {"", true, "Software Rasterizer", PresentPath::Surface},
      {"", true, "Mesa DRI swrast", PresentPath::Surface},
      {"", true, "software", PresentPath::Surface},
      {"", true, "LLVMPIPE", PresentPath::Surface},
      {"", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", PresentPath::Texture},
      {"", true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", PresentPath::Texture},
      {"", true, "AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", PresentPath::Texture},
      {"", true, "", PresentPath::Texture},   // a card that gives no name keeps the card's path
      {"", false, "", PresentPath::Surface},  // no graphics device: GL could only be software
      {"", false, "AMD Radeon", PresentPath::Surface},
      {"texture", false, "llvmpipe", PresentPath::Texture},
      {"texture", true, "software", PresentPath::Texture},
      {"surface", true, "NVIDIA GeForce GTX 1060", PresentPath::Surface},
      {"fast", true, "NVIDIA GeForce GTX 1060", PresentPath::Texture},  // unknown: ignored
      {"fast", true, "llvmpipe", PresentPath::Surface},
      {"Surface", true, "Intel", PresentPath::Texture},  // the names are lower case
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ChoosePresentPath(c.chosen, c.device, c.renderer), c.expected)
        << "\"" << c.chosen << "\" " << c.device << " \"" << c.renderer << "\"";
  EXPECT_TRUE(platform::KnownPresentChoice("texture"));
  EXPECT_TRUE(platform::KnownPresentChoice("surface"));
  EXPECT_FALSE(platform::KnownPresentChoice(""));
  EXPECT_FALSE(platform::KnownPresentChoice("gl"));
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr Argb(int w, int h) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

// Every pixel of the frame different from its neighbours.
uint32_t FramePixel(int x, int y) {
  return 0xFF000000u | uint32_t(x * 7919 + y * 104729) % 0xFFFFFFu;
}

SurfacePtr PatternFrame() {
  SurfacePtr f = Argb(platform::Display::kWidth, platform::Display::kHeight);
  auto* px = static_cast<uint32_t*>(f->pixels);
  for (int y = 0; y < f->h; ++y)
    for (int x = 0; x < f->w; ++x) px[y * (f->pitch / 4) + x] = FramePixel(x, y);
  return f;
}

// The window a frame shown in `box` must be: each frame pixel a square, black around it.
uint32_t Expected(const platform::Letterbox& box, int wx, int wy) {
  int sx = 0, sy = 0;
  if (!box.ToSurface(wx, wy, sx, sy) || sx >= platform::Display::kWidth ||
      sy >= platform::Display::kHeight)
    return 0;
  return FramePixel(sx, sy) & 0xFFFFFFu;
}

TEST(PresentPath, WholeNumberScalingMakesSquaresAndKeepsToTheTarget) {
  const SurfacePtr frame = PatternFrame();
  const struct {
    int w, h, x, y, scale;
  } cases[] = {
      {800, 600, 0, 0, 1},     {1024, 768, 112, 84, 1}, {1600, 1200, 0, 0, 2},
      {1920, 1200, 160, 0, 2}, {2400, 1800, 0, 0, 3},   {2500, 1850, 50, 25, 3},
      {640, 480, 0, 0, 1},     {1500, 1100, 0, 0, 2},   {1501, 1101, 0, 0, 2},  // the top-left part
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " scale " +
                 std::to_string(c.scale));
    SurfacePtr to = Argb(c.w, c.h);
    SDL_FillRect(to.get(), nullptr, 0xFF000000u);
    platform::ScaleWhole(frame.get(), to.get(), c.x, c.y, c.scale);
    platform::Letterbox box;
    box.X = c.x;
    box.Y = c.y;
    box.Scale = c.scale;
    box.W = 800 * c.scale;
    box.H = 600 * c.scale;
    int wrong = 0;
    for (int y = 0; y < c.h && wrong < 5; ++y)
      for (int x = 0; x < c.w && wrong < 5; ++x) {
        const uint32_t got = static_cast<const uint32_t*>(to->pixels)[y * (to->pitch / 4) + x];
        if ((got & 0xFFFFFFu) != Expected(box, x, y)) {
          ADD_FAILURE() << "pixel " << x << "," << y;
          ++wrong;
        }
      }
  }
}

// Collects the pointer events the window hands to the game.
struct PointerSink final : platform::EventSink {
  std::vector<std::pair<int, int>> moves;
  void MouseMove(int x, int y) override { moves.emplace_back(x, y); }
};

// The real window on one path and one video driver.
struct Setup {
  const char* driver;
  const char* path;
};

class PresentWindowTest : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", GetParam().driver, 1);
    SDL_setenv(platform::kPresentVariable, GetParam().path, 1);
  }
  void TearDown() override {
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    SDL_setenv(platform::kPresentVariable, "", 1);
  }
  bool Open(int scale) {
    try {
      window = std::make_unique<platform::SdlWindow>("Krantovar", scale);
    } catch (const std::exception& e) {
      return false;
    }
    return true;
  }
  // Checks that the window shows the frame letterboxed for its present size.
  void ExpectShown(const char* what) {
    SCOPED_TRACE(what);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(window->ReadShown(pixels, w, h));
    const platform::Letterbox box = platform::Letterbox::Fit(w, h);
    int wrong = 0;
    for (int y = 0; y < h && wrong < 5; ++y)
      for (int x = 0; x < w && wrong < 5; ++x)
        if (pixels[size_t(y) * size_t(w) + size_t(x)] != Expected(box, x, y)) {
          ADD_FAILURE() << "window " << w << "x" << h << ", pixel " << x << "," << y;
          ++wrong;
        }
  }
  std::unique_ptr<platform::SdlWindow> window;
};

TEST_P(PresentWindowTest, ShowsTheFrameAtEachScaleAndInFullScreen) {
  const PresentPath wanted =
      std::string(GetParam().path) == "surface" ? PresentPath::Surface : PresentPath::Texture;
  const SurfacePtr frame = PatternFrame();
  for (const int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    if (!Open(scale)) GTEST_SKIP() << "no " << GetParam().driver << " video";
    EXPECT_EQ(window->Path(), wanted);
    window->Show();
    window->Present(frame.get());
    ExpectShown("window");
    PointerSink sink;
    // The offscreen driver's GL drawable keeps its first size: its full screen cannot be read.
    const bool fullReadable =
        std::string(GetParam().driver) != "offscreen" || window->Path() == PresentPath::Surface;
    if (scale == 1 && fullReadable && window->SetFullScreen(true)) {
      window->Pump(sink);  // the new size, as the game's loop reads it before the next frame
      window->Present(frame.get());
      ExpectShown("full screen");
      ASSERT_TRUE(window->SetFullScreen(false));
      window->Pump(sink);
      window->Present(frame.get());
      ExpectShown("back in the window");
    }
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

TEST_P(PresentWindowTest, PointerMapsThroughTheBarsAndTheScale) {
  if (!Open(2)) GTEST_SKIP() << "no " << GetParam().driver << " video";
  window->Show();
  const SurfacePtr frame = PatternFrame();
  window->Present(frame.get());
  PointerSink sink;
  window->Pump(sink);
  sink.moves.clear();
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 1029;
  e.motion.y = 701;
  SDL_PushEvent(&e);
  window->Pump(sink);
  ASSERT_EQ(sink.moves.size(), 1u);
  EXPECT_EQ(sink.moves[0], std::make_pair(514, 350));
  // Maximized (where the driver does it) the frame stays whole and the pointer follows it.
  window->SetState(platform::WindowState::wsMaximized);
  window->Pump(sink);
  window->Present(frame.get());
  ExpectShown("maximized");
}

INSTANTIATE_TEST_SUITE_P(Paths, PresentWindowTest,
                         ::testing::Values(Setup{"dummy", "surface"}, Setup{"dummy", "texture"},
                                           Setup{"offscreen", "surface"},
                                           Setup{"offscreen", "texture"}),
                         [](const auto& info) {
                           return std::string(info.param.driver) + "_" + info.param.path;
                         });

}  // namespace
