// Every text the game draws stands out from what lies behind it: the contrast tour visits every
// screen with words on it, and scripts/contrast measures each drawn text (box and colour from
// the trace) against its screenshot. Also what the race's texts stand on: their plates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "demo_trace.h"
#include "game_harness.h"
#include "race/hud_painter.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs scripts/contrast on a trace and a folder of screenshots (fixed names of this test);
// its report goes to contrast.txt. Returns its exit code.
int Contrast(const std::string& trace, const std::string& shots) {
  const std::string cmd =
      "python3 " KV_SOURCE_DIR "/scripts/contrast " + trace + " " + shots + " >contrast.txt 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The contrast tour is played once, in a folder of its own, for every test of the suite.
class ContrastTour : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = new kvtest::TempWorkDir;
    exit_ = kvtest::RunCommittedDemo("contrast_tour.demo");
  }
  static void TearDownTestSuite() {
    delete work_;
    work_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(exit_, 0) << ReadFile("out.txt"); }

  static kvtest::TempWorkDir* work_;
  static int exit_;
};

kvtest::TempWorkDir* ContrastTour::work_ = nullptr;
int ContrastTour::exit_ = -1;

TEST_F(ContrastTour, EveryTextIsLegible) {
  const int verdict = Contrast("trace.txt", "shots");
  const std::string report = ReadFile("contrast.txt");
  EXPECT_EQ(verdict, 0) << report;
  EXPECT_NE(report.find(" texts measured, 0 below 4.5:1"), std::string::npos) << report;

  // The race's texts are in the trace, so the measure sees them: the head-up display, the
  // pause, the level end's banner and an equipment count (navy).
  const std::string trace = ReadFile("trace.txt");
  for (const char* words : {" 000000 \"X 3\"", " 000000 \"PAUSE\"", " 000000 \"Level\"",
                            " 000000 \"LEVEL COMPLETED!\"", " 000080 \""})
    EXPECT_NE(trace.find(words), std::string::npos) << words;
  // The main menu's hint, and a note's words on its plate, photographed over the table.
  EXPECT_NE(trace.find(" FFFFFF \"Choose with Up/W"), std::string::npos);
  EXPECT_NE(trace.find(" FFFFFF \"No score server is set."), std::string::npos);
  EXPECT_NE(trace.find(" highscore_note.png"), std::string::npos);
}

TEST_F(ContrastTour, ATextLikeItsBackgroundIsReported) {
  // The measure itself: a grey word on the help page's slate panel, and a black one on it.
  std::ofstream("fake.txt") << "texts 2\n"
                               "text 40 420 300 20 6E7680 \"GREY ON SLATE\"\n"
                               "text 40 450 300 20 000000 \"BLACK ON SLATE\"\n"
                               "tick 1 t=15 screen=4\n"
                               "screenshot 1 help_page1.png\n";
  EXPECT_EQ(Contrast("fake.txt", "shots"), 1);
  const std::string report = ReadFile("contrast.txt");
  EXPECT_NE(report.find("\"GREY ON SLATE\""), std::string::npos) << report;
  EXPECT_EQ(report.find("\"BLACK ON SLATE\""), std::string::npos) << report;
  EXPECT_NE(report.find("2 texts measured, 1 below 4.5:1"), std::string::npos) << report;
}

// Plate pictures 24 and 46 high, as the race collection has them.
const std::vector<int> kHeights = {24, 46};

TEST(HudPlates, EachTextStandsOnAPlateThatHoldsIt) {
  // Boxes as the canvas measures the race's texts: 24 high at size 16, 45 at size 30.
  struct Case {
    const char* name;
    std::vector<krantovar::TextBox> boxes;
    std::vector<krantovar::PlateRect> plates;
  } cases[] = {
      {"a figure: a third of its height beside and more, the small plate stretched so that "
       "a tail below the line stays on its face",
       {{75, 25, 40, 24}},
       {{67, 21, 56, 32, 0}}},
      {"a banner: the large plate, centred on it", {{335, 270, 130, 45}}, {{320, 269, 160, 46, 1}}},
      {"apart: a plate each",
       {{75, 25, 40, 24}, {70, 100, 50, 24}},
       {{67, 21, 56, 32, 0}, {62, 96, 66, 32, 0}}},
      {"a label and its number below it share the large plate",
       {{737, 72, 40, 24}, {763, 90, 9, 24}},
       {{729, 70, 56, 46, 1}}},
      {"taller than every plate picture: the largest, stretched",
       {{100, 100, 200, 60}},
       {{80, 100, 240, 60, 1}}},
  };
  for (const Case& c : cases) {
    const auto plates = krantovar::PlatesUnder(c.boxes, kHeights);
    EXPECT_EQ(plates, c.plates) << c.name;
    // Whatever the merging, every text lies within a plate.
    for (const auto& b : c.boxes) {
      bool held = false;
      for (const auto& p : plates)
        held =
            held || (p.X <= b.X && b.X + b.W <= p.X + p.W && p.Y <= b.Y && b.Y + b.H <= p.Y + p.H);
      EXPECT_TRUE(held) << c.name;
    }
  }
}

}  // namespace
