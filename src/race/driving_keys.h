#pragma once
#include "platform/input.h"

namespace krantovar {

// The keys that drive the car: W A S D, the arrows and the number pad's 8 4 2 6 steer and
// change speed; Enter is the instant stop, X or Space the hand brake, Esc or P the pause row.
platform::KeyTable DrivingKeys();

}  // namespace krantovar
