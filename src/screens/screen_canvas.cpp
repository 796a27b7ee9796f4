#include "screens/screen_canvas.h"

#include <cstdio>
#include <sstream>

#include "platform/numbers.h"
#include "screens/game_paths.h"

namespace krantovar {

void ScreenCanvas::LoadPictures(const std::string& collection) {
  // Loaded once and kept; later calls only switch the collection pictures are found in.
  ImageList.LoadFromFile(paths_.Data(collection));
}

platform::ImageSprite* ScreenCanvas::AddPicture(const std::string& name, double x, double y,
                                                int z) {
  return SpriteEngine.AddPicture(FindImage(name), x, y, z);
}

platform::BackgroundSprite* ScreenCanvas::AddBackdrop(const std::string& name) {
  auto* bg = SpriteEngine.Add<platform::BackgroundSprite>();
  bg->SetMapSize(1, 1);
  bg->Image = &FindImage(name);
  bg->Tiled = true;
  return bg;
}

void ScreenCanvas::MenuFrame() {
  SpriteEngine.MoveAll(16);
  SpriteEngine.CollectDead();
  SpriteEngine.DrawAll();
}

void ScreenCanvas::PanelFrameStart() {
  SpriteEngine.MoveAll(16);
  SpriteEngine.CollectDead();
  Display.Fill(platform::clBlack);
  SpriteEngine.DrawAll();
}

void ScreenCanvas::DrawTexts(const std::vector<ScreenText>& texts) {
  platform::Canvas& canvas = Display.GetCanvas();
  for (const ScreenText& t : texts) {
    canvas.Font.Name = FontFace;
    canvas.Font.Size = t.size;
    canvas.Font.Color = t.color;
    canvas.TextOut(t.x, t.y, t.text);
  }
  canvas.Release();
}

std::string ScreenCanvas::TracedTexts(const std::vector<ScreenText>& texts) {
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

void ScreenCanvas::WriteTexts(const std::vector<ScreenText>& texts) {
  DrawTexts(texts);
  // Each text's box and colour go to the trace when the screen's texts change, so that
  // scripts/contrast can measure them against a screenshot; unchanged frames add nothing.
  // None of it is done when nothing is traced: a menu writes its texts on every frame.
  if (!trace_.Enabled()) return;
  const std::string traced = TracedTexts(texts);
  if (traced == LastTracedTexts) return;
  LastTracedTexts = traced;
  std::string lines = LastTracedTexts;
  lines.pop_back();
  trace_.Line(lines);
}

int ScreenCanvas::CentredX(int centre, int size, const std::string& text) {
  platform::Canvas& canvas = Display.GetCanvas();
  canvas.Font.Name = FontFace;
  canvas.Font.Size = size;
  const int w = canvas.TextWidth(text);
  canvas.Release();
  return centre - int(platform::Round(w / 2.0));
}

}  // namespace krantovar
