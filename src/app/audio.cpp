// Sound effects from the wave collection and one module song at a time.
#include <cstdio>
#include <utility>

#include "app/main_form.h"
#include "race/race_world.h"
#include "screens/menu_assets.h"

namespace krantovar {

namespace {
std::string SongName(MusicGroup music) {
  switch (music) {
    case MusicGroup::Menus: return "Menu";
    case MusicGroup::Race: return "Main";
    case MusicGroup::GameOver: return "GameOver";
    case MusicGroup::None: break;
  }
  return "";
}
}  // namespace

void TMainForm::LoadWaves() {
  for (const char* engine : kEngineSounds) DXWaveList.SetMaxCopies(engine, 1);
  DXWaveList.LoadFromFile(Paths.Data(kSounds));
}

void TMainForm::StartAudio() {
  DXSound.Start();
  LoadWaves();
  if (PendingMusic != MusicGroup::None) PlayMusic(std::exchange(PendingMusic, MusicGroup::None));
}

void TMainForm::PlaySound(const std::string& name) {
  // Nothing sounds before the device is started (a late start's first frame).
  if (!Flags.GameSound || !DXSound.Started()) return;
  App.GetTrace().Line("sound " + name);
  DXWaveList.Play(name);
}

void TMainForm::StopAllSounds() {
  if (DXSound.Started()) DXWaveList.StopAll();
}

void TMainForm::StopHoverSound() {
  if (DXSound.Started()) DXWaveList.Stop(MenuSound("button_up"));
}

void TMainForm::PlayMusic(MusicGroup music) {
  if (!Flags.GameMusic) return;
  if (!DXSound.Started()) {
    PendingMusic = music;
    return;
  }
  LastSongOrder = 0;
  if (SongHandle != 0) Music.SongFree(SongHandle);
  App.GetTrace().Line("music play " + std::to_string(int(music)));
  const std::string file = Paths.MusicDir + "/" + SongName(music) + ".xm";
  SongHandle = Music.SongLoadFromFile(file);
  if (SongHandle != 0) {
    Music.SongPlay(SongHandle);
  } else if (BrokenSongs.insert(file).second) {
    // The game goes on without the song, but a missing or damaged file should not pass
    // unnoticed; once is enough, as the song is asked for again at every screen change.
    std::fprintf(stderr, "Krantovar: the music file %s cannot be played\n", file.c_str());
    App.GetTrace().Line("music cannot load " + file);
  }
}

void TMainForm::StopMusic() {
  PendingMusic = MusicGroup::None;
  if (SongHandle != 0) Music.SongFree(SongHandle);
  SongHandle = 0;
}

int32_t TMainForm::SongGetOrder(int32_t handle) { return Music.SongGetOrder(handle); }

}  // namespace krantovar
