/*
 * Places the fixed-size surface in a window at a whole scale, and converts points between the
 * window and the surface through that placement.
 */
#include "platform/letterbox.h"

#include <algorithm>

#include "platform/surface.h"

namespace platform {

Letterbox Letterbox::Fit(int width, int height) {
  Letterbox b;
  // A 1920 x 1080 window gives min(2, 1) = 1; the max keeps scale 1 for smaller windows.
  b.Scale = std::max(1, std::min(width / Display::kWidth, height / Display::kHeight));
  b.W = Display::kWidth * b.Scale;
  b.H = Display::kHeight * b.Scale;
  b.X = std::max(0, (width - b.W) / 2);
  b.Y = std::max(0, (height - b.H) / 2);
  return b;
}

bool Letterbox::ToSurface(int wx, int wy, int& sx, int& sy) const {
  if (wx < X || wy < Y || wx >= X + W || wy >= Y + H) return false;
  sx = (wx - X) / Scale;
  sy = (wy - Y) / Scale;
  return true;
}

void Letterbox::ToWindow(int sx, int sy, int& wx, int& wy) const {
  // At scale 2, surface x 10 becomes window x X + 21.
  wx = X + sx * Scale + Scale / 2;
  wy = Y + sy * Scale + Scale / 2;
}

int ChooseWindowScale(int wanted, int usableW, int usableH) {
  if (wanted >= 1 && wanted <= 3) return wanted;
  int scale = 1;
  for (int s = 2; s <= 3; ++s)
    if (Display::kWidth * s <= usableW && Display::kHeight * s <= usableH) scale = s;
  return scale;
}

}  // namespace platform
