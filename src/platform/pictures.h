#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace platform {

// One named picture of a collection: a strip of equally sized patterns laid left to right.
class Picture {
 public:
  // `argb`: the strip's pixels as little-endian 32-bit ARGB words (bytes B, G, R, A), row by
  // row.
  Picture(std::string name, int patternWidth, int patternHeight, int patternCount,
          const uint8_t* argb, bool opaque);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  const std::string& Name() const { return name_; }
  int PatternWidth() const { return patternWidth_; }
  int PatternHeight() const { return patternHeight_; }
  int PatternCount() const { return patternCount_; }
  // True when every pixel is fully opaque: such pictures are copied, not blended.
  bool Opaque() const { return opaque_; }
  SDL_Surface* Surface() const { return surface_; }
  // 0xAARRGGBB of a pixel of the strip.
  uint32_t PixelAt(int x, int y) const;

 private:
  std::string name_;
  int patternWidth_, patternHeight_, patternCount_;
  bool opaque_ = true;
  SDL_Surface* surface_ = nullptr;
};

// The picture list: holds the pictures of the collection loaded last.
class ImageList {
 public:
  // Replaces the list with the collection in `path`. Throws DataError naming the file when it
  // is missing or damaged.
  void LoadFromFile(const std::string& path);
  // Throws DataError naming the picture when the loaded collection lacks it.
  Picture& FindImage(const std::string& name) const;
  bool Has(const std::string& name) const { return byName_.count(name) != 0; }
  size_t Count() const { return pictures_.size(); }
  const std::string& LoadedFile() const { return file_; }
  // The names of the pictures in a collection, without making the pictures. Throws DataError
  // naming the file when it is missing or damaged.
  static std::vector<std::string> Names(const std::string& path);

 private:
  std::vector<std::unique_ptr<Picture>> pictures_;
  std::unordered_map<std::string, Picture*> byName_;
  std::string file_;
};

}  // namespace platform
