#include "console/generator.h"

namespace console {

std::int32_t Generator::next() {
  // Unsigned arithmetic: the state wraps modulo 2^32 by definition.
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<std::int32_t>((state_ / 65536u) % 32768u);
}

}  // namespace console
