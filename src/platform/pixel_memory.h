#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Memory for a large pixel buffer, asked of the kernel in 2 MB pages where it gives them on
// request. Fresh memory is otherwise brought in 4 KB at a time on its first write, and on a
// virtual machine each of those faults costs microseconds: the road's 4 MB scroll buffer took
// 6 ms to draw into the first time, the whole of a race start's budget. Not copyable; the
// contents start as zeros.
class PixelMemory {
 public:
  PixelMemory() = default;
  explicit PixelMemory(size_t pixels);
  ~PixelMemory();
  PixelMemory(PixelMemory&& other) noexcept;
  PixelMemory& operator=(PixelMemory&& other) noexcept;
  PixelMemory(const PixelMemory&) = delete;
  PixelMemory& operator=(const PixelMemory&) = delete;

  uint32_t* Data() const { return pixels_; }
  size_t Size() const { return size_; }  // in pixels
  uint32_t& operator[](size_t i) const { return pixels_[i]; }

 private:
  void Release();

  uint32_t* pixels_ = nullptr;
  size_t size_ = 0;
  void* mapping_ = nullptr;  // what was mapped: pixels_ lies inside it, on a 2 MB boundary
  size_t mapped_ = 0;
};

}  // namespace platform
