#pragma once

namespace platform {

// Where the 800 x 600 surface stands in a window or on a screen: scaled by a whole number so
// that every surface pixel is a sharp square, centred, with black bars around it.
struct Letterbox {
  int X = 0, Y = 0;  // top-left corner of the picture
  int Scale = 1;     // window pixels per surface pixel
  int W = 800, H = 600;

  // The largest whole scale that fits `width` x `height` (at least 1: a smaller window shows
  // the top-left part).
  static Letterbox Fit(int width, int height);
  // A window point to a surface point; false in the bars.
  bool ToSurface(int wx, int wy, int& sx, int& sy) const;
  // A surface point to the window point at the centre of its square.
  void ToWindow(int sx, int sy, int& wx, int& wy) const;
};

// The window scale to start with: `wanted` when set (1..3), else the largest of 1..3 whose
// window fits the usable desktop (`usableW` x `usableH`; 0 when unknown gives 1).
int ChooseWindowScale(int wanted, int usableW, int usableH);

}  // namespace platform
