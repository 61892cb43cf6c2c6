#include "window/engine/window_arrays.h"

#include <type_traits>

#include "platform/conversions.h"

namespace engine {

static_assert(std::is_trivial_v<WindowArrays>, "calloc creates the arrays, so they must be trivial");

WindowArraysPtr allocateWindowArrays() {
  // calloc of a block this large maps fresh zero pages; nothing is touched until a handler writes it.
  void* block = std::calloc(1, sizeof(WindowArrays));
  if (block == nullptr) {
    throw EOutOfMemory("Bellek yetersiz: pencerenin dizileri için " + IntToStr(sizeof(WindowArrays) >> 20) +
                       " MB ayrılamadı");
  }
  return WindowArraysPtr(static_cast<WindowArrays*>(block));
}

}  // namespace engine
