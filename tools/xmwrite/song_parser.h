// Reads the text form of a song (see assets/music/FORMAT.txt).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xmwrite/song.h"

namespace krantovar::tools::xmwrite {

// Parses and validates a song source. Throws SongError ("name:line: what")
// on the first problem. Harmless oddities (an unused pattern) are appended
// to warnings when it is given.
Song ParseSong(std::string_view text, const std::string& sourceName,
               std::vector<std::string>* warnings = nullptr);

// "C-4" -> 49, "C#4" -> 50, "Db4" -> 50; 0 when the text is not a note name.
int ParseNoteName(std::string_view text);

}  // namespace krantovar::tools::xmwrite
