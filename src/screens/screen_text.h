#pragma once
#include <string>

#include "platform/surface.h"

namespace krantovar {

// One text of a screen's frame: written over the sprites, top-left corner at x, y.
struct ScreenText {
  int size;
  int x, y;
  std::string text;
  platform::Rgb color = platform::clBlack;
};

}  // namespace krantovar
