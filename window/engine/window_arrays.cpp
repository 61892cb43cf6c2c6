#include "window/engine/window_arrays.h"

#include <type_traits>

#include "platform/conversions.h"
#include "platform/large_blocks.h"

namespace engine {

static_assert(std::is_trivial_v<WindowArrays>, "calloc creates the arrays, so they must be trivial");

WindowArraysPtr allocateWindowArrays() {
  // calloc of a block this large maps fresh zero pages; nothing is touched until a handler writes it.
  void* block = std::calloc(1, sizeof(WindowArrays));
  if (block == nullptr) {
    throw EOutOfMemory("Bellek yetersiz: pencerenin dizileri için " + IntToStr(sizeof(WindowArrays) >> 20) +
                       " MB ayrılamadı");
  }
  WindowArraysPtr arrays(static_cast<WindowArrays*>(block));
  // Fills and file reads write up to 2,000,000 rows of `mekan` at once: in 2 MB pages the first of them
  // takes 16 page faults instead of 8,000.
  adviseLargePages(&arrays->mekan, sizeof(ValueTable));
  return arrays;
}

}  // namespace engine
