#include <sstream>

#include "app/main_form.h"
#include "race/race_world.h"
#include "screens/menu_sprites.h"

namespace krantovar {

void TMainForm::DXTimerTimer(int moveCount) {
  if (!DXDraw.CanDraw()) return;
  DXInput.Update();
  PollScoreExchange();
  if (CursorBlinkTicks != 0) --CursorBlinkTicks;

  // Text cursor: visible for 14 ticks of every 30, one sprite added per visible tick.
  if (Flags.GamegoEdit && CursorBlinkTicks > 15) SpriteEngine.Add<Palka>(*this);
  if (CursorBlinkTicks <= 15) {
    if (CursorBlinkTicks == 0) CursorBlinkTicks = 30;
    for (platform::TSprite* s : SpriteEngine.Sprites())
      if (dynamic_cast<Palka*>(s)) s->Kill();
  }

  if (ResizePending) {
    ResizePending = false;
    if (Window.State() == platform::TWindowState::wsMaximized) GameFullScreenClick();
  }

  Current().Frame(moveCount);

  DXDraw.Flip();
  DXWaveList.Update();

  if (SongHandle != 0) {
    const int32_t order = SongGetOrder(SongHandle);
    if (order != 0 || LastSongOrder == 0) {
      LastSongOrder = SongGetOrder(SongHandle);
    } else {
      // Back at order 0 after having left it: the song wrapped; restart the screen's music.
      const MusicGroup music = MusicOf(ScreenState);
      if (music != MusicGroup::None) PlayMusic(music);
    }
  }

  ++TickNumber;
  TraceTick(moveCount);
}

void TMainForm::TraceTick(int moveCount) {
  platform::Trace& trace = App.GetTrace();
  if (!trace.Enabled()) return;
  std::ostringstream line;
  line << "tick " << TickNumber << " t=" << App.GetClock().Milliseconds() << " mc=" << moveCount
       << " screen=" << int(ScreenState) << " sprites=" << SpriteEngine.Count() << " caption=\""
       << Window.Caption() << "\" timer1=" << Timer1.Enabled() << " song=" << SongHandle
       << " order=" << LastSongOrder << " blink=" << int(CursorBlinkTicks)
       << " typing=" << TypingDelayLeft() << " mouse=" << MouseX << "," << MouseY
       << " flags=" << Flags.GameFullScreen << Flags.GameSound << Flags.GameMusic
       << Flags.GameMainExit << Flags.GameEnterName << Flags.GameSendResult << Flags.GamegoEdit
       << Flags.GameClearHighScore << " seed=" << World.Rng.Seed();
  if (ScreenState == ssRace)
    line << World.TraceFields() << " MenuMusicPending=" << MenuMusicPending;
  trace.Line(line.str());
}

}  // namespace krantovar
