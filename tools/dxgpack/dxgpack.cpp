// Packs the rasterized pictures of one collection into a .dxg file (its layout:
// src/platform/picture_format.h).
//
// Usage: krantovar_dxgpack MANIFEST PNG_DIR OUT.dxg
//
// The manifest lists "name | svg file | pattern width | pattern height | pattern count"; the
// PNG of each entry is PNG_DIR/<svg base name>_<strip width>x<height>.png.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "persist/atomic_save.h"
#include "platform/picture_format.h"

namespace krantovar::tools::dxgpack {

namespace {

struct Entry {
  std::string name, png;
  uint32_t w, h, n;
};

// A mistake in the manifest or its pictures, reported as it is and ending the run.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

uint32_t Number(const std::string& text, const std::string& where) {
  std::size_t used = 0;
  unsigned long value = 0;
  try {
    value = std::stoul(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || value > UINT32_MAX)
    throw PackError(where + ": \"" + text + "\" is not a whole number");
  return uint32_t(value);
}

std::vector<Entry> ReadManifest(const std::string& path, const std::string& pngDir) {
  std::ifstream manifest(path);
  if (!manifest) throw PackError("dxgpack: cannot read " + path);
  std::vector<Entry> entries;
  std::set<std::string> names;
  std::string line;
  int lineNo = 0;
  while (std::getline(manifest, line)) {
    ++lineNo;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path + ":" + std::to_string(lineNo);
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string part;
    while (std::getline(ss, part, '|')) f.push_back(Trim(part));
    if (f.size() != 5) throw PackError(where + ": expected 5 fields");
    Entry e;
    e.name = f[0];
    e.w = Number(f[2], where);
    e.h = Number(f[3], where);
    e.n = Number(f[4], where);
    if (e.name.empty() || !names.insert(e.name).second)
      throw PackError(where + ": bad or repeated picture \"" + e.name + "\"");
    if (std::string why = platform::PatternSizeProblem(e.w, e.h, e.n); !why.empty())
      throw PackError(where + ": picture \"" + e.name + "\": " + why);
    e.png = (std::filesystem::path(pngDir) /
             (std::filesystem::path(f[1]).stem().string() + "_" + std::to_string(e.w * e.n) + "x" +
              std::to_string(e.h) + ".png"))
                .string();
    entries.push_back(e);
  }
  return entries;
}

// One entry's PNG as the collection holds it: bytes B, G, R, A.
void WriteEntry(std::ostream& out, const Entry& e) {
  int w = 0, h = 0, comp = 0;
  const std::unique_ptr<unsigned char, void (*)(void*)> px(
      stbi_load(e.png.c_str(), &w, &h, &comp, 4), stbi_image_free);
  if (!px) throw PackError("dxgpack: cannot read " + e.png + " for \"" + e.name + "\"");
  if (uint32_t(w) != e.w * e.n || uint32_t(h) != e.h)
    throw PackError("dxgpack: " + e.png + " is " + std::to_string(w) + "x" + std::to_string(h) +
                    ", expected " + std::to_string(e.w * e.n) + "x" + std::to_string(e.h));
  const std::size_t count = std::size_t(w) * std::size_t(h);
  bool opaque = true;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char* p = px.get() + i * 4;
    std::swap(p[0], p[2]);  // RGBA -> BGRA
    if (p[3] != 255) opaque = false;
  }
  platform::PictureRecord record;
  record.name = e.name;
  record.patternWidth = e.w;
  record.patternHeight = e.h;
  record.patternCount = e.n;
  record.opaque = opaque;
  record.argb = px.get();
  platform::WritePictureRecord(out, record);
}

// Saved safely, so that a failed run never leaves a half-written collection that the build
// would take as up to date.
void Pack(const std::string& manifest, const std::string& pngDir, const std::string& target) {
  const std::vector<Entry> entries = ReadManifest(manifest, pngDir);
  std::ostringstream out(std::ios::binary);
  platform::WritePictureCollectionHeader(out, uint32_t(entries.size()));
  for (const Entry& e : entries) WriteEntry(out, e);
  if (const std::string why = SaveFileAtomically(target, 0644, out.view()); !why.empty())
    throw PackError("dxgpack: " + target + ": " + why);
}

}  // namespace

}  // namespace krantovar::tools::dxgpack

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: krantovar_dxgpack MANIFEST PNG_DIR OUT.dxg\n";
    return 2;
  }
  try {
    krantovar::tools::dxgpack::Pack(argv[1], argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
