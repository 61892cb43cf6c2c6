// The fixed tables of the residue engine: the modulus table, the lookup tables for modular
// multiplication, addition and subtraction, and the prefix products of the mixed-radix conversion.
#pragma once

#include <array>
#include <cstdint>

namespace residue {

inline constexpr int primeTableSize = 1000;  // entries of `primes`
inline constexpr int lastPrimeIndex = 104;   // primes[104] = 563 is the last one filled
inline constexpr int operationModuli = 30;   // modulus indices 0..29 of the operation tables
inline constexpr int operandRange = 114;     // operands 0..113 per modulus (primes[29] = 107 fits)
inline constexpr int digitArraySize = 100;   // entries of the digit-sized work arrays
inline constexpr int workingBound = 20;      // the workloads use the modulus indices 2..19 (moduli 2..61)

// primes[1] = 1 (unit weight), primes[2..104] = the primes 2..563, every other entry 0.
using PrimeTable = std::array<std::int32_t, primeTableSize>;
// table[i][j][k] for modulus index i and reduced operands j, k below primes[i]; all else 0.
using OperationTable = std::int32_t[operationModuli][operandRange][operandRange];
// Arrays indexed by modulus index or digit position.
using DigitArray = std::array<std::int32_t, digitArraySize>;

// Fills primes[1..104] by trial division over the primes found so far.
void buildPrimeTable(PrimeTable& primes);

// Fills the three operation tables for the modulus indices 2..29; needs `primes`.
void buildModTables(const PrimeTable& primes, OperationTable& mulTable, OperationTable& addTable,
                    OperationTable& subTable);

// prefixProducts[i] = (primes[2] * ... * primes[i-1]) mod primes[i] for i = 2..count-1 (exclusive bound);
// a count of 2 or less writes nothing, a larger count than digitArraySize is taken as digitArraySize (so
// every index stays inside both arrays and every modulus read is a filled prime). Needs a built `primes`.
void buildPrefixProducts(int count, const PrimeTable& primes, DigitArray& prefixProducts);

}  // namespace residue
