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
};

const std::vector<Scenario>& Scenarios();

}  // namespace autopilot
