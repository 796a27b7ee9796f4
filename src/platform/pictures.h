#pragma once
#include <condition_variable>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/blit.h"

struct SDL_Surface;

namespace platform {

class CollectionBytes;

// One named picture of a collection: a strip of equally sized patterns laid left to right.
class Picture {
 public:
  // `argb`: the strip's pixels as little-endian 32-bit ARGB words (bytes B, G, R, A), row by
  // row. They are copied; with `inPlace` they are used where they are (when aligned for
  // words), and must then stay, unchanged, as long as the picture.
  Picture(std::string name, int patternWidth, int patternHeight, int patternCount,
          const uint8_t* argb, bool opaque, bool inPlace = false);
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
  // Which pixels drawing the picture blends and which it copies; none for an opaque picture,
  // which is copied whole.
  const AlphaRuns* Runs() const { return opaque_ ? nullptr : &runs_; }
  // 0xAARRGGBB of a pixel of the strip.
  uint32_t PixelAt(int x, int y) const;

 private:
  std::string name_;
  int patternWidth_, patternHeight_, patternCount_;
  bool opaque_ = true;
  SDL_Surface* surface_ = nullptr;
  AlphaRuns runs_;
};

// The picture list: keeps every collection it has loaded and finds pictures in the one in use,
// so that switching between the menus' and the race's collections loads nothing. Two
// collections may hold pictures of the same name: a screen finds its own collection's one.
class ImageList {
  struct Filling;

 public:
  // A collection's load started on a worker before any list takes it (a window's menus'
  // pictures load while the window opens). Dropped untaken, it lets its worker finish.
  struct BackgroundLoad {
    BackgroundLoad() = default;
    BackgroundLoad(BackgroundLoad&&) = default;
    BackgroundLoad& operator=(BackgroundLoad&&) = default;
    ~BackgroundLoad();
    std::string path;
    std::shared_ptr<Filling> filling;
    std::future<void> worker;
  };
  // Makes the collection's first `first` pictures, then waits for GoOnLoading (or a look for
  // a picture not made yet) before it makes the others: a window's first frame needs only
  // the first ones, and the others' memory would compete with its own.
  static BackgroundLoad StartLoading(const std::string& path, size_t first = SIZE_MAX);

  ImageList() = default;
  ~ImageList();
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  // Puts the collection in `path` in use, loading it unless it is kept already. Throws
  // DataError naming the file when it is missing or damaged; the collection in use stays.
  void LoadFromFile(const std::string& path);
  // Puts in use a collection made in memory, kept under `name` like a loaded file: for tests
  // that need a few pictures of given names and sizes rather than the built art.
  void UseCollection(const std::string& name, std::vector<std::unique_ptr<Picture>> pictures);
  // Starts loading the collection in `path` on a worker thread, for a LoadFromFile later (which
  // waits for it, and reports its errors). Does nothing when it is kept or loading.
  void Preload(const std::string& path);
  // Puts the collection in `path` in use while a worker loads it, picture by picture: finding
  // a picture waits only until that one is made, so that a first frame waits for its own
  // pictures and not for the whole collection. A missing or damaged file is reported by the
  // first FindImage, Has, Count or LoadFromFile that needs what it lacks. When the collection
  // is kept or preloading already, this is LoadFromFile; when it is in use and loading, this
  // does nothing.
  void LoadInBackground(const std::string& path);
  // The same for a load StartLoading began.
  void LoadInBackground(BackgroundLoad load);
  // Lets the collection in use go on loading past its first pictures (see StartLoading).
  void GoOnLoading();
  // Throws DataError naming the picture when the collection in use lacks it.
  Picture& FindImage(const std::string& name) const;
  bool Has(const std::string& name) const;
  size_t Count() const;
  const std::string& LoadedFile() const { return file_; }
  // The names of the pictures in a collection, without making the pictures. Throws DataError
  // naming the file when it is missing or damaged.
  static std::vector<std::string> Names(const std::string& path);

 private:
  struct Collection {
    std::shared_ptr<const CollectionBytes> bytes;  // the mapped file the pictures draw from
    std::vector<std::unique_ptr<Picture>> pictures;
    std::unordered_map<std::string, Picture*> byName;
    // A picture of the same name as one before takes its name's place.
    void Add(std::unique_ptr<Picture> picture) {
      byName[picture->Name()] = picture.get();
      pictures.push_back(std::move(picture));
    }
  };
  static std::shared_ptr<const Collection> Load(const std::string& path);
  // A collection a worker is loading while it is in use (LoadInBackground).
  struct Filling {
    std::mutex mutex;
    std::condition_variable changed;
    Collection collection;
    bool done = false;
    std::string error;           // why the load failed, once done
    size_t holdFrom = SIZE_MAX;  // the worker makes no picture from this one on, but
    int wanted = 0;              // while someone waits for a picture not made yet
    void GoOn();
  };
  // The collection in use, once it is loaded; throws the load's DataError. Null when there is
  // none.
  const Collection* Ready() const;
  // The picture of that name in the collection in use, waiting while it is loaded until it
  // comes or the load is over; null when there is none. Throws the load's DataError.
  Picture* Lookup(const std::string& name) const;
  // Waits for the collection being filled and keeps it; throws the load's DataError.
  void FinishFilling();

  std::map<std::string, std::shared_ptr<const Collection>> kept_;
  std::shared_ptr<Filling> filling_;
  std::future<void> fillingWorker_;
  std::map<std::string, std::future<std::shared_ptr<const Collection>>> loading_;
  const Collection* active_ = nullptr;
  std::string file_;
};

}  // namespace platform
