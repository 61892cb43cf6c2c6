// A workload timed beside bare loops of the same arithmetic, in turns within each iteration, on this thread's
// CPU clock: other programs on the shared cores count against neither, and both see the same caches and the
// same machine. The iteration time is the workload's.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

// CPU time of this thread: the machine is shared, and time spent descheduled is no part of the loops' cost.
inline double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Each iteration: before(), then workload() and bare() timed, then after(), then fault(result, bareResult),
// which names what is wrong with the results (the iteration then ends the benchmark with that error) or
// gives nullptr. Counters over `steps` innermost steps per run: ns_per_step (the workload),
// bare_ns_per_step (the bare loops) and ratio (workload / bare loops).
template <class Before, class Workload, class Bare, class After, class Fault>
void timeBesideBare(benchmark::State& state, double steps, Before before, Workload workload, Bare bare,
                    After after, Fault fault) {
  double workloadTime = 0;
  double bareTime = 0;
  for (auto _ : state) {
    before();
    const double start = threadSeconds();
    const auto result = workload();
    benchmark::DoNotOptimize(result);
    const double middle = threadSeconds();
    const auto bareResult = bare();
    benchmark::DoNotOptimize(bareResult);
    const double end = threadSeconds();
    after();
    if (const char* error = fault(result, bareResult)) {
      state.SkipWithError(error);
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
