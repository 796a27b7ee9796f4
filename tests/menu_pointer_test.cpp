/*
 * Tests of the main menu and its sub-screens by pointer: where buttons light, the hover sound, the
 * exit confirmation's panels, caption and answers, and which mouse buttons press what. The fixture
 * starts a trace and then the main menu; tests read requested sounds and opened files from that
 * trace, and count the highlight and overlay sprites still live. Effects that wait for the next
 * frame or race tick are followed by a Step before they are checked.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_harness.h"
#include "screens/menu_sprites.h"

using namespace krantovar;
using platform::MouseButton;

namespace {

// The main menu with a trace of the sounds asked for.
class PointerTest : public ::testing::Test {
 protected:
  kvtest::Game g;
  void SetUp() override {
    // A fatal failure here ends SetUp, and the test body is then skipped.
    ASSERT_TRUE(g.StartTrace());
    g.StartOnMainMenu();
  }
  // Each call returns only what was traced since the previous one, so a test that reads twice sees
  // separate spans.
  std::string Trace() { return g.TraceSince(); }
  void Click(int x, int y, MouseButton b = MouseButton::Left) { g.Click(x, y, b); }
  // Highlights shown now (the ones a move killed wait for the next frame to be collected).
  size_t Highlights() {
    size_t n = 0;
    for (platform::Sprite* s : g.form.TheGame.Canvas.SpriteEngine.Sprites())
      if (dynamic_cast<ButtonHighlight*>(s) && !s->Dying()) ++n;
    return n;
  }
  // The exit confirmation shows two of these at once; closing it must leave none.
  size_t Panels() {
    size_t n = 0;
    for (platform::Sprite* s : g.form.TheGame.Canvas.SpriteEngine.Sprites())
      if (dynamic_cast<OverlayPicture*>(s) && !s->Dying()) ++n;
    return n;
  }
};

TEST_F(PointerTest, HoverSoundPlaysOnceOnComingOntoAButton) {
  // Starting over empty ground makes the count exact: the move onto START sounds once, the move
  // within it does not, and OPTIONS sounds the second time.
  g.form.TheGame.PointerMoved(300, 300);  // nothing under the pointer: the sound is armed
  g.form.TheGame.PointerMoved(600, 140);  // start button
  g.form.TheGame.PointerMoved(610, 141);  // still on it
  EXPECT_EQ(Highlights(), 1u);
  g.form.TheGame.PointerMoved(600, 180);  // the gap below it
  EXPECT_EQ(Highlights(), 0u);
  g.form.TheGame.PointerMoved(600, 200);  // options
  EXPECT_EQ(g.window.Cursor(), platform::PointerShape::crHandPoint);
  EXPECT_EQ(kvtest::Occurrences(Trace(), "sound button_up"), 2u);
}

struct RowCase {
  int y;
  bool lit;
};

TEST_F(PointerTest, HighScoreButtonAnswersOnlyFrom258To302) {
  // 258 to 302 lights HIGH SCORE; 303 to 327 is the gap below it; 328 already lights the next
  // button down.
  for (const RowCase& c : {RowCase{257, false}, RowCase{258, true}, RowCase{302, true},
                           RowCase{303, false}, RowCase{327, false}, RowCase{328, true}}) {
    g.form.TheGame.PointerMoved(600, c.y);
    EXPECT_EQ(Highlights(), c.lit ? 1u : 0u) << c.y;
  }
}

TEST_F(PointerTest, ExitButtonOpensTheConfirmationAndNoClosesIt) {
  Click(600, 490);
  ASSERT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_EQ(g.window.Caption(), "Krantovar [Pause]");
  EXPECT_EQ(Panels(), 2u);
  // The column is inactive, so START at this height stays dark and the one highlight is NO's.
  g.form.TheGame.PointerMoved(600, 140);  // the column is inactive under the confirmation
  EXPECT_EQ(Highlights(), 1u);            // only the choice lit first, NO
  g.form.TheGame.PointerMoved(450, 360);  // no
  EXPECT_EQ(Highlights(), 1u);
  // Given 0,0, the press still lands on NO, where the pointer last rested.
  g.form.TheGame.PointerPressed(MouseButton::Left, 0, 0);
  EXPECT_FALSE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_EQ(g.window.Caption(), "Krantovar");
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(Panels(), 0u);
  const std::string trace = Trace();
  EXPECT_NE(trace.find("sound pause"), std::string::npos);
  EXPECT_NE(trace.find("sound after_pause"), std::string::npos);
  EXPECT_FALSE(g.app.Terminated());
}

TEST_F(PointerTest, YesOnTheMainMenuEndsTheProgramOpeningPlayUrlFirst) {
  // The file must exist for its opening to show in the trace.
  std::ofstream("play.url") << "[InternetShortcut]\n";
  g.Key(platform::vk::Escape);
  Click(300, 360);
  EXPECT_TRUE(g.app.Terminated());
  EXPECT_NE(Trace().find("open play.url"), std::string::npos);
}

TEST_F(PointerTest, YesOnASubScreenEndsTheProgramWithoutPlayUrl) {
  std::ofstream("play.url") << "[InternetShortcut]\n";
  Click(600, 350);  // help
  ASSERT_EQ(g.form.TheGame.ScreenState, ssHelp);
  // A close request on a sub-screen opens the same confirmation that Escape opens on the main
  // menu.
  g.form.CloseRequest();
  Click(300, 360);
  EXPECT_TRUE(g.app.Terminated());
  EXPECT_EQ(Trace().find("open play.url"), std::string::npos);
}

TEST_F(PointerTest, LeavingTheSubMenuPanelReturnsToTheMainMenuWithTheButtonLit) {
  Click(600, 210);  // options
  ASSERT_EQ(g.form.TheGame.ScreenState, ssOptions);
  // Outside the panel but not over the column, the screen is kept.
  g.form.TheGame.PointerMoved(300, 300);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssOptions);
  // HELP's spot in the column: the screen returns to the main menu with that button lit.
  g.form.TheGame.PointerMoved(600, 350);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(Highlights(), 1u);
}

struct RaceExitCase {
  const char* name;
  int32_t score;
  uint8_t expected;
};

class RaceExitTest : public PointerTest, public ::testing::WithParamInterface<RaceExitCase> {};

TEST_P(RaceExitTest, ConfirmingTheExitInTheRaceLeadsByTheScore) {
  g.Key(platform::vk::Return);
  ASSERT_EQ(g.form.TheGame.ScreenState, ssRace);
  g.Step(200);  // past the level intro
  g.Key(platform::vk::Escape);
  ASSERT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  kvtest::RaceOf(g.form.TheGame.World).Score = GetParam().score;
  Click(300, 360, MouseButton::Right);  // any button answers in the race
  EXPECT_FALSE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_EQ(g.form.TheGame.ScreenState, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scores, RaceExitTest,
                         ::testing::Values(RaceExitCase{"equalToTenth", 100, ssMainMenu},
                                           RaceExitCase{"aboveTenth", 101, ssGameOver}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerTest, DecliningTheExitInTheRaceDrivesOnAtOnce) {
  g.Key(platform::vk::Return);
  g.Step(200);
  ASSERT_TRUE(g.form.TheGame.World.State().RaceRunning);
  g.Key(platform::vk::Escape);
  // The pause from Escape reaches the race only on its next tick.
  g.Step();
  EXPECT_FALSE(g.form.TheGame.World.State().RaceRunning);
  Click(450, 360);
  g.Step();  // the race's next tick
  EXPECT_TRUE(g.form.TheGame.World.State().RaceRunning);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssRace);
}

// The help page says "any mouse button" presses the main menu's buttons: the right and the
// middle one do what the left does. Under the exit confirmation only the left one answers.
TEST_F(PointerTest, AnyButtonPressesTheMainMenusColumn) {
  const struct {
    int y;
    uint8_t screen;
  } buttons[] = {{140, ssRace}, {210, ssOptions}, {280, ssHighScore}, {350, ssHelp}};
  for (const MouseButton b : {MouseButton::Right, MouseButton::Middle}) {
    for (const auto& button : buttons) {
      g.form.TheGame.SetScreen(ssMainMenu);
      Click(600, button.y, b);
      EXPECT_EQ(g.form.TheGame.ScreenState, button.screen) << button.y;
    }
  }
  g.form.TheGame.SetScreen(ssMainMenu);
  // Opened without a click, so that the right-button click below meets the confirmation.
  g.form.TheGame.Overlay.Exit.Toggle();
  Click(600, 140, MouseButton::Right);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
}

TEST_F(PointerTest, SplashLeftClickGoesToTheMenuAndStopsItsTimer) {
  g.form.TheGame.SetScreen(ssSplash);
  g.form.TheGame.ScreenTimer.SetEnabled(true);
  // The splash ignores the right button; only the left one leaves it.
  Click(10, 10, MouseButton::Right);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssSplash);
  Click(10, 10);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_FALSE(g.form.TheGame.ScreenTimer.Enabled());
}

TEST_F(PointerTest, ChoosingAScreenInTheColumnMovesThePointerIntoThePanel) {
  Click(600, 350);  // help
  ASSERT_EQ(g.form.TheGame.ScreenState, ssHelp);
  // One warp, to the point inside the panel used elsewhere to rest the pointer there.
  EXPECT_EQ(g.window.Warps(), 1);
  EXPECT_EQ(g.window.WarpX(), 255);
  EXPECT_EQ(g.window.WarpY(), 320);
  Click(400, 538);  // next page: the pointer is already in the panel
  ASSERT_EQ(g.form.TheGame.Help.Page, 2);
  // Still one: a click already inside the panel does not warp again.
  EXPECT_EQ(g.window.Warps(), 1);
}

}  // namespace
