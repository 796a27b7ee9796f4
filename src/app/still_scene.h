// Telling that a frame tick changed nothing of the scene: the loop may then sleep through the
// ticks after it (see MainWindow::StillFor).
#pragma once
#include <optional>
#include <vector>

#include "platform/sprites.h"

namespace krantovar {

// What one sprite shows and where.
struct SpriteLook {
  const platform::Sprite* sprite = nullptr;
  const platform::Picture* picture = nullptr;
  int pattern = 0;
  double x = 0, y = 0;
  int z = 0, width = 0, height = 0;
  bool visible = false, dying = false;
  bool operator==(const SpriteLook&) const = default;
};

// The looks of the scene's sprites in their order, or nothing when a sprite may change by its
// own moves: an animation running, or a kind of sprite whose moves are its own (anything but
// the still pictures, backdrops and highlights of the menus).
std::optional<std::vector<SpriteLook>> StillSceneLooks(const platform::SpriteEngine& engine);

}  // namespace krantovar
