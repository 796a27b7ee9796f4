#pragma once
// The demos the autopilot plays: what each one shows, and when it ends.
#include <string>
#include <vector>

#include "director.h"

namespace autopilot {

struct Scenario {
  const char* name;
  // The demo's opening comment: what it shows and how it goes about it.
  const char* about;
  void (*play)(Director&);
  // The seed of the demo's races (its "seed" line), chosen so that the road holds what the
  // demo is for; 0: the fixed seed of demos without one.
  uint64_t seed = 0;
};

const std::vector<Scenario>& Scenarios();

}  // namespace autopilot
