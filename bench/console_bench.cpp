// calvoracon's workloads: ns per innermost step, each beside a bare loop of the same conversions and
// arithmetic written with plain types, timed in the same run. Counters: ns_per_step (the workload),
// bare_ns_per_step (the bare loop) and ratio (workload / bare loop; the goal is at most 1.10).
// Each iteration also checks that the two agree to the bit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>

#include "console/generator.h"
#include "console/table.h"
#include "console/workloads.h"

namespace {

using console::Table;

// A table as the dialogue generates it.
std::unique_ptr<Table> generatedTable(std::int32_t rows) {
  auto table = std::make_unique<Table>();
  console::Generator generator;
  for (std::size_t p = 0; p < static_cast<std::size_t>(rows); ++p) {
    // Each row takes four draws from one generator in column order, bounding columns 0 to 3 below
    // 100000, 10000, 1000 and 100, so the table depends on that order as well as on the generator.
    table->columns[0][p] = generator.next() % 100000;
    table->columns[1][p] = generator.next() % 10000;
    table->columns[2][p] = generator.next() % 1000;
    table->columns[3][p] = generator.next() % 100;
  }
  return table;
}

// The bare loops: plain casts and plain signed arithmetic (the benchmark tables never leave the range).
double bareDalga(const Table& t, std::int32_t n) {
  double result = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto a = static_cast<std::int64_t>(t.columns[2][i]);
    std::int64_t s = 0;
    // s starts again at 0 for each i and is truncated to int64 after every step: with a = 7 and
    // column 3 holding 2 and 3, s goes 14, then 21 + 14 = 35.
    for (std::int32_t j = 0; j < n; ++j) {
      s = static_cast<std::int64_t>(t.columns[3][j] * static_cast<double>(a) + static_cast<double>(s));
    }
    result = static_cast<double>(s) + result;
  }
  return result;
}

double bareParca(const Table& t, std::int32_t n) {
  std::int64_t s = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto a = static_cast<std::int64_t>(t.columns[0][i]);
    for (std::int32_t j = 0; j < n; ++j) {
      // c truncates column 1 plus a once per j, and the k loop then adds c times each column 2
      // value in int64, so only the final return converts to double.
      const auto c = static_cast<std::int64_t>(t.columns[1][j] + static_cast<double>(a));
      for (std::int32_t k = 0; k < n; ++k) s = s + c * static_cast<std::int64_t>(t.columns[2][k]);
    }
  }
  return static_cast<double>(s);
}

template <bool running>
double bareFourLoops(const Table& t, std::int32_t n) {
  double sum = 0;
  // e is declared outside all loops, so with running it carries across every i, j and k instead of
  // restarting.
  std::int64_t e = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto a = static_cast<std::int64_t>(t.columns[3][i]);
    for (std::int32_t j = 0; j < n; ++j) {
      const auto c = static_cast<std::int64_t>(t.columns[2][j] * static_cast<double>(a));
      for (std::int32_t k = 0; k < n; ++k) {
        const auto d = static_cast<std::int64_t>(t.columns[1][k]);
        // Example with c = 6: for d = 2 both forms give 4; for a next d = 1, running gives (6 + 4)
        // - 1 = 9, while not running gives 5.
        e = running ? (c + e) - d : c - d;
        for (std::int32_t l = 0; l < n; ++l) {
          const auto h = static_cast<std::int64_t>(t.columns[0][l]);
          // h * d is an int64 product; only the sum is kept in double.
          sum = static_cast<double>(e) + (static_cast<double>(h * d) + sum);
        }
      }
    }
  }
  return sum;
}

using Workload = double (*)(const Table&, std::int32_t);

void measure(benchmark::State& state, Workload workload, Workload bare, int loops) {
  using Clock = std::chrono::steady_clock;
  const auto n = static_cast<std::int32_t>(state.range(0));
  const auto table = generatedTable(n);
  // steps is n raised to the number of nested loops, e.g. 300^3 = 2.7e7 for Parca, so the counters
  // are per innermost step.
  const double steps = std::pow(static_cast<double>(n), loops);
  std::chrono::duration<double> workloadTime{0};
  std::chrono::duration<double> bareTime{0};
  for (auto _ : state) {
    const auto start = Clock::now();
    const double result = workload(*table, n);
    benchmark::DoNotOptimize(result);
    const auto middle = Clock::now();
    const double bareResult = bare(*table, n);
    benchmark::DoNotOptimize(bareResult);
    const auto end = Clock::now();
    // The results must be equal to the bit; on a mismatch the loop stops, but the counters below
    // are still computed from the iterations already run.
    if (result != bareResult) {
      state.SkipWithError("the workload and the bare loop disagree");
      break;
    }
    // Only the workload's span becomes the manual iteration time; the bare loop shows up only in
    // its counter and the ratio.
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    workloadTime += middle - start;
    bareTime += end - middle;
  }
  const double runs = static_cast<double>(state.iterations()) * steps;
  state.counters["ns_per_step"] = workloadTime.count() * 1e9 / runs;
  state.counters["bare_ns_per_step"] = bareTime.count() * 1e9 / runs;
  // Dividing two durations gives a plain number, the workload's steady-clock time over the bare
  // loop's.
  state.counters["ratio"] = workloadTime / bareTime;
}

void BM_ConsoleDalga(benchmark::State& state) {
  measure(state, console::dalga, bareDalga, 2);
}
void BM_ConsoleParca(benchmark::State& state) {
  measure(state, console::parca, bareParca, 3);
}
void BM_ConsoleMekan(benchmark::State& state) {
  measure(state, console::mekan, bareFourLoops<false>, 4);
}
void BM_ConsoleZaman(benchmark::State& state) {
  measure(state, console::zaman, bareFourLoops<true>, 4);
}

// The row counts keep the innermost steps near each other: 3000^2 = 9e6, 300^3 = 2.7e7 and 60^4 =
// 1.296e7.
BENCHMARK(BM_ConsoleDalga)->Arg(3000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsoleParca)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsoleMekan)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsoleZaman)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
