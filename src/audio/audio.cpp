// Sound effects and module music. Until the wave collection and the module player are in,
// requests are only recorded in the trace and no song loads (handle 0: silence).
#include "app/main_form.h"

namespace krantovar {

void TMainForm::LoadWaves() { App.GetTrace().Line("waves load"); }

void TMainForm::PlaySound(const std::string& name) {
  if (!Flags.GameSound) return;
  App.GetTrace().Line("sound " + name);
}

void TMainForm::StopSound(const std::string& name) {
  if (name == "all" || name == "button_up") App.GetTrace().Line("sound stop " + name);
}

void TMainForm::PlayMusic(const std::string& group) {
  if (!Flags.GameMusic) return;
  LastSongOrder = 0;
  StopMusic();
  App.GetTrace().Line("music play " + group);
}

void TMainForm::StopMusic() { SongHandle = 0; }

int32_t TMainForm::SongGetOrder(int32_t /*handle*/) { return 0; }

}  // namespace krantovar
