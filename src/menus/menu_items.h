#pragma once
#include "platform/sprites.h"

namespace krantovar {

class TMainForm;

// Common class of every button highlight, so that all of them can be killed together.
class TMenuGame : public platform::TImageSprite {
 public:
  using platform::TImageSprite::TImageSprite;
};

// The text cursor: a thin bar at the end of the text being typed.
class Palka : public platform::TImageSprite {
 public:
  Palka(platform::SpriteEngine& engine, TMainForm& form);
  void OnMove(int moveCount) override;

 private:
  TMainForm& form_;
};

}  // namespace krantovar
