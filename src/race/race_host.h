#pragma once
#include <string>

namespace krantovar {

// What the race needs from the game around it.
class RaceHost {
 public:
  virtual ~RaceHost() = default;
  // A sound effect; the game decides whether sounds are on.
  virtual void PlaySound(const std::string& name) = 0;
  // No life is left: the game-over screen takes over.
  virtual void ShowGameOver() = 0;
};

}  // namespace krantovar
