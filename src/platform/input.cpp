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
  if (button >= 0 && button < 3) padButtons_[size_t(button)] = down;
}

void Input::SetPadDirection(InputState direction, bool down) {
  if (direction >= isUp && direction <= isRight) padDirections_[size_t(direction)] = down;
}

void Input::Release() {
  padDirections_ = {};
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
  if (axes_[1] < -kDeadZone) states_[isUp] = true;
  if (axes_[1] > kDeadZone) states_[isDown] = true;
  if (axes_[0] < -kDeadZone) states_[isLeft] = true;
  if (axes_[0] > kDeadZone) states_[isRight] = true;
  for (int d = isUp; d <= isRight; ++d)
    if (padDirections_[size_t(d)]) states_[size_t(d)] = true;
  for (int b = 0; b < 3; ++b)
    if (padButtons_[size_t(b)]) states_[size_t(isButton1 + b)] = true;
}

}  // namespace platform
