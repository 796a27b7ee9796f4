/*
 * Turns held keys, stick axes and controller buttons into the polled input states. Update rebuilds
 * each state from the key table, then lets the stick past its dead zone and the pad table switch
 * states on, so any source can set a state but none clears one.
 */
#include "platform/input.h"

#include <cstddef>

namespace platform {

namespace {
// Dead zone: 5% of the axis range.
constexpr int kDeadZone = 32768 * 5 / 100;
}  // namespace

Input::Input() = default;

void Input::SetAxis(int axis, int value) {
  if (axis >= 0 && axis < 2) axes_[size_t(axis)] = value;
}

void Input::SetPadButton(int button, bool down) {
  if (button >= 0 && button < kPadButtons) padButtons_[size_t(button)] = down;
}

void Input::Release() {
  keys_.clear();
  axes_ = {};
  padButtons_ = {};
  states_ = {};
}

void Input::Update() {
  for (int s = 0; s < isStateCount; ++s) {
    bool on = false;
    for (uint16_t k : table_[size_t(s)])
      if (keys_.count(k) != 0) on = true;
    states_[size_t(s)] = on;
  }
  // A y value of -2000 is past -1638 and sets up; -1000 leaves up as the keys set it.
  if (axes_[1] < -kDeadZone) states_[isUp] = true;
  if (axes_[1] > kDeadZone) states_[isDown] = true;
  if (axes_[0] < -kDeadZone) states_[isLeft] = true;
  if (axes_[0] > kDeadZone) states_[isRight] = true;
  for (int s = 0; s < isStateCount; ++s)
    for (int b : padTable_[size_t(s)])
      if (b >= 0 && b < kPadButtons && padButtons_[size_t(b)]) states_[size_t(s)] = true;
}

}  // namespace platform
