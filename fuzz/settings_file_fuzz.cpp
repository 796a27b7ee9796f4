// The settings file on the disk: whatever a file holds, reading it, saving what was read and
// reading again gives the same settings (a damaged file's own start when that is a whole
// settings file), and the save never fails on a folder of our own.
// Slower than the text target (every run writes and syncs a file), so it has its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "persist/settings.h"
#include "persist/settings_file.h"

namespace {

using namespace krantovar;

void Require(bool holds) {
  if (!holds) std::abort();
}

// A folder of our own for the file cycle (TMPDIR, which scripts/fuzz points at memory).
const std::string& Folder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-fuzz-XXXXXX";
    Require(::mkdtemp(pattern.data()) != nullptr);
    return pattern;
  }();
  return folder;
}

void FileCycle(std::string_view text, const Settings& expected) {
  const std::string path = Folder() + "/Config.cfg";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const ReadResult first = ReadSettings(path);
  Require(first.Value == expected);
  const WriteResult written = WriteSettings(path, first.Value, first.Value.HighScores);
  Require(!written.Failure && written.HighScores == first.Value.HighScores);
  const ReadResult second = ReadSettings(path);
  Require(second.Status == ReadStatus::Read && second.Value == first.Value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A damaged file still gives the whole settings file at its start, when there is one.
  const auto start = SettingsAtStart(text);
  FileCycle(text, NotSettingsText(text).empty() ? ParseSettings(text)
                  : start                       ? ParseSettings(*start)
                                                : Settings{});
  return 0;
}
