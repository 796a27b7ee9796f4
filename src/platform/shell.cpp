/*
 * Sends each message to standard error and the trace, and shows a box only when not headless. Open
 * traces the target first, then starts xdg-open without a shell and reaps the child on a detached
 * thread.
 */
#include "platform/shell.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "platform/trace.h"

extern char** environ;

namespace platform {

void Shell::ShowMessage(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  trace_.Line("message " + text);
  if (!headless_)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}

bool Shell::Open(const std::string& target, const std::string& traced) {
  trace_.Line("open " + (traced.empty() ? target : traced));
  // A target starting with '-' would be read by xdg-open as an option, so it is refused; the trace
  // still records the attempt.
  if (headless_ || target.empty() || target[0] == '-') return false;
  std::vector<char*> argv{const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()),
                          nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reap it in the background so the game never waits for the browser.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace platform
