#include "platform/input.h"

#include <cstddef>
#include <initializer_list>

namespace platform {

namespace {
// Dead zone: 5% of the axis range.
constexpr int kDeadZone = 32768 * 5 / 100;
}  // namespace

DXInput::DXInput() = default;

bool DXInput::KeyBound(InputState s, uint16_t key) {
  auto in = [key](std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys)
      if (k == key) return true;
    return false;
  };
  switch (s) {
    case isUp: return in({'W', vk::Up, vk::Numpad8});
    case isDown: return in({'S', vk::Down, vk::Numpad2});
    case isLeft: return in({'A', vk::Left, vk::Numpad4});
    case isRight: return in({'D', vk::Right, vk::Numpad6});
    case isButton1: return in({vk::Return});
    case isButton2: return in({'X', vk::Space});
    case isButton3: return in({vk::Escape, 'P'});
    default: return false;
  }
}

void DXInput::SetAxis(int axis, int value) {
  if (axis >= 0 && axis < 2) axes_[size_t(axis)] = value;
}

void DXInput::SetPadButton(int button, bool down) {
  if (button >= 0 && button < 3) padButtons_[size_t(button)] = down;
}

void DXInput::Release() {
  keys_.clear();
  axes_ = {};
  padButtons_ = {};
  states_ = {};
}

void DXInput::Update() {
  for (int s = 0; s < isStateCount; ++s) {
    bool on = false;
    for (uint16_t k : keys_)
      if (KeyBound(InputState(s), k)) on = true;
    states_[size_t(s)] = on;
  }
  if (axes_[1] < -kDeadZone) states_[isUp] = true;
  if (axes_[1] > kDeadZone) states_[isDown] = true;
  if (axes_[0] < -kDeadZone) states_[isLeft] = true;
  if (axes_[0] > kDeadZone) states_[isRight] = true;
  for (int b = 0; b < 3; ++b)
    if (padButtons_[size_t(b)]) states_[size_t(isButton1 + b)] = true;
}

}  // namespace platform
