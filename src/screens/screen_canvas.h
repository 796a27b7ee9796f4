// What the screens draw with: the surface, the picture collections, the sprites on them and the
// font, with the helpers every menu screen's frame uses. The texts a screen writes go to the
// trace too, when they change, so that scripts can measure them against a screenshot.
#pragma once
#include <string>
#include <vector>

#include "platform/pictures.h"
#include "platform/sprites.h"
#include "platform/surface.h"
#include "platform/trace.h"
#include "screens/game_paths.h"
#include "screens/screen_text.h"

namespace krantovar {

class ScreenCanvas {
 public:
  // `paths`: where the picture collections are read from, looked up at every load (the data
  // folder may be set after the canvas is made, as tests and the start-up do); `trace`: where
  // the texts are written.
  ScreenCanvas(platform::Trace& trace, const GamePaths& paths) : trace_(trace), paths_(paths) {}
  ScreenCanvas(const ScreenCanvas&) = delete;
  ScreenCanvas& operator=(const ScreenCanvas&) = delete;

  platform::Display Display;
  platform::ImageList ImageList;
  platform::SpriteEngine SpriteEngine{Display};
  std::string FontFace;

  platform::Picture& FindImage(const std::string& name) { return ImageList.FindImage(name); }
  // Makes a picture collection (<data folder>/<collection>) the one pictures are found in.
  void LoadPictures(const std::string& collection);
  // Menu sprites: a picture at a position with its pattern size; a picture tiled over all.
  platform::ImageSprite* AddPicture(const std::string& name, double x, double y, int z);
  platform::BackgroundSprite* AddBackdrop(const std::string& name);

  // The splash's and the main menu's frame: a fixed move of 16, collect, draw.
  void MenuFrame();
  // The start of every panel screen's frame: a fixed move of 16, collect, black, draw.
  void PanelFrameStart();

  // Draws the texts, and writes them to the trace when they changed since the last call.
  void WriteTexts(const std::vector<ScreenText>& texts);
  // Draws the texts only.
  void DrawTexts(const std::vector<ScreenText>& texts);
  // The trace's block for the texts: "texts N", then each text's box, colour and words.
  std::string TracedTexts(const std::vector<ScreenText>& texts);
  // The x at which a text of this size starts to stand centred on `centre`.
  int CentredX(int centre, int size, const std::string& text);
  // The texts last written to the trace (they are written again only when they change).
  std::string LastTracedTexts;

 private:
  platform::Trace& trace_;
  const GamePaths& paths_;
};

}  // namespace krantovar
