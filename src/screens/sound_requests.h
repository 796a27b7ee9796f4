#pragma once
#include <cstdint>
#include <string>

namespace krantovar {

// The music of a screen. The number is how traces and recordings name it.
enum class MusicGroup : uint8_t { None = 0, Menus = 1, Race = 2, GameOver = 3 };

// What the screens ask of whoever owns the loudspeakers.
class SoundRequests {
 public:
  virtual void PlaySound(const std::string& name) = 0;
  // Every sound effect stops (the race is left).
  virtual void StopAllSounds() = 0;
  // The hover sound stops, to start again on the next button.
  virtual void StopHoverSound() = 0;
  virtual void PlayMusic(MusicGroup music) = 0;
  virtual void StopMusic() = 0;

 protected:
  ~SoundRequests() = default;
};

}  // namespace krantovar
