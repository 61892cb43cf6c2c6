// "Bilgiyi oku"'s loops: ns per innermost step of Parça, Mekan and Zaman over the 18 working moduli, each
// beside a bare loop of the same lookups over the same arrays, timed in the same run on this thread's CPU
// clock (the iteration time too), so that other programs on the shared cores blur neither. Counters:
// ns_per_step (the workload), bare_ns_per_step (the bare loop) and ratio (workload / bare loop; the goal is
// at most 1.10). Each iteration also checks that the two agree on every residue, and the workload's residues
// are checked against the exact value.
//
// And the reduction step over 2,000,000 rows: the first run on pages never written, then rewrites, checked
// against plain `%`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>

#include "residue/modulus_tables.h"
#include "residue/reduction.h"
#include "residue/residue_workloads.h"
#include "table/workload.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/reduced_table.h"
#include "tests/reference/residue_numbers.h"
#include "window/engine_arrays.h"

namespace {

using residue::ResidueVector;
using residue::workingBound;
using table::Workload;
using window::EngineArrays;

// The window's arrays with the tables built and rows 0..rows-1 of full 32-bit random values.
window::EngineArraysPtr filledArrays(int rows) {
  auto arrays = window::allocateEngineArrays();
  residue::buildPrimeTable(arrays->residue.primes);
  residue::buildModTables(arrays->residue.primes, arrays->residue.mulTable, arrays->residue.addTable,
                          arrays->residue.subTable);
  std::mt19937 random(12345);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < table::columns; ++c) arrays->mekan[r][c] = static_cast<std::int32_t>(random());
  }
  return arrays;
}

residue::ResidueLookups lookups(const EngineArrays& a) {
  return residue::ResidueLookups::of(a.residue);
}

// The bare loops: the same lookups over the same arrays, with nothing around them. Residues in work are
// unsigned 32-bit values, as in the workloads: an index then needs no sign extension. The tables are reached
// through the same references as the workloads', so neither loop knows their addresses at compile time.
using Residue = std::uint32_t;
ResidueVector bareParca(const residue::ResidueLookups& w, int n) {
  ResidueVector result{};
  for (int q = 2; q < workingBound; ++q) {
    const std::int32_t p = w.primes[q];
    const std::int32_t* r0 = w.residues.column(q, 0);
    const std::int32_t* r1 = w.residues.column(q, 1);
    const std::int32_t* r2 = w.residues.column(q, 2);
    const auto& add = w.addTable[q];
    const auto& mul = w.mulTable[q];
    Residue s = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) s = (s + mul[r2[k]][add[r0[i]][r1[j]]]) % static_cast<Residue>(p);
    result[q] = static_cast<std::int32_t>(s);
  }
  return result;
}

template <bool running>
ResidueVector bareFourLoops(const residue::ResidueLookups& w, int n) {
  ResidueVector result{};
  for (int q = 2; q < workingBound; ++q) {
    const std::int32_t* r0 = w.residues.column(q, 0);
    const std::int32_t* r1 = w.residues.column(q, 1);
    const std::int32_t* r2 = w.residues.column(q, 2);
    const std::int32_t* r3 = w.residues.column(q, 3);
    const auto& add = w.addTable[q];
    const auto& mul = w.mulTable[q];
    const auto& sub = w.subTable[q];
    Residue sum = 0;
    Residue e = 0;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const Residue c = mul[r3[i]][r2[j]];
        for (int k = 0; k < n; ++k) {
          const Residue d = r1[k];
          e = running ? add[e][sub[c][d]] : sub[c][d];
          for (int l = 0; l < n; ++l) sum = add[add[e][mul[r0[l]][d]]][sum];
        }
      }
    }
    result[q] = static_cast<std::int32_t>(sum);
  }
  return result;
}

ResidueVector kernel(Workload workload, const EngineArrays& w, int n) {
  ResidueVector result{};
  int positions = 0;  // stands for the progress bar
  const residue::ModulusProgress progress = [&positions](int) { ++positions; };
  switch (workload) {
    case Workload::parca:
      residue::parcaResidues(lookups(w), n, result, progress);
      break;
    case Workload::mekan:
      residue::mekanResidues(lookups(w), n, result, progress);
      break;
    case Workload::zaman:
      residue::zamanResidues(lookups(w), n, result, progress);
      break;
    case Workload::dalga:  // read in doubles: no residue loops
      std::abort();
  }
  benchmark::DoNotOptimize(positions);
  return result;
}

// CPU time of this thread: other programs sharing the cores do not count against either loop.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void measure(benchmark::State& state, Workload workload,
             ResidueVector (*bare)(const residue::ResidueLookups&, int), int loops) {
  const int n = static_cast<int>(state.range(0));
  const auto arrays = filledArrays(n);
  residue::reduceRows(arrays->mekan, n, arrays->residue.primes, arrays->residue.residues);
  const double steps = (workingBound - 2) * std::pow(static_cast<double>(n), loops);
  const reference::cpp_int exact = reference::exactSumsByClosedForms({arrays->mekan, n}).of(workload);
  ResidueVector exactResidues{};
  for (int q = 2; q < workingBound; ++q) exactResidues[q] = reference::residueOf(exact, reference::moduli[q]);
  double kernelTime = 0;
  double bareTime = 0;
  for (auto _ : state) {
    const double start = threadSeconds();
    const ResidueVector result = kernel(workload, *arrays, n);
    benchmark::DoNotOptimize(result);
    const double middle = threadSeconds();
    const ResidueVector bareResult = bare(lookups(*arrays), n);
    benchmark::DoNotOptimize(bareResult);
    const double end = threadSeconds();
    if (result != bareResult) {
      state.SkipWithError("the workload and the bare loop disagree");
      break;
    }
    if (result != exactResidues) {
      state.SkipWithError("the workload's residues differ from the exact value's");
      break;
    }
    state.SetIterationTime(middle - start);
    kernelTime += middle - start;
    bareTime += end - middle;
  }
  const double runs = static_cast<double>(state.iterations()) * steps;
  state.counters["ns_per_step"] = kernelTime * 1e9 / runs;
  state.counters["bare_ns_per_step"] = bareTime * 1e9 / runs;
  state.counters["ratio"] = kernelTime / bareTime;
}

void BM_ReadParca(benchmark::State& state) {
  measure(state, Workload::parca, bareParca, 3);
}
void BM_ReadMekan(benchmark::State& state) {
  measure(state, Workload::mekan, bareFourLoops<false>, 4);
}
void BM_ReadZaman(benchmark::State& state) {
  measure(state, Workload::zaman, bareFourLoops<true>, 4);
}

// The reduction step over X rows. first_s (wall clock) and first_cpu_s (this thread's CPU): the first run in
// this process, on pages of `residues` never written before (the window's first click); the timed
// iterations rewrite pages already touched.
void BM_ReduceRows(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  const auto arrays = filledArrays(n);
  const auto firstStart = Clock::now();
  const double firstCpuStart = threadSeconds();
  residue::reduceRows(arrays->mekan, n, arrays->residue.primes, arrays->residue.residues);
  const double firstCpu = threadSeconds() - firstCpuStart;
  const std::chrono::duration<double> first = Clock::now() - firstStart;
  for (auto _ : state) {
    residue::reduceRows(arrays->mekan, n, arrays->residue.primes, arrays->residue.residues);
    benchmark::ClobberMemory();
  }
  if (!reference::residuesMatchPlainMod(arrays->mekan, n, arrays->residue.residues))
    state.SkipWithError("the reduction differs from plain %");
  state.counters["first_s"] = first.count();
  state.counters["first_cpu_s"] = firstCpu;
  state.counters["ns_per_value"] =  // CPU time per reduced value
      benchmark::Counter(static_cast<double>(n) * table::columns * (workingBound - 2),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ReadParca)->Arg(120)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMekan)->Arg(32)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadZaman)->Arg(32)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceRows)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
