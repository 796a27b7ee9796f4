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
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "golden_trace.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(KV_SOURCE_DIR) / "tests" / "golden";
const fs::path kDemoDir = fs::path(KV_SOURCE_DIR) / "tests" / "demos";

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

// A screenshot as committed: a hash of each 16 x 16 block of its pixels. Race pictures are
// close to a megabyte each as PNG; their block hashes are 15 kB, still name where a picture
// first differs, and scripts/regold leaves the PNGs in build/golden-expected/ to look at.
constexpr int kBlock = 16;

struct PictureDigest {
  int width = 0, height = 0;
  std::vector<uint32_t> blocks;  // row by row of blocks
  int BlocksAcross() const { return (width + kBlock - 1) / kBlock; }
};

PictureDigest Digest(const Picture& pic) {
  PictureDigest d;
  d.width = pic.width;
  d.height = pic.height;
  const int across = d.BlocksAcross(), down = (pic.height + kBlock - 1) / kBlock;
  d.blocks.assign(size_t(across) * size_t(down), 2166136261u);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      uint32_t& h = d.blocks[size_t(y / kBlock) * size_t(across) + size_t(x / kBlock)];
      const unsigned char* p = pic.pixels.get() + (size_t(y) * size_t(pic.width) + size_t(x)) * 4;
      for (int c = 0; c < 4; ++c) h = (h ^ p[c]) * 16777619u;  // FNV-1a
    }
  return d;
}

// "NAME WIDTH HEIGHT" and one line of block hashes per row of blocks.
std::string FormatDigest(const std::string& name, const PictureDigest& d) {
  std::ostringstream out;
  out << name << ' ' << d.width << ' ' << d.height << '\n';
  char hex[16];
  for (size_t i = 0; i < d.blocks.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%08x", d.blocks[i]);
    out << hex << ((i + 1) % size_t(d.BlocksAcross()) == 0 ? "\n" : "");
  }
  return out.str();
}

std::map<std::string, PictureDigest> ParseDigests(const std::string& text) {
  std::map<std::string, PictureDigest> digests;
  std::istringstream in(text);
  std::string name;
  while (in >> name) {
    PictureDigest& d = digests[name];
    in >> d.width >> d.height;
    const size_t count = size_t(d.BlocksAcross()) * size_t((d.height + kBlock - 1) / kBlock);
    std::string row;
    while (d.blocks.size() < count && in >> row)
      for (size_t i = 0; i + 8 <= row.size(); i += 8)
        d.blocks.push_back(uint32_t(std::stoul(row.substr(i, 8), nullptr, 16)));
  }
  return digests;
}

// Where the run's picture first differs from the golden one, in words; empty when alike.
std::string PictureDifference(const PictureDigest& expected, const fs::path& actualPath) {
  const Picture pic = LoadPng(actualPath);
  if (!pic.pixels) return "the run wrote no readable picture";
  const PictureDigest actual = Digest(pic);
  if (expected.width != actual.width || expected.height != actual.height)
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
           ", expected " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < expected.blocks.size(); ++i)
    if (expected.blocks[i] != actual.blocks[i] && differing++ == 0) first = i;
  if (differing == 0) return "";
  const int x = int(first % size_t(actual.BlocksAcross())) * kBlock;
  const int y = int(first / size_t(actual.BlocksAcross())) * kBlock;
  return "first difference in the 16 x 16 block at (" + std::to_string(x) + ", " +
         std::to_string(y) + "); " + std::to_string(differing) + " of " +
         std::to_string(expected.blocks.size()) + " blocks differ";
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
  const std::string trace = kvtest::ReadFile(actual / "trace.full.txt");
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
    const fs::path look = fs::path(KV_BUILD_DIR) / "golden-expected" / demo;
    fs::remove_all(look);
    fs::create_directories(look);
    std::ofstream digests(golden / "screenshots.txt", std::ios::binary);
    for (const fs::path& s : shots) {
      digests << FormatDigest(s.string(), Digest(LoadPng(actual / s)));
      fs::copy_file(actual / s, look / s);
    }
    std::printf("regold: %s: %zu screenshots (PNGs in %s), trace of %zu bytes\n", demo.c_str(),
                shots.size(), look.c_str(), size_t(fs::file_size(golden / "trace.txt")));
    return;
  }

  ASSERT_TRUE(fs::exists(golden / "trace.txt")) << demo << ": no golden trace";
  const auto expected = kvtest::ExpandTrace(kvtest::ReadFile(golden / "trace.txt"));
  const auto run = kvtest::ParseTrace(trace);
  if (const auto diff = kvtest::FirstTraceDifference(expected, run))
    ADD_FAILURE() << demo << ": " << *diff << " (the run's files are in " << actual << ")";

  const auto digests = ParseDigests(kvtest::ReadFile(golden / "screenshots.txt"));
  std::vector<fs::path> goldenShots;
  for (const auto& [name, digest] : digests) goldenShots.push_back(name);
  EXPECT_EQ(shots, goldenShots) << demo << ": the screenshots taken differ";
  for (const auto& [name, digest] : digests) {
    if (!fs::exists(actual / name)) continue;
    const std::string diff = PictureDifference(digest, actual / name);
    EXPECT_EQ(diff, "") << demo << ", screenshot " << name << ": " << diff << " (the run's is "
                        << (actual / name) << "; scripts/regold on the last good commit leaves "
                        << "the golden one in build/golden-expected/)";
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
