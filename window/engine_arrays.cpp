#include "window/engine_arrays.h"

#include <cstddef>

namespace window {

static_assert(residue::residueStride >= residue::residueRows && residue::residueStride % 16 == 0);

EngineArraysPtr allocateEngineArrays() {
  EngineArraysPtr arrays = mapZeroed<EngineArrays>();
  // Huge pages for the two large arrays, which are written in long runs; the small arrays after them stay on
  // small pages, so that the few of them touched at start cost only what they use. Only advice: where the
  // system has no huge pages to give, the block works with small ones.
  adviseLargePages(arrays.get(),
                   offsetof(EngineArrays, residue) + offsetof(residue::ResidueArrays, residueCounts));
  return arrays;
}

}  // namespace window
