#include "window/engine_arrays.h"

#include <cstddef>
#include <type_traits>

#include "memory/large_blocks.h"

namespace window {

static_assert(std::is_trivial_v<EngineArrays>, "a fresh mapping creates the arrays, so they must be trivial");
static_assert(residue::residueStride >= residue::residueRows && residue::residueStride % 16 == 0);

void UnmapDeleter::operator()(EngineArrays* block) const noexcept {
  unmapAlignedBlock(block, sizeof(EngineArrays));
}

EngineArraysPtr allocateEngineArrays() {
  void* block = mapAlignedBlock(sizeof(EngineArrays));
  // Huge pages for the two large arrays, which are written in long runs; the small arrays after them stay on
  // small pages, so that the few of them touched at start cost only what they use. Only advice: where the
  // system has no huge pages to give, the block works with small ones.
  adviseLargePages(block, offsetof(EngineArrays, residue) + offsetof(residue::ResidueArrays, residueCounts));
  return EngineArraysPtr(static_cast<EngineArrays*>(block));
}

}  // namespace window
