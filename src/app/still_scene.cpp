#include "app/still_scene.h"

#include <typeinfo>

#include "screens/menu_sprites.h"

namespace krantovar {

std::optional<std::vector<SpriteLook>> StillSceneLooks(const platform::SpriteEngine& engine) {
  std::vector<SpriteLook> looks;
  looks.reserve(engine.Count());
  for (size_t i = 0; i < engine.Count(); ++i) {
    const platform::Sprite& s = *engine.At(i);
    SpriteLook look{&s, nullptr, 0, s.X, s.Y, s.Z, s.Width, s.Height, s.Visible, s.Dying()};
    const std::type_info& kind = typeid(s);
    if (kind == typeid(platform::ImageSprite) || kind == typeid(ButtonHighlight) ||
        kind == typeid(OverlayPicture)) {
      // These only step their animation when moved.
      const auto& picture = static_cast<const platform::ImageSprite&>(s);
      if (picture.FrameSpeed != 0) return std::nullopt;
      look.picture = picture.Image;
      look.pattern = picture.Pattern();
    } else if (kind == typeid(platform::BackgroundSprite)) {
      // Its moves do nothing; its cells change only by the screen's hand, between events.
      look.picture = static_cast<const platform::BackgroundSprite&>(s).Image;
    } else {
      return std::nullopt;
    }
    looks.push_back(look);
  }
  return looks;
}

}  // namespace krantovar
