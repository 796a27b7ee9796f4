#pragma once
#include <string>

namespace platform {

class Trace;

// Small desktop services: an information box and opening a page or file with the desktop's
// default program. Headless runs only record what they would do.
class Shell {
 public:
  Shell(bool headless, Trace& trace) : headless_(headless), trace_(trace) {}

  // Shows an information box with an OK button (and writes it to standard error).
  void ShowMessage(const std::string& title, const std::string& text);
  // Opens a URL or file with xdg-open, started without a shell and not waited for. The
  // target is one argument, never interpreted as options or commands. The trace names it as
  // `traced` (default: the target itself).
  bool Open(const std::string& target, const std::string& traced = "");

 private:
  bool headless_;
  Trace& trace_;
};

}  // namespace platform
