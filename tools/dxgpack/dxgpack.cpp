// Packs the rasterized pictures of one collection into a .dxg file.
//
// Usage: krantovar_dxgpack MANIFEST PNG_DIR OUT.dxg
//
// The manifest lists "name | svg file | pattern width | pattern height | pattern count"; the
// PNG of each entry is PNG_DIR/<svg base name>_<strip width>x<height>.png.
//
// .dxg layout (little-endian): "DXG1", u32 picture count, then per picture: u16 name length,
// name bytes, u32 pattern width, u32 pattern height, u32 pattern count, u8 1 when every pixel
// is opaque, and the strip's pixels as straight-alpha 32-bit ARGB words (bytes B, G, R, A),
// rows of pattern width x count, pattern height rows: the game copies them as they are.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

void PutU32(std::ofstream& out, uint32_t v) {
  const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  out.write(reinterpret_cast<const char*>(b), 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: krantovar_dxgpack MANIFEST PNG_DIR OUT.dxg\n";
    return 2;
  }
  std::ifstream manifest(argv[1]);
  if (!manifest) {
    std::cerr << "dxgpack: cannot read " << argv[1] << "\n";
    return 1;
  }
  struct Entry {
    std::string name, png;
    uint32_t w, h, n;
  };
  std::vector<Entry> entries;
  std::set<std::string> names;
  std::string line;
  int lineNo = 0;
  while (std::getline(manifest, line)) {
    ++lineNo;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string part;
    while (std::getline(ss, part, '|')) f.push_back(Trim(part));
    if (f.size() != 5) {
      std::cerr << argv[1] << ":" << lineNo << ": expected 5 fields\n";
      return 1;
    }
    Entry e;
    e.name = f[0];
    e.w = std::stoul(f[2]);
    e.h = std::stoul(f[3]);
    e.n = std::stoul(f[4]);
    if (e.name.empty() || e.w == 0 || e.h == 0 || e.n == 0 || !names.insert(e.name).second) {
      std::cerr << argv[1] << ":" << lineNo << ": bad or repeated picture \"" << e.name << "\"\n";
      return 1;
    }
    e.png = (std::filesystem::path(argv[2]) /
             (std::filesystem::path(f[1]).stem().string() + "_" + std::to_string(e.w * e.n) + "x" +
              std::to_string(e.h) + ".png"))
                .string();
    entries.push_back(e);
  }

  const std::string tmp = std::string(argv[3]) + ".tmp";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out.write("DXG1", 4);
  PutU32(out, uint32_t(entries.size()));
  for (const Entry& e : entries) {
    int w = 0, h = 0, comp = 0;
    unsigned char* px = stbi_load(e.png.c_str(), &w, &h, &comp, 4);
    if (!px) {
      std::cerr << "dxgpack: cannot read " << e.png << " for \"" << e.name << "\"\n";
      return 1;
    }
    if (uint32_t(w) != e.w * e.n || uint32_t(h) != e.h) {
      std::cerr << "dxgpack: " << e.png << " is " << w << "x" << h << ", expected " << e.w * e.n
                << "x" << e.h << "\n";
      stbi_image_free(px);
      return 1;
    }
    const unsigned char len[2] = {uint8_t(e.name.size()), uint8_t(e.name.size() >> 8)};
    out.write(reinterpret_cast<const char*>(len), 2);
    out.write(e.name.data(), std::streamsize(e.name.size()));
    PutU32(out, e.w);
    PutU32(out, e.h);
    PutU32(out, e.n);
    const size_t count = size_t(w) * size_t(h);
    bool opaque = true;
    for (size_t i = 0; i < count; ++i) {
      unsigned char* p = px + i * 4;
      std::swap(p[0], p[2]);  // RGBA -> BGRA
      if (p[3] != 255) opaque = false;
    }
    out.put(opaque ? 1 : 0);
    out.write(reinterpret_cast<const char*>(px), std::streamsize(count * 4));
    stbi_image_free(px);
  }
  out.close();
  if (!out) {
    std::cerr << "dxgpack: cannot write " << tmp << "\n";
    return 1;
  }
  std::filesystem::rename(tmp, argv[3]);
  return 0;
}
