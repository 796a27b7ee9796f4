#include <sstream>

#include "app/main_window.h"
#include "race/race_world.h"
#include "screens/menu_sprites.h"

namespace krantovar {

void MainWindow::FrameTick(int moveCount) {
  if (!TheGame.Canvas.Display.CanDraw()) return;
  TheGame.Input.Update();
  TheGame.PollScoreExchange();
  if (TheGame.Typing.CursorBlinkTicks != 0) --TheGame.Typing.CursorBlinkTicks;

  // Text cursor: visible for 14 ticks of every 30, one sprite added per visible tick.
  if (TheGame.Flags.FieldTakesTyping && TheGame.Typing.CursorBlinkTicks > 15)
    TheGame.Canvas.SpriteEngine.Add<TextCursor>(TheGame.Canvas, TheGame, TheGame.Profile,
                                                TheGame.Typing);
  if (TheGame.Typing.CursorBlinkTicks <= 15) {
    if (TheGame.Typing.CursorBlinkTicks == 0) TheGame.Typing.CursorBlinkTicks = 30;
    for (platform::Sprite* s : TheGame.Canvas.SpriteEngine.Sprites())
      if (dynamic_cast<TextCursor*>(s)) s->Kill();
  }

  if (ResizePending) {
    ResizePending = false;
    if (TheGame.Window.State() == platform::WindowState::wsMaximized)
      TheGame.Mode.ToggleFullScreen();
  }

  TheGame.Current().Frame(moveCount);
  TheGame.Notes.Draw();

  TheGame.Canvas.Display.Flip();
  SoundEffects.Update();

  if (SongHandle != 0) {
    const int32_t order = SongGetOrder(SongHandle);
    if (order != 0 || LastSongOrder == 0) {
      LastSongOrder = SongGetOrder(SongHandle);
    } else {
      // Back at order 0 after having left it: the song wrapped; restart the screen's music.
      const MusicGroup music = TheGame.MusicOf(TheGame.ScreenState);
      if (music != MusicGroup::None) PlayMusic(music);
    }
  }

  ++TickNumber;
  TraceTick(moveCount);
  still_ = TickLeavesAllStill();
  timerPassesWhenStill_ = TheGame.App.TimerPasses();
  // Without music the device rests once the last sound has ended.
  if (SongHandle == 0) SoundDevice.Rest();
}

bool MainWindow::TickLeavesAllStill() {
  // A demo keeps every step of its virtual clock, and a recording writes every pass down.
  if (TheGame.App.GetClock().IsVirtual() || TheGame.App.GetTape().Recording()) return false;
  // What the tick drew was on screen already, the screen draws from its state alone, and the
  // scene it leaves is the one the tick before left (none made, moved or killed after the
  // drawing), with no sprite that changes by its moves: the next ticks would draw the same.
  std::optional<std::vector<SpriteLook>> scene = StillSceneLooks(TheGame.Canvas.SpriteEngine);
  const bool sameScene = scene && scene == lastScene_;
  lastScene_ = std::move(scene);
  if (!sameScene || !TheGame.Canvas.Display.LastFlipUnchanged() || !TheGame.Current().FramesStill())
    return false;
  // Nor is anything going on that a tick looks after: the typing cursor's blink, a resize
  // to answer, the song's wrap, a looped sound to end, an answer of the score server.
  return !TheGame.Flags.FieldTakesTyping && !ResizePending && SongHandle == 0 &&
         !SoundEffects.LoopSounding() && !TheGame.Online.Exchange.Running() &&
         !TheGame.Online.Ranked.Submitting();
}

void MainWindow::TraceTick(int moveCount) {
  platform::Trace& trace = TheGame.App.GetTrace();
  if (!trace.Enabled()) return;
  std::ostringstream line;
  line << "tick " << TickNumber << " t=" << TheGame.App.GetClock().Milliseconds()
       << " mc=" << moveCount << " screen=" << int(TheGame.ScreenState)
       << " sprites=" << TheGame.Canvas.SpriteEngine.Count() << " caption=\""
       << TheGame.Window.Caption() << "\" timer1=" << TheGame.ScreenTimer.Enabled()
       << " song=" << SongHandle << " order=" << LastSongOrder
       << " blink=" << int(TheGame.Typing.CursorBlinkTicks)
       << " typing=" << TheGame.Typing.TypingDelayLeft(TheGame.App.GetClock().Milliseconds())
       << " mouse=" << TheGame.Menu.MouseX << "," << TheGame.Menu.MouseY
       << " flags=" << TheGame.Flags.FullScreen << TheGame.Flags.SoundOn << TheGame.Flags.MusicOn
       << TheGame.Flags.ExitConfirmationOpen << TheGame.Flags.NameEntryOpen
       << TheGame.Flags.SendScoreTicked << TheGame.Flags.FieldTakesTyping
       << TheGame.Flags.ClearConfirmationShown << " seed=" << TheGame.World.Rng.Seed();
  if (TheGame.ScreenState == ssRace || TheGame.ScreenState == ssWatch)
    line << TheGame.World.TraceFields() << " MenuMusicPending=" << TheGame.Music.Pending;
  trace.Line(line.str());
}

}  // namespace krantovar
