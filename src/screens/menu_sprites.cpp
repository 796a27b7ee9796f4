/*
 * Builds the menus' sprites. ButtonHighlight and OverlayPicture only place a picture at x, y and
 * depth z, while TextCursor moves itself on each move of the sprite engine. On every move the
 * cursor measures the profile's country in the 18-point face and stores the width in the shared
 * typing state, which the options screen uses to limit typing. It then places its bar after the
 * text being typed on the options or game over screen.
 */
#include "screens/menu_sprites.h"

#include "platform/numbers.h"
#include "screens/field_typing.h"
#include "screens/menu_assets.h"
#include "screens/player_profile.h"
#include "screens/screen_canvas.h"
#include "screens/screen_switch.h"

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

TextCursor::TextCursor(platform::SpriteEngine& engine, ScreenCanvas& canvas,
                       const ScreenSwitch& screens, const PlayerProfile& profile,
                       FieldTyping& typing)
    : platform::ImageSprite(engine),
      canvas_(canvas),
      screens_(screens),
      profile_(profile),
      typing_(typing) {
  SetImage(canvas.FindImage(MenuPicture("palka")));
  // Depth 800 keeps the bar under the clear confirmation's panel (801) and the exit confirmation's
  // panel (901).
  Z = 800;
}

void TextCursor::OnMove(int moveCount) {
  platform::ImageSprite::OnMove(moveCount);
  platform::Canvas& canvas = canvas_.Display.GetCanvas();
  canvas.Font.Name = canvas_.FontFace;
  canvas.Font.Size = 18;
  // The width is measured on every screen, so the options' limit always matches the country as it
  // now stands.
  typing_.CountryTextWidth = canvas.TextWidth(profile_.Country);
  canvas.Release();
  if (screens_.ScreenState == ssOptions) {
    // The bar follows the text's right end, for example a country 60 pixels wide puts it at x 332.
    X = typing_.CountryTextWidth + 272;
    Y = 349;  // level with the country's letters (written at y 343)
  }
  if (screens_.ScreenState == ssGameOver) {
    canvas.Font.Name = canvas_.FontFace;
    canvas.Font.Size = 20;
    const int w = canvas.TextWidth(profile_.PlayerName);
    canvas.Release();
    // The name is centred on x 402, so half its width past 402 is its right end: a name 100 pixels
    // wide puts the bar at x 452.
    X = double(platform::Round(w / 2.0) + 402);
    Y = 319;  // level with the name's letters (written at y 310)
  }
}

}  // namespace krantovar
