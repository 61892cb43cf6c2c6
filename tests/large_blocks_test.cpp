/*
 * Checks the large-block allocator. Blocks of every size tried, one byte and up, can be written to
 * their last byte. Blocks of at least hugePage bytes start on a hugePage boundary. A vector using
 * LargeBlockAllocator keeps its elements while it grows past that size, and an impossible request
 * throws std::bad_alloc.
 */
#include "memory/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// 2 shifted left by 20 is 2,097,152 bytes, the size the alignment check divides by.
constexpr std::size_t hugePage = std::size_t{2} << 20;

TEST(LargeBlocks, EveryByteIsUsableAndLargeBlocksAreAligned) {
  // The sizes sit on both sides of the threshold, so each side of it is run.
  for (std::size_t bytes : {std::size_t{1}, hugePage - 1, hugePage, hugePage + 1, 5 * hugePage + 3}) {
    auto* block = static_cast<unsigned char*>(allocateLargeBlock(bytes));
    if (bytes >= hugePage) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % hugePage, 0u) << bytes;
    }
    std::memset(block, 0xA5, bytes);
    adviseLargePages(block + 1, bytes - 1);  // advice over any range, aligned or not, changes no byte
    EXPECT_EQ(block[0], 0xA5);
    EXPECT_EQ(block[bytes - 1], 0xA5);
    freeLargeBlock(block, bytes);
  }
}

TEST(LargeBlocks, ContainerGrowsAcrossTheThresholdKeepingItsElements) {
  std::vector<std::int64_t, LargeBlockAllocator<std::int64_t>> values;
  for (std::int64_t i = 0; i < 1'000'000; ++i) values.push_back(i * 3);  // 8 MB, grown past 2 MB
  for (std::int64_t i = 0; i < 1'000'000; i += 999) ASSERT_EQ(values[static_cast<std::size_t>(i)], i * 3);
  EXPECT_THROW(allocateLargeBlock(SIZE_MAX - 1), std::bad_alloc);
}

}  // namespace
