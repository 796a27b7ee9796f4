#include "screens/menu_sprites.h"

#include "platform/numbers.h"
#include "screens/game.h"
#include "screens/menu_assets.h"

namespace krantovar {

ButtonHighlight::ButtonHighlight(platform::SpriteEngine& engine, platform::Picture& picture,
                                 double x, double y, int z)
    : platform::ImageSprite(engine, picture) {
  X = x;
  Y = y;
  Z = z;
}

OverlayPicture::OverlayPicture(platform::SpriteEngine& engine, platform::Picture& picture, double x,
                               double y, int z)
    : platform::ImageSprite(engine, picture) {
  X = x;
  Y = y;
  Z = z;
}

TextCursor::TextCursor(platform::SpriteEngine& engine, Game& form)
    : platform::ImageSprite(engine), form_(form) {
  SetImage(form.Canvas.FindImage(MenuPicture("palka")));
  Z = 800;
}

void TextCursor::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  platform::Canvas& canvas = form_.Canvas.Display.GetCanvas();
  canvas.Font.Name = form_.Canvas.FontFace;
  canvas.Font.Size = 18;
  form_.CountryTextWidth = canvas.TextWidth(form_.Profile.Country);
  canvas.Release();
  if (form_.ScreenState == ssOptions) {
    X = form_.CountryTextWidth + 272;
    Y = 349;  // level with the country's letters (written at y 343)
  }
  if (form_.ScreenState == ssGameOver) {
    canvas.Font.Name = form_.Canvas.FontFace;
    canvas.Font.Size = 20;
    const int w = canvas.TextWidth(form_.Profile.PlayerName);
    canvas.Release();
    X = double(platform::Round(w / 2.0) + 402);
    Y = 319;  // level with the name's letters (written at y 310)
  }
}

}  // namespace krantovar
