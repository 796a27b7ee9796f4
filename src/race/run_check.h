// Playing a run with no window, no sound and no drawing, to check what it claims.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pictures.h"
#include "race/run_file.h"

namespace krantovar {

struct RunVerdict {
  // The run reached what it claims; when not, `reason` says why.
  bool matches = false;
  // Recorded under another race logic: not played at all.
  bool otherLogic = false;
  std::string reason;
  // What playing it reached, and how far it went.
  RaceResult reached;
  uint32_t ticks = 0;
  uint32_t playTimeMs = 0;
};

// Plays `run` under this build's race logic. A run of another logic is refused unplayed; the
// caller checks the file (ReadRunFile) first.
RunVerdict CheckRun(const Run& run);

// The race's pictures as plain strips of the sizes the game's collection is built with: the
// race's rules rely on those sizes (hit boxes, lanes), never on the pixels.
std::vector<std::unique_ptr<platform::Picture>> PlainRacePictures();

}  // namespace krantovar
