#include "platform/surface.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace {
// Screenshots are how demos are checked and how players show a bug: zlib
// (at its default level: the best one takes five times as long for 3% less) makes them about a
// fifth smaller than the PNG writer's own.
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
  uLongf size = compressBound(uLong(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out) return nullptr;
  if (compress2(out, &size, data, uLong(length), Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = int(size);
  return out;
}
}  // namespace

#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <vector>

#include "platform/blit.h"
#include "platform/error.h"
#include "platform/pictures.h"

namespace platform {

namespace {

// The design's "Arial" and every other face map to Liberation Sans, which has Arial's metrics.
std::string FontFile(const std::string& /*face*/) {
  static const char* const kCandidates[] = {
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/liberation/LiberationSans-Regular.ttf",
  };
  for (const char* c : kCandidates) {
    if (SDL_RWops* f = SDL_RWFromFile(c, "rb")) {
      SDL_RWclose(f);
      return c;
    }
  }
  throw DataError("The font Liberation Sans (package fonts-liberation) is not installed");
}

constexpr size_t kTextCacheLimit = 512;

// The text library's start, on a worker while the window opens and the splash shows: its
// first font, first measure and first text cost some 3 ms (the libraries set themselves up),
// which the first frame to write a text (a menu's hints, a race's first head-up display) paid
// whole. The font file is read into memory once; each size opens from there.
std::string StartText() {
  if (!TTF_WasInit() && TTF_Init() != 0) throw DataError(std::string("SDL_ttf: ") + TTF_GetError());
  const std::string file = FontFile("");
  std::string bytes;
  if (SDL_RWops* f = SDL_RWFromFile(file.c_str(), "rb")) {
    const Sint64 size = SDL_RWsize(f);
    if (size > 0) {
      bytes.resize(size_t(size));
      if (SDL_RWread(f, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
    }
    SDL_RWclose(f);
  }
  if (bytes.empty()) throw DataError("Cannot read the font " + file);
  // A measure and a text drawn once leave the shaping and glyph code set up.
  if (TTF_Font* font =
          TTF_OpenFontDPIRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, 12, 96, 96)) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, "Krantovar 0", &w, &h);
    SDL_FreeSurface(TTF_RenderUTF8_Blended(font, "Krantovar 0", SDL_Color{0, 0, 0, 255}));
    TTF_CloseFont(font);
  }
  return bytes;
}

}  // namespace

void Canvas::TextOut(int x, int y, const std::string& text) {
  owner_.DrawText(x, y, text, Font.Name, Font.Size, Font.Color);
}

int Canvas::TextWidth(const std::string& text) {
  return owner_.MeasureText(text, Font.Name, Font.Size, nullptr);
}

int Canvas::TextHeight(const std::string& text) {
  int h = 0;
  owner_.MeasureText(text, Font.Name, Font.Size, &h);
  return h;
}

Display::Display() : pixels_(size_t(kWidth) * kHeight, 0xFF000000u) {
  surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), kWidth, kHeight, 32, kWidth * 4,
                                                SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) throw DataError("Out of memory for the drawing surface");
  SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
  try {
    textStart_ = std::async(std::launch::async, StartText);
  } catch (const std::system_error&) {
    // No thread to be had (a run checked where new threads are refused): the first font
    // starts the library on this thread instead (see FontBytes).
  }
}

Display::~Display() {
  // The worker may still be setting the text library up: it finishes before the fonts go.
  if (textStart_.valid()) textStart_.wait();
  for (auto& [key, line] : textCache_) SDL_FreeSurface(line.surface);
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  SDL_FreeSurface(surface_);
}

void Display::Initialize() {
  if (initialized_) return;
  if (OnInitializing) OnInitializing();
  initialized_ = true;
  if (OnInitialize) OnInitialize();
}

void Display::Finalize() {
  if (!initialized_) return;
  if (OnFinalize) OnFinalize();
  initialized_ = false;
}

void Display::Fill(Rgb color) {
  if (drawingOff_) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Fill;
  c.color = color;
  frame_.push_back(std::move(c));
}

void Display::FillBox(int x, int y, int w, int h, Rgb color) {
  if (drawingOff_ || w <= 0 || h <= 0) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Box;
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  c.color = color;
  frame_.push_back(std::move(c));
}

void Display::StretchDraw(const Picture& pic, int pattern, int x, int y, int w, int h) {
  if (drawingOff_ || w <= 0 || h <= 0 || pattern < 0 || pattern >= pic.PatternCount()) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Picture;
  c.picture = &pic;
  c.pattern = pattern;
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  frame_.push_back(std::move(c));
}

void Display::Draw(const Picture& pic, int pattern, int x, int y) {
  StretchDraw(pic, pattern, x, y, pic.PatternWidth(), pic.PatternHeight());
}

bool Display::CoversSurface(const DrawCommand& c) {
  switch (c.kind) {
    case DrawCommand::Kind::Fill: return true;
    case DrawCommand::Kind::Picture:
      return c.picture->Opaque() && c.x <= 0 && c.y <= 0 && c.x + c.w >= kWidth &&
             c.y + c.h >= kHeight;
    case DrawCommand::Kind::Text: return false;
    case DrawCommand::Kind::Box:
      return c.x <= 0 && c.y <= 0 && c.x + c.w >= kWidth && c.y + c.h >= kHeight;
  }
  return false;
}

void Display::Execute(const DrawCommand& c) {
  // What paints every pixel needs nothing of what is below it: it goes to the surface's own
  // pixels, and the scroll view keeps its background for the frames that show it again.
  if (CoversSurface(c)) target_ = nullptr;
  SDL_Surface* target = Target();
  const bool scrolled = scroll_.Shows(target);
  switch (c.kind) {
    case DrawCommand::Kind::Fill: SDL_FillRect(target, nullptr, 0xFF000000u | c.color); break;
    case DrawCommand::Kind::Picture: {
      const Picture& pic = *c.picture;
      if (scrolled) scroll_.Touch(c.x, c.y, c.w, c.h);
      BlitArgbScaled(pic.Surface(), pic.Runs(), c.pattern * pic.PatternWidth(), 0,
                     pic.PatternWidth(), pic.PatternHeight(), target, c.x, c.y, c.w, c.h);
      break;
    }
    case DrawCommand::Kind::Text: {
      const RenderedLine* line = RenderedText(c.text, c.face, c.w, c.color);
      if (!line) break;
      const int w = line->surface->w, h = line->surface->h;
      if (scrolled) scroll_.Touch(c.x, c.y, w, h);
      BlitArgb(line->surface, &line->runs, 0, 0, w, h, target, c.x, c.y);
      break;
    }
    case DrawCommand::Kind::Box: {
      if (scrolled) scroll_.Touch(c.x, c.y, c.w, c.h);
      SDL_Rect box{c.x, c.y, c.w, c.h};
      SDL_FillRect(target, &box, 0xFF000000u | c.color);
      break;
    }
  }
}

size_t Display::ShowScrolled() {
  // One picture's pattern, unscaled, across the whole width, from at or above the surface's
  // top, again and again right below itself down to at or below its bottom: every pixel of the
  // surface is the pattern's, shifted by the first one's place (what BackgroundSprite draws
  // when tiled).
  if (frame_.empty() || frame_[0].kind != DrawCommand::Kind::Picture) return 0;
  const DrawCommand& first = frame_[0];
  const Picture& pic = *first.picture;
  const int pw = pic.PatternWidth(), ph = pic.PatternHeight();
  if (!pic.Opaque() || first.w != pw || first.h != ph || first.x > 0 || first.x + pw < kWidth ||
      first.y > 0 || first.y + ph <= 0 || !ScrollView::Fits(ph))
    return 0;
  size_t n = 1;
  for (int bottom = first.y + ph; bottom < kHeight; bottom += ph, ++n) {
    if (n == frame_.size()) return 0;
    const DrawCommand& c = frame_[n];
    if (c.kind != first.kind || c.picture != first.picture || c.pattern != first.pattern ||
        c.x != first.x || c.y != bottom || c.w != pw || c.h != ph)
      return 0;
  }
  // The pattern covers the whole surface: drawn there or on the view, it needs nothing below.
  target_ = nullptr;
  const ScrollView::Pattern pattern{pic.Surface(), first.pattern * pw - first.x, 0, ph};
  if (!scroll_.Wants(pattern)) return 0;
  SDL_Surface* view = scroll_.Show(pattern, -first.y);
  if (!view) return 0;
  target_ = view;
  return n;
}

void Display::ApplyPending() {
  if (applied_ == 0) applied_ = ShowScrolled();
  for (; applied_ < frame_.size(); ++applied_) Execute(frame_[applied_]);
}

SDL_Surface* Display::Surface() const {
  // Reading the pixels mid-frame sees the drawing so far; this changes what the surface holds,
  // not what the frame draws.
  const_cast<Display*>(this)->ApplyPending();
  return Target();
}

void Display::Flip() {
  ++flips_;
  // The surface holds the shown frame as long as nothing of this one is applied: drawing the
  // same list again over all of it would change no pixel.
  const bool unchanged = applied_ == 0 && shownValid_ && frame_ == shown_ &&
                         std::any_of(frame_.begin(), frame_.end(), CoversSurface);
  lastUnchanged_ = unchanged;
  if (unchanged) {
    frame_.clear();
    return;
  }
  ApplyPending();
  shown_.swap(frame_);
  frame_.clear();
  applied_ = 0;
  shownValid_ = true;
  ++shownCount_;
  if (presenter_) presenter_->Present(Target());
}

uint32_t Display::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  const SDL_Surface* s = Surface();
  const auto* row =
      reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
  return row[x] & 0xFFFFFFu;
}

bool Display::SavePng(const std::string& path) const {
  std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t p = PixelAt(x, y);
      uint8_t* d = &rgb[(size_t(y) * kWidth + x) * 3];
      d[0] = uint8_t(p >> 16);
      d[1] = uint8_t(p >> 8);
      d[2] = uint8_t(p);
    }
  return stbi_write_png(path.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3) != 0;
}

TTF_Font* Display::FontFor(const std::string& face, int size) {
  const auto key = std::make_pair(face, size);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // Point sizes are meant at 96 DPI, as the game's text positions assume. Every face is the
  // one file (see FontFile), kept in memory for as long as its fonts are open.
  const std::string& bytes = FontBytes();
  TTF_Font* f =
      TTF_OpenFontDPIRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, size, 96, 96);
  if (!f) throw DataError(std::string("Cannot open the font: ") + TTF_GetError());
  fonts_[key] = f;
  return f;
}

const std::string& Display::FontBytes() {
  if (!fontRead_) {
    // A failed start (no font) is thrown again at every font asked for, as before.
    if (textStart_.valid()) {
      fontBytes_ = textStart_.get();
    } else {
      fontBytes_ = StartText();
    }
    fontRead_ = true;
  }
  return fontBytes_;
}

const Display::RenderedLine* Display::RenderedText(const std::string& text, const std::string& face,
                                                   int size, Rgb color) {
  TextKey key{text, face, size, color};
  auto it = textCache_.find(key);
  if (it != textCache_.end()) return it->second.surface ? &it->second : nullptr;
  if (textCache_.size() >= kTextCacheLimit) {
    for (auto& [k, line] : textCache_) SDL_FreeSurface(line.surface);
    textCache_.clear();
  }
  SDL_Color c{uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(FontFor(face, size), text.c_str(), c);
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    // Drawn by the surface's own blitter, which knows one pixel format.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = converted;
  }
  RenderedLine& line = textCache_[key];
  line.surface = s;
  if (s) line.runs = AlphaRuns(s);
  return s ? &line : nullptr;
}

void Display::DrawText(int x, int y, const std::string& text, const std::string& face, int size,
                       Rgb color) {
  if (drawingOff_ || text.empty()) return;
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.x = x;
  c.y = y;
  c.w = size;
  c.color = color;
  c.text = text;
  c.face = face;
  frame_.push_back(std::move(c));
}

int Display::MeasureText(const std::string& text, const std::string& face, int size, int* height) {
  auto key = std::make_tuple(text, face, size);
  auto it = sizeCache_.find(key);
  if (it == sizeCache_.end()) {
    if (sizeCache_.size() >= kTextCacheLimit) sizeCache_.clear();
    TTF_Font* f = FontFor(face, size);
    int w = 0, h = 0;
    if (text.empty()) {
      h = TTF_FontHeight(f);
    } else if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
      w = h = 0;
    }
    it = sizeCache_.emplace(std::move(key), std::make_pair(w, h)).first;
  }
  if (height) *height = it->second.second;
  return it->second.first;
}

}  // namespace platform
