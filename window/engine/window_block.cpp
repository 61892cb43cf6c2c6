#include "window/engine/window_block.h"

#include <cstddef>
#include <type_traits>

#include "memory/large_blocks.h"

namespace engine {

static_assert(std::is_trivial_v<WindowArrays>, "a fresh mapping creates the arrays, so they must be trivial");
static_assert(residueStride >= residueRows && residueStride % 16 == 0);

void UnmapDeleter::operator()(WindowArrays* block) const noexcept {
  unmapAlignedBlock(block, sizeof(WindowArrays));
}

WindowArraysPtr allocateWindowArrays() {
  void* block = mapAlignedBlock(sizeof(WindowArrays));
  // Huge pages for the two large arrays, which are written in long runs; the small arrays after them stay on
  // small pages, so that the few of them touched at start cost only what they use. Only advice: where the
  // system has no huge pages to give, the block works with small ones.
  adviseLargePages(block, offsetof(WindowArrays, residueCounts));
  return WindowArraysPtr(static_cast<WindowArrays*>(block));
}

}  // namespace engine
