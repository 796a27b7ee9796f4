#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_harness.h"
#include "platform/error.h"

using namespace krantovar;
namespace fs = std::filesystem;

namespace {

// The built data, with one collection swapped for `file` holding `bytes`.
fs::path DataWith(const fs::path& work, const std::string& folder, const std::string& file,
                  const std::string& bytes) {
  const fs::path built = kvtest::BuildDir() + "/" + folder;
  const fs::path dir = work / folder;
  fs::create_directory(dir);
  for (const auto& entry : fs::directory_iterator(built))
    if (entry.path().filename() != file)
      fs::create_symlink(entry.path(), dir / entry.path().filename());
  std::ofstream(dir / file, std::ios::binary) << bytes;
  return dir;
}

TEST(AssetCheck, StartUpNamesEveryMissingPictureInOneMessage) {
  kvtest::Game g;
  // A race collection that holds no pictures at all.
  g.form.TheGame.Paths.DataDir =
      DataWith(g.work.Path(), "Data", "GraphicsMain.dxg", std::string("DXG2\0\0\0\0", 8));
  g.form.Create();
  try {
    g.form.Show();
    FAIL() << "the game started without its race pictures";
  } catch (const platform::DataError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("GraphicsMain.dxg lacks the pictures background, All_car"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("nitroFlames"), std::string::npos) << text;
    EXPECT_EQ(text.find("GraphicsMenu.dxg"), std::string::npos) << text;
    EXPECT_EQ(text.find("Sound.dxw"), std::string::npos) << text;
  }
}

TEST(AssetCheck, ASongThatCannotBeLoadedIsReportedOnce) {
  kvtest::Game g;
  g.form.TheGame.Paths.MusicDir = DataWith(g.work.Path(), "Music", "Menu.xm", "not a module");
  ASSERT_TRUE(g.StartTrace());
  g.Start();  // the splash asks for the menu song
  g.form.PlayMusic(MusicGroup::Menus);
  g.form.PlayMusic(MusicGroup::Menus);
  const std::string trace = g.TraceSince();
  EXPECT_EQ(kvtest::Occurrences(trace, "music cannot load"), 1u) << trace;
  EXPECT_EQ(kvtest::Occurrences(trace, "Menu.xm"), 4u) << trace;  // three tries, one report
}

}  // namespace

// Tests and the start-up point the game at its data after the game is made: every picture
// collection is then read from there, not from the folder the game was made with.
TEST(AssetCheck, PicturesComeFromTheDataFolderSetAfterTheGameIsMade) {
  kvtest::Game g;
  const std::string elsewhere = (g.work.Path() / "elsewhere").string();
  g.form.TheGame.Paths.DataDir = elsewhere;
  for (const char* collection : {kMenuPictures, kRacePictures}) {
    SCOPED_TRACE(collection);
    try {
      g.form.TheGame.Canvas.LoadPictures(collection);
      ADD_FAILURE() << "read from the folder the game was made with";
    } catch (const platform::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(elsewhere + "/" + collection), std::string::npos)
          << e.what();
    }
  }
}
