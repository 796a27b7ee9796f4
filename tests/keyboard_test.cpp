#include <gtest/gtest.h>

#include "game_harness.h"

using namespace krantovar;
using platform::ShiftState;

namespace {

constexpr ShiftState kAlt{false, true, false};

class KeyboardTest : public ::testing::Test {
 protected:
  kvtest::Game g;
  void SetUp() override {
    g.Start();
    g.Step(2);
  }
  void ToScreen(uint8_t s) {
    g.form.SetScreen(s);
    g.Step(1);
  }
};

struct TypingCase {
  const char* name;
  uint16_t key;
  const char* typed;
};

class OptionsTypingTest : public KeyboardTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(OptionsTypingTest, KeyCodeLowByteIsLookedUpInTheAlphabet) {
  ToScreen(ssOptions);
  g.form.Flags.GamegoEdit = true;
  g.form.TypingResumesAt = 0;
  g.form.FormKeyDown(GetParam().key, {});
  EXPECT_EQ(g.form.Edit1, GetParam().typed);
  // Even a key outside the alphabet arms the typing delay.
  EXPECT_EQ(g.form.TypingDelayLeft(), TMainForm::kTypingDelayMs);
}

INSTANTIATE_TEST_SUITE_P(Keys, OptionsTypingTest,
                         ::testing::Values(TypingCase{"LetterTypesCapital", 'K', "K"},
                                           TypingCase{"Digit", '7', "7"},
                                           TypingCase{"Numpad1TypesSmallA", 97, "a"},
                                           TypingCase{"F1TypesSmallP", 112, "p"},
                                           TypingCase{"F11TypesSmallZ", 122, "z"},
                                           TypingCase{"SpaceTypesNothing", 32, ""},
                                           TypingCase{"OemKeyTypesNothing", 186, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, OptionsTypingWaitsItsDelayAndStopsAtTenCharacters) {
  ToScreen(ssOptions);
  TMainForm& f = g.form;
  f.Flags.GamegoEdit = true;
  f.TypingResumesAt = 0;
  f.FormKeyDown('A', {});
  f.FormKeyDown('B', {});  // within the delay: ignored
  EXPECT_EQ(f.Edit1, "A");
  f.Profile.Country = "ABCDEFGHIJ";  // the limit reads the copy of the text
  f.TypingResumesAt = 0;
  f.FormKeyDown('C', {});
  EXPECT_EQ(f.Edit1, "A");
  f.FormKeyDown(platform::vk::Back, {});
  EXPECT_EQ(f.Edit1, "");
  f.FormKeyDown(platform::vk::Back, {});  // empty: nothing to remove
  EXPECT_EQ(f.Edit1, "");
}

TEST_F(KeyboardTest, EscOnOptionsLeavesBeforeTypingSoNothingIsTyped) {
  ToScreen(ssOptions);
  g.form.Flags.GamegoEdit = true;
  g.form.TypingResumesAt = 0;
  g.form.FormKeyDown(platform::vk::Escape, {});
  EXPECT_EQ(g.form.ScreenState, ssMainMenu);
  EXPECT_FALSE(g.form.Flags.GamegoEdit);
  EXPECT_EQ(g.form.Edit1, "");
}

TEST_F(KeyboardTest, AltEnterOnlyTogglesTheWindowMode) {
  for (uint8_t screen : {ssSplash, ssMainMenu, ssHelp}) {
    ToScreen(screen);
    const bool before = g.form.Flags.GameFullScreen;
    g.form.FormKeyDown(platform::vk::Return, kAlt);
    EXPECT_EQ(g.form.ScreenState, screen);
    EXPECT_NE(g.form.Flags.GameFullScreen, before);
  }
}

TEST_F(KeyboardTest, EnterOnTheMainMenuStartsARaceUnlessTheExitConfirmationIsOpen) {
  ToScreen(ssMainMenu);
  g.form.FormKeyDown(platform::vk::Escape, {});
  ASSERT_TRUE(g.form.Flags.GameMainExit);
  // Enter answers the confirmation's lit choice, NO at first: no race starts behind it.
  g.form.FormKeyDown(platform::vk::Return, {});
  EXPECT_EQ(g.form.ScreenState, ssMainMenu);
  EXPECT_FALSE(g.form.Flags.GameMainExit);
  EXPECT_FALSE(g.app.Terminated());
  g.form.FormKeyDown(platform::vk::Return, {});
  EXPECT_EQ(g.form.ScreenState, ssRace);
}

TEST_F(KeyboardTest, EscWithTheExitConfirmationOpenClosesItInsteadOfLeaving) {
  for (uint8_t screen : {ssHelp, ssOptions, ssHighScore}) {
    ToScreen(screen);
    g.form.CloseRequest();
    ASSERT_TRUE(g.form.Flags.GameMainExit);
    g.form.FormKeyDown(platform::vk::Escape, {});
    EXPECT_EQ(g.form.ScreenState, screen);
    EXPECT_FALSE(g.form.Flags.GameMainExit);
    g.form.FormKeyDown(platform::vk::Escape, {});
    EXPECT_EQ(g.form.ScreenState, ssMainMenu);
  }
}

TEST_F(KeyboardTest, GameOverNameTakesTenCharactersWithoutDelay) {
  ToScreen(ssGameOver);
  TMainForm& f = g.form;
  f.Flags.GamegoEdit = true;
  for (char c : std::string("ABCDEFGHIJKL")) f.FormKeyDown(uint16_t(c), {});
  EXPECT_EQ(f.Edit2, "ABCDEFGHIJ");
}

TEST_F(KeyboardTest, GameOverWithoutAQualifyingScoreWaitsForTheDelayThenLeaves) {
  ToScreen(ssGameOver);
  TMainForm& f = g.form;
  kvtest::RaceOf(f.World).Score = 50;
  f.Timer1.SetEnabled(true);
  f.FormKeyDown(platform::vk::Return, {});
  EXPECT_EQ(f.ScreenState, ssGameOver);
  f.Timer1.SetEnabled(false);
  const uint32_t before = g.clock.Milliseconds();
  f.FormKeyDown(platform::vk::Escape, {});
  EXPECT_EQ(f.ScreenState, ssMainMenu);
  EXPECT_EQ(g.clock.Milliseconds() - before, 200u);  // the blocking pause
}

TEST_F(KeyboardTest, ControllerButtonsActAsEnterAndEscOnTheMenus) {
  ToScreen(ssSplash);
  g.form.PadButton(0, true);
  EXPECT_EQ(g.form.ScreenState, ssMainMenu);
  g.form.PadButton(0, false);
  g.form.PadButton(1, true);
  EXPECT_TRUE(g.form.Flags.GameMainExit);
}

TEST_F(KeyboardTest, DrivingKeysBecomeInputStatesOnThePoll) {
  g.form.KeyDown('W', {});
  g.form.KeyDown(platform::vk::Space, {});
  g.Step(1);
  EXPECT_TRUE(g.form.DXInput.Has(platform::isUp));
  EXPECT_TRUE(g.form.DXInput.Has(platform::isButton2));
  EXPECT_FALSE(g.form.DXInput.Has(platform::isLeft));
  g.form.PadAxis(0, -20000);
  g.form.PadAxis(1, 1000);  // inside the dead zone
  g.form.KeyUp('W', {});
  g.Step(1);
  EXPECT_TRUE(g.form.DXInput.Has(platform::isLeft));
  EXPECT_FALSE(g.form.DXInput.Has(platform::isUp));
  EXPECT_FALSE(g.form.DXInput.Has(platform::isDown));
}

}  // namespace
