#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_harness.h"
#include "platform/error.h"
#include "platform/input.h"

using namespace krantovar;
using platform::ShiftState;

namespace {

// Share of the picture's fully opaque pixels that the surface shows unchanged at (x, y).
double CoverAt(const platform::Display& draw, const platform::Picture& pic, int x, int y) {
  int opaque = 0, same = 0;
  for (int py = 0; py < pic.PatternHeight(); ++py)
    for (int px = 0; px < pic.PatternWidth(); ++px) {
      const uint32_t p = pic.PixelAt(px, py);
      if ((p >> 24) != 0xFF) continue;
      ++opaque;
      if (draw.PixelAt(x + px, y + py) == (p & 0xFFFFFF)) ++same;
    }
  return opaque == 0 ? 0 : double(same) / opaque;
}

TEST(StartUp, ShowsTheSplashWithDefaults) {
  kvtest::Game g;
  g.Start();
  MainWindow& f = g.form;
  EXPECT_EQ(f.TheGame.ScreenState, ssSplash);
  EXPECT_EQ(f.TheGame.Canvas.FontFace, "Arial");
  EXPECT_EQ(f.TheGame.Canvas.SpriteEngine.Count(), 2u);
  EXPECT_TRUE(f.TheGame.ScreenTimer.Enabled());
  EXPECT_EQ(f.TheGame.ScreenTimer.Interval(), 4000u);
  EXPECT_EQ(g.window.Cursor(), platform::PointerShape::crNone);
  EXPECT_EQ(g.window.Caption(), "Krantovar");
  EXPECT_TRUE(f.TheGame.Flags.SoundOn);
  EXPECT_TRUE(f.TheGame.Flags.MusicOn);
  EXPECT_FALSE(f.TheGame.Flags.FullScreen || f.TheGame.Flags.ExitConfirmationOpen ||
               f.TheGame.Flags.FieldTakesTyping || f.TheGame.Flags.NameEntryOpen ||
               f.TheGame.Flags.SendScoreTicked || f.TheGame.Flags.ClearConfirmationShown);
  EXPECT_EQ(f.TheGame.Profile.HighScores, DefaultHighScores());
  EXPECT_TRUE(f.TheGame.Canvas.Display.CanDraw());
  EXPECT_TRUE(f.FrameTimer.Enabled());
}

TEST(StartUp, SplashGivesWayToTheMainMenuAfterFourSeconds) {
  kvtest::Game g;
  g.Start();
  // Pass k runs at k * 15 ms; the timer fires at 4000 ms exactly, on the way from the pass at
  // 3990 to the one at 4005.
  g.Step(266);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssSplash);
  g.Step(1);
  EXPECT_EQ(g.clock.Milliseconds(), 4005u);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_FALSE(g.form.TheGame.ScreenTimer.Enabled());
  EXPECT_EQ(g.form.TheGame.Canvas.SpriteEngine.Count(), 8u);
  EXPECT_EQ(g.window.Cursor(), platform::PointerShape::crDefault);
}

TEST(StartUp, SplashAndMenuPicturesAreWhereTheyBelong) {
  kvtest::Game g;
  g.Start();
  g.Step(2);
  MainWindow& f = g.form;
  EXPECT_EQ(CoverAt(f.TheGame.Canvas.Display, f.TheGame.Canvas.FindImage("mySplash"), 150, 250),
            1.0);
  g.Key(platform::vk::Escape);
  g.Step(2);
  ASSERT_EQ(f.TheGame.ScreenState, ssMainMenu);
  const struct {
    const char* name;
    int x, y;
  } items[] = {{"Start Game_n", 514, 118},    {"Options_n", 514, 188}, {"High Score_n", 514, 258},
               {"Help_n", 514, 328},          {"Exit_n", 514, 468},    {"qzl_inactiv", 680, 530},
               {"Visit Web Site_n", 514, 398}};
  for (const auto& it : items)
    EXPECT_EQ(CoverAt(f.TheGame.Canvas.Display, f.TheGame.Canvas.FindImage(it.name), it.x, it.y),
              1.0)
        << it.name;
  // The backdrop shows where no button is.
  const platform::Picture& menu = f.TheGame.Canvas.FindImage("menu");
  EXPECT_EQ(f.TheGame.Canvas.Display.PixelAt(100, 300), menu.PixelAt(100, 300) & 0xFFFFFF);
}

struct LeaveSplashCase {
  const char* name;
  uint16_t key;
  ShiftState shift;
  uint8_t expected;
};

class LeaveSplashTest : public ::testing::TestWithParam<LeaveSplashCase> {};

TEST_P(LeaveSplashTest, KeysOnTheSplash) {
  kvtest::Game g;
  g.Start();
  g.Step(3);
  g.Key(GetParam().key, GetParam().shift);
  EXPECT_EQ(g.form.TheGame.ScreenState, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, LeaveSplashTest,
                         ::testing::Values(LeaveSplashCase{"Esc", 27, {}, ssMainMenu},
                                           LeaveSplashCase{"Enter", 13, {}, ssMainMenu},
                                           LeaveSplashCase{
                                               "AltEnter", 13, {false, true, false}, ssSplash},
                                           LeaveSplashCase{"Space", 32, {}, ssSplash}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, Timer1LeftRunningByAKeyOnlyStopsItselfOnTheMenu) {
  kvtest::Game g;
  g.Start();
  g.Step(10);
  g.Key(platform::vk::Escape);
  ASSERT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_TRUE(g.form.TheGame.ScreenTimer.Enabled());
  const size_t sprites = g.form.TheGame.Canvas.SpriteEngine.Count();
  g.Step(270);
  EXPECT_FALSE(g.form.TheGame.ScreenTimer.Enabled());
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(g.form.TheGame.Canvas.SpriteEngine.Count(), sprites);
}

TEST(StartUp, LosingFocusPausesTheGameAndTheCaptionSaysSo) {
  kvtest::Game g;
  g.Start();
  g.Step(5);
  const uint64_t ticks = g.form.TickNumber;
  g.window.SetActive(false);
  g.form.ActiveChanged(false);
  EXPECT_EQ(g.window.Caption(), "Krantovar [Pause]");
  g.Step(400);
  EXPECT_EQ(g.form.TickNumber, ticks);
  g.window.SetActive(true);
  g.form.ActiveChanged(true);
  EXPECT_EQ(g.window.Caption(), "Krantovar");
  // The frame timer counts from the return: one tick 15 ms later, not a catch-up.
  g.Step(2);
  EXPECT_EQ(g.form.TickNumber, ticks + 1);
}

TEST(StartUp, CloseRequestNeverClosesAndOpensTheConfirmationOnlyOnTheMenu) {
  kvtest::Game g;
  g.Start();
  g.form.CloseRequest();
  EXPECT_FALSE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_FALSE(g.app.Terminated());
  g.Key(platform::vk::Escape);
  g.form.CloseRequest();
  EXPECT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  g.form.CloseRequest();  // already shown: nothing
  EXPECT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_FALSE(g.app.Terminated());
}

TEST(StartUp, ReenteringAScreenRebuildsIt) {
  kvtest::Game g;
  g.StartOnMainMenu();
  g.form.TheGame.Canvas.SpriteEngine.Add<platform::Sprite>();
  g.form.TheGame.SetScreen(ssMainMenu);
  EXPECT_EQ(g.form.TheGame.Canvas.SpriteEngine.Count(), 8u);
}

TEST(ImageList, MissingOrDamagedCollectionsAndPicturesAreNamedInTheError) {
  kvtest::TempWorkDir work;
  platform::ImageList list;
  const auto message = [&](auto&& f) {
    try {
      f();
    } catch (const platform::DataError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_NE(message([&] { list.LoadFromFile("absent.dxg"); }).find("absent.dxg"),
            std::string::npos);
  std::ofstream("short.dxg", std::ios::binary) << "DXG2\x01\x00\x00\x00\x05\x00ab";
  EXPECT_NE(message([&] { list.LoadFromFile("short.dxg"); }).find("damaged"), std::string::npos);
  list.LoadFromFile(kvtest::BuildDir() + "/Data/GraphicsMenu.dxg");
  EXPECT_NE(message([&] { list.FindImage("Start Game"); }).find("\"Start Game\""),
            std::string::npos);
  EXPECT_EQ(list.FindImage("Start Game_n").PatternWidth(), 257);
}

// A window's start-up puts the menus' collection in use while a worker loads it: every answer
// must be the one a finished load gives, the errors too, and the collection is kept after.
TEST(ImageList, ACollectionInUseWhileLoadingAnswersAsALoadedOne) {
  kvtest::TempWorkDir work;
  const std::string menu = kvtest::BuildDir() + "/Data/GraphicsMenu.dxg";
  const std::string race = kvtest::BuildDir() + "/Data/GraphicsMain.dxg";
  platform::ImageList loaded;
  loaded.LoadFromFile(menu);
  const std::vector<std::string> names = platform::ImageList::Names(menu);
  ASSERT_GT(names.size(), 2u);
  // Drawn from the mapped file as it is, not from a copy: the pixels are aligned in it.
  for (const std::string& name : names)
    EXPECT_TRUE(loaded.FindImage(name).Surface()->flags & SDL_PREALLOC) << name;

  platform::ImageList list;
  list.LoadInBackground(menu);
  // The last picture first: it waits for the whole file; then the first ones.
  platform::Picture& last = list.FindImage(names.back());
  EXPECT_EQ(last.PatternWidth(), loaded.FindImage(names.back()).PatternWidth());
  EXPECT_EQ(last.PixelAt(3, 3), loaded.FindImage(names.back()).PixelAt(3, 3));
  EXPECT_TRUE(list.Has(names.front()));
  EXPECT_FALSE(list.Has("no such picture"));
  EXPECT_THROW(list.FindImage("no such picture"), platform::DataError);
  EXPECT_EQ(list.Count(), loaded.Count());
  // Kept: back from the race's collection, the same pictures are found, nothing is loaded.
  list.LoadFromFile(race);
  EXPECT_FALSE(list.Has(names.back()));
  list.LoadInBackground(menu);
  EXPECT_EQ(&list.FindImage(names.back()), &last);

  // A load started before any list (while the window opens), taken over; asked for the same
  // file again while it loads, the list goes on with it.
  platform::ImageList early;
  early.LoadInBackground(platform::ImageList::StartLoading(menu));
  platform::Picture& first = early.FindImage(names.front());
  early.LoadInBackground(menu);
  EXPECT_EQ(&early.FindImage(names.front()), &first);
  EXPECT_EQ(early.Count(), loaded.Count());
  EXPECT_EQ(early.LoadedFile(), menu);

  // Held after its first two pictures: a look for a later one still finds it; a list
  // destroyed with its load held, and a held load never taken, let their workers finish.
  {
    platform::ImageList held;
    held.LoadInBackground(platform::ImageList::StartLoading(menu, 2));
    EXPECT_TRUE(held.Has(names[1]));
    EXPECT_EQ(held.FindImage(names.back()).PixelAt(3, 3), last.PixelAt(3, 3));
    platform::ImageList heldToTheEnd;
    heldToTheEnd.LoadInBackground(platform::ImageList::StartLoading(menu, 2));
    heldToTheEnd.GoOnLoading();
    EXPECT_EQ(heldToTheEnd.Count(), loaded.Count());
    const platform::ImageList::BackgroundLoad untaken = platform::ImageList::StartLoading(menu, 1);
  }

  const auto message = [](platform::ImageList& l, const std::string& name) {
    try {
      l.FindImage(name);
    } catch (const platform::DataError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  std::ofstream("short.dxg", std::ios::binary) << "DXG2\x01\x00\x00\x00\x05\x00ab";
  for (const std::string file : {"absent.dxg", "short.dxg"}) {
    SCOPED_TRACE(file);
    platform::ImageList failing;
    failing.LoadInBackground(file);
    EXPECT_NE(message(failing, "mySplash").find(file), std::string::npos);
    EXPECT_THROW(failing.Count(), platform::DataError);
  }
}

}  // namespace
