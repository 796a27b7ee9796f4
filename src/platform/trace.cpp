/*
 * Keeps at most one open trace file: Open closes any earlier one first, and Line and Flush do
 * nothing while none is open.
 */
#include "platform/trace.h"

namespace platform {

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Trace::Line(const std::string& text) {
  if (!file_) return;
  std::fputs(text.c_str(), file_);
  std::fputc('\n', file_);
}

void Trace::Flush() {
  if (file_) std::fflush(file_);
}

void Trace::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace platform
