// The overlays laid over a screen without changing it: the exit confirmation, the clear
// confirmation of the high-score table and the name entry with its send box.
#include "app/main_form.h"
#include "menus/menu_items.h"
#include "platform/surface.h"

namespace krantovar {

namespace {

template <class T>
void KillAll(platform::SpriteEngine& engine) {
  for (platform::TSprite* s : engine.Sprites())
    if (dynamic_cast<T*>(s)) s->Kill();
}

// Confirmation panels are centred on the display, a little above the middle.
void AddConfirmationPanel(TMainForm& form, int z) {
  const platform::Picture& pic = form.FindImage("Exit_Main");
  form.SpriteEngine.Add<TMenu>(form, "Exit_Main",
                               (platform::DXDraw::kWidth - pic.PatternWidth()) / 2.0,
                               (platform::DXDraw::kHeight - pic.PatternHeight()) / 2.0 - 5, z);
}

}  // namespace

void TMainForm::GameMainExitClick() {
  if (World.Timer_LevCompl.Enabled() || World.Race.LevelEndStage != 0) return;
  switch (ScreenState) {
    case ssMainMenu:
    case ssRace:
    case ssHelp:
    case ssOptions:
    case ssHighScore: break;
    default: return;
  }
  if (World.Race.Paused) return;
  Flags.GameMainExit = !Flags.GameMainExit;
  Timer1.SetEnabled(!Timer1.Enabled());
  if (Flags.GameMainExit) {
    World.Race.RaceRunning = false;
    Window.SetCaption("Krantovar [Pause]");
    Window.SetCursor(platform::TCursor::crHandPoint);
    PlaySound("pause");
    AddConfirmationPanel(*this, 901);
    SpriteEngine.Add<TMenu>(*this, "Exit_Main_Word", 235, 220, 902);
    ConfirmYesLit = false;
    LightConfirmChoice();
  } else {
    Window.SetCaption("Krantovar");
    Window.SetCursor(platform::TCursor::crNone);
    PlaySound("after_pause");
    KillAll<TMenu>(SpriteEngine);
    KillAll<TMenuGame>(SpriteEngine);
  }
}

void TMainForm::GameClearHighScoreClick() {
  Flags.GameClearHighScore = !Flags.GameClearHighScore;
  if (Flags.GameClearHighScore) {
    AddConfirmationPanel(*this, 801);
    SpriteEngine.Add<TMenu>(*this, "HighScore_Clear_Word", 205, 210, 802);
    ConfirmYesLit = false;
    LightConfirmChoice();
  } else {
    KillAll<TMenu>(SpriteEngine);
    KillAll<TMenuGame>(SpriteEngine);
  }
}

void TMainForm::GameEnterNameClick() {
  Flags.GameEnterName = !Flags.GameEnterName;
  if (!Flags.GameEnterName) return;
  const platform::Picture& pic = FindImage("Enter_Name");
  SpriteEngine.Add<TMenu>(*this, "Enter_Name",
                          (platform::DXDraw::kWidth - pic.PatternWidth()) / 2.0,
                          (platform::DXDraw::kHeight - pic.PatternHeight()) / 2.0, 0);
  Flags.GamegoEdit = Edit2.empty();
}

void TMainForm::GameSendResultClick() {
  // Without a server there is nothing to send to: the box takes no mark.
  Flags.GameSendResult = !Flags.GameSendResult && HasScoreServer();
  for (platform::TSprite* s : SpriteEngine.Sprites()) {
    auto* menu = dynamic_cast<TMenu*>(s);
    if (menu && menu->Image == &FindImage("Enter_Name_Send")) s->Kill();
  }
  if (Flags.GameSendResult) SpriteEngine.Add<TMenu>(*this, "Enter_Name_Send", 200, 364, 1);
}

}  // namespace krantovar
