// Every array the window works on, in one zero-filled block. The block is about 1.64 GB of address space
// but costs nothing until written: the system hands out zero pages on first touch.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "residue/modulus_tables.h"

namespace engine {

inline constexpr int rowCap = 2'000'000;          // every handler caps the row count X here
inline constexpr int tableRows = 2'000'010;       // rows of `mekan`; rows at and above rowCap are spare
inline constexpr int residueRows = 2'000'004;     // rows of `residues`
inline constexpr int columns = 4;                 // values per row
inline constexpr int residueModuli = 50;          // modulus indices of `residues` and `residueCounts`
inline constexpr int residueValues = 200;         // residue values of the histograms
inline constexpr int positionClasses = 200;       // row classes of the position histograms

// The value table: mekan[r][c] is column c of row r.
using ValueTable = std::int32_t[tableRows][columns];
// residues[r][c][i] = mekan[r][c] mod primes[i].
using ResidueTable = std::int32_t[residueRows][columns][residueModuli];
// residueCounts[v][c][i]: rows whose column c has residue v modulo primes[i].
using ResidueHistogram = std::int32_t[residueValues][columns][residueModuli];
// [p][c][v]: rows of position class p whose column c has residue v, for the modulus in work.
using PositionHistogram = std::int32_t[positionClasses][columns][residueValues];

struct WindowArrays {
  ValueTable mekan;
  ResidueTable residues;
  ResidueHistogram residueCounts;
  PositionHistogram rowResidueCounts;
  PositionHistogram rowResidueWork;
  residue::DigitArray prefixProducts;  // [i]: product of the moduli below index i, mod primes[i]
  residue::DigitArray mixedDigits;     // [i]: mixed-radix digit i of the value being converted
  residue::DigitArray residueInput;    // [i]: the residue vector being converted
  residue::DigitArray resultDigits;    // [p]: decimal digit of weight 10^(p-2)
  residue::PrimeTable primes;          // the modulus table
  residue::OperationTable mulTable;    // (j * k) mod primes[i]
  residue::OperationTable addTable;    // (j + k) mod primes[i]
  residue::OperationTable subTable;    // (j - k + primes[i]) mod primes[i]
};

struct FreeDeleter {
  void operator()(void* block) const noexcept { std::free(block); }
};
using WindowArraysPtr = std::unique_ptr<WindowArrays, FreeDeleter>;

// All arrays, zero-filled. Throws EOutOfMemory when the block cannot be had.
WindowArraysPtr allocateWindowArrays();

}  // namespace engine
