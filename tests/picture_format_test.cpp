// The picture collection file: what the packer writes the game reads back, picture for picture
// and pixel for pixel, and a collection that is cut short or damaged is refused with an error
// naming it, never read past its end.
#include "platform/picture_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_harness.h"
#include "platform/error.h"
#include "platform/pictures.h"

using platform::PictureRecord;

namespace {

using Bytes = std::vector<uint8_t>;

// A picture of `w` x `h` patterns, `n` of them, every pixel's bytes (B, G, R, A) made from its
// place so that a pixel moved or swapped shows.
struct TestPicture {
  std::string name;
  uint32_t w, h, n;
  bool opaque;
  Bytes argb;

  TestPicture(std::string nm, uint32_t pw, uint32_t ph, uint32_t pc, bool op)
      : name(std::move(nm)), w(pw), h(ph), n(pc), opaque(op) {
    for (uint32_t i = 0; i < pw * pc * ph; ++i)
      argb.insert(argb.end(), {uint8_t(i), uint8_t(i * 7 + 1), uint8_t(i * 13 + 2),
                               uint8_t(op ? 255 : i * 31)});
  }
  PictureRecord Record() const {
    PictureRecord r;
    r.name = name;
    r.patternWidth = w;
    r.patternHeight = h;
    r.patternCount = n;
    r.opaque = opaque;
    r.argb = argb.data();
    return r;
  }
};

const std::vector<TestPicture>& Pictures() {
  static const std::vector<TestPicture> pictures = {
      {"car", 3, 2, 4, true},
      {"smoke \xd0\xb4\xd1\x8b\xd0\xbc", 2, 5, 1, false},  // a name in UTF-8
      {"dot", 1, 1, 1, false},
  };
  return pictures;
}

// A collection as the packer writes it.
Bytes Encode(const std::vector<TestPicture>& pictures) {
  std::ostringstream out(std::ios::binary);
  platform::WritePictureCollectionHeader(out, uint32_t(pictures.size()));
  for (const TestPicture& p : pictures) platform::WritePictureRecord(out, p.Record());
  const std::string s = out.str();
  return Bytes(s.begin(), s.end());
}

void PutU32At(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

void WriteFile(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The DataError's text, "no error" when none was thrown.
template <typename F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const platform::DataError& e) {
    return e.what();
  }
  return "no error";
}

TEST(PictureCollection, WhatThePackerWritesIsReadBackAsItWas) {
  const Bytes file = Encode(Pictures());
  const std::vector<PictureRecord> read = platform::ParsePictureCollection(file, "test.dxg");
  ASSERT_EQ(read.size(), Pictures().size());
  for (size_t i = 0; i < read.size(); ++i) {
    const TestPicture& p = Pictures()[i];
    EXPECT_EQ(read[i].name, p.name);
    EXPECT_EQ(read[i].patternWidth, p.w);
    EXPECT_EQ(read[i].patternHeight, p.h);
    EXPECT_EQ(read[i].patternCount, p.n);
    EXPECT_EQ(read[i].opaque, p.opaque);
    ASSERT_EQ(read[i].PixelBytes(), p.argb.size());
    EXPECT_EQ(std::memcmp(read[i].argb, p.argb.data(), p.argb.size()), 0) << p.name;
  }

  // And the game's picture list makes the same pictures of the file.
  kvtest::TempWorkDir work;
  WriteFile("test.dxg", file);
  EXPECT_EQ(platform::ImageList::Names("test.dxg"),
            (std::vector<std::string>{Pictures()[0].name, Pictures()[1].name, "dot"}));
  platform::ImageList list;
  list.LoadFromFile("test.dxg");
  const platform::Picture& car = list.FindImage("car");
  EXPECT_EQ(car.PatternWidth(), 3);
  EXPECT_EQ(car.PatternHeight(), 2);
  EXPECT_EQ(car.PatternCount(), 4);
  EXPECT_TRUE(car.Opaque());
  EXPECT_FALSE(list.FindImage("dot").Opaque());
  // The last pixel of the strip's second row: bytes B, G, R, A are the word 0xAARRGGBB.
  const size_t last = (2 * 12 - 1) * 4;
  const Bytes& px = Pictures()[0].argb;
  EXPECT_EQ(car.PixelAt(11, 1), uint32_t(px[last]) | uint32_t(px[last + 1]) << 8 |
                                    uint32_t(px[last + 2]) << 16 | uint32_t(px[last + 3]) << 24);
}

// The built collections hold every picture of their manifests, in the manifest's order, and
// the writer makes the same bytes of what the parser read.
TEST(PictureCollection, BuiltCollectionsHoldTheirManifestsPicturesAndWriteBackTheSame) {
  for (const auto& [folder, file] :
       {std::pair{"menu", "GraphicsMenu.dxg"}, std::pair{"race", "GraphicsMain.dxg"}}) {
    std::ifstream manifest(std::string(KV_SOURCE_DIR) + "/assets/" + folder + "/pictures.list");
    std::vector<std::string> expected;
    for (std::string line; std::getline(manifest, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::string name = line.substr(0, line.find('|'));
      expected.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
    ASSERT_FALSE(expected.empty()) << folder;
    const std::string path = kvtest::BuildDir() + "/Data/" + file;
    EXPECT_EQ(platform::ImageList::Names(path), expected);

    // Read and written again, the collection is the same to the byte.
    const std::string text = kvtest::ReadFile(path);
    const Bytes bytes(text.begin(), text.end());
    const std::vector<PictureRecord> pictures = platform::ParsePictureCollection(bytes, path);
    std::ostringstream out(std::ios::binary);
    platform::WritePictureCollectionHeader(out, uint32_t(pictures.size()));
    for (const PictureRecord& p : pictures) platform::WritePictureRecord(out, p);
    EXPECT_TRUE(out.str() == text) << file;
  }
}

TEST(PictureCollection, ACollectionCutShortAnywhereIsRefused) {
  const Bytes file = Encode(Pictures());
  for (size_t size = 0; size < file.size(); ++size) {
    const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(size));
    const std::string error = ErrorOf([&] { platform::ParsePictureCollection(cut, "cut.dxg"); });
    EXPECT_NE(error.find("\"cut.dxg\""), std::string::npos) << size << ": " << error;
  }
}

// The pattern sizes the game refuses: the writer will not write them, and a collection that
// holds them (damaged, or written by something else) is refused.
TEST(PictureCollection, SizesTheGameRefusesAreNeitherWrittenNorRead) {
  const struct {
    const char* what;
    uint32_t w, h, n;
  } cases[] = {
      {"no width", 0, 2, 1},
      {"no height", 2, 0, 1},
      {"no patterns", 2, 2, 0},
      {"too wide a pattern", 8193, 1, 1},
      {"too high a pattern", 1, 8193, 1},
      {"too many patterns", 1, 1, 257},
      {"too wide a strip", 8192, 1, 3},
  };
  const TestPicture dot("dot", 1, 1, 1, true);
  for (const auto& c : cases) {
    EXPECT_NE(platform::PatternSizeProblem(c.w, c.h, c.n), "") << c.what;
    PictureRecord r = dot.Record();
    r.patternWidth = c.w;
    r.patternHeight = c.h;
    r.patternCount = c.n;
    std::ostringstream out;
    EXPECT_THROW(platform::WritePictureRecord(out, r), std::invalid_argument) << c.what;

    // "DXG2", count, name length, "dot", then the three sizes.
    Bytes file = Encode({dot});
    PutU32At(file, 4 + 4 + 2 + 3, c.w);
    PutU32At(file, 4 + 4 + 2 + 3 + 4, c.h);
    PutU32At(file, 4 + 4 + 2 + 3 + 8, c.n);
    EXPECT_NE(ErrorOf([&] { platform::ParsePictureCollection(file, "bad.dxg"); }).find("damaged"),
              std::string::npos)
        << c.what;
  }
  // The largest the game takes.
  EXPECT_EQ(platform::PatternSizeProblem(8192, 8192, 2), "");
  EXPECT_EQ(platform::PatternSizeProblem(64, 64, 256), "");

  PictureRecord longName = dot.Record();
  longName.name.assign(70000, 'x');
  std::ostringstream out;
  EXPECT_THROW(platform::WritePictureRecord(out, longName), std::invalid_argument);
}

TEST(PictureCollection, OtherFilesAndFalseCountsAreRefused) {
  Bytes other = Encode(Pictures());
  other[3] = '1';  // the layout before the pixels were aligned
  EXPECT_NE(ErrorOf([&] {
              platform::ParsePictureCollection(other, "other.dxg");
            }).find("\"other.dxg\" is not a picture collection"),
            std::string::npos);
  // More pictures announced than the file holds: refused, however many.
  for (const uint32_t count : {4u, 0xffffffffu}) {
    Bytes more = Encode(Pictures());
    PutU32At(more, 4, count);
    EXPECT_NE(ErrorOf([&] { platform::ParsePictureCollection(more, "more.dxg"); }).find("damaged"),
              std::string::npos)
        << count;
  }
}

// A damaged collection leaves the one in use in use.
TEST(PictureCollection, TheGameKeepsItsCollectionWhenTheNextIsDamaged) {
  kvtest::TempWorkDir work;
  const Bytes file = Encode(Pictures());
  WriteFile("good.dxg", file);
  WriteFile("cut.dxg", Bytes(file.begin(), file.end() - 1));
  platform::ImageList list;
  list.LoadFromFile("good.dxg");
  EXPECT_NE(ErrorOf([&] { list.LoadFromFile("cut.dxg"); }).find("cut.dxg"), std::string::npos);
  EXPECT_EQ(list.LoadedFile(), "good.dxg");
  EXPECT_TRUE(list.Has("dot"));
  EXPECT_NE(ErrorOf([&] { platform::ImageList::Names("cut.dxg"); }).find("damaged"),
            std::string::npos);
  list.Preload("cut.dxg");  // the worker's error comes out where the collection is put in use
  EXPECT_NE(ErrorOf([&] { list.LoadFromFile("cut.dxg"); }).find("damaged"), std::string::npos);
  EXPECT_EQ(list.Count(), Pictures().size());
}

}  // namespace
