// Sound effects from the wave collection and one module song at a time.
#include <cstdio>
#include <utility>

#include "app/main_window.h"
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

void MainWindow::LoadWaves() {
  for (const char* engine : kEngineSounds) SoundEffects.SetMaxCopies(engine, 1);
  SoundEffects.LoadFromFile(TheGame.Paths.Data(kSounds));
}

void MainWindow::KeepSongs() {
  for (const MusicGroup music : {MusicGroup::Menus, MusicGroup::Race, MusicGroup::GameOver})
    Music.KeepSong(TheGame.Paths.MusicDir + "/" + SongName(music) + ".xm");
}

void MainWindow::StartAudio() {
  SoundDevice.Start();
  LoadWaves();
  KeepSongs();
  if (PendingMusic != MusicGroup::None) PlayMusic(std::exchange(PendingMusic, MusicGroup::None));
}

void MainWindow::PlaySound(const std::string& name) {
  // Nothing sounds before the device is started (a late start's first frame).
  if (!TheGame.Flags.SoundOn || !SoundDevice.Started()) return;
  TheGame.App.GetTrace().Line("sound " + name);
  SoundEffects.Play(name);
}

void MainWindow::StopAllSounds() {
  if (SoundDevice.Started()) SoundEffects.StopAll();
}

void MainWindow::StopHoverSound() {
  if (SoundDevice.Started()) SoundEffects.Stop(MenuSound("button_up"));
}

void MainWindow::PlayMusic(MusicGroup music) {
  if (!TheGame.Flags.MusicOn) return;
  if (!SoundDevice.Started()) {
    PendingMusic = music;
    return;
  }
  LastSongOrder = 0;
  if (SongHandle != 0) Music.SongFree(SongHandle);
  TheGame.App.GetTrace().Line("music play " + std::to_string(int(music)));
  const std::string file = TheGame.Paths.MusicDir + "/" + SongName(music) + ".xm";
  SongHandle = Music.SongLoadFromFile(file);
  if (SongHandle != 0) {
    Music.SongPlay(SongHandle);
  } else if (BrokenSongs.insert(file).second) {
    // The game goes on without the song, but a missing or damaged file should not pass
    // unnoticed; once is enough, as the song is asked for again at every screen change.
    std::fprintf(stderr, "Krantovar: the music file %s cannot be played\n", file.c_str());
    TheGame.App.GetTrace().Line("music cannot load " + file);
  }
}

void MainWindow::StopMusic() {
  PendingMusic = MusicGroup::None;
  if (SongHandle != 0) Music.SongFree(SongHandle);
  SongHandle = 0;
}

int32_t MainWindow::SongGetOrder(int32_t handle) { return Music.SongGetOrder(handle); }

}  // namespace krantovar
