// Where the game's files are: the data folder with its picture and sound collections, the music,
// the settings file and the runs.
#pragma once
#include <cstddef>
#include <string>

namespace krantovar {

// A file of the data folder `dir`.
inline std::string DataFile(const std::string& dir, const std::string& file) {
  return dir + "/" + file;
}

// The picture collections in the data folder, the menus' and the race's, and the sounds.
constexpr const char* kMenuPictures = "GraphicsMenu.dxg";
constexpr const char* kRacePictures = "GraphicsMain.dxg";
constexpr const char* kSounds = "Sound.dxw";
// The splash's pictures lead the menus' collection: a window's first frame needs only them.
constexpr size_t kSplashPictures = 2;

// Where the game's files are (main works them out: see app/paths.h). The defaults are
// relative to the working directory, for tests.
struct GamePaths {
  std::string DataDir = "Data";
  std::string MusicDir = "Music";
  std::string ConfigFile = "Config.cfg";
  // The folder that holds the game's data; traces name files in it relative to it.
  std::string DataRoot = ".";
  // The game's own page, opened by the logo and the visit-site button.
  std::string WebPage = "krantovar.html";
  // Where the run of the last race played is written when it ends (--save-run); "" for
  // nowhere.
  std::string SaveRun;
  // Where the high-score table's entries keep their runs; "" for nowhere.
  std::string RunsFolder;
  // A file of the data folder (a picture or sound collection).
  std::string Data(const std::string& file) const { return DataFile(DataDir, file); }
};

}  // namespace krantovar
