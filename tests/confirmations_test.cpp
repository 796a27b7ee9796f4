// The confirmations never hide: leaving a screen closes them, nothing answers behind them, and
// they answer the keyboard (Y, N, Esc, Enter on the lit choice) as well as the pointer.
#include <gtest/gtest.h>

#include "game_harness.h"
#include "screens/menu_sprites.h"

using namespace krantovar;
namespace vk = platform::vk;

namespace {

constexpr int kClearX = 100, kBackX = 250, kFootY = 540;  // the high-score screen's foot row
constexpr int kYesX = 300, kNoX = 450, kChoiceY = 360;

class ConfirmationTest : public ::testing::Test {
 protected:
  kvtest::Game g;
  HighScoreTable real;
  void SetUp() override {
    g.StartOnMainMenu();
    real = DefaultHighScores();
    real[0] = {"REAL", 999999};
    g.form.TheGame.Profile.HighScores = real;
  }
  void ToHighScore() {
    g.Click(600, 280);
    g.Step(1);
    ASSERT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  }
  size_t Live(bool panels) {
    size_t n = 0;
    for (platform::Sprite* s : g.form.TheGame.Canvas.SpriteEngine.Sprites())
      if (!s->Dying() && (panels ? dynamic_cast<OverlayPicture*>(s) != nullptr
                                 : dynamic_cast<ButtonHighlight*>(s) != nullptr))
        ++n;
    return n;
  }
};

// Reported: the clear confirmation open, the pointer wandered off the panel (the screen was
// left with the confirmation still armed) and one click on the blank table reset it.
TEST_F(ConfirmationTest, PointerLeavingThePanelKeepsTheClearConfirmationShowingAndArmedOnlyThere) {
  ToHighScore();
  g.Click(kClearX, kFootY);
  ASSERT_TRUE(g.form.TheGame.Flags.ClearConfirmationShown);
  g.form.TheGame.PointerMoved(600, 350);  // over the column, outside the panel
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  EXPECT_EQ(Live(true), 2u);  // panel and question still shown
  g.Click(600, 140);          // the column does not answer under it
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  // Leaving the screen by any other way closes the confirmation with it.
  g.form.TheGame.SetScreen(ssMainMenu);
  EXPECT_FALSE(g.form.TheGame.Flags.ClearConfirmationShown);
  ToHighScore();
  g.Click(kYesX, kChoiceY);  // where YES was: the table stays
  EXPECT_EQ(g.form.TheGame.Profile.HighScores, real);
}

// Reported: after the exit confirmation on a sub-screen the main menu looked normal but no
// longer worked.
TEST_F(ConfirmationTest, LeavingASubScreenUnderTheExitConfirmationLeavesAWorkingMainMenu) {
  g.Click(600, 350);  // help
  ASSERT_EQ(g.form.TheGame.ScreenState, ssHelp);
  g.form.CloseRequest();
  ASSERT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  g.form.TheGame.PointerMoved(kNoX + 100, kChoiceY);  // on NO, beyond the panel's edge
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHelp);
  EXPECT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  g.form.TheGame.SetScreen(ssMainMenu);
  EXPECT_FALSE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_EQ(g.window.Caption(), "Krantovar");
  g.Click(600, 210);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssOptions);
}

// Reported: CLEAR clicked under the exit confirmation, Esc closed one and left the other armed
// and invisible; BACK did nothing.
TEST_F(ConfirmationTest, NothingBehindTheExitConfirmationAnswersAClick) {
  ToHighScore();
  g.form.CloseRequest();
  g.Click(kClearX, kFootY);
  EXPECT_FALSE(g.form.TheGame.Flags.ClearConfirmationShown);
  g.Key(vk::Escape);
  EXPECT_FALSE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_EQ(Live(true), 0u);
  g.Click(kBackX, kFootY);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(g.form.TheGame.Profile.HighScores, real);
}

struct KeyAnswer {
  const char* name;
  std::vector<uint16_t> keys;
  bool yes;
};

class ConfirmationKeys : public ConfirmationTest,
                         public ::testing::WithParamInterface<KeyAnswer> {};

TEST_P(ConfirmationKeys, AnswerTheExitConfirmationOnEveryScreen) {
  for (uint8_t screen : {ssMainMenu, ssHelp, ssOptions, ssHighScore}) {
    kvtest::Game fresh;
    fresh.Start();
    fresh.form.TheGame.SetScreen(screen);
    fresh.Step(1);
    fresh.form.CloseRequest();
    ASSERT_TRUE(fresh.form.TheGame.Flags.ExitConfirmationOpen);
    for (uint16_t k : GetParam().keys) fresh.Key(k);
    EXPECT_EQ(fresh.app.Terminated(), GetParam().yes) << int(screen);
    if (!GetParam().yes) {
      EXPECT_FALSE(fresh.form.TheGame.Flags.ExitConfirmationOpen) << int(screen);
      EXPECT_EQ(fresh.form.TheGame.ScreenState, screen);
    }
  }
}

TEST_P(ConfirmationKeys, AnswerTheClearConfirmation) {
  ToHighScore();
  g.Key(vk::Right);  // CLEAR lit
  g.Key(vk::Return);
  ASSERT_TRUE(g.form.TheGame.Flags.ClearConfirmationShown);
  for (uint16_t k : GetParam().keys) g.Key(k);
  EXPECT_FALSE(g.form.TheGame.Flags.ClearConfirmationShown);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  EXPECT_EQ(Live(true), 0u);
  EXPECT_EQ(g.form.TheGame.Profile.HighScores, GetParam().yes ? DefaultHighScores() : real);
}

TEST_P(ConfirmationKeys, AnswerTheRaceExitConfirmation) {
  g.form.TheGame.SetScreen(ssRace);
  g.Step(400);  // past the level's opening
  g.Key(vk::Escape);
  ASSERT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  for (uint16_t k : GetParam().keys) g.Key(k);
  EXPECT_FALSE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_EQ(g.form.TheGame.ScreenState, GetParam().yes ? ssMainMenu : ssRace);
  if (!GetParam().yes) {
    g.Step();  // the race's next tick
    EXPECT_TRUE(g.form.TheGame.World.State().RaceRunning);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConfirmationKeys,
    ::testing::Values(KeyAnswer{"Y", {'Y'}, true}, KeyAnswer{"N", {'N'}, false},
                      KeyAnswer{"Esc", {vk::Escape}, false},
                      KeyAnswer{"EnterOnNoLitFirst", {vk::Return}, false},
                      KeyAnswer{"RightThenEnter", {vk::Right, vk::Return}, true},
                      KeyAnswer{"OtherKeysAreSwallowed", {'P', 'Q', vk::Space, 'N'}, false},
                      KeyAnswer{"BackAndForth", {vk::Left, vk::Left, vk::Return}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfirmationTest, PointerAndKeysShareTheLitChoice) {
  g.Key(vk::Escape);
  ASSERT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_FALSE(g.form.TheGame.Overlay.ConfirmYesLit);
  EXPECT_EQ(Live(false), 1u);
  g.form.TheGame.PointerMoved(kYesX, kChoiceY);
  EXPECT_TRUE(g.form.TheGame.Overlay.ConfirmYesLit);
  g.form.TheGame.PointerMoved(10, 10);  // off both: YES stays lit
  EXPECT_EQ(Live(false), 1u);
  g.Key(vk::Left);
  EXPECT_FALSE(g.form.TheGame.Overlay.ConfirmYesLit);
  g.Key(vk::Return);
  EXPECT_FALSE(g.app.Terminated());
}

}  // namespace
