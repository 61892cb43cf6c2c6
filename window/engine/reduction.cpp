/*
 * Reduces each value of the rows in use modulo every working modulus, one residue column per
 * modulus and column.
 */
#include "window/engine/reduction.h"

#include <cstdint>

namespace engine {

void reduceRows(const ValueTable& mekan, int rowCount, const residue::PrimeTable& primes,
                ResidueTable& residues) {
  for (int i = 2; i < residue::workingBound; ++i) {
    const std::int32_t p = primes[i];
    for (int c = 0; c < columns; ++c) {
      std::int32_t* out = residues.column(i, c);
      for (int r = 0; r < rowCount; ++r) {
        // In 64 bits, so that the magnitude of INT32_MIN is representable.
        const std::int64_t value = mekan[r][c];
        // C++'s % keeps the sign of the dividend, so a negative remainder gets p added back: −7
        // mod 5 gives −2, stored as 3.
        const std::int32_t rest = static_cast<std::int32_t>(value % p);
        out[r] = rest < 0 ? rest + p : rest;
      }
    }
  }
}

}  // namespace engine
