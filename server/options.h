#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/front_rules.h"

namespace krantovar::scores {

struct Command {
  enum class Kind { Serve, Backup, Remove, Help, Version };
  Kind kind = Kind::Serve;
  std::string listen = "127.0.0.1";
  int port = 8080;
  std::string database = "scores.db";
  int ratePerMinute = 30;
  std::string keyFile;
  bool trustForwardedFor = false;
  bool acceptUnverified = false;
  std::vector<std::string> verifiers;  // --verifier PATH, in order
  unsigned verifyWorkers = 1;
  FrontLimits limits;
  std::string backupFile;     // backup FILE
  std::int64_t removeId = 0;  // remove ID
  std::string error;          // a usage error, shown with a hint at --help
};

// Reads the command line (without the program name). The key is deliberately not among the
// options: anything there can be read by every user of the machine with `ps`.
Command ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

struct KeyResult {
  std::string key;
  std::string error;  // empty when a usable key was found
};

// The key from the key file when one is named (its first line), otherwise from the
// environment value (KRANTOVAR_SCORE_KEY; null when unset). A usable key is 1 to 64 printable
// ASCII characters without '|', which the game leaves out of its record. A key file that other
// users may read or write is refused: the key is the one secret between the game and the table.
KeyResult LoadKey(const std::string& keyFile, const char* environmentValue);

}  // namespace krantovar::scores
