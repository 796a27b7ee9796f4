// The menus' music: the splash starts it, a race or a run watched plays its own, and the first
// menu screen after it starts the menus' again.
#pragma once
#include "screens/sound_requests.h"

namespace krantovar {

class MenuMusic {
 public:
  explicit MenuMusic(SoundRequests& sounds) : sounds_(sounds) {}

  // The menus' music starts now.
  void Start() {
    Pending = false;
    sounds_.PlayMusic(MusicGroup::Menus);
  }
  // Another music has played: the next menu screen starts the menus' again.
  void StartOnReturn() { Pending = true; }
  // A menu screen shows: the menus' music starts again if another has played since.
  void Resume() {
    if (Pending) sounds_.PlayMusic(MusicGroup::Menus);
    Pending = false;
  }
  // The next menu screen starts the music (the trace shows it).
  bool Pending = false;

 private:
  SoundRequests& sounds_;
};

}  // namespace krantovar
