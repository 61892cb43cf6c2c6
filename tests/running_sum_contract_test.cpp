// The running-sum part refuses row counts that were not made for it: keyed otherwise, or for other moduli.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "residue/histogram.h"
#include "residue/modulus_tables.h"
#include "residue/running_sum.h"
#include "window/engine_arrays.h"

namespace {

TEST(RunningSumContract, CountsMadeForOtherKeysOrModuliAreRefused) {
  const window::EngineArraysPtr arrays = window::allocateEngineArrays();
  residue::buildPrimeTable(arrays->residue.primes);
  residue::PrimeTable otherPrimes = arrays->residue.primes;
  otherPrimes[19] = 59;  // the last modulus differs: its counts have fewer cells than 61 needs
  struct Case {
    const char* name;
    const residue::PrimeTable& primes;
    residue::CountKeys keys;
  };
  for (const Case& c :
       {Case{"keyed by column pairs", arrays->residue.primes, residue::CountKeys::columnPairs},
        Case{"made for other moduli", otherPrimes, residue::CountKeys::rowClass}}) {
    const residue::RowCounts counts(c.primes, c.keys);
    std::int32_t sums[residue::workingBound] = {};
    int steps = 0;
    EXPECT_THROW(
        residue::addRunningSumPart(10, counts, arrays->residue.primes, arrays->residue.rowResidueCounts,
                                   arrays->residue.rowResidueWork, sums, [&steps](int) { ++steps; }),
        std::invalid_argument)
        << c.name;
    EXPECT_EQ(steps, 0) << c.name << ": nothing done";
    for (int u = 2; u < residue::workingBound; ++u) EXPECT_EQ(sums[u], 0) << c.name;
  }
}

}  // namespace
