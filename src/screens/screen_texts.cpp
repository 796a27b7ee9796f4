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

void Game::WriteTexts(const std::vector<ScreenText>& texts) {
  platform::Canvas& canvas = Display.GetCanvas();
  const auto useFont = [&](const ScreenText& t) {
    canvas.Font.Name = FontFace;
    canvas.Font.Size = t.size;
    canvas.Font.Color = t.color;
  };
  for (const ScreenText& t : texts) {
    useFont(t);
    canvas.TextOut(t.x, t.y, t.text);
  }
  // Each text's box and colour go to the trace when the screen's texts change, so that
  // scripts/contrast can measure them against a screenshot; unchanged frames add nothing.
  // None of it is done when nothing is traced: a menu writes its texts on every frame.
  platform::Trace& trace = App.GetTrace();
  if (trace.Enabled()) {
    std::ostringstream traced;
    traced << "texts " << texts.size() << "\n";
    for (const ScreenText& t : texts) {
      useFont(t);
      char colour[8];
      std::snprintf(colour, sizeof colour, "%06X", unsigned(t.color & 0xFFFFFF));
      traced << "text " << t.x << " " << t.y << " " << canvas.TextWidth(t.text) << " "
             << canvas.TextHeight(t.text) << " " << colour << " \"" << t.text << "\"\n";
    }
    if (traced.str() != LastTracedTexts) {
      LastTracedTexts = traced.str();
      std::string lines = LastTracedTexts;
      lines.pop_back();
      trace.Line(lines);
    }
  }
  canvas.Release();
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
