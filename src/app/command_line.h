#pragma once
#include <cstdint>
#include <string>

namespace krantovar {

// What the command line asks for.
struct CommandLine {
  std::string demo, trace, shots, data, config, record, scoreServer;
  // A certificate file to check the score server's against.
  std::string scoreCa;
  // The run of the last race is written here; a run file to check.
  std::string saveRun, verify;
  // A run file to watch in the window.
  std::string watch;
  uint64_t ticks = 0;
  int scale = 0;  // 0: not given
  bool timedemo = false;
  bool noDraw = false;  // with --timedemo: drawing off, to time the logic alone
  bool window = false;  // with --demo: shown in a real window at the demo's pace
  bool help = false;
  bool version = false;
  // Set when the command line is not understood: names the bad option or value.
  std::string error;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The text of --help.
std::string UsageText();

}  // namespace krantovar
