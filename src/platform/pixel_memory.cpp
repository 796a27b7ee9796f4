#include "platform/pixel_memory.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace platform {

namespace {
constexpr size_t kLargePage = size_t(2) << 20;
}  // namespace

PixelMemory::PixelMemory(size_t pixels) : size_(pixels) {
  if (pixels == 0) return;
  const size_t bytes = (pixels * sizeof(uint32_t) + kLargePage - 1) / kLargePage * kLargePage;
  // One large page more, so that the buffer can start on a large page's boundary.
  mapped_ = bytes + kLargePage;
  mapping_ = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) {
    mapping_ = nullptr;
    mapped_ = 0;
    size_ = 0;
    throw std::bad_alloc();
  }
  const auto start = (reinterpret_cast<uintptr_t>(mapping_) + kLargePage - 1) & ~(kLargePage - 1);
  pixels_ = reinterpret_cast<uint32_t*>(start);
  // Only a wish: without large pages (switched off, or none free) the memory works as any.
  madvise(pixels_, bytes, MADV_HUGEPAGE);
}

PixelMemory::~PixelMemory() { Release(); }

PixelMemory::PixelMemory(PixelMemory&& other) noexcept { *this = std::move(other); }

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept {
  if (this == &other) return *this;
  Release();
  pixels_ = std::exchange(other.pixels_, nullptr);
  size_ = std::exchange(other.size_, 0);
  mapping_ = std::exchange(other.mapping_, nullptr);
  mapped_ = std::exchange(other.mapped_, 0);
  return *this;
}

void PixelMemory::Release() {
  if (mapping_) munmap(mapping_, mapped_);
  mapping_ = nullptr;
  mapped_ = 0;
  pixels_ = nullptr;
  size_ = 0;
}

}  // namespace platform
