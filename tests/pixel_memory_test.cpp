// The large pixel buffers (the scroll view's) live in memory of their own asked for in large
// pages; it must behave as plain memory whatever the kernel gives.
#include "platform/pixel_memory.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using platform::PixelMemory;

TEST(PixelMemory, StartsAsZerosAndHoldsEveryPixelWritten) {
  // Sizes below, at and past a large page's 2 MB, and not a whole number of them.
  for (size_t pixels : {size_t(1), size_t(512) * 1024, size_t(800) * 1800 + 3}) {
    PixelMemory memory(pixels);
    ASSERT_NE(memory.Data(), nullptr);
    ASSERT_EQ(memory.Size(), pixels);
    for (size_t i = 0; i < pixels; i += 997) ASSERT_EQ(memory[i], 0u) << pixels << " at " << i;
    ASSERT_EQ(memory[pixels - 1], 0u);
    for (size_t i = 0; i < pixels; ++i) memory[i] = uint32_t(i * 2654435761u);
    for (size_t i = 0; i < pixels; ++i)
      ASSERT_EQ(memory[i], uint32_t(i * 2654435761u)) << pixels << " at " << i;
  }
}

TEST(PixelMemory, MovesItsPixelsAndLeavesNoneBehind) {
  PixelMemory first(1000);
  first[999] = 7;
  PixelMemory second(std::move(first));
  EXPECT_EQ(first.Data(), nullptr);
  EXPECT_EQ(first.Size(), 0u);
  EXPECT_EQ(second[999], 7u);
  PixelMemory third(10);
  third = std::move(second);  // the old memory of `third` is given back, not leaked or kept
  EXPECT_EQ(third.Size(), 1000u);
  EXPECT_EQ(third[999], 7u);
  EXPECT_EQ(PixelMemory().Data(), nullptr);
  EXPECT_EQ(PixelMemory(0).Data(), nullptr);
}

}  // namespace
