// The help screen on its own parts (tests/panel_rig.h), without the game or the built data: its
// pages turned by the keys, what the exit confirmation leaves of it, and the controls page
// naming the keys in force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_rig.h"

namespace {

using namespace krantovar;
using platform::vk::Down;
using platform::vk::Escape;
using platform::vk::Return;

struct HelpRig : kvtest::PanelRig {
  HelpScreen help{canvas, screens, column, menu, confirmations, heard, window, bound};
  HelpRig() { Show(help); }
  size_t PressSounds() const {
    size_t n = 0;
    for (const std::string& s : heard.sounds) n += s == "button_down";
    return n;
  }
  std::vector<std::string> Lit() { return kvtest::LitPictures(canvas.SpriteEngine); }
  std::string Title() const { return help.Texts().front().text; }
};

// NEXT pressed by Enter turns the page and stays lit; on the last page NEXT is gone, so the lit
// button becomes the last one left (BACK), which Enter then presses.
TEST(HelpScreen, EnterTurnsPagesAndTheLitButtonFollowsTheShorterRow) {
  HelpRig rig;
  ASSERT_EQ(rig.help.Page, 1);
  for (int i = 0; i < 3; ++i) rig.Press(Down);  // previous, back, next
  ASSERT_EQ(rig.menu.Focus, 2);

  rig.Press(Return);
  EXPECT_EQ(rig.help.Page, 2);
  EXPECT_EQ(rig.Title(), "CONTROLS");
  EXPECT_EQ(rig.menu.Focus, 2);
  EXPECT_EQ(rig.Lit(), std::vector<std::string>{"Help_Down"});

  rig.Press(Return);
  EXPECT_EQ(rig.help.Page, 3);
  EXPECT_EQ(rig.Title(), "ABOUT");
  ASSERT_EQ(rig.help.Buttons().size(), 2u);
  EXPECT_EQ(rig.menu.Focus, 1);
  EXPECT_EQ(rig.Lit(), std::vector<std::string>{"Help_Back_p"});
  EXPECT_EQ(rig.PressSounds(), 2u);

  rig.Press(Return);
  EXPECT_EQ(rig.screens.ScreenState, ssMainMenu);
  EXPECT_EQ(rig.PressSounds(), 3u);
}

// PREVIOUS on the first page turns nothing and makes no sound; Esc leaves for the main menu.
TEST(HelpScreen, PreviousOnTheFirstPageIsSilentAndEscLeaves) {
  HelpRig rig;
  rig.Press(Down);  // previous
  rig.Press(Return);
  EXPECT_EQ(rig.help.Page, 1);
  EXPECT_EQ(rig.screens.asked, std::vector<uint8_t>{ssHelp});
  EXPECT_EQ(rig.PressSounds(), 0u);
  rig.Press(Escape);
  EXPECT_EQ(rig.screens.ScreenState, ssMainMenu);
}

// Under the exit confirmation only the title shows and the keys leave the foot buttons alone.
TEST(HelpScreen, UnderTheExitConfirmationOnlyTheTitleShowsAndTheRowStaysPut) {
  HelpRig rig;
  rig.confirmations.exitOpen = true;
  rig.Press(Down);
  rig.Press(Return);
  EXPECT_EQ(rig.menu.Focus, -1);
  EXPECT_EQ(rig.help.Page, 1);
  const std::vector<ScreenText> texts = rig.help.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "HELP");
}

// The controls page names the keys in force when it is shown, not those of the game's start.
TEST(HelpScreen, ControlsPageNamesTheKeysBoundSinceTheScreenWasMade) {
  HelpRig rig;
  rig.help.Page = 2;
  rig.bound.Keys[size_t(Action::Fire)] = {platform::vk::Space};
  std::string words;
  for (const ScreenText& t : rig.help.Texts()) words += t.text + "\n";
  EXPECT_NE(words.find("Fire [bonus]: Space;"), std::string::npos) << words;
}

}  // namespace
