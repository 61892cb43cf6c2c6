#include "residue/residue_workloads.h"

#include <algorithm>
#include <cmath>

namespace residue {
namespace {

// Rows the loops may address: the residue table ends at residueRows, every handler caps at rowCap.
int usableRows(int rowCount) {
  return std::clamp(rowCount, 0, table::rowCap);
}

// A residue in work: 0..p-1, unsigned so that it serves as a table index with no sign extension on the
// chain of dependent lookups (about an eighth of the innermost step).
using Residue = std::uint32_t;

bool workingIndex(int q) {
  return q >= 2 && q < workingBound;
}

// One modulus of the lookups: the residue columns of the table and the three operation tables.
struct ModulusView {
  ModulusView(const ResidueLookups& lookups, int q)
      : p(lookups.primes[q]),
        r0(lookups.residues.column(q, 0)),
        r1(lookups.residues.column(q, 1)),
        r2(lookups.residues.column(q, 2)),
        r3(lookups.residues.column(q, 3)),
        mul(lookups.mulTable[q]),
        add(lookups.addTable[q]),
        sub(lookups.subTable[q]) {}

  std::int32_t p;
  const std::int32_t* r0;
  const std::int32_t* r1;
  const std::int32_t* r2;
  const std::int32_t* r3;
  // [x][y]: x * y, x + y and x - y modulo p, for x, y in 0..p-1.
  const std::int32_t (&mul)[operandRange][operandRange];
  const std::int32_t (&add)[operandRange][operandRange];
  const std::int32_t (&sub)[operandRange][operandRange];
};

}  // namespace

std::int32_t parcaResidue(const ResidueLookups& lookups, int rowCount, int q) {
  if (!workingIndex(q)) return 0;
  const int n = usableRows(rowCount);
  const ModulusView m(lookups, q);
  Residue s = 0;
  for (int i = 0; i < n; ++i) {
    const Residue a = m.r0[i];
    for (int j = 0; j < n; ++j) {
      const Residue b = m.r1[j];
      const Residue d = m.add[a][b];
      for (int k = 0; k < n; ++k) {
        const Residue c = m.r2[k];
        const Residue t = m.mul[c][d];
        s = (s + t) % static_cast<Residue>(m.p);
      }
    }
  }
  return static_cast<std::int32_t>(s);
}

std::int32_t mekanResidue(const ResidueLookups& lookups, int rowCount, int q,
                          const ModulusProgress& progress) {
  if (!workingIndex(q)) return 0;
  const int n = usableRows(rowCount);
  const ModulusView m(lookups, q);
  Residue sum = 0;  // N
  for (int i = 0; i < n; ++i) {
    const Residue a = m.r3[i];
    for (int j = 0; j < n; ++j) {
      const Residue b = m.r2[j];
      const Residue c = m.mul[a][b];
      for (int k = 0; k < n; ++k) {
        const Residue d = m.r1[k];
        const Residue e = m.sub[c][d];
        for (int l = 0; l < n; ++l) {
          const Residue h = m.r0[l];
          const Residue t = m.mul[h][d];
          const Residue u = m.add[e][t];
          sum = m.add[u][sum];
        }
      }
    }
    progress(q);
  }
  return static_cast<std::int32_t>(sum);
}

std::int32_t zamanResidue(const ResidueLookups& lookups, int rowCount, int q) {
  if (!workingIndex(q)) return 0;
  const int n = usableRows(rowCount);
  const ModulusView m(lookups, q);
  Residue sum = 0;  // N
  Residue e = 0;    // runs on over every i, j and k of the modulus
  for (int i = 0; i < n; ++i) {
    const Residue a = m.r3[i];
    for (int j = 0; j < n; ++j) {
      const Residue b = m.r2[j];
      const Residue c = m.mul[a][b];
      for (int k = 0; k < n; ++k) {
        const Residue d = m.r1[k];
        const Residue s = m.sub[c][d];
        e = m.add[e][s];
        for (int l = 0; l < n; ++l) {
          const Residue h = m.r0[l];
          const Residue t = m.mul[h][d];
          const Residue u = m.add[e][t];
          sum = m.add[u][sum];
        }
      }
    }
  }
  return static_cast<std::int32_t>(sum);
}

void parcaResidues(const ResidueLookups& lookups, int rowCount, ResidueVector& result,
                   const ModulusProgress& progress) {
  for (int q = 2; q < workingBound; ++q) {
    result[q] = parcaResidue(lookups, rowCount, q);
    progress(q);
  }
}

void mekanResidues(const ResidueLookups& lookups, int rowCount, ResidueVector& result,
                   const ModulusProgress& progress) {
  for (int q = 2; q < workingBound; ++q) result[q] = mekanResidue(lookups, rowCount, q, progress);
}

void zamanResidues(const ResidueLookups& lookups, int rowCount, ResidueVector& result,
                   const ModulusProgress& progress) {
  for (int q = 2; q < workingBound; ++q) {
    result[q] = zamanResidue(lookups, rowCount, q);
    progress(q);
  }
}

std::int32_t wholeResidue(double value, std::int32_t p) {
  if (!std::isfinite(value) || p < 1) return 0;
  const double magnitude = std::fabs(std::trunc(value));
  // magnitude = mantissa * 2^shift exactly, with a whole mantissa below 2^53.
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  constexpr int mantissaBits = 53;
  std::int64_t rest = 0;
  if (exponent <= mantissaBits) {
    rest = static_cast<std::int64_t>(magnitude) % p;
  } else {
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, mantissaBits));
    std::int64_t power = 1;  // 2^shift mod p, by squaring
    std::int64_t base = 2 % p;
    for (int shift = exponent - mantissaBits; shift > 0; shift >>= 1) {
      if (shift & 1) power = power * base % p;
      base = base * base % p;
    }
    rest = mantissa % p * power % p;
  }
  if (value < 0 && rest != 0) rest = p - rest;
  return static_cast<std::int32_t>(rest);
}

void wholeResidues(double value, const PrimeTable& primes, ResidueVector& result) {
  for (int q = 2; q < workingBound; ++q) result[q] = wholeResidue(value, primes[q]);
}

}  // namespace residue
