#pragma once

namespace platform {

// SIGINT, SIGTERM and SIGHUP ask the game to end in order. The handler only notes the request;
// the game's loop sees it at its next pass and ends there, with everything saved.
class QuitSignals {
 public:
  // Installs the handlers (once per process; later calls do nothing more).
  static void Install();
  // True once one of the signals has arrived.
  static bool Pending();
  // Forgets a request (tests that run several games in one process).
  static void Clear();
  // The number of a signal by its short name (INT, TERM, HUP), 0 for another name.
  static int Number(const char* name);
};

}  // namespace platform
