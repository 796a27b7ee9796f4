/*
 * Builds the driving key table: each input slot lists the keys that trigger it, with letters given
 * by their uppercase character code.
 */
#include "race/driving_keys.h"

namespace krantovar {

platform::KeyTable DrivingKeys() {
  namespace vk = platform::vk;
  platform::KeyTable t;
  t[platform::isUp] = {'W', vk::Up, vk::Numpad8};
  t[platform::isDown] = {'S', vk::Down, vk::Numpad2};
  t[platform::isLeft] = {'A', vk::Left, vk::Numpad4};
  t[platform::isRight] = {'D', vk::Right, vk::Numpad6};
  t[platform::isButton1] = {vk::Return};
  t[platform::isButton2] = {'X', vk::Space};
  t[platform::isButton3] = {vk::Escape, 'P'};
  return t;
}

}  // namespace krantovar
