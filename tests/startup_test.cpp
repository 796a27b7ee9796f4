#include <gtest/gtest.h>

#include <fstream>

#include "game_harness.h"
#include "platform/error.h"
#include "platform/input.h"

using namespace krantovar;
using platform::ShiftState;

namespace {

// Share of the picture's fully opaque pixels that the surface shows unchanged at (x, y).
double CoverAt(const platform::DXDraw& draw, const platform::Picture& pic, int x, int y) {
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
  TMainForm& f = g.form;
  EXPECT_EQ(f.ScreenState, ssSplash);
  EXPECT_EQ(f.FontFace, "Arial");
  EXPECT_EQ(f.SpriteEngine.Count(), 2u);
  EXPECT_TRUE(f.Timer1.Enabled());
  EXPECT_EQ(f.Timer1.Interval(), 4000u);
  EXPECT_EQ(g.window.Cursor(), platform::TCursor::crNone);
  EXPECT_EQ(g.window.Caption(), "Krantovar");
  EXPECT_TRUE(f.Flags.GameSound);
  EXPECT_TRUE(f.Flags.GameMusic);
  EXPECT_FALSE(f.Flags.GameFullScreen || f.Flags.GameMainExit || f.Flags.GamegoEdit ||
               f.Flags.GameEnterName || f.Flags.GameSendResult || f.Flags.GameClearHighScore);
  EXPECT_EQ(f.HighScores, DefaultHighScores());
  EXPECT_TRUE(f.DXDraw.CanDraw());
  EXPECT_TRUE(f.DXTimer.Enabled());
}

TEST(StartUp, SplashGivesWayToTheMainMenuAfterFourSeconds) {
  kvtest::Game g;
  g.Start();
  // Pass k runs at k * 15 ms; the timer fires at 4000 ms exactly, on the way from the pass at
  // 3990 to the one at 4005.
  g.Step(266);
  EXPECT_EQ(g.form.ScreenState, ssSplash);
  g.Step(1);
  EXPECT_EQ(g.clock.Milliseconds(), 4005u);
  EXPECT_EQ(g.form.ScreenState, ssMainMenu);
  EXPECT_FALSE(g.form.Timer1.Enabled());
  EXPECT_EQ(g.form.SpriteEngine.Count(), 8u);
  EXPECT_EQ(g.window.Cursor(), platform::TCursor::crDefault);
}

TEST(StartUp, SplashAndMenuPicturesAreWhereTheyBelong) {
  kvtest::Game g;
  g.Start();
  g.Step(2);
  TMainForm& f = g.form;
  EXPECT_EQ(CoverAt(f.DXDraw, f.FindImage("mySplash"), 150, 250), 1.0);
  g.Key(platform::vk::Escape);
  g.Step(2);
  ASSERT_EQ(f.ScreenState, ssMainMenu);
  const struct {
    const char* name;
    int x, y;
  } items[] = {{"Start Game_n", 514, 118},    {"Options_n", 514, 188}, {"High Score_n", 514, 258},
               {"Help_n", 514, 328},          {"Exit_n", 514, 468},    {"qzl_inactiv", 680, 530},
               {"Visit Web Site_n", 514, 398}};
  for (const auto& it : items)
    EXPECT_EQ(CoverAt(f.DXDraw, f.FindImage(it.name), it.x, it.y), 1.0) << it.name;
  // The backdrop shows where no button is.
  const platform::Picture& menu = f.FindImage("menu");
  EXPECT_EQ(f.DXDraw.PixelAt(100, 300), menu.PixelAt(100, 300) & 0xFFFFFF);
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
  EXPECT_EQ(g.form.ScreenState, GetParam().expected);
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
  ASSERT_EQ(g.form.ScreenState, ssMainMenu);
  EXPECT_TRUE(g.form.Timer1.Enabled());
  const size_t sprites = g.form.SpriteEngine.Count();
  g.Step(270);
  EXPECT_FALSE(g.form.Timer1.Enabled());
  EXPECT_EQ(g.form.ScreenState, ssMainMenu);
  EXPECT_EQ(g.form.SpriteEngine.Count(), sprites);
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
  EXPECT_FALSE(g.form.Flags.GameMainExit);
  EXPECT_FALSE(g.app.Terminated());
  g.Key(platform::vk::Escape);
  g.form.CloseRequest();
  EXPECT_TRUE(g.form.Flags.GameMainExit);
  g.form.CloseRequest();  // already shown: nothing
  EXPECT_TRUE(g.form.Flags.GameMainExit);
  EXPECT_FALSE(g.app.Terminated());
}

TEST(StartUp, ReenteringAScreenRebuildsIt) {
  kvtest::Game g;
  g.StartOnMainMenu();
  g.form.SpriteEngine.Add<platform::TSprite>();
  g.form.SetScreen(ssMainMenu);
  EXPECT_EQ(g.form.SpriteEngine.Count(), 8u);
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
  std::ofstream("short.dxg", std::ios::binary) << "DXG1\x01\x00\x00\x00\x05\x00ab";
  EXPECT_NE(message([&] { list.LoadFromFile("short.dxg"); }).find("damaged"), std::string::npos);
  list.LoadFromFile(kvtest::BuildDir() + "/Data/GraphicsMenu.dxg");
  EXPECT_NE(message([&] { list.FindImage("Start Game"); }).find("\"Start Game\""),
            std::string::npos);
  EXPECT_EQ(list.FindImage("Start Game_n").PatternWidth(), 257);
}

}  // namespace
