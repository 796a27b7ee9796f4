#pragma once
// A game without the main window and without the built data: a headless surface, the menus'
// pictures made in memory at the sizes of their list, a virtual clock, and the sounds and
// music the screens ask for written down instead of played. The menus' control can be tried
// alone on the smaller MenuRig.
#include <span>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/pictures.h"
#include "platform/sprites.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "race_rig.h"
#include "screens/game.h"
#include "screens/menu_control.h"
#include "screens/menu_sprites.h"
#include "sound_recorder.h"
#include "test_files.h"

namespace kvtest {

// Where the rig's game writes its files (Config.cfg, when a screen saves the settings).
inline krantovar::GamePaths RigPaths(const TempFolder& folder) {
  krantovar::GamePaths paths;
  paths.ConfigFile = folder.File("Config.cfg");
  return paths;
}

struct ScreenRig {
  TempFolder folder;
  platform::VirtualClock clock;
  platform::HeadlessWindow window;
  platform::Application app{clock, window};
  SoundRecorder heard;
  krantovar::Game game{app, RigPaths(folder), heard};

  ScreenRig() {
    game.Canvas.Display.SetDrawingOff(true);
    game.Canvas.ImageList.UseCollection(krantovar::kMenuPictures, PlainPictures("menu"));
  }
};

// The menus' control alone: a headless window and surface, the menus' pictures made in memory,
// the sounds written down. A button table is tried on it without any screen.
struct MenuRig {
  platform::HeadlessWindow window;
  platform::Display display;
  platform::SpriteEngine sprites{display};
  platform::ImageList pictures;
  SoundRecorder heard;
  krantovar::MenuControl menu{window, sprites, pictures, heard};

  MenuRig() {
    display.SetDrawingOff(true);
    pictures.UseCollection(krantovar::kMenuPictures, PlainPictures("menu"));
  }
  // The pointer rests on (x, y): the old highlights go and the table shows what lies under it.
  bool PointAt(std::span<const krantovar::Button> buttons, int x, int y) {
    menu.KillHighlights();
    menu.MouseX = x;
    menu.MouseY = y;
    const bool lit = menu.Hover(buttons);
    menu.FocusFromPointer(buttons);
    return lit;
  }
  // The highlights showing, as their pictures' names.
  std::vector<std::string> Lit() { return LitPictures(sprites); }
};

}  // namespace kvtest
