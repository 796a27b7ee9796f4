#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_harness.h"
#include "screens/menu_sprites.h"

using namespace krantovar;
using platform::MouseButton;

namespace {

using Texts = std::vector<ScreenText>;

// The main menu, with a trace of the sounds asked for.
class ScreensTest : public ::testing::Test {
 protected:
  kvtest::Game g;
  void SetUp() override {
    ASSERT_TRUE(g.StartTrace());
    g.StartOnMainMenu();
    ASSERT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  }
  std::string TraceSince() { return g.TraceSince(); }
  // The sound requests since the last look at the trace.
  size_t Sounds(const std::string& name) {
    return kvtest::Occurrences(TraceSince(), "sound " + name);
  }
  void Click(int x, int y, MouseButton b = MouseButton::Left) { g.Click(x, y, b); }
  // Chooses a screen in the main menu's column, then rests the pointer inside the panel.
  void Open(int columnY) {
    Click(600, columnY);
    g.form.TheGame.PointerMoved(255, 320);
    g.Step();
  }
  template <class T>
  size_t Live(const char* picture = nullptr) {
    size_t n = 0;
    for (platform::Sprite* s : g.form.TheGame.Canvas.SpriteEngine.Sprites()) {
      auto* t = dynamic_cast<T*>(s);
      if (!t || s->Dying()) continue;
      if (picture && t->Image != &g.form.TheGame.Canvas.FindImage(picture)) continue;
      ++n;
    }
    return n;
  }
  static const ScreenText* At(const Texts& texts, int x, int y) {
    for (const auto& t : texts)
      if (t.x == x && t.y == y) return &t;
    return nullptr;
  }
};

// ---- Main menu ----

// The main menu says how to choose and press its buttons (Enter with nothing lit starts a
// race), on a plate below the road's horizon; the exit confirmation hides it.
TEST_F(ScreensTest, MainMenuHintSaysWhatToPress) {
  g.Step();
  const Texts hint = g.form.TheGame.MainMenu.Texts();
  ASSERT_EQ(hint.size(), 2u);
  EXPECT_NE(hint[0].text.find("Up/W and Down/S"), std::string::npos);
  EXPECT_NE(hint[1].text.find("Enter alone starts a race"), std::string::npos);
  EXPECT_EQ(g.form.TheGame.Canvas.Display.PixelAt(44, 556), Note::kPlateColour);
  g.form.TheGame.Overlay.Exit.Toggle();
  g.Step();
  EXPECT_TRUE(g.form.TheGame.MainMenu.Texts().empty());
  EXPECT_NE(g.form.TheGame.Canvas.Display.PixelAt(44, 556), Note::kPlateColour);
}

// ---- Help ----

struct PageCase {
  const char* name;
  int page;
  int x;
  uint8_t screen;
  int pageAfter;
  size_t sounds;
};

class HelpPageTest : public ScreensTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(HelpPageTest, FootButtonsTurnPagesOnlyWithinOneToThree) {
  const PageCase& c = GetParam();
  Open(350);
  ASSERT_EQ(g.form.TheGame.ScreenState, ssHelp);
  g.form.TheGame.Help.Page = c.page;
  Sounds("button_down");
  Click(c.x, 540);
  EXPECT_EQ(g.form.TheGame.ScreenState, c.screen);
  if (c.screen == ssHelp) {
    EXPECT_EQ(g.form.TheGame.Help.Page, c.pageAfter);
  }
  EXPECT_EQ(Sounds("button_down"), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPageTest,
                         ::testing::Values(PageCase{"prevOnFirst", 1, 100, ssHelp, 1, 0},
                                           PageCase{"prevOnSecond", 2, 38, ssHelp, 1, 1},
                                           PageCase{"nextOnSecond", 2, 470, ssHelp, 3, 1},
                                           PageCase{"nextOnLast", 3, 400, ssHelp, 3, 0},
                                           PageCase{"nextAt471LightsButTakesNoClick", 1, 471,
                                                    ssHelp, 1, 0},
                                           PageCase{"gapBetweenPrevAndBack", 2, 180, ssHelp, 2, 0},
                                           PageCase{"backAt323", 3, 323, ssMainMenu, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LitCase {
  int x;
  const char* picture;  // nullptr: no highlight
};

TEST_F(ScreensTest, HelpFootButtonsLightTheirPicturesUpToX472) {
  Open(350);
  for (const LitCase& c :
       {LitCase{37, nullptr}, LitCase{38, "Help_Up"}, LitCase{174, "Help_Up"},
        LitCase{186, nullptr}, LitCase{187, "Help_Back_p"}, LitCase{323, "Help_Back_p"},
        LitCase{336, "Help_Down"}, LitCase{472, "Help_Down"}, LitCase{473, nullptr}}) {
    g.form.TheGame.PointerMoved(c.x, 540);
    EXPECT_EQ(Live<ButtonHighlight>(), c.picture ? 1u : 0u) << c.x;
    if (c.picture) {
      EXPECT_EQ(Live<ButtonHighlight>(c.picture), 1u) << c.x;
    }
  }
}

// NEXT on the last page is dimmed, says it is the last, and neither lights up under the pointer
// nor takes the keys' focus; on the pages before, it is the bright NEXT.
TEST_F(ScreensTest, NextOnTheLastHelpPageShowsItIsTheLast) {
  Open(350);
  for (const int page : {1, 2, 3}) {
    SCOPED_TRACE(page);
    g.form.TheGame.Help.Page = page;
    g.form.TheGame.SetScreen(ssHelp);
    g.form.TheGame.PointerMoved(400, 540);
    const bool last = page == 3;
    EXPECT_EQ(Live<platform::ImageSprite>("Help_last"), last ? 1u : 0u);
    EXPECT_EQ(Live<platform::ImageSprite>("Help_next"), last ? 0u : 1u);
    EXPECT_EQ(Live<ButtonHighlight>("Help_Down"), last ? 0u : 1u);
    EXPECT_EQ(g.form.TheGame.Help.Buttons().size(), last ? 2u : 3u);
  }
}

// The controls page names the keys in force (W/A/S/D beside the cursor keys) and the controller,
// every line within the panel and clear of its buttons (whose tops are at 523).
TEST_F(ScreensTest, ControlsPageListsEveryDeviceAndFitsThePanel) {
  Open(350);
  g.form.TheGame.Help.Page = 2;
  g.form.TheGame.SetScreen(ssHelp);
  g.Step();
  std::string words;
  platform::Canvas& canvas = g.form.TheGame.Canvas.Display.GetCanvas();
  for (const ScreenText& t : g.form.TheGame.Help.Texts()) {
    words += t.text + "\n";
    canvas.Font.Name = g.form.TheGame.Canvas.FontFace;
    canvas.Font.Size = t.size;
    EXPECT_LE(t.x + canvas.TextWidth(t.text), 475) << t.text;
    EXPECT_LE(t.y + canvas.TextHeight(t.text), 515) << t.text;
  }
  for (const char* named :
       {"Up/W", "Down/S", "Left/A", "Right/D", "controller's stick", "controller's A",
        "controller's X", "controller's Start", "any mouse button", "Alt+Enter"})
    EXPECT_NE(words.find(named), std::string::npos) << named;
}

TEST_F(ScreensTest, AboutPageShowsItsLogoAndUnderTheExitConfirmationOnlyTheTitle) {
  Open(350);
  Click(400, 540);
  Click(400, 540);
  ASSERT_EQ(g.form.TheGame.Help.Page, 3);
  g.Step();
  EXPECT_EQ(Live<platform::ImageSprite>("qzl_active"), 1u);
  g.Step();
  EXPECT_EQ(Live<platform::ImageSprite>("qzl_active"), 1u);  // made once only
  const Texts texts = g.form.TheGame.Help.Texts();
  ASSERT_NE(At(texts, 231, 290), nullptr);
  EXPECT_EQ(At(texts, 231, 290)->text, "Krantovar, v.2.3");
  // The licences, each line clear of the panel's rim.
  std::string words;
  platform::Canvas& canvas = g.form.TheGame.Canvas.Display.GetCanvas();
  for (const ScreenText& t : texts) {
    words += t.text + "\n";
    canvas.Font.Name = g.form.TheGame.Canvas.FontFace;
    canvas.Font.Size = t.size;
    EXPECT_LE(t.x + canvas.TextWidth(t.text), 475) << t.text;
  }
  EXPECT_NE(words.find("Code: GPL-3.0-or-later.\nPictures, sounds and music:\nCC-BY-SA-4.0.\n"
                       "https://krantovar.org/\n"),
            std::string::npos)
      << words;

  g.form.TheGame.Overlay.Exit.Toggle();
  g.Step();
  const Texts covered = g.form.TheGame.Help.Texts();
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(covered[0].text, "HELP");
  EXPECT_EQ(Live<platform::ImageSprite>("qzl_active"), 1u);
}

// ---- Options ----

struct WordCase {
  const char* name;
  int x, y;
  bool fullBefore, musicBefore, soundBefore;
  bool fullAfter, musicAfter, soundAfter;
};

class OptionWordTest : public ScreensTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(OptionWordTest, AWordSwitchesItsOwnSettingOnlyWhenNotInForce) {
  const WordCase& c = GetParam();
  g.form.TheGame.Typing.CountryTyped = "Latvia";
  Open(210);
  ASSERT_EQ(g.form.TheGame.ScreenState, ssOptions);
  if (g.form.TheGame.Flags.FullScreen != c.fullBefore) g.form.TheGame.Mode.ToggleFullScreen();
  if (g.form.TheGame.Flags.MusicOn != c.musicBefore) g.form.TheGame.Flags.ToggleMusic();
  if (g.form.TheGame.Flags.SoundOn != c.soundBefore) g.form.TheGame.Flags.ToggleSound();
  Click(c.x, c.y);
  EXPECT_EQ(g.form.TheGame.Flags.FullScreen, c.fullAfter);
  EXPECT_EQ(g.form.TheGame.Flags.MusicOn, c.musicAfter);
  EXPECT_EQ(g.form.TheGame.Flags.SoundOn, c.soundAfter);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssOptions);
}

INSTANTIATE_TEST_SUITE_P(
    Words, OptionWordTest,
    ::testing::Values(
        WordCase{"fullScreenWord", 301, 260, false, true, true, true, true, true},
        WordCase{"fullScreenWordInForce", 465, 278, true, true, true, true, true, true},
        WordCase{"windowWord", 173, 270, true, false, false, false, false, false},
        WordCase{"windowWordInForce", 282, 258, false, true, false, false, true, false},
        WordCase{"musicOffWord", 206, 300, false, true, true, false, false, true},
        WordCase{"musicOffWordInForce", 256, 309, false, false, true, false, false, true},
        WordCase{"musicOnWord", 150, 287, false, false, false, false, true, false},
        WordCase{"soundOffWord", 216, 320, false, true, true, false, true, false},
        WordCase{"soundOnWord", 200, 338, false, false, false, false, false, true},
        WordCase{"soundOnWordInForce", 160, 317, false, true, true, false, true, true},
        WordCase{"gapBetweenTheMusicWords", 197, 300, false, true, true, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, OptionTextsShowTheValuesInForceInWhite) {
  Open(210);
  if (g.form.TheGame.Flags.SoundOn) g.form.TheGame.Flags.ToggleSound();
  if (!g.form.TheGame.Flags.MusicOn) g.form.TheGame.Flags.ToggleMusic();
  const Texts texts = g.form.TheGame.Options.Texts();
  ASSERT_NE(At(texts, 219, 315), nullptr);
  EXPECT_EQ(At(texts, 219, 315)->text, "OFF");
  EXPECT_EQ(At(texts, 219, 315)->color, platform::clWhite);
  ASSERT_NE(At(texts, 151, 285), nullptr);
  EXPECT_EQ(At(texts, 151, 285)->text, "ON");
  EXPECT_EQ(At(texts, 151, 285)->color, platform::clWhite);
  EXPECT_EQ(At(texts, 162, 315), nullptr);
  EXPECT_EQ(At(texts, 208, 285), nullptr);

  g.form.TheGame.Overlay.Exit.Toggle();
  const Texts covered = g.form.TheGame.Options.Texts();
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(covered[0].text, "OPTIONS");
}

TEST_F(ScreensTest, WithACountryAnyClickEndsTypingAndTheFieldStartsIt) {
  g.form.TheGame.Typing.CountryTyped = "Latvia";
  Open(210);
  EXPECT_FALSE(g.form.TheGame.Flags.FieldTakesTyping);
  g.form.TheGame.PointerMoved(300, 350);
  EXPECT_EQ(g.window.Cursor(), platform::PointerShape::crIBeam);
  Sounds("button_down");
  g.form.TheGame.PointerPressed(MouseButton::Left, 0, 0);
  EXPECT_TRUE(g.form.TheGame.Flags.FieldTakesTyping);
  EXPECT_EQ(Sounds("button_down"), 1u);
  Click(100, 450);
  EXPECT_FALSE(g.form.TheGame.Flags.FieldTakesTyping);
  EXPECT_EQ(Sounds("button_down"), 0u);
}

// With no country the field waits to be chosen (W/A/S/D move the lit row until then: see
// menu_keys_test); once chosen, a click elsewhere does not end the typing of an empty field.
TEST_F(ScreensTest, WithNoCountryTheFieldWaitsToBeChosenThenCannotBeEndedByClicking) {
  Click(600, 210);
  EXPECT_FALSE(g.form.TheGame.Flags.FieldTakesTyping);
  Click(300, 355);
  EXPECT_TRUE(g.form.TheGame.Flags.FieldTakesTyping);
  Click(100, 450);
  EXPECT_TRUE(g.form.TheGame.Flags.FieldTakesTyping);
  Click(250, 540);  // back: leaving the screen ends it
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_FALSE(g.form.TheGame.Flags.FieldTakesTyping);
}

TEST_F(ScreensTest, EmptyCountryCursorBlinksFourteenTicksOnSixteenOffAtX272) {
  Click(600, 210);
  Click(300, 355);
  std::string seen;
  for (int tick = 0; tick < 31; ++tick) {
    g.Step();
    const size_t cursors = Live<TextCursor>();
    seen += cursors ? '#' : '.';
    if (cursors) {
      for (platform::Sprite* s : g.form.TheGame.Canvas.SpriteEngine.Sprites()) {
        if (!dynamic_cast<TextCursor*>(s)) continue;
        EXPECT_EQ(s->X, 272);
        EXPECT_EQ(s->Y, 349);  // level with the text written at y 343
      }
    }
  }
  EXPECT_EQ(seen, std::string(14, '#') + std::string(16, '.') + "#");
}

// ---- High score ----

TEST_F(ScreensTest, HighScoreTableWritesTenRowsAndHidesThemUnderTheConfirmations) {
  g.form.TheGame.Profile.HighScores[3].Name = "";
  g.form.TheGame.Profile.HighScores[9] = {"LAST", 7};
  Open(280);
  ASSERT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  const Texts texts = g.form.TheGame.HighScore.Texts();
  EXPECT_EQ(texts.size(), 1u + 30u);
  struct Cell {
    int x, y;
    const char* text;
  };
  for (const Cell& c :
       {Cell{170, 120, "HIGH SCORE"}, Cell{85, 198, "1"}, Cell{160, 198, "ANONYMOUS"},
        Cell{362, 198, "3000"}, Cell{160, 288, ""}, Cell{362, 288, "1500"}, Cell{85, 468, "10"},
        Cell{160, 468, "LAST"}, Cell{362, 468, "7"}}) {
    const auto* t = At(texts, c.x, c.y);
    ASSERT_NE(t, nullptr) << c.x << "," << c.y;
    EXPECT_EQ(t->text, c.text);
    EXPECT_EQ(t->size, c.x == 170 ? 20 : 19);
  }

  g.form.TheGame.Overlay.Exit.Toggle();
  EXPECT_EQ(g.form.TheGame.HighScore.Texts().size(), 1u);
  g.form.TheGame.Overlay.Exit.Toggle();
  g.form.TheGame.Overlay.Clear.Toggle();
  EXPECT_TRUE(g.form.TheGame.HighScore.Texts().empty());
}

TEST_F(ScreensTest, ClearConfirmationAnswersOnlyItsChoices) {
  g.form.TheGame.Profile.HighScores[0] = {"ME", 99999};
  Open(280);
  Click(100, 540);  // clear
  ASSERT_TRUE(g.form.TheGame.Flags.ClearConfirmationShown);
  EXPECT_EQ(Live<OverlayPicture>(), 2u);
  Click(250, 540);  // back does nothing while the confirmation is open
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  g.form.TheGame.PointerMoved(300, 360);
  EXPECT_EQ(Live<ButtonHighlight>("Exit_Main_Yes_d"), 1u);

  Click(450, 360);  // no
  EXPECT_FALSE(g.form.TheGame.Flags.ClearConfirmationShown);
  EXPECT_EQ(Live<OverlayPicture>(), 0u);
  EXPECT_EQ(g.form.TheGame.Profile.HighScores[0].Points, 99999);

  Click(100, 540);
  Sounds("button_down");
  Click(300, 360);  // yes
  EXPECT_FALSE(g.form.TheGame.Flags.ClearConfirmationShown);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  EXPECT_EQ(g.form.TheGame.Profile.HighScores, DefaultHighScores());
  EXPECT_EQ(Live<OverlayPicture>(), 0u);
  EXPECT_EQ(Sounds("button_down"), 1u);
}

TEST_F(ScreensTest, HighScoreBackTakesClicksAtX324WithoutLightingThere) {
  Open(280);
  g.form.TheGame.PointerMoved(323, 540);
  EXPECT_EQ(Live<ButtonHighlight>("HighScore_Back_d"), 1u);
  g.form.TheGame.PointerMoved(324, 540);
  EXPECT_EQ(Live<ButtonHighlight>(), 0u);
  g.form.TheGame.PointerPressed(MouseButton::Left, 324, 540);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
}

TEST_F(ScreensTest, HighScoreViewOpensTheOnlineTableUpToX470) {
  g.form.TheGame.ScoreServer.Address = "http://127.0.0.1:9";
  ASSERT_FALSE(g.form.TheGame.Online.ScoresPage().empty());
  Open(280);
  TraceSince();
  Click(471, 540);
  EXPECT_EQ(TraceSince().find("open "), std::string::npos);
  Click(470, 540);
  EXPECT_NE(TraceSince().find("open " + g.form.TheGame.Online.ScoresPage()), std::string::npos);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
}

// ---- Game over ----

class GameOverTest : public ScreensTest {
 protected:
  // The game-over screen with a score, past its five-second delay when asked.
  void Enter(int32_t score, bool pastDelay) {
    kvtest::RaceOf(g.form.TheGame.World).Score = score;
    g.form.TheGame.SetScreen(ssGameOver);
    g.Step();
    if (pastDelay) g.Step(340);
  }
  // The left edge of a size-20 text centred on 400: half its width, an odd width's .5 going
  // to the even neighbour.
  int CentredOn400(const std::string& text) {
    platform::Canvas& canvas = g.form.TheGame.Canvas.Display.GetCanvas();
    canvas.Font.Name = g.form.TheGame.Canvas.FontFace;
    canvas.Font.Size = 20;
    const int w = canvas.TextWidth(text);
    int half = w / 2;
    if (w % 2 == 1 && half % 2 == 1) ++half;
    return 400 - half;
  }
};

// The entry just made is lit on the table it leads to (a marker beside its row, its words in
// navy); once the table is left, it is one row among the others.
TEST_F(GameOverTest, TheNewEntryIsLitOnTheTable) {
  Enter(4321, true);
  for (const char c : std::string("ANN")) g.Key(uint16_t(c));
  g.Step();
  g.Key(platform::vk::Return);
  ASSERT_EQ(g.form.TheGame.ScreenState, ssHighScore);
  g.Step();
  int row = -1;
  for (int i = 0; i < 10; ++i)
    if (g.form.TheGame.Profile.HighScores[size_t(i)].Name == "ANN") row = i;
  ASSERT_GE(row, 0);
  const auto colours = [&] {
    std::string out;
    for (const ScreenText& t : g.form.TheGame.HighScore.Texts())
      if (t.y >= 198) out += t.color == platform::clNavy ? 'N' : '.';
    return out;
  };
  std::string lit(30, '.');
  lit.replace(size_t(row) * 3, 3, "NNN");
  EXPECT_EQ(colours(), lit);
  ASSERT_EQ(Live<platform::ImageSprite>("Options_Row_Lit"), 1u);
  g.form.TheGame.SetScreen(ssMainMenu);
  g.form.TheGame.SetScreen(ssHighScore);
  g.Step();
  EXPECT_EQ(colours(), std::string(30, '.'));
  EXPECT_EQ(Live<platform::ImageSprite>("Options_Row_Lit"), 0u);
}

TEST_F(GameOverTest, ClicksDuringTheDelayDoNothing) {
  Enter(5, false);
  ASSERT_TRUE(g.form.TheGame.ScreenTimer.Enabled());
  Click(400, 320);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssGameOver);
}

// A score without a place is shown after the delay, with how to go on, on a plate; a score
// with a place shows the name entry's texts instead; nothing shows during the delay.
TEST_F(GameOverTest, AScoreWithoutAPlaceIsShownWithHowToGoOn) {
  struct Case {
    int32_t score;
    bool pastDelay;
    const char* first;  // the first text's words ("" for none)
  } cases[] = {{5, false, ""},
               {5, true, "YOUR SCORE: 5"},
               {100, true, "YOUR SCORE: 100"},
               {12345, true, "12345"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + (c.pastDelay ? " after the delay" : ""));
    g.form.TheGame.SetScreen(ssMainMenu);
    Enter(c.score, c.pastDelay);
    const Texts texts = g.form.TheGame.GameOver.Texts();
    if (*c.first == 0) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, c.first);
    if (c.score > 100) continue;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].text.find("goes on"), std::string::npos);
    EXPECT_EQ(g.form.TheGame.Canvas.Display.PixelAt(224, 300), Note::kPlateColour);
  }
}

TEST_F(GameOverTest, AfterTheDelayALowScoreWaitsAndReturnsToTheMenu) {
  Enter(5, true);
  ASSERT_FALSE(g.form.TheGame.ScreenTimer.Enabled());
  const uint32_t before = g.clock.Milliseconds();
  Click(10, 10, MouseButton::Right);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssGameOver);
  Click(10, 10);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(g.clock.Milliseconds() - before, 200u);
}

// A score equal to the tenth has no place either: it neither opens the name entry nor strands a
// mouse-only player on a hidden field that takes typing; a click goes on to the main menu.
TEST_F(GameOverTest, AScoreEqualToTheTenthHasNoPlaceAndAClickGoesOn) {
  Enter(100, true);
  EXPECT_FALSE(g.form.TheGame.Flags.NameEntryOpen);
  Click(400, 320);  // where the hidden name field would be
  EXPECT_FALSE(g.form.TheGame.Flags.FieldTakesTyping);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
}

class NameEntryTest : public GameOverTest, public ::testing::WithParamInterface<const char*> {};

// The field takes typing at once, also over a remembered name, which the keyboard can then
// change: a second player at the same computer is not entered under the first one's name.
TEST_P(NameEntryTest, TypingStartsAtOnceAndChangesARememberedName) {
  const std::string remembered = GetParam();
  g.form.TheGame.Typing.NameTyped = remembered;
  Enter(12345, false);
  EXPECT_TRUE(g.form.TheGame.GameOver.Texts().empty());  // nothing before the entry shows
  g.Step(340);
  ASSERT_TRUE(g.form.TheGame.Flags.NameEntryOpen);
  EXPECT_TRUE(g.form.TheGame.Flags.FieldTakesTyping);
  EXPECT_EQ(g.form.TheGame.Profile.PlayerName, remembered);
  const Texts texts = g.form.TheGame.GameOver.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "12345");
  // Below the field, in the room a send box takes when there is a server: what confirms.
  EXPECT_EQ(texts[2].text, "Enter confirms the name, Esc skips it");
  EXPECT_EQ(texts[2].y, 366);
  EXPECT_EQ(texts[0].y, 210);
  EXPECT_EQ(texts[0].x, CentredOn400("12345"));
  EXPECT_EQ(texts[1].y, 310);
  EXPECT_EQ(texts[1].x, CentredOn400(remembered));
  for (size_t i = 0; i < remembered.size(); ++i) g.Key(platform::vk::Back);
  for (const char c : std::string("BO")) {
    g.Step(4);  // past the typing delay
    g.Key(uint16_t(c));
  }
  EXPECT_EQ(g.form.TheGame.Typing.NameTyped, "BO");
}

INSTANTIATE_TEST_SUITE_P(Names, NameEntryTest, ::testing::Values("", "ANNA"), [](const auto& info) {
  return std::string(*info.param ? "remembered" : "none");
});

// Tab and the controller's X tick the send box as a click on it does, so that a keyboard or
// a controller alone can send a score.
TEST_F(GameOverTest, TabAndTheControllersXTickTheSendBox) {
  g.form.TheGame.ScoreServer.Address = "http://127.0.0.1:9";
  Enter(12345, true);
  ASSERT_TRUE(g.form.TheGame.Flags.NameEntryOpen);
  g.Key(platform::vk::Tab);
  EXPECT_TRUE(g.form.TheGame.Flags.SendScoreTicked);
  EXPECT_EQ(Live<OverlayPicture>("Enter_Name_Send"), 1u);
  EXPECT_TRUE(g.form.TheGame.Typing.NameTyped.empty());  // Tab types nothing
  g.form.PadButton(kPadX, true);
  g.form.PadButton(kPadX, false);
  EXPECT_FALSE(g.form.TheGame.Flags.SendScoreTicked);
  EXPECT_EQ(Live<OverlayPicture>("Enter_Name_Send"), 0u);
}

// The send box and its words are offered only when a score server is set.
TEST_F(GameOverTest, TheSendBoxShowsOnlyWithAServer) {
  std::vector<uint32_t> shown[2];
  for (const bool server : {false, true}) {
    SCOPED_TRACE(server);
    g.form.TheGame.ScoreServer.Address = server ? "http://127.0.0.1:9" : "";
    g.form.TheGame.SetScreen(ssMainMenu);
    Enter(12345, true);
    ASSERT_TRUE(g.form.TheGame.Flags.NameEntryOpen);
    EXPECT_EQ(Live<OverlayPicture>("Enter_Name"), 1u);
    EXPECT_EQ(Live<OverlayPicture>("Enter_Name_Box"), server ? 1u : 0u);
    g.Step();
    // Where the box and its words stand.
    for (int y = 362; y < 428; y += 3)
      for (int x = 198; x < 560; x += 3)
        shown[server].push_back(g.form.TheGame.Canvas.Display.PixelAt(x, y));
  }
  EXPECT_NE(shown[0], shown[1]);
}

TEST_F(GameOverTest, SendBoxTwiceShowsOneMarkThenNone) {
  // The box takes a mark only when there is a server to send to.
  g.form.TheGame.ScoreServer.Address = "http://127.0.0.1:9";
  Enter(12345, true);
  ASSERT_TRUE(g.form.TheGame.Flags.NameEntryOpen);
  Click(240, 390);
  EXPECT_TRUE(g.form.TheGame.Flags.SendScoreTicked);
  EXPECT_EQ(Live<OverlayPicture>("Enter_Name_Send"), 1u);
  g.Step();
  Click(240, 390);
  EXPECT_FALSE(g.form.TheGame.Flags.SendScoreTicked);
  EXPECT_EQ(Live<OverlayPicture>("Enter_Name_Send"), 0u);
}

}  // namespace
