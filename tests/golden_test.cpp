// The golden demos: each demo with a folder under tests/golden/ is played by the game binary
// and its trace and screenshots must match the committed ones exactly. A difference names the
// demo, the first differing tick and field (or pixel), and leaves the run's files in
// build/golden-actual/DEMO/ to look at.
//
// With KV_REGOLD=1 in the environment the run's files are written as the new golden files
// instead (scripts/regold): a behaviour change, to be explained in its commit.
#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "golden_trace.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(KV_SOURCE_DIR) / "tests" / "golden";
const fs::path kDemoDir = fs::path(KV_SOURCE_DIR) / "tests" / "demos";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The demos that have golden files, and any named in KV_REGOLD_NEW (a new golden demo).
std::vector<std::string> GoldenDemos() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kGoldenDir, ec))
    if (entry.is_directory()) names.insert(entry.path().filename().string());
  if (const char* extra = std::getenv("KV_REGOLD_NEW")) {
    std::istringstream words(extra);
    for (std::string w; words >> w;) names.insert(w);
  }
  return {names.begin(), names.end()};
}

struct Picture {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

Picture LoadPng(const fs::path& p) {
  Picture pic;
  int channels = 0;
  pic.pixels.reset(stbi_load(p.c_str(), &pic.width, &pic.height, &channels, 4));
  return pic;
}

// The first differing pixel and how many differ, in words; empty when the pictures are alike.
std::string PictureDifference(const fs::path& expectedPath, const fs::path& actualPath) {
  const Picture e = LoadPng(expectedPath), a = LoadPng(actualPath);
  if (!a.pixels) return "the run wrote no readable picture";
  if (!e.pixels) return "the golden picture cannot be read";
  if (e.width != a.width || e.height != a.height)
    return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + ", expected " +
           std::to_string(e.width) + "x" + std::to_string(e.height);
  size_t differing = 0, first = 0;
  const uint32_t* ep = reinterpret_cast<const uint32_t*>(e.pixels.get());
  const uint32_t* ap = reinterpret_cast<const uint32_t*>(a.pixels.get());
  const size_t count = size_t(e.width) * size_t(e.height);
  for (size_t i = 0; i < count; ++i)
    if (ep[i] != ap[i] && differing++ == 0) first = i;
  if (differing == 0) return "";
  auto rgba = [](const unsigned char* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
    return std::string(buf);
  };
  return "first differing pixel at (" + std::to_string(first % size_t(e.width)) + ", " +
         std::to_string(first / size_t(e.width)) + "): expected " +
         rgba(e.pixels.get() + first * 4) + ", actual " + rgba(a.pixels.get() + first * 4) + "; " +
         std::to_string(differing) + " pixels differ";
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, DemoPlaysAsRecorded) {
  const std::string demo = GetParam();
  const fs::path demoFile = kDemoDir / (demo + ".demo");
  ASSERT_TRUE(fs::exists(demoFile)) << demoFile;
  const fs::path actual = fs::path(KV_BUILD_DIR) / "golden-actual" / demo;
  fs::remove_all(actual);
  fs::create_directories(actual);
  // Fixed paths of our own only: nothing from outside reaches the command line.
  const std::string cmd = std::string(KV_BUILD_DIR) + "/krantovar --demo '" + demoFile.string() +
                          "' --trace '" + (actual / "trace.full.txt").string() + "' --shots '" +
                          actual.string() + "' >'" + (actual / "output.txt").string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << demo << ": the game failed; see " << (actual / "output.txt");
  const std::string trace = ReadFile(actual / "trace.full.txt");
  {
    std::ofstream out(actual / "trace.txt", std::ios::binary);
    out << kvtest::CompactTrace(trace);
  }
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(actual))
    if (entry.path().extension() == ".png") shots.push_back(entry.path().filename());
  std::sort(shots.begin(), shots.end());

  const fs::path golden = kGoldenDir / demo;
  if (std::getenv("KV_REGOLD")) {
    fs::remove_all(golden);
    fs::create_directories(golden);
    fs::copy_file(actual / "trace.txt", golden / "trace.txt");
    for (const fs::path& s : shots) fs::copy_file(actual / s, golden / s);
    std::printf("regold: %s: %zu screenshots, trace of %zu bytes\n", demo.c_str(), shots.size(),
                size_t(fs::file_size(golden / "trace.txt")));
    return;
  }

  ASSERT_TRUE(fs::exists(golden / "trace.txt")) << demo << ": no golden trace";
  const auto expected = kvtest::ExpandTrace(ReadFile(golden / "trace.txt"));
  const auto run = kvtest::ParseTrace(trace);
  if (const auto diff = kvtest::FirstTraceDifference(expected, run))
    ADD_FAILURE() << demo << ": " << *diff << " (the run's files are in " << actual << ")";

  std::vector<fs::path> goldenShots;
  for (const auto& entry : fs::directory_iterator(golden))
    if (entry.path().extension() == ".png") goldenShots.push_back(entry.path().filename());
  std::sort(goldenShots.begin(), goldenShots.end());
  EXPECT_EQ(shots, goldenShots) << demo << ": the screenshots taken differ";
  for (const fs::path& s : goldenShots) {
    if (!fs::exists(actual / s)) continue;
    const std::string diff = PictureDifference(golden / s, actual / s);
    EXPECT_EQ(diff, "") << demo << ", screenshot " << s.string() << ": " << diff << " (see "
                        << (actual / s) << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Demos, Golden, ::testing::ValuesIn(GoldenDemos()),
                         [](const auto& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

// The golden form of a trace gives back every field of every tick, and a change anywhere is
// named by its tick and field.
TEST(GoldenTrace, CompactsAndExpandsAndNamesTheFirstDifference) {
  const std::string trace =
      "event 0 key_down 13\n"
      "tick 1 t=15 screen=1 caption=\"Krantovar [Pause]\" seed=7\n"
      "sound boom\n"
      "tick 2 t=30 screen=1 caption=\"Krantovar [Pause]\" seed=9\n"
      "tick 3 t=45 screen=3 caption=\"Krantovar\" seed=9 Level=1\n";
  const std::string golden = kvtest::CompactTrace(trace);
  EXPECT_NE(golden.find("tick 2 t=30 seed=9\n"), std::string::npos) << golden;
  const auto expanded = kvtest::ExpandTrace(golden);
  EXPECT_FALSE(kvtest::FirstTraceDifference(expanded, kvtest::ParseTrace(trace)));

  struct Case {
    std::string from, to, words;
  };
  const Case cases[] = {
      {"seed=9 Level=1", "seed=9 Level=2", "tick 3, field Level: expected 1, actual 2"},
      {"\"Krantovar [Pause]\" seed=9", "\"Krantovar\" seed=9",
       "tick 2, field caption: expected \"Krantovar [Pause]\", actual \"Krantovar\""},
      {"sound boom\n", "", "after tick 1: expected \"sound boom\""},
      {"tick 3 t=45 screen=3 caption=\"Krantovar\" seed=9 Level=1\n", "",
       "after tick 2: the run ends where \"tick 3"},
  };
  for (const Case& c : cases) {
    std::string changed = trace;
    changed.replace(changed.find(c.from), c.from.size(), c.to);
    const auto diff = kvtest::FirstTraceDifference(expanded, kvtest::ParseTrace(changed));
    ASSERT_TRUE(diff) << c.words;
    EXPECT_EQ(diff->rfind(c.words, 0), 0u) << *diff;
  }
}

}  // namespace
