/*
 * Tests the builders of the residue tables: the prime table, the addition, subtraction and
 * multiplication tables of each modulus, and the prefix products. One copy of all five tables is
 * built per suite in FormCreate's order and shared by the fixture tests, which only read it. The
 * expected values come from a separate sieve and from exact big-integer products, not from the
 * builders' own modular steps. The two free-standing tests fill fresh storage with a marker to
 * show which entries each builder writes and which it leaves.
 */
#include "residue/modulus_tables.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <climits>
#include <memory>
#include <vector>

namespace residue {
namespace {

// The tables as the window holds them: zero-filled, then built in FormCreate's order. About 4.7 MB, so
// always on the heap.
struct Tables {
  PrimeTable primes{};
  OperationTable mulTable{};
  OperationTable addTable{};
  OperationTable subTable{};
  DigitArray prefixProducts{};
};

// The prime table is built first because both later builders take it as input; make_unique
// zero-fills every table, so entries no builder writes read as 0.
std::unique_ptr<Tables> builtTables() {
  auto t = std::make_unique<Tables>();
  buildPrimeTable(t->primes);
  buildModTables(t->primes, t->mulTable, t->addTable, t->subTable);
  buildPrefixProducts(workingBound, t->primes, t->prefixProducts);
  return t;
}

// The primes up to `limit` by a sieve of Eratosthenes.
std::vector<int> sievePrimes(int limit) {
  // One flag per number from 0 to `limit`, so `limit` must not be negative; here it is at most
  // 563, so `n * n` stays far inside an int.
  std::vector<bool> composite(static_cast<std::size_t>(limit) + 1, false);
  std::vector<int> result;
  for (int n = 2; n <= limit; ++n) {
    if (composite[n]) continue;
    result.push_back(n);
    for (int m = n * n; m <= limit; m += n) composite[m] = true;
  }
  return result;
}

// (primes[2] * ... * primes[i-1]) mod primes[i], computed without any intermediate reduction.
int exactPrefixProduct(const PrimeTable& primes, int i) {
  // The product of up to 27 primes far exceeds 64 bits, so it is kept exact and reduced once at
  // the end. For i = 7: 2*3*5*7*11 = 2310, and 2310 mod 13 = 9.
  boost::multiprecision::cpp_int product = 1;
  for (int j = 2; j < i; ++j) product *= primes[j];
  return static_cast<int>(product % primes[i]);
}

class ModulusTablesTest : public ::testing::Test {
 protected:
  // The tables are built once for the whole suite and owned through this raw pointer until
  // TearDownTestSuite deletes them, so no test may write to them.
  static void SetUpTestSuite() { tables = builtTables().release(); }
  static void TearDownTestSuite() {
    delete tables;
    tables = nullptr;
  }
  static Tables* tables;
};
Tables* ModulusTablesTest::tables = nullptr;

struct ModulusRow {
  int i;
  int prime;
  int prefixProduct;
};

TEST_F(ModulusTablesTest, ModuliAndPrefixProductsInUse) {
  // i, primes[i], prefixProducts[i]. Row 2 holds the empty product, 19 is the last modulus the workloads use,
  // 20..29 have operation tables but no prefix product.
  const ModulusRow rows[] = {
      {2, 2, 1},    {3, 3, 2},    {4, 5, 1},    {5, 7, 2},    {6, 11, 1},   {7, 13, 9},   {8, 17, 8},
      {9, 19, 18},  {10, 23, 15}, {11, 29, 17}, {12, 31, 19}, {13, 37, 11}, {14, 41, 6},  {15, 43, 26},
      {16, 47, 35}, {17, 53, 27}, {18, 59, 15}, {19, 61, 55}, {20, 67, 0},  {21, 71, 0},  {22, 73, 0},
      {23, 79, 0},  {24, 83, 0},  {25, 89, 0},  {26, 97, 0},  {27, 101, 0}, {28, 103, 0}, {29, 107, 0},
  };
  // Each expected prefix product follows the same rule, e.g. row 4: 2 * 3 = 6, and 6 mod 5 = 1.
  // Rows 20 and above hold 0 because the builder stops below workingBound.
  for (const ModulusRow& row : rows) {
    SCOPED_TRACE(::testing::Message() << "i = " << row.i);
    EXPECT_EQ(tables->primes[row.i], row.prime);
    EXPECT_EQ(tables->prefixProducts[row.i], row.prefixProduct);
  }
}

TEST_F(ModulusTablesTest, PrimeTableHoldsUnitWeightThenFirst103PrimesThenZeros) {
  // 563 is the 103rd prime, so the sieve yields exactly the primes expected at indices 2 to
  // lastPrimeIndex.
  const std::vector<int> expected = sievePrimes(563);
  ASSERT_EQ(expected.size(), 103u);
  EXPECT_EQ(tables->primes[0], 0);
  EXPECT_EQ(tables->primes[1], 1);
  for (int k = 2; k <= lastPrimeIndex; ++k) {
    EXPECT_EQ(tables->primes[k], expected[k - 2]) << "k = " << k;
  }
  EXPECT_EQ(tables->primes[lastPrimeIndex], 563);
  for (int k = lastPrimeIndex + 1; k < primeTableSize; ++k) {
    EXPECT_EQ(tables->primes[k], 0) << "k = " << k;
  }
}

struct EntryRow {
  const char* name;
  const OperationTable Tables::*table;
  int i, j, k;
  int expected;
};

TEST_F(ModulusTablesTest, NamedEntries) {
  // The first index selects the modulus through the prime table: 19 is 61, 2 is 2, 29 is 107. An
  // operand at or above the modulus, or index 1, gives 0.
  const EntryRow rows[] = {
      {"60 * 60 mod 61", &Tables::mulTable, 19, 60, 60, 1},
      {"60 + 60 mod 61", &Tables::addTable, 19, 60, 60, 59},
      {"0 - 60 wraps to 1 mod 61", &Tables::subTable, 19, 0, 60, 1},
      {"60 - 0 mod 61", &Tables::subTable, 19, 60, 0, 60},
      {"1 * 1 mod 2", &Tables::mulTable, 2, 1, 1, 1},
      {"1 + 1 mod 2", &Tables::addTable, 2, 1, 1, 0},
      {"operand equal to the modulus", &Tables::mulTable, 2, 2, 0, 0},
      {"operand above the modulus", &Tables::subTable, 2, 0, 5, 0},
      {"largest operand of modulus 107", &Tables::subTable, 29, 0, 106, 1},
      {"operand 107 of modulus 107", &Tables::addTable, 29, 107, 1, 0},
      {"modulus index 1 is no modulus", &Tables::subTable, 1, 0, 0, 0},
  };
  for (const EntryRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The member pointer picks which of the three tables the row reads.
    EXPECT_EQ((tables->*row.table)[row.i][row.j][row.k], row.expected);
  }
}

// The tables of each modulus form the field of residues: addition starts from 0 and counts up by one,
// wrapping to 0 at the modulus; subtraction undoes addition; multiplication is repeated addition. Together
// these fix every entry below the modulus; every entry at or above it, and every entry of the indices 0 and
// 1, is 0.
TEST_F(ModulusTablesTest, EachModulusTablesFormItsField) {
  const auto& add = tables->addTable;
  const auto& sub = tables->subTable;
  const auto& mul = tables->mulTable;
  for (int i = 0; i < operationModuli; ++i) {
    SCOPED_TRACE(::testing::Message() << "i = " << i);
    // Indices 0 and 1 count as modulus 0, so all their entries fall to the all-zero branch.
    const int p = i >= 2 ? tables->primes[i] : 0;
    for (int j = 0; j < operandRange; ++j) {
      for (int k = 0; k < operandRange; ++k) {
        if (j < p && k < p) {
          // At the last column the next value wraps to column 0, so for p = 5 and j = 3 the row
          // must read 3, 4, 0, 1, 2 and then return to 3.
          const int next = k + 1 < p ? add[i][j][k + 1] : add[i][j][0];
          ASSERT_EQ(add[i][j][0], j) << j;
          ASSERT_EQ(next, add[i][j][k] + 1 == p ? 0 : add[i][j][k] + 1) << j << " + " << k;
          ASSERT_GE(sub[i][j][k], 0) << j << " - " << k;
          ASSERT_LT(sub[i][j][k], p) << j << " - " << k;
          ASSERT_EQ(add[i][sub[i][j][k]][k], j) << j << " - " << k;
          ASSERT_EQ(mul[i][j][0], 0) << j;
          ASSERT_GE(mul[i][j][k], 0) << j << " * " << k;
          ASSERT_LT(mul[i][j][k], p) << j << " * " << k;
          if (k + 1 < p) {
            // Each step of k adds j once more, so with mul[j][0] = 0 this fixes mul[j][k] as j*k
            // mod p.
            ASSERT_EQ(mul[i][j][k + 1], add[i][mul[i][j][k]][j]) << j << " * " << k;
          }
        } else {
          ASSERT_EQ(add[i][j][k], 0) << j << ", " << k;
          ASSERT_EQ(sub[i][j][k], 0) << j << ", " << k;
          ASSERT_EQ(mul[i][j][k], 0) << j << ", " << k;
        }
      }
    }
  }
}

TEST_F(ModulusTablesTest, PrefixProductsAreInvertibleAndOnlyWhereUsed) {
  for (int i = 2; i < workingBound; ++i) {
    SCOPED_TRACE(::testing::Message() << "i = " << i);
    const int p = tables->primes[i];
    const int c = tables->prefixProducts[i];
    bool invertible = false;
    // A brute-force search over every x below p, with products under 61 * 61; a prefix product of
    // 0 would find no inverse and fail.
    for (int x = 0; x < p && !invertible; ++x) invertible = c * x % p == 1;
    EXPECT_TRUE(invertible) << "no inverse of " << c << " mod " << p;
  }
  for (int i = workingBound; i < digitArraySize; ++i) {
    EXPECT_EQ(tables->prefixProducts[i], 0) << "i = " << i;
  }
  EXPECT_EQ(tables->prefixProducts[0], 0);
  EXPECT_EQ(tables->prefixProducts[1], 0);
}

// The builders write only the entries they own: storage filled with a marker keeps it everywhere else.
TEST(ModulusTablesWrites, BuildersLeaveOtherEntriesUntouched) {
  constexpr std::int32_t marker = -7;
  auto t = std::make_unique<Tables>();
  t->primes.fill(marker);
  for (OperationTable* table : {&t->mulTable, &t->addTable, &t->subTable}) {
    // The three-index table is one contiguous block, so fill_n covers all of it from the first
    // entry.
    std::fill_n(&(*table)[0][0][0], operationModuli * operandRange * operandRange, marker);
  }
  t->prefixProducts.fill(marker);

  buildPrimeTable(t->primes);
  // Index 0 keeps the marker, so the 0 seen in the built tables comes from the zero-fill, not from
  // buildPrimeTable.
  EXPECT_EQ(t->primes[0], marker);
  EXPECT_EQ(t->primes[lastPrimeIndex + 1], marker);
  EXPECT_EQ(t->primes[primeTableSize - 1], marker);

  buildModTables(t->primes, t->mulTable, t->addTable, t->subTable);
  for (int i = 0; i < operationModuli; ++i) {
    const int p = i >= 2 ? t->primes[i] : 0;
    for (int j = 0; j < operandRange; ++j) {
      for (int k = 0; k < operandRange; ++k) {
        // Entries below the modulus are checked by the field test; only the rest must still hold
        // the marker.
        if (j < p && k < p) continue;
        ASSERT_EQ(t->mulTable[i][j][k], marker) << "i=" << i << " j=" << j << " k=" << k;
        ASSERT_EQ(t->addTable[i][j][k], marker) << "i=" << i << " j=" << j << " k=" << k;
        ASSERT_EQ(t->subTable[i][j][k], marker) << "i=" << i << " j=" << j << " k=" << k;
      }
    }
  }

  buildPrefixProducts(workingBound, t->primes, t->prefixProducts);
  // Indices 0 and 1 and those from workingBound on are left to the caller's fill.
  for (int i : {0, 1, workingBound, digitArraySize - 1}) {
    EXPECT_EQ(t->prefixProducts[i], marker) << "i = " << i;
  }
}

struct CountRow {
  const char* name;
  int count;
  int lastWritten;  // prefixProducts[2..lastWritten] are written, nothing else; below 2 means none
};

TEST(BuildPrefixProducts, WritesExactlyIndicesTwoToCountMinusOne) {
  const CountRow rows[] = {
      {"negative count", -5, 1},
      {"zero", 0, 1},
      {"two: the bound is exclusive", 2, 1},
      {"three: only the empty product", 3, 2},
      {"the workloads' bound", workingBound, workingBound - 1},
      {"the whole array", digitArraySize, digitArraySize - 1},
      {"one past the array is clamped", digitArraySize + 1, digitArraySize - 1},
      {"past the filled primes is clamped", lastPrimeIndex + 10, digitArraySize - 1},
      {"largest int is clamped", INT_MAX, digitArraySize - 1},
  };
  PrimeTable primes{};
  buildPrimeTable(primes);
  constexpr std::int32_t marker = -7;
  for (const CountRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Refilled with the marker for each row, so a row sees only what its own call wrote.
    DigitArray prefixProducts;
    prefixProducts.fill(marker);
    buildPrefixProducts(row.count, primes, prefixProducts);
    for (int i = 0; i < digitArraySize; ++i) {
      const bool written = i >= 2 && i <= row.lastWritten;
      // For count 3 only index 2 is written, with the empty product: 1 mod 2 = 1.
      ASSERT_EQ(prefixProducts[i], written ? exactPrefixProduct(primes, i) : marker) << "i = " << i;
    }
  }
}

}  // namespace
}  // namespace residue
