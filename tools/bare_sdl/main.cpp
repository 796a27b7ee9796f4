// A bare SDL program, the yardstick scripts/bench measures the game against. It does what a
// race frame must do at least, and nothing more: on the same kind of 800 x 600 ARGB software
// surface the game draws on, a scrolling opaque background, S blended sprites and T cached
// texts per frame, timed per frame in this thread's CPU time. With --window it opens a window
// the size of the game's, shows one frame and ends, for start-up comparisons.
// With --show PATH the frames are also shown in a window at --scale, one every 15 ms, by the
// texture (SDL's renderer) or the window's own pixels (surface); --empty shows the same frame
// every time without drawing it (what showing alone costs); the CPU figures then count drawing
// and showing. --idle SECONDS opens a window that only waits for events 15 ms at a time, and
// prints the process's CPU time per second.
//
// usage: krantovar_bare_sdl [--frames N] [--sprites S] [--texts T]
//                           [--show texture|surface [--scale K] [--empty]]
//        krantovar_bare_sdl --window
//        krantovar_bare_sdl --idle SECONDS
#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/series_summary.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

double CpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double WallMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

SDL_Surface* Solid(int w, int h, uint32_t argb, SDL_BlendMode mode) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A sprite's corners are transparent and its edges half so, as a car picture's are.
      const bool corner = (x < 4 || x >= w - 4) && (y < 4 || y >= h - 4);
      const bool edge = x < 2 || x >= w - 2;
      uint32_t a = mode == SDL_BLENDMODE_NONE ? 0xFF : corner ? 0x00 : edge ? 0x80 : 0xFF;
      px[size_t(y) * size_t(s->pitch / 4) + size_t(x)] = (a << 24) | (argb ^ uint32_t(x * y));
    }
  SDL_SetSurfaceBlendMode(s, mode);
  return s;
}

const char* FontFile() {
  static const char* const kCandidates[] = {
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/liberation/LiberationSans-Regular.ttf",
  };
  for (const char* c : kCandidates)
    if (SDL_RWops* f = SDL_RWFromFile(c, "rb")) {
      SDL_RWclose(f);
      return c;
    }
  return nullptr;
}

double UnixSeconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Opens a window as the game opens its own (hidden until made, resizable, an accelerated
// renderer or else the software one, a streaming texture of the surface's size), shows one
// frame and returns. It prints when the frame was shown as Unix time, which scripts/bench
// takes against the time it started the program, as it does with the game's.
int ShowOneFrame() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                  : nullptr;
  if (!texture) {
    std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_Surface* frame = Solid(kWidth, kHeight, 0x336699, SDL_BLENDMODE_NONE);
  SDL_UpdateTexture(texture, nullptr, frame->pixels, frame->pitch);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  std::printf("bare window: first frame shown at %.6f\n", UnixSeconds());
  SDL_FreeSurface(frame);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The bare idle loop: a window, no drawing, no sound device, SDL_WaitEventTimeout(15) again and
// again; prints the process's CPU time per second of wall time over `seconds`.
int Idle(double seconds) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare idle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWidth, kHeight, 0);
  if (!window) return 1;
  // Each call takes the event it waited for off the queue (one left there would end every
  // wait at once).
  SDL_Event e;
  const double w0 = WallMicroseconds() / 1e6;
  while (WallMicroseconds() / 1e6 - w0 < 2) SDL_WaitEventTimeout(&e, 15);  // settling
  const double c0 = ProcessCpuSeconds(), t0 = WallMicroseconds() / 1e6;
  while (WallMicroseconds() / 1e6 - t0 < seconds) SDL_WaitEventTimeout(&e, 15);
  const double cpu = ProcessCpuSeconds() - c0, wall = WallMicroseconds() / 1e6 - t0;
  std::printf("bare idle: cpu %.4f s over %.1f s, %.3f%% of a core\n", cpu, wall, 100 * cpu / wall);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// A window showing frames, as the game's does on either path.
struct Shower {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool surface = false;
  int scale = 1;

  bool Open(const std::string& path, int k) {
    surface = path == "surface";
    scale = std::max(1, std::min(3, k));
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kWidth * scale, kHeight * scale, 0);
    if (!window) return false;
    if (surface) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      return SDL_GetWindowSurface(window) != nullptr;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return false;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kWidth, kHeight);
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture != nullptr;
  }
  void Show(SDL_Surface* frame) {
    if (surface) {
      SDL_Surface* to = SDL_GetWindowSurface(window);
      if (!to) return;
      if (scale == 1) {
        for (int y = 0; y < kHeight; ++y)
          std::memcpy(static_cast<uint8_t*>(to->pixels) + size_t(y) * size_t(to->pitch),
                      static_cast<const uint8_t*>(frame->pixels) + size_t(y) * size_t(frame->pitch),
                      size_t(kWidth) * 4);
      } else {
        SDL_Rect all{0, 0, kWidth * scale, kHeight * scale};
        SDL_BlitScaled(frame, nullptr, to, &all);
      }
      SDL_UpdateWindowSurface(window);
      return;
    }
    SDL_UpdateTexture(texture, nullptr, frame->pixels, frame->pitch);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  // Waits, letting events in, until `deadline` (wall microseconds).
  void WaitUntil(double deadline) {
    for (double now = WallMicroseconds(); now < deadline; now = WallMicroseconds()) {
      SDL_WaitEventTimeout(nullptr, int((deadline - now) / 1000) + 1);
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 5000, sprites = 12, texts = 10, scale = 1;
  std::string show;
  bool empty = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--window") return ShowOneFrame();
    if (a == "--empty") {
      empty = true;
      continue;
    }
    if (a == "--idle" && i + 1 < argc) return Idle(std::atof(argv[++i]));
    if (a == "--show" && i + 1 < argc) {
      show = argv[++i];
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "bare_sdl: %s needs a value\n", a.c_str());
      return 2;
    }
    const int n = std::atoi(argv[++i]);
    if (a == "--frames") {
      frames = std::max(1, n);
    } else if (a == "--sprites") {
      sprites = std::max(0, n);
    } else if (a == "--texts") {
      texts = std::max(0, n);
    } else if (a == "--scale") {
      scale = n;
    } else {
      std::fprintf(stderr, "bare_sdl: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (TTF_Init() != 0) return 1;
  const char* fontFile = FontFile();
  TTF_Font* font = fontFile ? TTF_OpenFontDPI(fontFile, 16, 96, 96) : nullptr;
  if (!font) {
    std::fprintf(stderr, "bare_sdl: no Liberation Sans font\n");
    return 1;
  }
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(target, SDL_BLENDMODE_NONE);
  SDL_Surface* background = Solid(kWidth, kHeight, 0x406040, SDL_BLENDMODE_NONE);
  std::vector<SDL_Surface*> pictures;
  for (int i = 0; i < 4; ++i)
    pictures.push_back(Solid(56, 100, 0x802020u * uint32_t(i + 1), SDL_BLENDMODE_BLEND));
  // Texts are rendered once and blitted every frame, as the game's text cache does.
  std::vector<SDL_Surface*> rendered;
  for (int i = 0; i < texts; ++i) {
    const std::string text = "X " + std::to_string(100 * i);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0, 0, 0, 255});
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    rendered.push_back(s);
  }
  Shower shower;
  if (!show.empty() && !shower.Open(show, scale)) {
    std::fprintf(stderr, "bare_sdl: cannot show frames: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<double> cpu, wall, intervals;
  cpu.reserve(size_t(frames));
  wall.reserve(size_t(frames));
  const double start = WallMicroseconds();
  double lastShown = 0;
  for (int f = 0; f < frames; ++f) {
    if (!show.empty()) shower.WaitUntil(start + f * 15000.0);
    const double c0 = CpuMicroseconds(), w0 = WallMicroseconds();
    if (empty && f > 0) {
      shower.Show(target);
      const double now = WallMicroseconds();
      intervals.push_back((now - lastShown) / 1000);
      lastShown = now;
      cpu.push_back(CpuMicroseconds() - c0);
      wall.push_back(WallMicroseconds() - w0);
      continue;
    }
    // The road scrolls: two blits of the background meet somewhere on the surface.
    const int scroll = (f * 7) % kHeight;
    SDL_Rect top{0, scroll - kHeight, kWidth, kHeight}, bottom{0, scroll, kWidth, kHeight};
    SDL_BlitSurface(background, nullptr, target, &top);
    SDL_BlitSurface(background, nullptr, target, &bottom);
    for (int i = 0; i < sprites; ++i) {
      SDL_Rect at{100 + (i * 97) % 600, (i * 53 + f * 5) % kHeight - 50, 56, 100};
      SDL_BlitSurface(pictures[size_t(i) % pictures.size()], nullptr, target, &at);
    }
    for (int i = 0; i < texts; ++i) {
      SDL_Rect at{20 + (i * 71) % 700, 5 + (i * 37) % 500, rendered[size_t(i)]->w,
                  rendered[size_t(i)]->h};
      SDL_BlitSurface(rendered[size_t(i)], nullptr, target, &at);
    }
    if (!show.empty()) {
      shower.Show(target);
      const double now = WallMicroseconds();
      if (lastShown != 0) intervals.push_back((now - lastShown) / 1000);
      lastShown = now;
    }
    cpu.push_back(CpuMicroseconds() - c0);
    wall.push_back(WallMicroseconds() - w0);
  }
  const double seconds = (WallMicroseconds() - start) / 1e6;
  std::string pace;
  if (intervals.size() > 1) {
    // The same percentiles as the game's timedemo prints.
    std::sort(intervals.begin(), intervals.end());
    auto at = [&](double q) {
      return intervals[std::min(intervals.size() - 1, size_t(q * double(intervals.size())))];
    };
    const auto near = std::count_if(intervals.begin(), intervals.end(),
                                    [](double v) { return v >= 12 && v <= 18; });
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "; intervals ms p5 %.2f, p50 %.2f, p95 %.2f, p99 %.2f, max %.2f, within 15+-3 "
                  "%.1f%%",
                  at(0.05), at(0.5), at(0.95), at(0.99), intervals.back(),
                  100.0 * double(near) / double(intervals.size()));
    pace = buf;
  }
  std::printf("bare: frames %d, sprites %d, texts %d, wall %s; cpu %s; shown %.1f frames/s%s\n",
              frames, sprites, texts, platform::SeriesSummary(wall, "frames").c_str(),
              platform::SeriesSummary(cpu, "frames").c_str(), show.empty() ? 0.0 : frames / seconds,
              pace.c_str());
  for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
  for (SDL_Surface* s : pictures) SDL_FreeSurface(s);
  SDL_FreeSurface(background);
  SDL_FreeSurface(target);
  TTF_CloseFont(font);
  TTF_Quit();
  return 0;
}
