#pragma once
// What the screens ask to hear, written down instead of played, and the lit buttons showing.
#include <string>
#include <vector>

#include "platform/sprites.h"
#include "screens/menu_sprites.h"
#include "screens/sound_requests.h"

namespace kvtest {

struct SoundRecorder final : krantovar::SoundRequests {
  std::vector<std::string> sounds;
  std::vector<krantovar::MusicGroup> music;
  void PlaySound(const std::string& name) override { sounds.push_back(name); }
  void StopAllSounds() override {}
  void StopHoverSound() override {}
  void PlayMusic(krantovar::MusicGroup m) override { music.push_back(m); }
  void StopMusic() override {}
};

// The highlights showing, as their pictures' names.
inline std::vector<std::string> LitPictures(platform::SpriteEngine& sprites) {
  sprites.CollectDead();
  std::vector<std::string> out;
  for (platform::Sprite* s : sprites.Sprites())
    if (auto* h = dynamic_cast<krantovar::ButtonHighlight*>(s); h && h->Image)
      out.push_back(h->Image->Name());
  return out;
}

}  // namespace kvtest
