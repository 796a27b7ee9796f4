// The texts the menu screens write over their pictures, and what they write to the trace.
#include <cstdio>
#include <sstream>

#include "platform/numbers.h"
#include "screens/game.h"

namespace krantovar {

void Game::PanelFrameStart() {
  SpriteEngine.MoveAll(16);
  SpriteEngine.CollectDead();
  Display.Fill(platform::clBlack);
  SpriteEngine.DrawAll();
}

void Game::DrawTexts(const std::vector<ScreenText>& texts) {
  platform::Canvas& canvas = Display.GetCanvas();
  for (const ScreenText& t : texts) {
    canvas.Font.Name = FontFace;
    canvas.Font.Size = t.size;
    canvas.Font.Color = t.color;
    canvas.TextOut(t.x, t.y, t.text);
  }
  canvas.Release();
}

std::string Game::TracedTexts(const std::vector<ScreenText>& texts) {
  platform::Canvas& canvas = Display.GetCanvas();
  std::ostringstream traced;
  traced << "texts " << texts.size() << "\n";
  for (const ScreenText& t : texts) {
    canvas.Font.Name = FontFace;
    canvas.Font.Size = t.size;
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", unsigned(t.color & 0xFFFFFF));
    traced << "text " << t.x << " " << t.y << " " << canvas.TextWidth(t.text) << " "
           << canvas.TextHeight(t.text) << " " << colour << " \"" << t.text << "\"\n";
  }
  canvas.Release();
  return traced.str();
}

void Game::WriteTexts(const std::vector<ScreenText>& texts) {
  DrawTexts(texts);
  // Each text's box and colour go to the trace when the screen's texts change, so that
  // scripts/contrast can measure them against a screenshot; unchanged frames add nothing.
  // None of it is done when nothing is traced: a menu writes its texts on every frame.
  platform::Trace& trace = App.GetTrace();
  if (!trace.Enabled()) return;
  const std::string traced = TracedTexts(texts);
  if (traced == LastTracedTexts) return;
  LastTracedTexts = traced;
  std::string lines = LastTracedTexts;
  lines.pop_back();
  trace.Line(lines);
}

int Game::CentredX(int centre, int size, const std::string& text) {
  platform::Canvas& canvas = Display.GetCanvas();
  canvas.Font.Name = FontFace;
  canvas.Font.Size = size;
  const int w = canvas.TextWidth(text);
  canvas.Release();
  return centre - int(platform::Round(w / 2.0));
}

}  // namespace krantovar
