// The arrays the residue engine works in: the reduced table, the residue histograms, the digit work arrays
// and the fixed tables. Types only.
#pragma once

#include <cstdint>

#include "residue/modulus_tables.h"
#include "table/value_table.h"

namespace residue {

inline constexpr int residueRows = 2'000'004;    // rows of `residues`
inline constexpr int residueStride = 2'000'016;  // residueRows rounded up to whole 64-byte lines
inline constexpr int residueModuli = 50;         // modulus indices of `residues` and `residueCounts`
inline constexpr int residueValues = 200;        // residue values of the histograms
inline constexpr int positionClasses = 200;      // row classes of the position histograms

// residues[r][c][i] = mekan[r][c] mod primes[i], in 0..primes[i]-1.
//
// Indexed row, column, modulus index like the other arrays, but laid out modulus-major: the rows of one
// modulus index and column lie next to each other. A pass over one modulus then reads and writes one
// contiguous run, and the pages of the modulus indices never used (0, 1, 20..49) are never touched. Each run
// starts on a 64-byte boundary, so that whole vector stores fill it.
class alignas(64) ResidueTable {
 public:
  // residues[r][c][i], as for a plain array; r < residueRows, c < columns, i < residueModuli.
  class RowRef {
   public:
    class CellRef {
     public:
      std::int32_t& operator[](int i) const { return table_.cells_[i][c_][r_]; }

     private:
      friend class RowRef;
      CellRef(ResidueTable& table, int r, int c) : table_(table), r_(r), c_(c) {}
      ResidueTable& table_;
      int r_, c_;
    };
    CellRef operator[](int c) const { return CellRef(table_, r_, c); }

   private:
    friend class ResidueTable;
    RowRef(ResidueTable& table, int r) : table_(table), r_(r) {}
    ResidueTable& table_;
    int r_;
  };
  RowRef operator[](int r) { return RowRef(*this, r); }
  std::int32_t at(int r, int c, int i) const { return cells_[i][c][r]; }

  // The residues of column c modulo primes[i], row 0 first: residueRows entries.
  std::int32_t* column(int i, int c) { return cells_[i][c]; }
  const std::int32_t* column(int i, int c) const { return cells_[i][c]; }

 private:
  std::int32_t cells_[residueModuli][table::columns][residueStride];
};
// residueCounts[v][c][i]: rows whose column c has residue v modulo primes[i].
using ResidueHistogram = std::int32_t[residueValues][table::columns][residueModuli];
// [p][c][v]: rows of position class p whose column c has residue v, for the modulus in work.
using PositionHistogram = std::int32_t[positionClasses][table::columns][residueValues];

// Everything the residue engine writes, besides what it reads of `mekan`.
struct ResidueArrays {
  ResidueTable residues;
  ResidueHistogram residueCounts;
  PositionHistogram rowResidueCounts;
  PositionHistogram rowResidueWork;
  DigitArray prefixProducts;  // [i]: product of the moduli below index i, mod primes[i]
  DigitArray mixedDigits;     // [i]: mixed-radix digit i of the value being converted
  DigitArray residueInput;    // [i]: the residue vector being converted
  DigitArray resultDigits;    // [p]: decimal digit of weight 10^(p-2)
  PrimeTable primes;          // the modulus table
  OperationTable mulTable;    // (j * k) mod primes[i]
  OperationTable addTable;    // (j + k) mod primes[i]
  OperationTable subTable;    // (j - k + primes[i]) mod primes[i]
};

}  // namespace residue
