// Screens on the small rig: no main window, no built data.
#include "screen_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/bindings.h"
#include "screens/menu_assets.h"

namespace {

using namespace krantovar;

// Each button of the main menu's column does its one action, whether it is clicked or lit by
// the keys and pressed with Enter.
TEST(MainMenuButtons, EachButtonDoesItsActionByPointerAndByKeys) {
  const struct {
    int index;
    uint8_t screen;
  } cases[] = {{1, ssOptions}, {2, ssHighScore}, {3, ssHelp}};
  const auto buttons = MainMenuButtons();
  for (const auto& c : cases) {
    for (const bool byKeys : {false, true}) {
      kvtest::ScreenRig rig;
      krantovar::Game& g = rig.game;
      g.SetScreen(ssMainMenu);
      const Box box = buttons[size_t(c.index)].box;
      if (byKeys) {
        for (int i = 0; i <= c.index; ++i) g.KeyPressed(platform::vk::Down, {});
        EXPECT_EQ(g.Menu.Focus, c.index);
        g.KeyPressed(platform::vk::Return, {});
      } else {
        g.PointerMoved((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
        g.PointerPressed(platform::MouseButton::Left, g.Menu.MouseX, g.Menu.MouseY);
      }
      EXPECT_EQ(g.ScreenState, c.screen) << c.index << (byKeys ? " by keys" : " by pointer");
      ASSERT_FALSE(rig.heard.sounds.empty());
      EXPECT_EQ(rig.heard.sounds.back(), "button_down");
    }
  }
}

TEST(MainMenuButtons, ExitOpensTheConfirmationAndItsNoKeepsTheMenu) {
  kvtest::ScreenRig rig;
  krantovar::Game& g = rig.game;
  g.SetScreen(ssMainMenu);
  const Box exit = MainMenuButtons().back().box;
  g.PointerMoved(exit.x0 + 1, exit.y0 + 1);
  g.PointerPressed(platform::MouseButton::Left, g.Menu.MouseX, g.Menu.MouseY);
  ASSERT_TRUE(g.Flags.ExitConfirmationOpen);
  g.KeyPressed('N', {});
  EXPECT_FALSE(g.Flags.ExitConfirmationOpen);
  EXPECT_EQ(g.ScreenState, ssMainMenu);
  EXPECT_FALSE(g.App.Terminated());
}

// A button table on the menus' control alone: the pointer lights and presses what lies under
// it, the keys light and press the same buttons, and each press calls its button's action.
TEST(ButtonTable, PointerAndKeysCallTheSameActions) {
  std::vector<int> pressed;
  const auto press = [&pressed](int i) { return [&pressed, i] { pressed.push_back(i); }; };
  const std::vector<Button> table = {
      {{0, 99, 0, 49}, MenuPicture("Help_Up"), 0, 0, 2, press(0)},
      // Lit two pixels further than it takes clicks, as the panels' right foot button.
      {{100, 199, 0, 49},
       MenuPicture("Help_Down"),
       100,
       0,
       2,
       press(1),
       ButtonHover::Lit,
       {100, 201, 0, 49}},
      // Lit by the keys alone, as the options' rows.
      {{300, 399, 0, 49}, MenuPicture("Options_Row_Lit"), 300, 0, 2, press(2), ButtonHover::None},
  };
  const struct {
    const char* what;
    int x;
    std::vector<std::string> lit;  // lit under the pointer
    int focus;                     // the lit button the keys press then
    int clicked;                   // the action a click there calls (-1: none)
  } pointer[] = {
      {"first", 50, {"Help_Up"}, 0, 0},
      {"second", 150, {"Help_Down"}, 1, 1},
      {"second's lit edge", 201, {"Help_Down"}, -1, -1},
      {"keys-only row", 350, {}, -1, 2},
      {"between", 250, {}, -1, -1},
  };
  for (const auto& c : pointer) {
    kvtest::MenuRig rig;
    pressed.clear();
    EXPECT_EQ(rig.PointAt(table, c.x, 20), !c.lit.empty()) << c.what;
    EXPECT_EQ(rig.Lit(), c.lit) << c.what;
    EXPECT_EQ(rig.menu.Focus, c.focus) << c.what;
    EXPECT_EQ(rig.menu.Click(table), c.clicked >= 0) << c.what;
    EXPECT_EQ(pressed, c.clicked >= 0 ? std::vector<int>{c.clicked} : std::vector<int>{}) << c.what;
  }
  const struct {
    std::vector<int> steps;  // Down (1) and Up (-1) from nothing lit
    int pressed;
  } keys[] = {{{1}, 0}, {{1, 1}, 1}, {{1, 1, 1}, 2}, {{-1}, 2}, {{1, 1, 1, 1}, 0}, {{}, -1}};
  for (const auto& c : keys) {
    kvtest::MenuRig rig;
    pressed.clear();
    for (const int step : c.steps) rig.menu.MoveFocus(table, step);
    EXPECT_EQ(rig.menu.PressFocus(table), c.pressed >= 0);
    EXPECT_EQ(pressed, c.pressed >= 0 ? std::vector<int>{c.pressed} : std::vector<int>{});
    if (c.pressed >= 0) {
      EXPECT_EQ(rig.Lit(), std::vector<std::string>{table[size_t(c.pressed)].lit});
      EXPECT_EQ(rig.heard.sounds.back(), "button_up");  // each move clicks
    }
  }
}

// The hover sound plays once per button the pointer comes to, not again while it rests there.
TEST(ButtonTable, HoverSoundOncePerButton) {
  const std::vector<Button> table = {
      {{0, 99, 0, 49}, MenuPicture("Help_Up"), 0, 0, 2, [] {}},
      {{100, 199, 0, 49}, MenuPicture("Help_Down"), 100, 0, 2, [] {}},
  };
  kvtest::MenuRig rig;
  rig.menu.HoverSoundArmed = true;
  const struct {
    int x;
    size_t sounds;
  } moves[] = {{10, 1}, {20, 1}, {150, 1}};
  for (const auto& m : moves) {
    if (!rig.PointAt(table, m.x, 10)) rig.menu.HoverSoundArmed = true;
    EXPECT_EQ(rig.heard.sounds.size(), m.sounds) << m.x;
  }
  // Off every button the sound is armed again (as the game does when nothing lit up).
  if (!rig.PointAt(table, 250, 10)) rig.menu.HoverSoundArmed = true;
  rig.PointAt(table, 150, 10);
  EXPECT_EQ(rig.heard.sounds.size(), 2u);
}

// The panels' tables in the game on the small rig: a click on a button and the keys that light
// and press it do the same.
TEST(PanelButtons, EachPanelButtonDoesItsActionByPointerAndByKeys) {
  const struct {
    const char* what;
    uint8_t screen;
    int index;
    std::function<bool(Game&)> done;
  } cases[] = {
      {"help's next", ssHelp, 2,
       [](Game& g) { return g.ScreenState == ssHelp && g.Help.Page == 2; }},
      {"help's back", ssHelp, 1, [](Game& g) { return g.ScreenState == ssMainMenu; }},
      {"options' controls", ssOptions, 4, [](Game& g) { return g.ScreenState == ssControls; }},
      {"options' back", ssOptions, 5, [](Game& g) { return g.ScreenState == ssMainMenu; }},
      {"controls' first row", ssControls, 0, [](Game& g) { return g.Controls.Listening(); }},
      {"controls' back", ssControls, int(kActionCount) + 1,
       [](Game& g) { return g.ScreenState == ssOptions; }},
      {"high score's back", ssHighScore, 1, [](Game& g) { return g.ScreenState == ssMainMenu; }},
  };
  for (const auto& c : cases) {
    for (const bool byKeys : {false, true}) {
      kvtest::ScreenRig rig;
      Game& g = rig.game;
      g.Typing.CountryTyped = "X";  // the options light no row on entry
      g.SetScreen(c.screen);
      const Box box = g.Current().Buttons()[size_t(c.index)].box;
      if (byKeys) {
        for (int i = 0; i < 30 && g.Menu.Focus != c.index; ++i)
          g.KeyPressed(platform::vk::Down, {});
        ASSERT_EQ(g.Menu.Focus, c.index) << c.what;
        g.KeyPressed(platform::vk::Return, {});
      } else {
        g.PointerMoved((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
        g.PointerPressed(platform::MouseButton::Left, g.Menu.MouseX, g.Menu.MouseY);
      }
      EXPECT_TRUE(c.done(g)) << c.what << (byKeys ? " by keys" : " by pointer");
      ASSERT_FALSE(rig.heard.sounds.empty()) << c.what;
      EXPECT_EQ(rig.heard.sounds.back(), "button_down") << c.what;
    }
  }
}

}  // namespace
