// The menus by keyboard and controller: one lit button moved by the arrows (and W/S), the
// D-pad and the stick, pressed by Enter or A; typing that keeps every key.
#include <gtest/gtest.h>

#include "game_harness.h"
#include "screens/menu_sprites.h"

using namespace krantovar;
namespace vk = platform::vk;

namespace {

class MenuKeysTest : public ::testing::Test {
 protected:
  kvtest::Game g;
  void SetUp() override { g.StartOnMainMenu(); }
  void Pad(int button) {
    g.form.PadButton(button, true);
    g.form.PadButton(button, false);
  }
};

struct MenuPath {
  const char* name;
  std::vector<uint16_t> keys;
  uint8_t screen;
};

class MenuPaths : public MenuKeysTest, public ::testing::WithParamInterface<MenuPath> {};

TEST_P(MenuPaths, ReachTheirScreen) {
  for (uint16_t k : GetParam().keys) g.Key(k);
  EXPECT_EQ(g.form.TheGame.ScreenState, GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuPaths,
    ::testing::Values(
        MenuPath{"EnterWithNothingLitStartsARace", {vk::Return}, ssRace},
        MenuPath{"DownDownEnterIsOptions", {vk::Down, vk::Down, vk::Return}, ssOptions},
        MenuPath{"SWorksAsDown", {'S', 'S', 'S', vk::Return}, ssHighScore},
        MenuPath{"UpWrapsToExit", {vk::Up, vk::Return}, ssMainMenu},
        MenuPath{"HelpThenBack", {vk::Up, vk::Up, vk::Up, vk::Return, vk::Escape}, ssMainMenu},
        MenuPath{"HighScoreBackButton",
                 {vk::Down, vk::Down, vk::Down, vk::Return, vk::Down, vk::Down, vk::Return},
                 ssMainMenu}),
    [](const auto& info) { return std::string(info.param.name); });

// The options by keys alone: Down lights each setting in turn; Enter, Left or Right switches
// it as a click on its word not in force does, and the setting stays lit.
struct OptionRow {
  const char* name;
  int downs;
  uint16_t press;
  bool ProgramFlags::*flag;
};

class OptionRows : public MenuKeysTest, public ::testing::WithParamInterface<OptionRow> {};

TEST_P(OptionRows, SwitchTheirSettingBackAndForth) {
  const OptionRow& row = GetParam();
  g.form.TheGame.SetScreen(ssOptions);
  // Where entering a panel from the column warps the pointer: over the SOUND row, which the
  // pointer must not light (the keys would then start from it).
  g.form.TheGame.PointerMoved(255, 320);
  EXPECT_EQ(g.form.TheGame.Menu.Focus, -1);
  for (int i = 0; i < row.downs; ++i) g.Key(vk::Down);
  const bool before = g.form.TheGame.Flags.*row.flag;
  g.Key(row.press);
  EXPECT_NE(g.form.TheGame.Flags.*row.flag, before);
  g.Key(row.press);
  EXPECT_EQ(g.form.TheGame.Flags.*row.flag, before);
  EXPECT_EQ(g.form.TheGame.Menu.Focus, row.downs - 1);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssOptions);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OptionRows,
    ::testing::Values(OptionRow{"DisplayByEnter", 1, vk::Return, &ProgramFlags::FullScreen},
                      OptionRow{"MusicByRight", 2, vk::Right, &ProgramFlags::MusicOn},
                      OptionRow{"SoundByLeft", 3, vk::Left, &ProgramFlags::SoundOn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuKeysTest, CountryFieldTakesLettersAfterEnterAndBackLeaves) {
  g.form.TheGame.Typing.CountryTyped = "LV";
  g.form.TheGame.SetScreen(ssOptions);
  ASSERT_FALSE(g.form.TheGame.Flags.FieldTakesTyping);
  for (int i = 0; i < 4; ++i) g.Key(vk::Down);
  g.Key(vk::Return);
  EXPECT_TRUE(g.form.TheGame.Flags.FieldTakesTyping);
  g.Step(4);  // past the typing delay the Enter key armed
  g.Key('A');
  EXPECT_EQ(g.form.TheGame.Typing.CountryTyped, "LVA");
  g.Key(vk::Down);  // CONTROLS
  g.Key(vk::Down);  // BACK
  g.Key(vk::Return);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
}

// On a first visit (no country yet) the empty field waits for Enter or a click, its row lit:
// W/A/S/D move the lit row as on every menu, and type once the field is chosen.
TEST_F(MenuKeysTest, WasdMoveTheLitRowOnAFirstVisit) {
  struct Case {
    uint16_t key;
    int lit;  // the row lit after the key, from the country row (3)
  } cases[] = {{'W', 2}, {'A', 2}, {'S', 4}, {'D', 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.key)));
    g.form.TheGame.Typing.CountryTyped.clear();
    g.form.TheGame.SetScreen(ssMainMenu);
    g.form.TheGame.SetScreen(ssOptions);
    ASSERT_FALSE(g.form.TheGame.Flags.FieldTakesTyping);
    ASSERT_EQ(g.form.TheGame.Menu.Focus, 3);
    g.Key(c.key);
    EXPECT_EQ(g.form.TheGame.Typing.CountryTyped, "");
    EXPECT_EQ(g.form.TheGame.Menu.Focus, c.lit);
  }
  // Back on the country row, Enter chooses the field: now the same letters type.
  g.Key('W');
  ASSERT_EQ(g.form.TheGame.Menu.Focus, 3);
  g.Key(vk::Return);
  ASSERT_TRUE(g.form.TheGame.Flags.FieldTakesTyping);
  for (const char c : std::string("WASD")) {
    g.Step(4);
    g.Key(uint16_t(c));
  }
  EXPECT_EQ(g.form.TheGame.Typing.CountryTyped, "WASD");
  EXPECT_EQ(g.form.TheGame.Menu.Focus, 3);
}

TEST_F(MenuKeysTest, HelpPagesTurnByKeysAndTheButtonStaysLit) {
  for (uint16_t k : {vk::Up, vk::Up, vk::Up, vk::Return}) g.Key(k);
  ASSERT_EQ(g.form.TheGame.ScreenState, ssHelp);
  g.Key(vk::Left);  // from nothing lit backwards: NEXT
  g.Key(vk::Return);
  EXPECT_EQ(g.form.TheGame.Help.Page, 2);
  g.Key(vk::Return);
  EXPECT_EQ(g.form.TheGame.Help.Page, 3);
  size_t lit = 0;
  for (platform::Sprite* s : g.form.TheGame.Canvas.SpriteEngine.Sprites())
    if (dynamic_cast<ButtonHighlight*>(s) && !s->Dying()) ++lit;
  EXPECT_EQ(lit, 1u);
}

TEST_F(MenuKeysTest, PointerAndKeysShareTheLitButton) {
  g.form.TheGame.PointerMoved(600, 280);  // High Score
  EXPECT_EQ(g.form.TheGame.Menu.Focus, 2);
  g.Key(vk::Down);  // moves on from the pointer's button
  g.Key(vk::Return);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHelp);
}

TEST_F(MenuKeysTest, ControllerReachesEveryScreenAndQuits) {
  Pad(kPadDown);
  Pad(kPadDown);
  Pad(kPadA);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssOptions);
  Pad(kPadB);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  for (int i = 0; i < 3; ++i) {  // the stick: one move per push
    g.form.PadAxis(1, 32767);
    g.form.PadAxis(1, 30000);
    g.form.PadAxis(1, 0);
  }
  Pad(kPadA);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  Pad(kPadBack);
  Pad(kPadB);
  ASSERT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  Pad(kPadRight);
  Pad(kPadA);
  EXPECT_TRUE(g.app.Terminated());
}

TEST_F(MenuKeysTest, RaceByControllerFiresPausesAndLeaves) {
  g.form.TheGame.SetScreen(ssRace);
  g.Step(400);
  kvtest::RaceOf(g.form.TheGame.World).GunsLoaded = true;
  kvtest::RaceOf(g.form.TheGame.World).Ammo = 2;
  // Each takes effect on the race's next tick, through its command.
  Pad(kPadX);
  g.Step();
  EXPECT_EQ(g.form.TheGame.World.State().Ammo, 1);
  Pad(kPadStart);
  g.Step();
  EXPECT_TRUE(g.form.TheGame.World.State().Paused);
  Pad(kPadStart);
  g.Step();
  EXPECT_FALSE(g.form.TheGame.World.State().Paused);
  Pad(kPadB);
  ASSERT_TRUE(g.form.TheGame.Flags.ExitConfirmationOpen);
  Pad(kPadB);  // no
  EXPECT_FALSE(g.form.TheGame.Flags.ExitConfirmationOpen);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssRace);
  Pad(kPadBack);
  Pad(kPadLeft);  // to YES
  Pad(kPadA);
  EXPECT_NE(g.form.TheGame.ScreenState, ssRace);
}

TEST_F(MenuKeysTest, DpadAndStickAreHeldApart) {
  g.form.TheGame.SetScreen(ssRace);
  g.form.PadAxis(0, -32768);
  g.form.PadButton(kPadRight, true);
  g.form.PadButton(kPadRight, false);
  g.Step(1);
  EXPECT_TRUE(g.form.TheGame.Input.Has(platform::isLeft));
  EXPECT_FALSE(g.form.TheGame.Input.Has(platform::isRight));
}

TEST_F(MenuKeysTest, NameEntryByController) {
  g.form.TheGame.SetScreen(ssGameOver);
  kvtest::RaceOf(g.form.TheGame.World).Score = 1000000;
  g.form.TheGame.Flags.NameEntryOpen = false;
  g.form.TheGame.Overlay.Name.Toggle();
  Pad(kPadUp);    // A
  Pad(kPadUp);    // B
  Pad(kPadA);     // BB
  Pad(kPadDown);  // BA
  Pad(kPadA);     // BAA
  Pad(kPadB);     // BA
  EXPECT_EQ(g.form.TheGame.Typing.NameTyped, "BA");
  g.Step(1);  // the frame takes the name
  Pad(kPadStart);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  EXPECT_EQ(g.form.TheGame.Profile.HighScores[0].Name, "BA");
}

TEST_F(MenuKeysTest, NameEntryCanBeSkipped) {
  g.form.TheGame.SetScreen(ssGameOver);
  kvtest::RaceOf(g.form.TheGame.World).Score = 1000000;
  g.form.TheGame.Flags.NameEntryOpen = false;
  g.form.TheGame.Overlay.Name.Toggle();
  Pad(kPadB);  // nothing typed: skip
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(g.form.TheGame.Profile.HighScores, DefaultHighScores());
}

// Shift held for a capital must not swallow the letter, and keys one tick apart all count:
// the delay is 45 ms whatever the frame rate.
TEST_F(MenuKeysTest, BrasilTypedWithShiftInOneTickSteps) {
  g.form.TheGame.SetScreen(ssOptions);
  g.form.TheGame.Flags.FieldTakesTyping = true;
  const platform::ShiftState shift{true, false, false};
  g.form.KeyDown(vk::Shift, shift);
  g.form.KeyDown('B', shift);
  g.form.KeyUp('B', shift);
  g.form.KeyUp(vk::Shift, {});
  for (int i = 0; i < 4; ++i) g.Step(1);  // 60 ms
  for (char c : std::string("RASIL")) {
    g.form.KeyDown(vk::Shift, shift);
    g.Step(1);
    g.form.KeyDown(uint16_t(c), shift);
    g.form.KeyUp(uint16_t(c), shift);
    g.form.KeyUp(vk::Shift, {});
    g.Step(3);  // 45 ms
  }
  EXPECT_EQ(g.form.TheGame.Typing.CountryTyped, "BRASIL");
}

// The delay counts from each key's press, not from when a busy loop gets to it: keys pressed
// 80 ms apart and handled together all type; keys pressed 20 ms apart (a key's repeat, a
// bounce) still do not.
TEST_F(MenuKeysTest, TypingDelayCountsFromThePresses) {
  struct Case {
    const char* name;
    uint32_t gapMs;
    const char* typed;
  } cases[] = {
      {"80 ms apart", 80, "FRANCE"}, {"45 ms apart", 45, "FRANCE"}, {"20 ms apart", 20, "FN"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.form.TheGame.SetScreen(ssOptions);
    g.form.TheGame.Typing.CountryTyped.clear();
    g.form.TheGame.Flags.FieldTakesTyping = true;
    g.Step(100);
    const std::string word = "FRANCE";
    // All six handled in one pass, the first pressed longest ago.
    for (size_t i = 0; i < word.size(); ++i) {
      g.form.KeyDown(uint16_t(word[i]), {}, uint32_t(word.size() - 1 - i) * c.gapMs);
      g.form.KeyUp(uint16_t(word[i]), {});
    }
    EXPECT_EQ(g.form.TheGame.Typing.CountryTyped, c.typed);
  }
}

TEST_F(MenuKeysTest, TypingDelayIsMilliseconds) {
  g.form.TheGame.SetScreen(ssOptions);
  g.form.TheGame.Flags.FieldTakesTyping = true;
  g.Key('A');
  g.clock.Advance(44);
  g.Key('B');
  EXPECT_EQ(g.form.TheGame.Typing.CountryTyped, "A");
  g.clock.Advance(1);
  g.Key('C');
  EXPECT_EQ(g.form.TheGame.Typing.CountryTyped, "AC");
}

}  // namespace

namespace {

// A panel chosen by keys warps the pointer into it only when the pointer itself rests over the
// column: in a window the warp's move would put out the row the keys lit (the empty country's
// on a first visit), so that Enter would no longer start the typing.
TEST_F(MenuKeysTest, KeysWarpThePointerIntoAPanelOnlyFromOverTheColumn) {
  g.form.TheGame.PointerMoved(300, 300);  // over the main menu's picture, not the column
  g.Key(vk::Down);
  g.Key(vk::Down);
  g.Key(vk::Return);
  ASSERT_EQ(g.form.TheGame.ScreenState, ssOptions);
  EXPECT_EQ(g.window.Warps(), 0);
  EXPECT_EQ(g.form.TheGame.Menu.Focus, 3);  // the empty country's row
  g.Key(vk::Escape);
  g.form.TheGame.PointerMoved(640, 215);  // over OPTIONS in the column
  g.Key(vk::Return);
  ASSERT_EQ(g.form.TheGame.ScreenState, ssOptions);
  EXPECT_EQ(g.window.Warps(), 1);
}

}  // namespace
