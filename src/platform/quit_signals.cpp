#include "platform/quit_signals.h"

#include <signal.h>

#include <atomic>
#include <cstring>

namespace platform {

namespace {

// A signal handler can reach nothing but a global: this one flag is the only state the
// handler and the loop share, and a lock-free atomic is safe to set from a handler.
std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnQuitSignal(int) { quitRequested.store(true, std::memory_order_relaxed); }

}  // namespace

void QuitSignals::Install() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in the loop is cut short, so the request is seen at once.
  action.sa_flags = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool QuitSignals::Pending() { return quitRequested.load(std::memory_order_relaxed); }

void QuitSignals::Clear() { quitRequested.store(false, std::memory_order_relaxed); }

int QuitSignals::Number(const char* name) {
  if (std::strcmp(name, "INT") == 0) return SIGINT;
  if (std::strcmp(name, "TERM") == 0) return SIGTERM;
  if (std::strcmp(name, "HUP") == 0) return SIGHUP;
  return 0;
}

}  // namespace platform
