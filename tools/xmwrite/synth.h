// Turns an instrument recipe into sample data for the module.
#pragma once

#include <cstdint>
#include <vector>

#include "xmwrite/song.h"

namespace krantovar::tools::xmwrite {

struct RenderedSample {
  std::vector<std::int16_t> frames;  // 16-bit values; for 8-bit samples only the high byte is kept
  int bits = 16;
  bool looped = false;
  std::uint32_t loopStart = 0;   // in frames
  std::uint32_t loopLength = 0;  // in frames
  std::int8_t relativeNote = 0;  // tuning so that C-4 plays the frames at the render rate
  std::int8_t finetune = 0;
};

// Renders the recipe. The result depends only on the recipe and the seed,
// so the same source always gives the same bytes.
RenderedSample RenderSample(const Recipe& recipe, std::uint32_t seed);

}  // namespace krantovar::tools::xmwrite
