// The game-over screen on its own parts (tests/panel_rig.h), without the game or the built data:
// where each way out of it leads, with a score that has a place in the table and with one that
// has none, and the name field's limit whether the name is typed or picked with the controller.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panel_rig.h"
#include "persist/settings_file.h"
#include "platform/application.h"
#include "platform/input.h"
#include "race/race_world.h"
#include "race_probe.h"
#include "screens/field_typing.h"
#include "screens/flags.h"
#include "screens/note.h"
#include "screens/overlays.h"
#include "screens/player_keys.h"
#include "screens/player_profile.h"
#include "screens/score_server_link.h"
#include "screens/settings_saver.h"
#include "test_files.h"

namespace {

using namespace krantovar;
using platform::vk::Escape;
using platform::vk::Return;

// The default table's tenth entry has 100 points: 5000 has a place, 100 (a tie) and 0 have none.
constexpr int32_t kPlaced = 5000, kTied = 100, kUnplaced = 0;

struct GameOverRig : kvtest::PanelRig, RaceHost {
  kvtest::TempFolder folder;
  std::string configFile = folder.File("Config.cfg");
  platform::Application app{clock, window};
  ProgramFlags flags;
  PlayerProfile profile;
  FieldTyping typing;
  platform::Input input;
  Note notes{canvas, trace};
  PlayerKeys keys{input, notes};
  RaceWorld world{canvas.SpriteEngine, canvas.ImageList, trace, canvas.Display, *this};
  Run lastRun;
  // No score server: the send box takes no mark and nothing is sent.
  ScoreServerSettings server;
  SettingsSaver saver{flags, profile, typing, configFile, lastRun, trace, notes};
  ScoreServerLink online{app, server, notes, web, typing, lastRun};
  NameEntry name{canvas, flags, typing, server};
  GameOverScreen gameOver{canvas,  screens, heard, window, clock, world, flags,
                          profile, typing,  keys,  menu,   name,  saver, online};

  explicit GameOverRig(int32_t score) {
    kvtest::RaceOf(world).Score = score;
    Show(gameOver);
  }
  void PlaySound(const std::string&) override {}
  void ShowGameOver() override {}

  // The five seconds are over: the name entry opens for a score with a place.
  void AfterTheDelay() { gameOver.ScreenTimerDue(); }
  // Letters typed, each followed by a frame, as the game's loop would run between them.
  void Type(const std::string& letters) {
    for (char c : letters) {
      Press(uint16_t(c));
      gameOver.Frame(1);
    }
  }
  void Pad(int button) {
    gameOver.PadButton(button);
    gameOver.Frame(1);
  }
  // The screen asked for last (the game over itself while it has asked for none).
  uint8_t Showing() const { return screens.ScreenState; }
  // The table's entries under `who`.
  int EntriesOf(const std::string& who) const {
    int n = 0;
    for (const HighScoreEntry& e : profile.HighScores) n += e.Name == who;
    return n;
  }
  // The table as the settings file holds it now.
  HighScoreTable Saved() const { return ReadSettings(configFile).Value.HighScores; }
};

// Every way out of the game over, from the keyboard, the pointer and the controller: whether it
// leaves, for which screen, and whether the score was entered (and saved at once).
TEST(GameOverScreen, EachWayOutLeadsToItsScreenAndEntersOnlyAConfirmedName) {
  const struct {
    const char* what;
    int32_t score;
    std::function<void(GameOverRig&)> act;
    uint8_t screen;
    bool entered;
  } cases[] = {
      {"Enter before the delay, no place", kUnplaced, [](GameOverRig& r) { r.Press(Return); },
       ssGameOver, false},
      {"a click before the delay, no place", kUnplaced,
       [](GameOverRig& r) { r.gameOver.PointerDown(platform::MouseButton::Left); }, ssGameOver,
       false},
      {"Enter after the delay, no place", kUnplaced,
       [](GameOverRig& r) {
         r.AfterTheDelay();
         r.Press(Return);
       },
       ssMainMenu, false},
      {"Esc after the delay, a tie with the tenth", kTied,
       [](GameOverRig& r) {
         r.AfterTheDelay();
         r.Press(Escape);
       },
       ssMainMenu, false},
      {"a click after the delay, no place", kUnplaced,
       [](GameOverRig& r) {
         r.AfterTheDelay();
         r.gameOver.PointerDown(platform::MouseButton::Left);
       },
       ssMainMenu, false},
      {"Start after the delay, no place", kUnplaced,
       [](GameOverRig& r) {
         r.AfterTheDelay();
         r.Pad(kPadStart);
       },
       ssMainMenu, false},
      {"a name typed and Enter", kPlaced,
       [](GameOverRig& r) {
         r.AfterTheDelay();
         r.Type("ANN");
         r.Press(Return);
       },
       ssHighScore, true},
      {"a name picked and Start", kPlaced,
       [](GameOverRig& r) {
         r.AfterTheDelay();
         r.Pad(kPadA);     // A
         r.Pad(kPadA);     // AA
         r.Pad(kPadDown);  // A9: the letters wrap
         r.Pad(kPadUp);    // AA
         r.Pad(kPadUp);    // AB
         r.Pad(kPadStart);
       },
       ssHighScore, true},
      {"a name typed, then Esc skips the entry", kPlaced,
       [](GameOverRig& r) {
         r.AfterTheDelay();
         r.Type("ANN");
         r.Press(Escape);
       },
       ssMainMenu, false},
      {"B with no letter left skips the entry", kPlaced,
       [](GameOverRig& r) {
         r.AfterTheDelay();
         r.Pad(kPadA);
         r.Pad(kPadB);  // takes the letter back
         r.Pad(kPadB);  // skips
       },
       ssMainMenu, false},
      {"Enter with no name stays on the entry", kPlaced,
       [](GameOverRig& r) {
         r.AfterTheDelay();
         r.Press(Return);
       },
       ssGameOver, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameOverRig rig(c.score);
    c.act(rig);
    EXPECT_EQ(rig.Showing(), c.screen);
    const std::string who = rig.profile.PlayerName;
    EXPECT_EQ(!who.empty() && rig.EntriesOf(who) == 1, c.entered) << who;
    // An entry is on the disk as soon as it is made.
    const bool saved = !who.empty() && rig.Saved() == rig.profile.HighScores;
    if (c.entered) {
      EXPECT_TRUE(saved);
      EXPECT_EQ(rig.saver.NewEntryRow(), 0);
    }
  }
}

// The name field takes ten letters, typed or added with the controller's A, and the name
// entered is the one shown.
TEST(GameOverScreen, TheNameStopsAtTenLettersTypedOrPicked) {
  const struct {
    const char* what;
    std::function<void(GameOverRig&)> fill;
    std::string name;
  } cases[] = {
      {"typed", [](GameOverRig& r) { r.Type("ABCDEFGHIJKL"); }, "ABCDEFGHIJ"},
      {"picked",
       [](GameOverRig& r) {
         for (int i = 0; i < 12; ++i) r.Pad(kPadA);
       },
       "AAAAAAAAAA"},
      {"picked after typing",
       [](GameOverRig& r) {
         r.Type("XYZ");
         for (int i = 0; i < 9; ++i) r.Pad(kPadA);
       },
       "XYZZZZZZZZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameOverRig rig(kPlaced);
    rig.AfterTheDelay();
    c.fill(rig);
    EXPECT_EQ(rig.typing.NameTyped, c.name);
    rig.Press(Return);
    EXPECT_EQ(rig.Showing(), ssHighScore);
    EXPECT_EQ(rig.profile.HighScores[0], (HighScoreEntry{c.name, kPlaced}));
  }
}

}  // namespace
