// The dialogue's pseudo-random source.
#pragma once

#include <cstdint>

namespace console {

// Values 0 to maxValue, the same sequence in every run: the generator is never seeded.
// next = next * 1103515245 + 12345 modulo 2^32, value = (next / 65536) mod 32768.
class Generator {
 public:
  static constexpr std::int32_t maxValue = 32767;

  std::int32_t next();

 private:
  std::uint32_t state_ = 1;
};

}  // namespace console
