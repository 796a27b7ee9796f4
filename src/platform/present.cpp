#include "platform/present.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace platform {

bool SoftwareRendererName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

bool KnownPresentChoice(std::string_view chosen) {
  return chosen == "texture" || chosen == "surface";
}

PresentPath ChoosePresentPath(std::string_view chosen, bool gpuDevice,
                              std::string_view rendererName) {
  if (chosen == "texture") return PresentPath::Texture;
  if (chosen == "surface") return PresentPath::Surface;
  // Without a graphics device GL can only be software; an unknown name keeps the card's path.
  if (!gpuDevice || SoftwareRendererName(rendererName)) return PresentPath::Surface;
  return PresentPath::Texture;
}

void ScaleWhole(const SDL_Surface* frame, SDL_Surface* to, int x, int y, int scale) {
  scale = std::max(1, scale);
  x = std::max(0, x);
  y = std::max(0, y);
  // The frame's pixels that land on `to`: a window smaller than the picture shows its top-left.
  const int columns = std::min(frame->w, (to->w - x + scale - 1) / scale);
  const int rows = std::min(frame->h, (to->h - y + scale - 1) / scale);
  if (columns <= 0 || rows <= 0) return;
  auto* base = static_cast<uint8_t*>(to->pixels);
  const int right = std::min(to->w, x + columns * scale);
  for (int sy = 0; sy < rows; ++sy) {
    const auto* from = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(frame->pixels) + size_t(sy) * size_t(frame->pitch));
    const int top = y + sy * scale;
    auto* row = reinterpret_cast<uint32_t*>(base + size_t(top) * size_t(to->pitch));
    if (scale == 1) {
      std::memcpy(row + x, from, size_t(columns) * 4);
      continue;
    }
    // One window row made pixel by pixel, the rest of the square's rows copied from it.
    uint32_t* d = row + x;
    const int whole = (right - x) / scale;  // frame pixels whose square fits the row
    if (scale == 2) {
      for (int sx = 0; sx < whole; ++sx, d += 2) d[0] = d[1] = from[sx];
    } else {
      for (int sx = 0; sx < whole; ++sx, d += scale)
        for (int k = 0; k < scale; ++k) d[k] = from[sx];
    }
    for (uint32_t* end = row + right; d < end; ++d) *d = from[whole];
    const int height = std::min(scale, to->h - top);
    for (int r = 1; r < height; ++r)
      std::memcpy(base + size_t(top + r) * size_t(to->pitch) + size_t(x) * 4, row + x,
                  size_t(right - x) * 4);
  }
}

}  // namespace platform
