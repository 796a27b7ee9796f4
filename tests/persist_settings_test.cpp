/*
 * Drives the game through the test harness to check how Config.cfg is read at start-up and written
 * back. The file has 25 lines: three flag lines, the country, the player name, then ten name and
 * points pairs. Each line is stored encoded, and every line after the flags is also filled. The
 * helpers write a file from plain values and read one back decoded, so tests compare values rather
 * than stored bytes. Start both reads the file and rewrites it, so each test starts its own
 * kvtest::Game and calls Start before it looks at the form. Damaged, short or unwritable files
 * must leave defaults or the old file in place while the game goes on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_harness.h"
#include "persist/settings.h"
#include "persist/text_codec.h"

using namespace krantovar;

namespace {

// Writes Config.cfg from plain values: each one filled (unless it is a flag line) and encoded.
void WriteConfig(const std::vector<std::string>& values) {
  // Binary mode keeps the CRLF line ends exactly as written, with no text-mode translation.
  std::ofstream out("Config.cfg", std::ios::binary);
  // Indexes 0 to 2 are the flag lines, which the game stores without fill.
  for (std::size_t i = 0; i < values.size(); ++i)
    out << EncodeText(i < 3 ? values[i] : FillValue(values[i])) << "\r\n";
}

std::vector<std::string> DecodedLines() {
  std::vector<std::string> out;
  // Decoding comes before removing fill, the reverse of the order in which WriteConfig builds a
  // line.
  for (const auto& line : ReadLines("Config.cfg")) out.push_back(RemoveFill(DecodeText(line)));
  return out;
}

HighScoreTable Table(std::initializer_list<int32_t> points) {
  HighScoreTable t;
  std::size_t i = 0;
  for (const int32_t p : points) t[i++] = {"ANONYMOUS", p};
  return t;
}

TEST(PersistSettings, FirstStartWritesTheDefaults) {
  kvtest::Game g;
  // With no Config.cfg present, Start must take the first-start path, which writes every default.
  ASSERT_FALSE(std::filesystem::exists("Config.cfg"));
  g.Start();
  EXPECT_EQ(g.form.TheGame.ScreenState, ssSplash);
  std::string expected = "CSGPRWV5\r\n1T74XB5\r\n1T74XB5\r\n\r\n\r\n";
  // 3000 ... 1000 filled with one "%", 500 ... 100 with two.
  const char* points[] = {"6CR30C15", "68TK0C15", "68R30C15", "64TK0C15", "64R30C15",
                          "6MR30995", "6GR30995", "6CR30995", "68R30995", "64R30995"};
  // Each default entry adds a name line, the same one for all ten, followed by its points line.
  for (const char* p : points) expected += "8574YKJS9N7NAMS5\r\n" + std::string(p) + "\r\n";
  EXPECT_EQ(kvtest::ReadFile("Config.cfg"), expected);
  // Only the file and the lock file beside it remain: no temporary file stays behind.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_TRUE(entry.path().filename() == "Config.cfg" ||
                entry.path().filename() == "Config.cfg.lock")
        << entry.path();
  EXPECT_EQ(g.form.TheGame.Profile.HighScores, DefaultHighScores());
}

TEST(PersistSettings, AFullFileIsReadAndWrittenBackUnchanged) {
  kvtest::Game g;
  std::vector<std::string> values = {"false", "false", "true", "EST", "Mari"};
  for (int i = 0; i < 10; ++i) {
    values.push_back("P" + std::to_string(i));
    values.push_back(std::to_string(9000 - i * 7));
  }
  // Index 23 is the tenth name, because five single lines come before the name and points pairs (5
  // + 2 * 9 = 23); index 24 holds its points.
  values[23] = "ABCDE";  // exactly 5 characters: written without fill
  values[24] = "-12";
  WriteConfig(values);
  g.Start();
  const MainWindow& f = g.form;
  EXPECT_FALSE(f.TheGame.Flags.FullScreen);
  EXPECT_FALSE(f.TheGame.Flags.MusicOn);
  EXPECT_TRUE(f.TheGame.Flags.SoundOn);
  EXPECT_EQ(f.TheGame.Profile.Country, "EST");
  EXPECT_EQ(f.TheGame.Typing.CountryTyped, "EST");
  EXPECT_EQ(f.TheGame.Profile.PlayerName, "Mari");
  EXPECT_EQ(f.TheGame.Typing.NameTyped, "Mari");
  EXPECT_EQ(f.TheGame.Profile.HighScores[0], (HighScoreEntry{"P0", 9000}));
  // The ninth entry is i = 8, so its points are 9000 - 8 * 7.
  EXPECT_EQ(f.TheGame.Profile.HighScores[8], (HighScoreEntry{"P8", 9000 - 56}));
  EXPECT_EQ(f.TheGame.Profile.HighScores[9], (HighScoreEntry{"ABCDE", -12}));
  // Start-up writes the file again; only the "true" flag changes its form ("false" stays).
  std::vector<std::string> after = DecodedLines();
  // 25 lines are the 5 single lines plus 10 pairs of two.
  ASSERT_EQ(after.size(), 25u);
  // A true flag is written back as a NUL followed by "true", five bytes, so it is patched before
  // the whole list is compared.
  EXPECT_EQ(after[2], std::string("\0true", 5));
  after[2] = "true";
  EXPECT_EQ(after, values);
}

TEST(PersistSettings, TheFirstLineDecidesTheWindowMode) {
  struct Case {
    const char* name;
    std::string line;  // raw, as stored
    bool fullScreen;
  };
  const Case cases[] = {
      {"false", EncodeText("false"), false},
      {"true", EncodeText("true"), true},
      {"empty", "", true},
      {"damaged", "CSGPRWV", true},
      {"false among noise", " CS-GP RW V5 ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::Game g;
    {
      // The file holds only the first line; every other value is missing.
      std::ofstream out("Config.cfg", std::ios::binary);
      out << c.line << "\r\n";
    }
    g.Start();
    EXPECT_EQ(g.form.TheGame.Flags.FullScreen, c.fullScreen);
    // The flag and the real window must agree.
    EXPECT_EQ(g.window.FullScreen(), c.fullScreen);
    // Any first line that does not read as "false", an empty or damaged one included, means full
    // screen, and it is rewritten in the written-back true form.
    EXPECT_EQ(DecodeText(ReadLines("Config.cfg").at(0)),
              c.fullScreen ? std::string("\0true", 5) : "false");
  }
}

TEST(PersistSettings, AShortOrDamagedFileKeepsTheDefaultsItLacks) {
  kvtest::Game g;
  {
    std::ofstream out("Config.cfg", std::ios::binary);
    out << EncodeText("false") << "\r\n"
        << EncodeText("false") << "\n"  // a bare LF line end is read as well
        << EncodeText("false") << "\r\n"
        << EncodeText(FillValue("LV")) << "\r\n"
        << "\r\n"                                          // no name
        << EncodeText(FillValue("Ann")) << "\r\n"          // first entry's name
        << EncodeText(FillValue("12x4")) << "\r\n"         // points that are no number
        << "\r\n"                                          // second name empty
        << EncodeText(FillValue("99999999999")) << "\r\n"  // beyond 32 bits
        << EncodeText(FillValue("Bo")) << "\r\n";          // the file ends after this name
  }
  g.Start();
  const MainWindow& f = g.form;
  EXPECT_FALSE(f.TheGame.Flags.FullScreen);
  EXPECT_FALSE(f.TheGame.Flags.MusicOn);
  EXPECT_FALSE(f.TheGame.Flags.SoundOn);
  EXPECT_EQ(f.TheGame.Profile.Country, "LV");
  EXPECT_EQ(f.TheGame.Profile.PlayerName, "");
  // Points that are no number are worth 0, so those entries sink to the bottom; the entry whose
  // points line is missing keeps its slot's default, and the table is sorted again.
  HighScoreTable expected = DefaultHighScores();
  // Bo's points line is missing, so the entry keeps the third slot's default of 2000 and leads
  // after the re-sort.
  expected[0] = {"Bo", 2000};
  // The file filled slots 0 to 2, so defaults[3] to defaults[9] (1500 down to 100) survive and
  // move up to slots 1 to 7.
  for (std::size_t i = 1; i < 8; ++i) expected[i] = DefaultHighScores()[i + 2];
  expected[8] = {"Ann", 0};
  // The second entry, with an empty name and points past 32 bits, ends as ANONYMOUS with 0, below
  // Ann: the tie keeps the file's order.
  expected[9] = {"ANONYMOUS", 0};
  EXPECT_EQ(f.TheGame.Profile.HighScores, expected);
  // Start-up rewrites the short file at its full length.
  EXPECT_EQ(ReadLines("Config.cfg").size(), 25u);
}

TEST(PersistSettings, ClearingTheTableWritesTheDefaultsAtOnce) {
  kvtest::Game g;
  g.Start();
  MainWindow& f = g.form;
  f.TheGame.Profile.HighScores[0] = {"X", 99999};
  f.TheGame.Saver.SaveSettings();
  ASSERT_EQ(DecodedLines().at(6), "99999");
  f.TheGame.SetScreen(ssHighScore);
  // ResetTable writes the file at once, with no save call, and does not leave the high-score
  // screen.
  f.TheGame.Overlay.Clear.ResetTable();
  EXPECT_EQ(f.TheGame.ScreenState, ssHighScore);
  EXPECT_EQ(DecodedLines().at(5), "ANONYMOUS");
  EXPECT_EQ(DecodedLines().at(6), "3000");
}

TEST(PersistSettings, AFailedWriteKeepsTheOldFileAndTheGameGoesOn) {
  kvtest::Game g;
  g.Start();
  MainWindow& f = g.form;
  const std::string before = kvtest::ReadFile("Config.cfg");
  // The file is made read-only: it must stay whole.
  std::filesystem::permissions("Config.cfg", std::filesystem::perms::owner_read);
  f.TheGame.Typing.CountryTyped = "NEW";
  f.TheGame.SetScreen(ssOptions);
  f.TheGame.SetScreen(ssMainMenu);  // leaving the options writes the settings
  EXPECT_EQ(f.TheGame.ScreenState, ssMainMenu);
  EXPECT_EQ(f.TheGame.Profile.Country, "NEW");
  // The failed write leaves the file byte for byte as it was, while the in-memory country keeps
  // the new value.
  EXPECT_EQ(kvtest::ReadFile("Config.cfg"), before);
  std::filesystem::permissions("Config.cfg", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  f.TheGame.Saver.SaveSettings();
  EXPECT_EQ(DecodedLines().at(3), "NEW");
}

TEST(PersistSettings, InsertHighScorePlacesAndKeepsTheTableSorted) {
  struct Case {
    const char* name;
    int32_t points;
    HighScoreTable expected;
  };
  const Case cases[] = {
      {"top", 3500, Table({3500, 3000, 2500, 2000, 1500, 1000, 500, 400, 300, 200})},
      {"tie with the top goes above it", 3000,
       Table({3000, 3000, 2500, 2000, 1500, 1000, 500, 400, 300, 200})},
      {"middle", 2200, Table({3000, 2500, 2200, 2000, 1500, 1000, 500, 400, 300, 200})},
      {"tie in the middle", 1500, Table({3000, 2500, 2000, 1500, 1500, 1000, 500, 400, 300, 200})},
      {"tenth", 150, Table({3000, 2500, 2000, 1500, 1000, 500, 400, 300, 200, 150})},
      {"tie with the tenth does not qualify", 100, DefaultHighScores()},
      {"below the tenth", 5, DefaultHighScores()},
  };
  kvtest::Game g;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One game serves every case, so the table is reset to the defaults before each insert.
    g.form.TheGame.Profile.HighScores = DefaultHighScores();
    g.form.TheGame.Saver.InsertHighScore("NEW", c.points);
    HighScoreTable expected = c.expected;
    // Table names every entry ANONYMOUS, so the first entry with the case's points is renamed NEW:
    // a tie enters above the old entry. Tables expected to stay the defaults are left as they are,
    // since that score did not qualify.
    for (auto& e : expected)
      if (e.Points == c.points && c.expected != DefaultHighScores()) {
        e.Name = "NEW";
        break;
      }
    EXPECT_EQ(g.form.TheGame.Profile.HighScores, expected);
  }
}

}  // namespace
