// Sound effects from the wave collection and one module song at a time.
#include <cstdio>
#include <utility>

#include "app/main_form.h"
#include "race/race_world.h"

namespace krantovar {

namespace {
std::string SongName(const std::string& group) {
  if (group == "1") return "Menu";
  if (group == "2") return "Main";
  if (group == "3") return "GameOver";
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
  if (!PendingMusic.empty()) PlayMusic(std::exchange(PendingMusic, ""));
}

void TMainForm::PlaySound(const std::string& name) {
  // Nothing sounds before the device is started (a late start's first frame).
  if (!Flags.GameSound || !DXSound.Started()) return;
  App.GetTrace().Line("sound " + name);
  DXWaveList.Play(name);
}

void TMainForm::StopSound(const std::string& name) {
  if (!DXSound.Started()) return;
  if (name == "all")
    DXWaveList.StopAll();
  else if (name == "button_up")
    DXWaveList.Stop(name);
}

void TMainForm::PlayMusic(const std::string& group) {
  if (!Flags.GameMusic) return;
  if (!DXSound.Started()) {
    PendingMusic = group;
    return;
  }
  LastSongOrder = 0;
  if (SongHandle != 0) Music.SongFree(SongHandle);
  App.GetTrace().Line("music play " + group);
  const std::string file = Paths.MusicDir + "/" + SongName(group) + ".xm";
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
  PendingMusic.clear();
  if (SongHandle != 0) Music.SongFree(SongHandle);
  SongHandle = 0;
}

int32_t TMainForm::SongGetOrder(int32_t handle) { return Music.SongGetOrder(handle); }

}  // namespace krantovar
