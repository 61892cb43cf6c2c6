// The window's workloads in doubles, directly and by regrouped sums: ns per innermost step, each beside a
// bare loop of the same extended-precision arithmetic with no progress and no check-box reads, timed in
// the same run. The workloads report to a real progress bar on a shown form, as the handlers do.
// Counters: ns_per_step (the workload), bare_ns_per_step (the bare loop) and ratio (workload / bare loop;
// the goal is at most 1.10), all in CPU time of the benchmark thread. Each iteration also checks that the
// two agree to the bit, and that the result, direct or regrouped, is the exact value to within rounding.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>

#include "bench/window_bench_main.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "table/direct_workloads.h"
#include "table/random_fill.h"
#include "table/summation.h"
#include "table/workloads.h"
#include "tests/reference/exact_sums.h"
#include "window/engine_arrays.h"

namespace {

using table::Extended;
using table::ValueTable;

// The bare loops: each assignment in long double, stored as double, nothing else.

double bareDalga(const ValueTable& m, int x) {
  double d = 0;
  for (int i = 0; i < x; ++i) {
    const double a = m[i][2];
    for (int j = 0; j < x; ++j) {
      const double b = m[j][3];
      const double c = static_cast<double>(Extended{a} * b);
      d = static_cast<double>(Extended{d} + c);
    }
  }
  return d;
}

double bareParca(const ValueTable& m, int x) {
  double e = 0;
  for (int i = 0; i < x; ++i) {
    const double a = m[i][0];
    for (int j = 0; j < x; ++j) {
      const double b = m[j][1];
      const double d = static_cast<double>(Extended{a} + b);
      for (int k = 0; k < x; ++k) {
        const double c = m[k][2];
        e = static_cast<double>(Extended{d} * c + e);
      }
    }
  }
  return e;
}

template <bool running>
double bareFourLoops(const ValueTable& m, int x) {
  double n = 0;
  double e = 0;
  for (int i = 0; i < x; ++i) {
    const double a = m[i][3];
    for (int j = 0; j < x; ++j) {
      const double b = m[j][2];
      const double c = static_cast<double>(Extended{a} * b);
      for (int k = 0; k < x; ++k) {
        const double d = m[k][1];
        e = running ? static_cast<double>((Extended{e} + c) - d) : static_cast<double>(Extended{c} - d);
        for (int l = 0; l < x; ++l) {
          const double h = m[l][0];
          n = static_cast<double>((Extended{n} + e) + Extended{d} * h);
        }
      }
    }
  }
  return n;
}

// Σ over i, k of ((factor·m[i][outer])·m[k][inner]).
double bareScaledProducts(const ValueTable& m, int x, double factor, int outer, int inner) {
  double sum = 0;
  for (int i = 0; i < x; ++i) {
    const double a = m[i][outer];
    for (int k = 0; k < x; ++k) {
      const double c = m[k][inner];
      sum = static_cast<double>((Extended{factor} * a) * c + sum);
    }
  }
  return sum;
}

double bareParcaSummed(const ValueTable& m, int x) {
  const double s1 = bareScaledProducts(m, x, x, 0, 2);
  const double s2 = bareScaledProducts(m, x, x, 1, 2);
  return static_cast<double>(Extended{s1} + s2);
}

double bareMekanFirstPass(const ValueTable& m, int x) {
  const double xd = x;
  return bareScaledProducts(m, x, static_cast<double>(Extended{xd} * xd), 1, 0);
}

double bareMekanSummed(const ValueTable& m, int x) {
  const double xd = x;
  const double t1 = bareMekanFirstPass(m, x);
  double t2 = 0;
  for (int i = 0; i < x; ++i) {
    const double a = m[i][3];
    for (int j = 0; j < x; ++j) {
      const double b = m[j][2];
      const double c = static_cast<double>(Extended{a} * b);
      const double d = m[j][1];
      t2 = static_cast<double>(Extended{xd} * (Extended{c} - d) + t2);
    }
  }
  return static_cast<double>(Extended{xd} * t2 + t1);
}

double bareZamanSummed(const ValueTable& m, int x) {
  const double xd = x;
  const double w = bareMekanFirstPass(m, x);
  double e2 = 0;
  double e = 0;
  for (int i = 0; i < x; ++i) {
    const double a = m[i][3];
    for (int j = 0; j < x; ++j) {
      const double b = m[j][2];
      const double c = static_cast<double>(Extended{a} * b);
      for (int k = 0; k < x; ++k) {
        const double d = m[k][1];
        e = static_cast<double>((Extended{e} + c) - d);
        e2 = static_cast<double>(Extended{xd} * e + e2);
      }
    }
  }
  return static_cast<double>(Extended{e2} + w);
}

// The window's pieces the workloads meet: the table after a default random fill, and a shown form with
// the progress bar whose position the handlers set.
struct Window {
  window::EngineArraysPtr arrays = window::allocateEngineArrays();
  TForm form{Application};
  TProgressBar* bar = form.add<TProgressBar>("ProgressBar1");
  bool runningSum = true;  // the two Zaman check boxes, both checked
  bool product = true;

  Window() {
    bar->setBounds({344, 496, 465, 17});
    form.show();
    table::fillRandomRows(arrays->mekan, 20'000, 100000, 1'766'000'000, [](int, const auto&) {});
  }
  table::ZamanParts parts() const { return {runningSum, product}; }
  auto progress() {
    return [this](int position) { bar->setPosition(position); };
  }
};

std::unique_ptr<Window> theWindow;  // made by the first benchmark, once Qt runs

Window& window() {
  if (!theWindow) theWindow = std::make_unique<Window>();
  return *theWindow;
}

reference::ExactSums exactOver(int x) {
  return reference::exactSumsByClosedForms({window().arrays->mekan, x});
}

using Run = std::function<double(int x)>;

// CPU time of this thread: the machine is shared, and time spent descheduled is no part of the loops' cost.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The exact value of a workload over the first x rows of the window's table (Zaman with both parts).
reference::ExactSums exactOver(int x);

// Whether a result in doubles is the exact value to within rounding. On the benchmark's table rounding
// leaves at most about 5e-12 of the value (measured, every workload and way); a sum that misses or repeats a
// term, or a pass of the regrouping, misses by far more than the 1e-9 allowed.
bool withinRounding(double result, const reference::cpp_int& exact) {
  const double expected = exact.convert_to<double>();
  return std::abs(result - expected) <= 1e-9 * std::abs(expected);
}

void measure(benchmark::State& state, const Run& workload, const Run& bare, double steps,
             const reference::cpp_int& exact) {
  const int x = static_cast<int>(state.range(0));
  double workloadTime = 0;
  double bareTime = 0;
  for (auto _ : state) {
    window().bar->setMin(0);
    window().bar->setMax(x);
    const double start = threadSeconds();
    const double result = workload(x);
    benchmark::DoNotOptimize(result);
    const double middle = threadSeconds();
    const double bareResult = bare(x);
    benchmark::DoNotOptimize(bareResult);
    const double end = threadSeconds();
    Application->ProcessMessages();
    if (result != bareResult || !std::isfinite(result)) {
      state.SkipWithError("the workload and the bare loop disagree");
      break;
    }
    if (!withinRounding(result, exact)) {
      state.SkipWithError("the workload differs from the exact value by more than rounding");
      break;
    }
    state.SetIterationTime(middle - start);
    workloadTime += middle - start;
    bareTime += end - middle;
  }
  const double runs = static_cast<double>(state.iterations()) * steps;
  state.counters["ns_per_step"] = workloadTime * 1e9 / runs;
  state.counters["bare_ns_per_step"] = bareTime * 1e9 / runs;
  state.counters["ratio"] = workloadTime / bareTime;
}

double power(benchmark::State& state, int loops) {
  return std::pow(static_cast<double>(state.range(0)), loops);
}

// One workload through the table engine's entry, as the buttons run it, against its bare loops; the steps
// are the sum of X to each of `powers`.
template <class Bare>
void measureWorkload(benchmark::State& state, table::Method method, table::Workload workload, Bare bare,
                     std::initializer_list<int> powers) {
  Window& w = window();
  double steps = 0;
  for (const int loops : powers) steps += power(state, loops);
  measure(
      state,
      [&](int x) {
        return table::runWorkload(method, workload, w.arrays->mekan, x, w.parts(), w.progress());
      },
      [&](int x) { return bare(w.arrays->mekan, x); }, steps,
      exactOver(static_cast<int>(state.range(0))).of(workload));
}

// "Bilgiyi say": X^2, X^3, X^4 and X^4 innermost steps; Zaman with both check boxes checked, the states read
// on every innermost step.
void BM_DirectDalga(benchmark::State& state) {
  measureWorkload(state, table::Method::direct, table::Workload::dalga, bareDalga, {2});
}
void BM_DirectParca(benchmark::State& state) {
  measureWorkload(state, table::Method::direct, table::Workload::parca, bareParca, {3});
}
void BM_DirectMekan(benchmark::State& state) {
  measureWorkload(state, table::Method::direct, table::Workload::mekan, bareFourLoops<false>, {4});
}
void BM_DirectZaman(benchmark::State& state) {
  measureWorkload(state, table::Method::direct, table::Workload::zaman, bareFourLoops<true>, {4});
}

// "Bilgiyi topla": 2·X^2 steps for Parça and Mekan, X^2 + X^3 for Zaman with both parts; and Mekan's first
// pass alone, X^2 steps each setting the position.
void BM_SummedParca(benchmark::State& state) {
  measureWorkload(state, table::Method::summed, table::Workload::parca, bareParcaSummed, {2, 2});
}
void BM_SummedMekanFirstPass(benchmark::State& state) {
  Window& w = window();
  measure(
      state,
      [&](int x) {
        const double xd = x;
        const auto progress = w.progress();
        return table::scaledProductPass(
            w.arrays->mekan, x, static_cast<double>(Extended{xd} * xd), 1, 0, [&](int k) { progress(k / 2); },
            table::noProgress);
      },
      [&](int x) { return bareMekanFirstPass(w.arrays->mekan, x); }, power(state, 2),
      exactOver(static_cast<int>(state.range(0))).zamanProduct);
}
void BM_SummedMekan(benchmark::State& state) {
  measureWorkload(state, table::Method::summed, table::Workload::mekan, bareMekanSummed, {2, 2});
}
void BM_SummedZaman(benchmark::State& state) {
  measureWorkload(state, table::Method::summed, table::Workload::zaman, bareZamanSummed, {2, 3});
}

BENCHMARK(BM_DirectDalga)->Arg(16000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectParca)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectMekan)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectZaman)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummedParca)->Arg(9000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummedMekanFirstPass)->Arg(11000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummedMekan)->Arg(8000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummedZaman)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWindowBenchmarks(argc, argv, [] { theWindow.reset(); });
}
