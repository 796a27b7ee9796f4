// Serializes a song into a FastTracker 2 extended module (.xm, version 1.04).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xmwrite/song.h"
#include "xmwrite/synth.h"

namespace krantovar::tools::xmwrite {

// The module bytes for a song whose instruments were rendered into
// samples[i] for instrument i + 1.
std::vector<std::uint8_t> WriteModule(const Song& song, const std::vector<RenderedSample>& samples);

// Renders every instrument of the song. Throws SongError naming the
// instrument's line when a recipe cannot be rendered.
std::vector<RenderedSample> RenderInstruments(const Song& song, const std::string& sourceName);

// Source text in, module bytes out: parse, render, write.
std::vector<std::uint8_t> compileSong(std::string_view text, const std::string& sourceName,
                                      std::vector<std::string>* warnings = nullptr);

}  // namespace krantovar::tools::xmwrite
