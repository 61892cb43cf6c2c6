// The running-sum part refuses row counts that were not made for it: keyed otherwise, or for other moduli.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "residue/histogram.h"
#include "residue/modulus_tables.h"
#include "residue/running_sum.h"
#include "window/engine/window_block.h"

namespace {

TEST(RunningSumContract, CountsMadeForOtherKeysOrModuliAreRefused) {
  const engine::WindowArraysPtr arrays = engine::allocateWindowArrays();
  residue::buildPrimeTable(arrays->primes);
  residue::PrimeTable otherPrimes = arrays->primes;
  otherPrimes[19] = 59;  // the last modulus differs: its counts have fewer cells than 61 needs
  struct Case {
    const char* name;
    const residue::PrimeTable& primes;
    engine::CountKeys keys;
  };
  for (const Case& c : {Case{"keyed by column pairs", arrays->primes, engine::CountKeys::columnPairs},
                        Case{"made for other moduli", otherPrimes, engine::CountKeys::rowClass}}) {
    const engine::RowCounts counts(c.primes, c.keys);
    std::int32_t sums[residue::workingBound] = {};
    int steps = 0;
    EXPECT_THROW(engine::addRunningSumPart(10, counts, arrays->primes, arrays->rowResidueCounts,
                                           arrays->rowResidueWork, sums, [&steps](int) { ++steps; }),
                 std::invalid_argument)
        << c.name;
    EXPECT_EQ(steps, 0) << c.name << ": nothing done";
    for (int u = 2; u < residue::workingBound; ++u) EXPECT_EQ(sums[u], 0) << c.name;
  }
}

}  // namespace
