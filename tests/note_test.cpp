// The game's own messages are notes over the screen, not boxes that stop the game: each is
// drawn on a plate over whatever shows, written to the trace, put away by any key, controller
// button or click (which then does nothing else), and the game goes on under it.
#include "screens/note.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game_harness.h"

using namespace krantovar;

namespace {

namespace fs = std::filesystem;

constexpr int kViewOnlineX = 400, kViewOnlineY = 540;

// The high-score table with VIEW ONLINE clicked and no score server set: a note shows.
void NoteOverTheTable(kvtest::Game& g) {
  g.StartOnMainMenu();
  g.form.TheGame.ScoreServer.Address.clear();
  g.form.TheGame.SetScreen(ssHighScore);
  g.Step();
  g.Click(kViewOnlineX, kViewOnlineY);
  g.Step();
}

TEST(Note, TheGamesMessagesAreNotesDrawnOverTheScreen) {
  struct Case {
    const char* name;
    std::function<void(kvtest::Game&)> bring;
    const char* words;
  } cases[] = {
      {"VIEW ONLINE without a server", NoteOverTheTable, "No score server is set"},
      {"a score sent where no server is set",
       [](kvtest::Game& g) {
         g.StartOnMainMenu();
         g.form.TheGame.ScoreServer.Address.clear();
         g.form.TheGame.Online.SubmitScore(g.form.TheGame.World.State().Score);
         g.Step();
       },
       "Can't connect to server!"},
      {"a save that fails",
       [](kvtest::Game& g) {
         g.StartOnMainMenu();
         g.form.TheGame.Paths.ConfigFile =
             (g.work.Path() / "no-such-folder" / "Config.cfg").string();
         g.form.TheGame.Saver.SaveSettings();
         g.Step();
       },
       "could not be saved"},
      {"a settings file that cannot be used",
       [](kvtest::Game& g) {
         fs::create_directory("Config.cfg");
         g.Start();
         g.Step(3);
       },
       "The default settings are used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::Game g;
    ASSERT_TRUE(g.StartTrace());
    c.bring(g);
    const Note& note = g.form.TheGame.Notes;
    ASSERT_TRUE(note.Open());
    EXPECT_NE(note.Text().find(c.words), std::string::npos) << note.Text();
    // On its plate in the middle of the surface, its words in the trace's texts.
    EXPECT_EQ(g.form.TheGame.Canvas.Display.PixelAt(400 - Note::kWidth / 2 + 4, 300),
              Note::kPlateColour);
    const std::string trace = g.TraceSince();
    EXPECT_NE(trace.find("message "), std::string::npos) << trace;
    EXPECT_NE(trace.find(std::string("\"") + Note::kHint + "\""), std::string::npos) << trace;
  }
}

TEST(Note, AnyPressPutsItAwayAndDoesNothingElse) {
  // Each of these, without a note, would leave the table (BACK, Esc, B) or open the note again.
  struct Case {
    const char* name;
    std::function<void(kvtest::Game&)> press;
    const char* traced;
  } cases[] = {
      {"Esc", [](kvtest::Game& g) { g.Key(platform::vk::Escape); }, "note closed by a key"},
      {"a letter", [](kvtest::Game& g) { g.Key('Q'); }, "note closed by a key"},
      {"a click on BACK", [](kvtest::Game& g) { g.Click(255, 540); }, "note closed by a click"},
      {"a right click on VIEW ONLINE",
       [](kvtest::Game& g) { g.Click(kViewOnlineX, kViewOnlineY, platform::MouseButton::Right); },
       "note closed by a click"},
      {"the controller's B",
       [](kvtest::Game& g) {
         g.form.PadButton(kPadB, true);
         g.form.PadButton(kPadB, false);
       },
       "note closed by a button"},
      {"the controller's A",
       [](kvtest::Game& g) {
         g.form.PadButton(kPadA, true);
         g.form.PadButton(kPadA, false);
       },
       "note closed by a button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::Game g;
    ASSERT_TRUE(g.StartTrace());
    NoteOverTheTable(g);
    ASSERT_TRUE(g.form.TheGame.Notes.Open());
    c.press(g);
    g.Step();
    EXPECT_FALSE(g.form.TheGame.Notes.Open());
    EXPECT_EQ(g.form.TheGame.ScreenState, ssHighScore);
    const std::string trace = g.TraceSince();
    EXPECT_EQ(kvtest::Occurrences(trace, "message No score server"), 1u) << trace;
    EXPECT_NE(trace.find(c.traced), std::string::npos) << trace;
    // The plate is gone, and the next press is the screen's again.
    EXPECT_NE(g.form.TheGame.Canvas.Display.PixelAt(400 - Note::kWidth / 2 + 4, 300),
              Note::kPlateColour);
    g.Key(platform::vk::Escape);
    EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  }
}

TEST(Note, TheGameGoesOnUnderANote) {
  // A settings file that cannot be used is told over the splash, whose four seconds still run
  // out: the main menu comes, its music plays, the frames go on, the note stays until a press.
  kvtest::Game g;
  fs::create_directory("Config.cfg");
  g.Start();
  ASSERT_TRUE(g.form.TheGame.Notes.Open());
  const uint64_t ticks = g.app.TickCount();
  g.Step(300);
  EXPECT_GE(g.app.TickCount() - ticks, 250u);
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  EXPECT_TRUE(g.form.TheGame.Notes.Open());
  // Messages wait in turn (the folder could not be read, then not written): each press puts
  // one away, the same message is not queued twice.
  g.form.TheGame.Notes.Show("last");
  g.form.TheGame.Notes.Show("last");
  EXPECT_NE(g.form.TheGame.Notes.Text().find("The default settings are used"), std::string::npos);
  g.Key(platform::vk::Return);
  EXPECT_NE(g.form.TheGame.Notes.Text().find("could not be saved"), std::string::npos);
  g.Key(platform::vk::Return);
  EXPECT_EQ(g.form.TheGame.Notes.Text(), "last");
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
  g.Key(platform::vk::Return);
  EXPECT_FALSE(g.form.TheGame.Notes.Open());
  EXPECT_EQ(g.form.TheGame.ScreenState, ssMainMenu);
}

TEST(Note, LongTextsStayOnThePlate) {
  kvtest::Game g;
  g.StartOnMainMenu();
  Note& note = g.form.TheGame.Notes;
  note.Show("/a/very/long/path/" + std::string(300, 'x') +
            "/Config.cfg: " + std::string(2000, 'w'));
  g.Step();
  const std::vector<ScreenText> texts = note.Texts();
  EXPECT_LE(texts.size(), Note::kMostLines + 1);
  platform::Canvas& canvas = g.form.TheGame.Canvas.Display.GetCanvas();
  for (const ScreenText& t : texts) {
    canvas.Font.Name = g.form.TheGame.Canvas.FontFace;
    canvas.Font.Size = t.size;
    EXPECT_GE(t.x, 400 - Note::kWidth / 2) << t.text;
    EXPECT_LE(t.x + canvas.TextWidth(t.text), 400 + Note::kWidth / 2) << t.text;
    EXPECT_GE(t.y, 0);
    EXPECT_LE(t.y + canvas.TextHeight(t.text), 600);
  }
}

}  // namespace
