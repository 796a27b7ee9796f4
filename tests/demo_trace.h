#pragma once
// Running the game binary on a demo and reading back its per-tick trace.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_harness.h"
#include "golden_trace.h"

namespace kvtest {

// One tick line of the trace as name=value fields, with the sounds requested during the tick.
struct Tick {
  uint64_t number = 0;
  std::map<std::string, std::string> fields;
  std::vector<std::string> sounds;
  long Int(const std::string& name) const { return std::stol(fields.at(name)); }
  double Real(const std::string& name) const { return std::stod(fields.at(name)); }
  bool InRace() const { return fields.count("Level") != 0; }
  bool Sounded(const std::string& s) const {
    return std::find(sounds.begin(), sounds.end(), s) != sounds.end();
  }
};

inline std::vector<Tick> ReadTrace(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<Tick> ticks;
  std::vector<std::string> sounds;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("sound ", 0) == 0) {
      sounds.push_back(line.substr(6));
      continue;
    }
    if (line.rfind("tick ", 0) != 0) continue;
    Tick t;
    const TraceRecord record = ParseTraceLine(line);
    t.number = std::stoull(record.number);
    for (const auto& [name, value] : record.fields) t.fields[name] = value;
    t.sounds.swap(sounds);
    ticks.push_back(std::move(t));
  }
  return ticks;
}

// Plays one of the committed demos (tests/demos/NAME) in the working folder, writing
// trace.txt and the screenshots into shots/; with `keepSettings` the settings and scores go
// to Config.cfg there, to be read afterwards (it starts empty, as a demo's own would). Fixed
// arguments only: no outside input reaches the command line. Returns the game's exit code.
inline int RunCommittedDemo(const std::string& name, bool keepSettings = false) {
  std::filesystem::create_directories("shots");
  const std::string cmd = BuildDir() + "/krantovar --demo " KV_SOURCE_DIR "/tests/demos/" + name +
                          " --trace trace.txt --shots shots" +
                          (keepSettings ? " --config Config.cfg" : "") + " >out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kvtest
