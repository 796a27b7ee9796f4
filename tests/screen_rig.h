#pragma once
// A game without the main window and without the built data: a headless surface, the menus'
// pictures made in memory at the sizes of their list, a virtual clock, and the sounds and
// music the screens ask for written down instead of played.
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "race_rig.h"
#include "screens/game.h"

namespace kvtest {

// Writes down what the screens ask to hear.
struct SoundRecorder final : krantovar::SoundRequests {
  std::vector<std::string> sounds;
  std::vector<krantovar::MusicGroup> music;
  void PlaySound(const std::string& name) override { sounds.push_back(name); }
  void StopAllSounds() override {}
  void StopHoverSound() override {}
  void PlayMusic(krantovar::MusicGroup m) override { music.push_back(m); }
  void StopMusic() override {}
};

struct ScreenRig {
  platform::VirtualClock clock;
  platform::HeadlessWindow window;
  platform::Application app{clock, window};
  SoundRecorder heard;
  krantovar::Game game{app, krantovar::GamePaths{}, heard};

  ScreenRig() {
    game.Display.SetDrawingOff(true);
    game.ImageList.UseCollection(krantovar::kMenuPictures, PlainPictures("menu"));
  }
};

}  // namespace kvtest
