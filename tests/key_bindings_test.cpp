// Keys and buttons of the player's own: krantovar.conf's binding lines, the Controls page by
// keyboard, controller and pointer, the race and the menus under remapped bindings, the hints
// that name the keys in force, and a recording made with remapped keys replayed under the
// defaults.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game_harness.h"
#include "golden_trace.h"
#include "persist/local_conf.h"
#include "platform/demo.h"
#include "platform/key_names.h"
#include "screens/bindings.h"
#include "window_game.h"

using namespace krantovar;
namespace vk = platform::vk;

namespace {

// ---- krantovar.conf ----

struct ConfCase {
  const char* name;
  const char* text;
  // What the bindings then hold for one action.
  Action action;
  std::vector<uint16_t> keys;
  std::vector<int> pads;
  // Each problem expected, by its words (in order).
  std::vector<std::string> problems;
};

class ConfLines : public ::testing::TestWithParam<ConfCase> {};

TEST_P(ConfLines, GiveTheirBindingsAndNameEveryProblemByLine) {
  const ConfCase& c = GetParam();
  std::vector<std::string> fileProblems, problems;
  const LocalConf conf = LocalConf::Parse(c.text, fileProblems);
  EXPECT_TRUE(fileProblems.empty()) << fileProblems.front();
  const Bindings b = Bindings::FromLines(conf.Bindings, problems);
  EXPECT_EQ(b.KeysOf(c.action), c.keys);
  EXPECT_EQ(b.PadsOf(c.action), c.pads);
  EXPECT_EQ(problems, c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfLines,
    ::testing::Values(ConfCase{"KeysAndButtonsInAnyCase",
                               "# mine\nkey.accelerate = Up, w\npad.accelerate = a, RB\n",
                               Action::Accelerate,
                               {vk::Up, 'W'},
                               {kPadA, 10},
                               {"line 3: A is both ACCELERATE and STOP AT ONCE"}},
                      ConfCase{"NamedAliasesAndNumberPad",
                               "key.fire = Control, Num0\n",
                               Action::Fire,
                               {vk::Control, vk::Numpad0},
                               {kPadX},
                               {}},
                      ConfCase{"UnknownKeyNamedTheRestKept",
                               "\n\nkey.pause = Pause, Flux\n",
                               Action::Pause,
                               {vk::Pause},
                               {kPadStart},
                               {"line 3: no key is called \"Flux\""}},
                      ConfCase{"NothingUsableKeepsTheDefault",
                               "key.pause = Flux\npad.pause = Z9\n",
                               Action::Pause,
                               {'P'},
                               {kPadStart},
                               {"line 1: no key is called \"Flux\"",
                                "line 2: no controller button is called \"Z9\""}},
                      ConfCase{"UnknownActionNamed",
                               "key.jump = J\nkey.pause = K\n",
                               Action::Pause,
                               {'K'},
                               {kPadStart},
                               {"line 1: no action is called \"jump\""}},
                      ConfCase{"EmptyValueKeepsTheDefault",
                               "key.leave =\n",
                               Action::Leave,
                               {vk::Escape},
                               {kPadB, kPadBack},
                               {}},
                      ConfCase{"ClashBetweenTwoLinesNamedAtTheLater",
                               "key.brake = Q\nkey.steer_left = Q, A\n",
                               Action::SteerLeft,
                               {'Q', 'A'},
                               {kPadLeft},
                               {"line 2: Q is both STEER LEFT and BRAKE / REVERSE"}},
                      ConfCase{"RaceAndMenusDoNotClash",
                               "key.menu_press = Space\n",
                               Action::MenuPress,
                               {vk::Space},
                               {kPadA},
                               {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfBindings, OnlyWhatDiffersIsWrittenAndReadsBackTheSame) {
  EXPECT_TRUE(Bindings::Defaults().ToLines().empty());
  Bindings b = Bindings::Defaults();
  b.Keys[size_t(Action::Fire)] = {'F', vk::Control};
  b.Pads[size_t(Action::Pause)] = {9};
  LocalConf conf;
  conf.Bindings = b.ToLines();
  ASSERT_EQ(conf.Bindings.size(), 2u);
  EXPECT_EQ(conf.Bindings[0].Key, "key.fire");
  EXPECT_EQ(conf.Bindings[0].Value, "F, Ctrl");
  std::vector<std::string> problems;
  const LocalConf read = LocalConf::Parse(conf.Format(Bindings::Help()), problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Bindings::FromLines(read.Bindings, problems), b);
  EXPECT_TRUE(problems.empty());
  // Every key the game can bind has a name that reads back to it.
  for (uint16_t k = 1; k < 256; ++k)
    if (const std::string name = platform::KeyName(k); !name.empty())
      EXPECT_EQ(platform::KeyFromName(name), k) << name;
}

// ---- The Controls page and the bindings in play ----

class BindingsInPlay : public ::testing::Test {
 protected:
  kvtest::Game g;
  Game& game = g.form.TheGame;
  void SetUp() override {
    game.Keys.OwnConfPath = (g.work.Path() / kLocalConfName).string();
    g.StartOnMainMenu();
  }
  void Pad(int button) {
    g.form.PadButton(button, true);
    g.form.PadButton(button, false);
  }
  std::string Conf() { return kvtest::ReadFile(game.Keys.OwnConfPath); }
  std::string AllTexts() {
    std::string all;
    for (const ScreenText& t : game.Controls.Texts()) all += t.text + "\n";
    return all;
  }
};

TEST_F(BindingsInPlay, KeyboardAloneReachesTheControlsRebindsAndSaves) {
  // Main menu -> OPTIONS -> the CONTROLS row (below the empty country's lit row) -> page.
  for (uint16_t k : {vk::Down, vk::Down, vk::Return, vk::Down, vk::Return}) g.Key(k);
  ASSERT_EQ(game.ScreenState, ssControls);
  g.form.KeyDown(vk::Return, {});  // ACCELERATE waits for its key
  ASSERT_TRUE(game.Controls.Listening());
  // The repeat of Enter held down is not taken for the new key.
  g.form.KeyDown(vk::Return, {});
  g.form.KeyUp(vk::Return, {});
  ASSERT_TRUE(game.Controls.Listening());
  g.Key('Q');
  EXPECT_FALSE(game.Controls.Listening());
  EXPECT_EQ(game.Keys.Bound.KeysOf(Action::Accelerate), std::vector<uint16_t>{'Q'});
  EXPECT_NE(Conf().find("\nkey.accelerate = Q\n"), std::string::npos) << Conf();
  // Esc while waiting keeps the old key.
  g.Key(vk::Down);
  g.Key(vk::Return);
  g.Key(vk::Escape);
  EXPECT_EQ(game.Keys.Bound, [] {
    Bindings b = Bindings::Defaults();
    b.Keys[size_t(Action::Accelerate)] = {'Q'};
    return b;
  }());
  EXPECT_EQ(game.ScreenState, ssControls);
  // In the race Q accelerates and Up does not any more.
  game.SetScreen(ssRace);
  g.form.KeyDown('Q', {});
  g.Step();
  EXPECT_TRUE(game.Input.Has(platform::isUp));
  g.form.KeyUp('Q', {});
  g.form.KeyDown(vk::Up, {});
  g.Step();
  EXPECT_FALSE(game.Input.Has(platform::isUp));
}

TEST_F(BindingsInPlay, ControllerAloneRebindsAndSeesTheClashNamedThenResets) {
  game.SetScreen(ssControls);
  Pad(kPadA);  // ACCELERATE, lit on entering
  ASSERT_TRUE(game.Controls.Listening());
  Pad(kPadX);
  EXPECT_EQ(game.Keys.Bound.PadsOf(Action::Accelerate), std::vector<int>{kPadX});
  g.Step();
  EXPECT_NE(AllTexts().find("Clash: X is both ACCELERATE and FIRE"), std::string::npos)
      << AllTexts();
  EXPECT_NE(Conf().find("\npad.accelerate = X\n"), std::string::npos);
  // Down to RESET (the row below the last action) and press it.
  for (size_t i = 0; i < kActionCount; ++i) Pad(kPadDown);
  Pad(kPadA);
  EXPECT_EQ(game.Keys.Bound, Bindings::Defaults());
  EXPECT_EQ(AllTexts().find("Clash"), std::string::npos);
  EXPECT_EQ(Conf().find("pad.accelerate"), std::string::npos);
  Pad(kPadB);
  EXPECT_EQ(game.ScreenState, ssOptions);
}

TEST_F(BindingsInPlay, PointerChoosesTheRowTheKeyboardGivesTheKey) {
  game.SetScreen(ssControls);
  g.Click(100, 181 + 6 * 19 + 8);  // the FIRE row
  ASSERT_TRUE(game.Controls.Listening());
  g.Key('F');
  EXPECT_EQ(game.Keys.Bound.KeysOf(Action::Fire), std::vector<uint16_t>{'F'});
}

TEST_F(BindingsInPlay, MenusAndRaceFollowRemappedKeys) {
  Bindings b = Bindings::Defaults();
  b.Keys[size_t(Action::MenuPress)] = {vk::Space};
  b.Keys[size_t(Action::Pause)] = {'K'};
  b.Pads[size_t(Action::Pause)] = {kPadY};
  game.Keys.SetBindings(b);
  g.Key(vk::Return);  // no longer the menus' press
  EXPECT_EQ(game.ScreenState, ssMainMenu);
  g.Key(vk::Space);  // nothing lit: starts a race
  ASSERT_EQ(game.ScreenState, ssRace);
  g.Step(400);
  g.Key('P');
  g.Step();
  EXPECT_FALSE(game.World.State().Paused);
  g.Key('K');
  g.Step();
  EXPECT_TRUE(game.World.State().Paused);
  Pad(kPadY);
  g.Step();
  EXPECT_FALSE(game.World.State().Paused);
}

// A letter bound to a menu action moves the lit row, but types while a field takes typing.
TEST_F(BindingsInPlay, LettersBoundToMenusStillTypeInAField) {
  Bindings b = Bindings::Defaults();
  b.Keys[size_t(Action::MenuDown)] = {'K'};
  game.Keys.SetBindings(b);
  game.SetScreen(ssOptions);  // no country yet: its row is lit, the field waits for Enter
  ASSERT_EQ(game.Menu.Focus, 3);
  g.Key('K');
  EXPECT_EQ(game.Menu.Focus, 4);  // moved down to CONTROLS
  g.Key(vk::Down);                // no longer the menus' down: nothing moves
  EXPECT_EQ(game.Menu.Focus, 4);
  game.Menu.Focus = 3;
  g.Key(vk::Return);  // the field takes typing
  ASSERT_TRUE(game.Flags.FieldTakesTyping);
  g.Step(4);
  g.Key('K');
  EXPECT_EQ(game.Typing.CountryTyped, "K");
  EXPECT_EQ(game.Menu.Focus, 3);
}

// The pause and a new life's wait say what to press, with the keys in force, or the
// controller's buttons when the controller was used last.
TEST_F(BindingsInPlay, RaceHintsNameTheKeysInForce) {
  ASSERT_TRUE(g.StartTrace());
  Bindings b = Bindings::Defaults();
  b.Keys[size_t(Action::Pause)] = {'K'};
  game.Keys.SetBindings(b);
  game.SetScreen(ssRace);
  g.Step(400);  // past the level's banner: the first life waits on the road
  EXPECT_NE(g.TraceSince().find("\"Up/W drives off; Left/A and Right/D steer\""),
            std::string::npos);
  g.Key('K');
  g.Step(2);
  EXPECT_NE(g.TraceSince().find("\"K goes on with the race\""), std::string::npos);
  Pad(kPadStart);  // the controller's pause: hints name its buttons now
  g.Step(2);
  Pad(kPadStart);
  g.Step(2);
  EXPECT_NE(g.TraceSince().find("\"Start goes on with the race\""), std::string::npos);
}

TEST_F(BindingsInPlay, HelpAndMainMenuNameTheKeysInForce) {
  Bindings b = Bindings::Defaults();
  b.Keys[size_t(Action::Fire)] = {'F'};
  b.Pads[size_t(Action::Fire)] = {kPadY};
  b.Keys[size_t(Action::MenuPress)] = {vk::Space};
  game.Keys.SetBindings(b);
  game.Help.Page = 2;
  game.SetScreen(ssHelp);
  std::string words;
  for (const ScreenText& t : game.Help.Texts()) words += t.text + "\n";
  EXPECT_NE(words.find("Fire [bonus]: F; the controller's Y."), std::string::npos) << words;
  EXPECT_NE(words.find("Choose: Space, any mouse button"), std::string::npos) << words;
  game.SetScreen(ssMainMenu);
  EXPECT_NE(game.MainMenu.Texts()[1].text.find("Space or a click presses it"), std::string::npos);
  Pad(kPadRight);  // a controller was used last: its buttons
  EXPECT_EQ(game.MainMenu.Texts()[0].text, "Choose with DpadUp and DpadDown or the stick.");
  EXPECT_EQ(game.MainMenu.Texts()[1].text, "A presses it; with nothing lit it starts a race.");
}

TEST_F(BindingsInPlay, NameEntrySaysWhatConfirms) {
  ASSERT_TRUE(g.StartTrace());
  kvtest::RaceOf(game.World).Score = 1000000;
  game.SetScreen(ssGameOver);
  g.Step(340);
  ASSERT_TRUE(game.Flags.NameEntryOpen);
  EXPECT_NE(g.TraceSince().find("\"Enter confirms the name, Esc skips it\""), std::string::npos);
  Pad(kPadUp);
  g.Step();
  EXPECT_NE(g.TraceSince().find("\"Start confirms the name, B takes a letter back\""),
            std::string::npos);
}

// "Choose: ... any mouse button": a right or middle click on START GAME starts a race, also
// when the pointer comes to it from a panel (it leaves the panel for the main menu first).
TEST_F(BindingsInPlay, AnyMouseButtonPressesTheColumn) {
  for (const auto button : {platform::MouseButton::Right, platform::MouseButton::Middle})
    for (const uint8_t from : {ssMainMenu, ssOptions, ssHelp}) {
      game.SetScreen(from);
      g.Step();
      g.Click(640, 145, button);
      EXPECT_EQ(game.ScreenState, ssRace) << int(from);
      game.SetScreen(ssMainMenu);
    }
}

// ---- Recordings ----

// Live play with remapped keys (Q accelerates, K pauses) recorded, then replayed by the game
// binary with its own default bindings: the recording carries the bindings it was made with,
// so the replay writes the same trace.
TEST(RemappedRecording, ReplaysTheSameUnderTheDefaults) {
  kvtest::TempWorkDir work;
  const kvtest::RecordedSession session(work.Path());
  {
    kvtest::WindowGame g;
    if (!g.Unavailable().empty()) GTEST_SKIP() << g.Unavailable();
    ASSERT_TRUE(session.Begin(g));
    g.Start(work.Path(), [](MainWindow& form) {
      Bindings b = Bindings::Defaults();
      b.Keys[size_t(Action::Accelerate)] = {'Q'};
      b.Keys[size_t(Action::Pause)] = {'K'};
      form.TheGame.Keys.SetBindings(b);
    });
    using kvtest::KeyAt;
    session.Play(g,
                 {
                     KeyAt(300, SDL_SCANCODE_ESCAPE, true),
                     KeyAt(320, SDL_SCANCODE_ESCAPE, false),
                     KeyAt(600, SDL_SCANCODE_RETURN, true),
                     KeyAt(620, SDL_SCANCODE_RETURN, false),
                     KeyAt(2800, SDL_SCANCODE_Q, true),
                     KeyAt(4200, SDL_SCANCODE_K, true),
                     KeyAt(4220, SDL_SCANCODE_K, false),
                     KeyAt(4600, SDL_SCANCODE_K, true),
                     KeyAt(4620, SDL_SCANCODE_K, false),
                     KeyAt(4800, SDL_SCANCODE_Q, false),
                     KeyAt(4900, SDL_SCANCODE_ESCAPE, true),
                     KeyAt(4920, SDL_SCANCODE_ESCAPE, false),
                 },
                 5600, false);
    EXPECT_GT(g.form->TheGame.World.State().Distance, 0) << "Q did not drive the car";
  }
  EXPECT_NE(kvtest::ReadFile(session.Recording).find(" bind key.accelerate = Q\n"),
            std::string::npos);
  const auto diff = session.ReplayDifference();
  EXPECT_FALSE(diff) << *diff;
}

}  // namespace
