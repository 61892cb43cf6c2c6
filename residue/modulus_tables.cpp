#include "residue/modulus_tables.h"

#include <algorithm>

namespace residue {

void buildPrimeTable(PrimeTable& primes) {
  primes[1] = 1;
  primes[2] = 2;
  primes[3] = 3;
  constexpr int limit = lastPrimeIndex - 1;
  int j = 3;  // last filled index
  for (std::int32_t n = 5; j <= limit; n += 2) {
    bool prime = false;
    // Trial division by the primes found so far; one with p * p > n is always reached before primes[j]
    // is passed, the bound d <= j only keeps the reads inside the filled part.
    for (int d = 2; d <= j; ++d) {
      const std::int32_t p = primes[d];
      if (n % p == 0) break;
      if (p * p > n) {
        prime = true;
        break;
      }
    }
    if (prime) primes[++j] = n;
  }
}

void buildModTables(const PrimeTable& primes, OperationTable& mulTable, OperationTable& addTable,
                    OperationTable& subTable) {
  for (int i = 2; i < operationModuli; ++i) {
    const std::int32_t m = primes[i];
    for (std::int32_t j = 0; j < m; ++j) {
      for (std::int32_t k = 0; k < m; ++k) {
        mulTable[i][j][k] = (j * k) % m;
        addTable[i][j][k] = (j + k) % m;
        subTable[i][j][k] = (j - k + m) % m;
      }
    }
  }
}

// Indices at or above digitArraySize are outside prefixProducts, so a larger count is clamped to it; every
// modulus below that bound is a filled, non-zero entry of `primes`.
static_assert(digitArraySize <= lastPrimeIndex + 1);

void buildPrefixProducts(int count, const PrimeTable& primes, DigitArray& prefixProducts) {
  const int bound = std::min(count, digitArraySize);
  for (int i = 2; i < bound; ++i) {
    // Reduced after every multiplication, so each product stays below primes[i]^2 (< 563^2).
    std::int32_t a = 1;
    for (int j = 2; j < i; ++j) {
      a = a * primes[j];
      a = a % primes[i];
    }
    prefixProducts[i] = a;
  }
}

}  // namespace residue
