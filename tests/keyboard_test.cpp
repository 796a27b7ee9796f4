/*
 * Checks how the game reacts to keys, controller buttons and stick moves on its screens. Most
 * tests call Game::KeyPressed directly. The last two go through MainWindow's KeyDown, KeyUp,
 * PadButton and PadAxis, where held keys turn into input states only when a Step polls them. Each
 * test starts from a game that has run two frames, and ToScreen gives a new screen one frame
 * before any key arrives. The tests cover the country and name fields' typing limits and delays,
 * Esc and Enter around the exit confirmation, and Alt+Enter.
 */
#include <gtest/gtest.h>

#include "game_harness.h"

using namespace krantovar;
using platform::ShiftState;

namespace {

// Only the middle flag is set; the Alt+Enter test passes it as the shift state.
constexpr ShiftState kAlt{false, true, false};

class KeyboardTest : public ::testing::Test {
 protected:
  kvtest::Game g;
  void SetUp() override {
    g.Start();
    g.Step(2);
  }
  void ToScreen(uint8_t s) {
    g.form.TheGame.SetScreen(s);
    g.Step(1);
  }
};

// One key code sent to the country field, and the text the field should hold afterwards.
struct TypingCase {
  const char* name;
  uint16_t key;
  const char* typed;
};

class OptionsTypingTest : public KeyboardTest, public ::testing::WithParamInterface<TypingCase> {};

// TypingResumesAt = 0 puts the delay in the past, so the one key is taken. The clock does not move
// before the check, so the delay left is the whole kTypingDelayMs. For example, code 97 matches
// the ASCII 'a' and types a small a.
TEST_P(OptionsTypingTest, KeyCodeLowByteIsLookedUpInTheAlphabet) {
  ToScreen(ssOptions);
  g.form.TheGame.Flags.FieldTakesTyping = true;
  g.form.TheGame.Typing.TypingResumesAt = 0;
  g.form.TheGame.KeyPressed(GetParam().key, {});
  EXPECT_EQ(g.form.TheGame.Typing.CountryTyped, GetParam().typed);
  // Even a key outside the alphabet arms the typing delay.
  EXPECT_EQ(g.form.TheGame.Typing.TypingDelayLeft(g.form.TheGame.App.GetClock().Milliseconds()),
            FieldTyping::kTypingDelayMs);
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

// Setting Profile.Country to ten characters hits the limit while CountryTyped still holds only
// "A". That shows the limit is counted on Profile.Country.
TEST_F(KeyboardTest, OptionsTypingWaitsItsDelayAndStopsAtTenCharacters) {
  ToScreen(ssOptions);
  MainWindow& f = g.form;
  f.TheGame.Flags.FieldTakesTyping = true;
  f.TheGame.Typing.TypingResumesAt = 0;
  f.TheGame.KeyPressed('A', {});
  f.TheGame.KeyPressed('B', {});  // within the delay: ignored
  EXPECT_EQ(f.TheGame.Typing.CountryTyped, "A");
  f.TheGame.Profile.Country = "ABCDEFGHIJ";  // the limit reads the copy of the text
  f.TheGame.Typing.TypingResumesAt = 0;
  f.TheGame.KeyPressed('C', {});
  EXPECT_EQ(f.TheGame.Typing.CountryTyped, "A");
  f.TheGame.KeyPressed(platform::vk::Back, {});
  EXPECT_EQ(f.TheGame.Typing.CountryTyped, "");
  f.TheGame.KeyPressed(platform::vk::Back, {});  // empty: nothing to remove
  EXPECT_EQ(f.TheGame.Typing.CountryTyped, "");
}

TEST_F(KeyboardTest, EscOnOptionsLeavesBeforeTypingSoNothingIsTyped) {
  ToScreen(ssOptions);
  g.form.TheGame.Flags.FieldTakesTyping = true;
  g.form.TheGame.Typing.TypingResumesAt = 0;
  g.form.TheGame.KeyPressed(platform::vk::Escape, {});
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_FALSE(g.form.TheGame.Flags.FieldTakesTyping);
  EXPECT_EQ(g.form.TheGame.Typing.CountryTyped, "");
}

// FullScreen carries over from one loop pass to the next, so each pass compares against its own
// before value.
TEST_F(KeyboardTest, AltEnterOnlyTogglesTheWindowMode) {
  for (uint8_t screen : {ssSplash, ssMainMenu, ssHelp}) {
    ToScreen(screen);
    const bool before = g.form.TheGame.Flags.FullScreen;
    g.form.TheGame.KeyPressed(platform::vk::Return, kAlt);
    EXPECT_EQ(g.form.TheGame.ScreenState, screen);
    EXPECT_NE(g.form.TheGame.Flags.FullScreen, before);
  }
}

// The first Enter only closes the confirmation. The second, with nothing open, starts the race.
TEST_F(KeyboardTest, EnterOnTheMainMenuStartsARaceUnlessTheExitConfirmationIsOpen) {
  ToScreen(ssMainMenu);
  g.form.TheGame.KeyPressed(platform::vk::Escape, {});
  ASSERT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  // Enter answers the confirmation's lit choice, NO at first: no race starts behind it.
  g.form.TheGame.KeyPressed(platform::vk::Return, {});
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_FALSE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_FALSE(g.app.Terminated());
  g.form.TheGame.KeyPressed(platform::vk::Return, {});
  EXPECT_EQ(g.form.TheGame.ScreenState, ssRace);
}

// Each pass starts from the main menu the previous pass left. ToScreen moves it to the next screen
// before CloseRequest.
TEST_F(KeyboardTest, EscWithTheExitConfirmationOpenClosesItInsteadOfLeaving) {
  for (uint8_t screen : {ssHelp, ssOptions, ssHighScore}) {
    ToScreen(screen);
    g.form.CloseRequest();
    ASSERT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
    g.form.TheGame.KeyPressed(platform::vk::Escape, {});
    EXPECT_EQ(g.form.TheGame.ScreenState, screen);
    EXPECT_FALSE(g.form.TheGame.Flags.ExitConfirmationOpen);
    g.form.TheGame.KeyPressed(platform::vk::Escape, {});
    EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  }
}

// No TypingResumesAt reset is needed between keys: all twelve are sent at once, and only the first
// ten stay.
TEST_F(KeyboardTest, GameOverNameTakesTenCharactersWithoutDelay) {
  ToScreen(ssGameOver);
  MainWindow& f = g.form;
  f.TheGame.Flags.FieldTakesTyping = true;
  for (char c : std::string("ABCDEFGHIJKL")) f.TheGame.KeyPressed(uint16_t(c), {});
  EXPECT_EQ(f.TheGame.Typing.NameTyped, "ABCDEFGHIJ");
}

// While ScreenTimer is enabled, Enter is ignored. Once it is disabled, Esc leaves, and the test
// clock shows the 200 ms the key handler blocks.
TEST_F(KeyboardTest, GameOverWithoutAQualifyingScoreWaitsForTheDelayThenLeaves) {
  ToScreen(ssGameOver);
  MainWindow& f = g.form;
  kvtest::RaceOf(f.TheGame.World).Score = 50;
  f.TheGame.ScreenTimer.SetEnabled(true);
  f.TheGame.KeyPressed(platform::vk::Return, {});
  EXPECT_EQ(f.TheGame.ScreenState, ssGameOver);
  f.TheGame.ScreenTimer.SetEnabled(false);
  const uint32_t before = g.clock.Milliseconds();
  f.TheGame.KeyPressed(platform::vk::Escape, {});
  EXPECT_EQ(f.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(g.clock.Milliseconds() - before, 200u);  // the blocking pause
}

// Button 0 acts as Enter and leaves the splash. It is released before button 1, which acts as Esc
// and opens the exit confirmation.
TEST_F(KeyboardTest, ControllerButtonsActAsEnterAndEscOnTheMenus) {
  ToScreen(ssSplash);
  g.form.PadButton(0, true);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  g.form.PadButton(0, false);
  g.form.PadButton(1, true);
  EXPECT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
}

// Input only changes on the Step after the key events. Axis 0 at -20000 reads as left, while axis
// 1 at 1000 sets no down.
TEST_F(KeyboardTest, DrivingKeysBecomeInputStatesOnThePoll) {
  g.form.KeyDown('W', {});
  g.form.KeyDown(platform::vk::Space, {});
  g.Step(1);
  EXPECT_TRUE(g.form.TheGame.Input.Has(platform::isUp));
  EXPECT_TRUE(g.form.TheGame.Input.Has(platform::isButton2));
  EXPECT_FALSE(g.form.TheGame.Input.Has(platform::isLeft));
  g.form.PadAxis(0, -20000);
  g.form.PadAxis(1, 1000);  // inside the dead zone
  g.form.KeyUp('W', {});
  g.Step(1);
  EXPECT_TRUE(g.form.TheGame.Input.Has(platform::isLeft));
  EXPECT_FALSE(g.form.TheGame.Input.Has(platform::isUp));
  EXPECT_FALSE(g.form.TheGame.Input.Has(platform::isDown));
}

}  // namespace
