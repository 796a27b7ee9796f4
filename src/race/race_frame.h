#pragma once
// Pieces of the race frame that are worth seeing on their own: the head-up display's layout
// and the spawn table of the pickup roll.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sprites.h"
#include "platform/surface.h"

namespace krantovar {

class RaceWorld;

// One text of the head-up display: its top-left corner, point size and colour.
struct HudText {
  std::string Text;
  int X = 0, Y = 0;
  int Size = 0;
  platform::Rgb Color = platform::clBlack;
  bool operator==(const HudText&) const = default;
};

// The width of a text in pixels at a point size, as the surface's canvas measures it.
using TextMeasure = std::function<int(const std::string& text, int size)>;

// The head-up display for a frame with `remaining` units of the level left, in drawing order.
std::vector<HudText> RaceHudTexts(const RaceWorld& world, int32_t remaining,
                                  const TextMeasure& measure);

// The level end's texts: "LEVEL COMPLETED!" while the countdown to the next level runs.
std::vector<HudText> LevelEndTexts(const RaceWorld& world);

// Makes the road item of the pickup roll's second roll (0..100): a pickup or a heap of rocks.
platform::Sprite* SpawnRoadItem(RaceWorld& world, int roll);

}  // namespace krantovar
