#pragma once
#include <string>

#include "platform/sprites.h"

namespace krantovar {

class PlayerProfile;
class ScreenCanvas;
class ScreenSwitch;
struct FieldTyping;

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

// The text cursor: a thin bar at the end of the text being typed (the options' country, the
// game over's name), on the screen that shows it.
class TextCursor : public platform::ImageSprite {
 public:
  // `typing` takes the country's width as written, which the options' field is limited by.
  TextCursor(platform::SpriteEngine& engine, ScreenCanvas& canvas, const ScreenSwitch& screens,
             const PlayerProfile& profile, FieldTyping& typing);
  void OnMove(int moveCount) override;

 private:
  ScreenCanvas& canvas_;
  const ScreenSwitch& screens_;
  const PlayerProfile& profile_;
  FieldTyping& typing_;
};

}  // namespace krantovar
