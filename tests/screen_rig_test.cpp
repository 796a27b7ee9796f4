// Screens on the small rig: no main window, no built data.
#include "screen_rig.h"

#include <gtest/gtest.h>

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

}  // namespace
