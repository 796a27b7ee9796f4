#pragma once
#include <string>

#include "platform/sprites.h"

namespace krantovar {

class Game;

// A lit button picture laid over the normal one while the pointer rests on it. Every
// highlight is a ButtonHighlight, so that all of them can be killed together.
class ButtonHighlight : public platform::ImageSprite {
 public:
  ButtonHighlight(platform::SpriteEngine& engine, platform::Picture& picture, double x, double y,
                  int z);
};

// A panel or caption of an overlay (the confirmations, the name entry).
class OverlayPicture : public platform::ImageSprite {
 public:
  OverlayPicture(platform::SpriteEngine& engine, platform::Picture& picture, double x, double y,
                 int z);
};

// The text cursor: a thin bar at the end of the text being typed.
class TextCursor : public platform::ImageSprite {
 public:
  TextCursor(platform::SpriteEngine& engine, Game& form);
  void OnMove(int moveCount) override;

 private:
  Game& form_;
};

}  // namespace krantovar
