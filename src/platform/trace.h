#pragma once
#include <cstdio>
#include <string>

namespace platform {

// Per-tick trace of a run: one line per tick written by the game plus event lines (sounds,
// songs) written by the platform. Disabled unless a file is given.
class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  bool Open(const std::string& path);
  bool Enabled() const { return file_ != nullptr; }
  void Line(const std::string& text);
  // Hands the lines written so far to the file (before the loop sleeps long: whoever reads the
  // trace meanwhile sees every tick played).
  void Flush();
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace platform
