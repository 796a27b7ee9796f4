#include "platform/pictures.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/error.h"
#include "platform/picture_format.h"

namespace platform {

Picture::Picture(std::string name, int patternWidth, int patternHeight, int patternCount,
                 const uint8_t* argb, bool opaque, bool inPlace)
    : name_(std::move(name)),
      patternWidth_(patternWidth),
      patternHeight_(patternHeight),
      patternCount_(patternCount),
      opaque_(opaque) {
  const int w = patternWidth * patternCount;
  const int h = patternHeight;
  if (inPlace && reinterpret_cast<uintptr_t>(argb) % alignof(uint32_t) == 0) {
    // Drawn from, never written: SDL takes the pixels as they are and leaves them to us.
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(argb), w, h, 32, w * 4,
                                                  SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw DataError("Out of memory for picture \"" + name_ + "\"");
  } else {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw DataError("Out of memory for picture \"" + name_ + "\"");
    for (int y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch,
                  argb + size_t(y) * w * 4, size_t(w) * 4);
  }
  SDL_SetSurfaceBlendMode(surface_, opaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (!opaque_) runs_ = AlphaRuns(surface_);
}

Picture::~Picture() { SDL_FreeSurface(surface_); }

uint32_t Picture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                           y * surface_->pitch)[x];
}

// A collection's bytes, mapped read-only for as long as the collection is kept: its pictures
// are drawn from the file's pages, neither copied nor zeroed first, which was most of the
// time a collection took to load. The data files are the game's own, installed read-only and
// replaced only whole (a new file renamed over the old one, whose pages stay with who mapped
// them), so none is cut short while it is mapped.
class CollectionBytes {
 public:
  explicit CollectionBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw DataError("Cannot open the picture collection \"" + path + "\"");
    struct stat st {};
    // Anything but a non-empty file is left empty, which the parser refuses as cut short.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* mapped = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (mapped != MAP_FAILED) {
        data_ = static_cast<const uint8_t*>(mapped);
        size_ = size_t(st.st_size);
      }
    }
    close(fd);
  }
  ~CollectionBytes() {
    if (data_ != nullptr) munmap(const_cast<uint8_t*>(data_), size_);
  }
  CollectionBytes(const CollectionBytes&) = delete;
  CollectionBytes& operator=(const CollectionBytes&) = delete;
  std::span<const uint8_t> Bytes() const { return {data_, size_}; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

std::vector<std::string> ImageList::Names(const std::string& path) {
  std::vector<std::string> names;
  const CollectionBytes data(path);
  for (PictureRecord& r : ParsePictureCollection(data.Bytes(), path))
    names.push_back(std::move(r.name));
  return names;
}

namespace {

// A collection's picture, drawn from the mapped file the record points into.
std::unique_ptr<Picture> PictureOf(const PictureRecord& r) {
  return std::make_unique<Picture>(r.name, int(r.patternWidth), int(r.patternHeight),
                                   int(r.patternCount), r.argb, r.opaque, true);
}

}  // namespace

std::shared_ptr<const ImageList::Collection> ImageList::Load(const std::string& path) {
  auto c = std::make_shared<Collection>();
  c->bytes = std::make_shared<const CollectionBytes>(path);
  for (const PictureRecord& r : ParsePictureCollection(c->bytes->Bytes(), path)) {
    c->Add(PictureOf(r));
  }
  return c;
}

ImageList::~ImageList() {
  // A worker still loading uses nothing of this list, but its pictures must not outlive SDL.
  for (auto& [path, pending] : loading_)
    if (pending.valid()) pending.wait();
  if (filling_ != nullptr) filling_->GoOn();
  if (fillingWorker_.valid()) fillingWorker_.wait();
}

void ImageList::Filling::GoOn() {
  std::lock_guard<std::mutex> lock(mutex);
  holdFrom = SIZE_MAX;
  changed.notify_all();
}

ImageList::BackgroundLoad::~BackgroundLoad() {
  if (filling) filling->GoOn();
}

ImageList::BackgroundLoad ImageList::StartLoading(const std::string& path, size_t first) {
  auto filling = std::make_shared<Filling>();
  filling->holdFrom = first;
  auto worker = std::async(std::launch::async, [filling, path] {
    try {
      auto bytes = std::make_shared<const CollectionBytes>(path);
      {
        std::lock_guard<std::mutex> lock(filling->mutex);
        filling->collection.bytes = bytes;
      }
      size_t made = 0;
      for (const PictureRecord& r : ParsePictureCollection(bytes->Bytes(), path)) {
        {
          std::unique_lock<std::mutex> lock(filling->mutex);
          filling->changed.wait(lock,
                                [&] { return made < filling->holdFrom || filling->wanted > 0; });
        }
        ++made;
        auto pic = PictureOf(r);
        std::lock_guard<std::mutex> lock(filling->mutex);
        filling->collection.Add(std::move(pic));
        filling->changed.notify_all();
      }
    } catch (const std::exception& e) {
      // Reported by the next look into the collection.
      std::lock_guard<std::mutex> lock(filling->mutex);
      filling->error = e.what();
    }
    std::lock_guard<std::mutex> lock(filling->mutex);
    filling->done = true;
    filling->changed.notify_all();
  });
  BackgroundLoad load;
  load.path = path;
  load.filling = std::move(filling);
  load.worker = std::move(worker);
  return load;
}

void ImageList::LoadInBackground(const std::string& path) {
  if (filling_ != nullptr && file_ == path) return;
  if (kept_.count(path) != 0 || loading_.count(path) != 0) {
    LoadFromFile(path);
    return;
  }
  LoadInBackground(StartLoading(path));
}

void ImageList::GoOnLoading() {
  if (filling_ != nullptr) filling_->GoOn();
}

void ImageList::LoadInBackground(BackgroundLoad load) {
  FinishFilling();
  filling_ = std::move(load.filling);
  fillingWorker_ = std::move(load.worker);
  active_ = nullptr;
  file_ = std::move(load.path);
}

const ImageList::Collection* ImageList::Ready() const {
  if (filling_ == nullptr) return active_;
  filling_->GoOn();
  std::unique_lock<std::mutex> lock(filling_->mutex);
  filling_->changed.wait(lock, [&] { return filling_->done; });
  if (!filling_->error.empty()) throw DataError(filling_->error);
  // Done: the worker writes no more.
  return &filling_->collection;
}

Picture* ImageList::Lookup(const std::string& name) const {
  if (filling_ == nullptr) {
    if (active_ == nullptr) return nullptr;
    auto it = active_->byName.find(name);
    return it == active_->byName.end() ? nullptr : it->second;
  }
  // Looked up under the lock: the worker may still be adding pictures.
  std::unique_lock<std::mutex> lock(filling_->mutex);
  const auto& byName = filling_->collection.byName;
  if (byName.count(name) == 0 && !filling_->done) {
    // A worker holding before this picture makes the ones up to it.
    ++filling_->wanted;
    filling_->changed.notify_all();
    filling_->changed.wait(lock, [&] { return filling_->done || byName.count(name) != 0; });
    --filling_->wanted;
  }
  auto it = byName.find(name);
  if (it != byName.end()) return it->second;
  if (!filling_->error.empty()) throw DataError(filling_->error);
  return nullptr;
}

void ImageList::FinishFilling() {
  if (filling_ == nullptr) return;
  Ready();
  fillingWorker_.get();
  // Kept like any loaded collection; its pictures stay where they are.
  auto kept = std::shared_ptr<const Collection>(filling_, &filling_->collection);
  kept_[file_] = kept;
  active_ = kept.get();
  filling_ = nullptr;
}

bool ImageList::Has(const std::string& name) const { return Lookup(name) != nullptr; }

size_t ImageList::Count() const {
  const Collection* c = Ready();
  return c != nullptr ? c->pictures.size() : 0;
}

void ImageList::Preload(const std::string& path) {
  if (kept_.count(path) != 0 || loading_.count(path) != 0) return;
  loading_[path] = std::async(std::launch::async, [path] { return Load(path); });
}

void ImageList::LoadFromFile(const std::string& path) {
  FinishFilling();
  auto kept = kept_.find(path);
  if (kept == kept_.end()) {
    std::shared_ptr<const Collection> loaded;
    if (auto pending = loading_.find(path); pending != loading_.end()) {
      auto future = std::move(pending->second);
      loading_.erase(pending);
      loaded = future.get();  // rethrows the worker's DataError
    } else {
      loaded = Load(path);
    }
    kept = kept_.emplace(path, std::move(loaded)).first;
  }
  active_ = kept->second.get();
  file_ = path;
}

void ImageList::UseCollection(const std::string& name,
                              std::vector<std::unique_ptr<Picture>> pictures) {
  auto made = std::make_shared<Collection>();
  for (auto& p : pictures) made->Add(std::move(p));
  kept_[name] = made;
  active_ = made.get();
  file_ = name;
}

Picture& ImageList::FindImage(const std::string& name) const {
  if (Picture* p = Lookup(name)) return *p;
  if (active_ == nullptr && filling_ == nullptr)
    throw DataError("The picture \"" + name + "\" is missing: no collection");
  throw DataError("The picture \"" + name + "\" is missing from \"" + file_ + "\"");
}

}  // namespace platform
