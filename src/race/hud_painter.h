#pragma once
// The race's texts as they reach the screen: each on a quiet backing plate, so that black
// figures stay legible over dark asphalt and whatever drives under them, and, when a trace is
// written, their boxes and colours for scripts/contrast.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pictures.h"
#include "platform/surface.h"
#include "platform/trace.h"
#include "race/race_frame.h"

namespace krantovar {

// A plate's place on the surface and which plate picture it is drawn with (an index into
// the heights given to PlatesUnder).
struct PlateRect {
  int X = 0, Y = 0, W = 0, H = 0;
  int Picture = 0;
  bool operator==(const PlateRect&) const = default;
};

// One text's box as the canvas measures it: where its pixels may fall.
struct TextBox {
  int X = 0, Y = 0, W = 0, H = 0;
};

// The plates under texts with these boxes: each box widened by a margin, and texts whose
// plates would touch share one plate (the level's label and its number stand on one). A
// plate is drawn with the smallest plate picture that holds what it carries (`heights`, the
// pictures' heights from small to large; the largest stretches), centred on it.
std::vector<PlateRect> PlatesUnder(const std::vector<TextBox>& boxes,
                                   const std::vector<int>& heights);

class HudPainter {
 public:
  HudPainter(platform::Display& draw, platform::ImageList& pictures, platform::Trace& trace)
      : draw_(draw), pictures_(pictures), trace_(trace) {}

  // Finds the plate pictures, once, while the race's pictures are in use: a race's last frame,
  // which hands over to the game-over screen, runs with the menus' pictures in use (and may be
  // its first frame). Collections are kept for the whole run, so the pictures stay.
  void FindPlates();
  // Draws the texts over the frame so far, plates first. Texts that are the same as the last
  // painted are neither measured nor traced again: a race shows the same figures for many
  // ticks, and measuring every frame would cost more than drawing.
  void Paint(const std::vector<HudText>& texts, const std::string& face);

 private:
  // A plate: where it goes and its picture, made to its size.
  struct Plate {
    int x = 0, y = 0;
    const platform::Picture* picture = nullptr;
  };
  // Measures the texts, places their plates and writes the texts to the trace.
  void Measure(const std::string& face);

  platform::Display& draw_;
  platform::ImageList& pictures_;
  platform::Trace& trace_;
  std::vector<HudText> texts_;
  std::vector<Plate> plates_;
  std::vector<const platform::Picture*> platePictures_;  // from small to large
  // The plates made so far, by plate picture, width and height.
  std::map<std::tuple<int, int, int>, std::unique_ptr<platform::Picture>> composed_;
  bool painted_ = false;
};

}  // namespace krantovar
