// "Bilgiyi hesapla" at 2,000,000 rows: the first click after the table is filled and later clicks, each
// measured in a fresh process so that the first touch of any memory a click uses is counted, beside the plain
// way of its largest part, measured in the same run: the residue counts of all four columns modulo the 18
// moduli straight from the values, on two threads, with remainders by compile-time constants. Then the split
// of the time among counting, evaluation and the running-sum part, and the reduction step of "Bilgiyi oku".
// Every figure is checked: the clicks' digit lines and each part's residues against the exact values, the
// reduction against plain `%` and every histogram against plain counting.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/window_bench_main.h"
#include "platform/application.h"
#include "residue/histogram_workloads.h"
#include "residue/reduction.h"
#include "residue/running_sum_by_sums.h"
#include "residue/value_counts.h"
#include "table/random_fill.h"
#include "tests/reference/exact_sums.h"
#include "tests/reference/reduced_table.h"
#include "tests/reference/residue_numbers.h"
#include "tests/window_fixture.h"
#include "window/form1.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the whole process, all threads, in ms: the work done, whatever else shares the cores.
double processCpuMs() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// Reports the process CPU time per iteration of a benchmark's loop.
class CpuCounter {
 public:
  explicit CpuCounter(benchmark::State& state) : state_(state), start_(processCpuMs()) {}
  ~CpuCounter() {
    state_.counters["cpu_ms"] =
        benchmark::Counter((processCpuMs() - start_) / static_cast<double>(state_.iterations()));
  }

 private:
  benchmark::State& state_;
  double start_;
};

// The choices measured: the four workloads, Zaman with both check boxes.
const char* const workloadNames[] = {"dalga", "parca", "mekan", "zaman"};

// ---- the driver: one fresh process ---------------------------------------------------------------------

// Fills 2,000,000 rows with "Rasgele sayi uret", selects the workload, clicks "Bilgiyi hesapla" three times
// and prints the times of the clicks in ms; checks the last digit line against the exact value. Exit status
// 0 when it agrees, 2 when not.
[[noreturn]] void clickDriver(int argc, char** argv, int workload) {
  startHeadless(argc, argv, false);
  auto form = filledWindow();
  TRadioButton* const radios[] = {form->RadioButton4, form->RadioButton1, form->RadioButton2,
                                  form->RadioButton3};
  radios[workload]->setChecked(true);
  form->CheckBox1->setChecked(true);
  form->CheckBox2->setChecked(true);

  double times[3], cpu[3];
  for (int click = 0; click < 3; ++click) {
    const Clock::time_point start = Clock::now();
    const double cpuStart = processCpuMs();
    form->Button4Click(form->Button4);
    times[click] = millisecondsSince(start);
    cpu[click] = processCpuMs() - cpuStart;
  }
  const reference::cpp_int expected =
      reference::exactSumsByClosedForms({WindowAccess::arrays(*form).mekan, table::rowCap})
          .of(static_cast<table::Workload>(workload));
  const auto& lines = form->Memo1->lines().all();
  const bool exact = Application->shownErrors().empty() && lines.size() >= 3 &&
                     lines[lines.size() - 3] == reference::digitLineOf(expected);
  std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", times[0], times[1], times[2], cpu[0], cpu[1], cpu[2]);
  std::fflush(stdout);
  form.reset();
  Application->Shutdown();
  std::_Exit(exact ? 0 : 2);
}

// Runs the driver for a workload in a fresh process and reads the wall and CPU times of its three clicks.
bool runDriver(int workload, double times[6]) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string self = "/proc/self/exe", flag = "--click-driver", which = std::to_string(workload);
  char* argv[] = {self.data(), flag.data(), which.data(), nullptr};
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (started) waitpid(pid, &status, 0);
  return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %lf", &times[0], &times[1], &times[2], &times[3],
                     &times[4], &times[5]) == 6;
}

// ---- the plain way: residue counts straight from the values --------------------------------------------

constexpr std::int32_t plainModuli[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61};
// [c][q][v]: the rows whose column c has the residue v modulo plainModuli[q].
using PlainCounts = std::int32_t[table::columns][std::size(plainModuli)][61];

template <std::size_t... q>
void countPlainly(const table::ValueTable& mekan, int begin, int end, PlainCounts& counts,
                  std::index_sequence<q...>) {
  for (int r = begin; r < end; ++r) {
    for (int c = 0; c < table::columns; ++c) {
      const std::int32_t x = mekan[r][c];
      ((++counts[c][q][(x % plainModuli[q] + plainModuli[q]) % plainModuli[q]]), ...);
    }
  }
}

// The plain way over a table of 2,000,000 rows filled as "Rasgele sayi uret" fills it, with its counts kept
// touched between runs, as the window keeps its arrays. The first run's counts are checked against plain
// counting (a second), every later run's against the first's.
struct PlainWay {
  PlainWay() : arrays(window::allocateEngineArrays()) {
    residue::buildPrimeTable(arrays->residue.primes);
    table::fillRandomRows(arrays->mekan, table::rowCap, 100'000, 1, [](int, const auto&) {});
    double ms = 0;
    run(ms);
    for (int c = 0; c < table::columns; ++c) {
      for (std::size_t q = 0; q < std::size(plainModuli); ++q) {
        for (int v = 0; v < plainModuli[q]; ++v) arrays->residue.residueCounts[v][c][q + 2] = total[c][q][v];
      }
    }
    exact =
        reference::residueCountsMatchPlainCount(arrays->mekan, table::rowCap, arrays->residue.residueCounts);
    std::copy_n(&total[0][0][0], sizeof total / sizeof(std::int32_t), &checked[0][0][0]);
  }
  // One count on two threads, in ms; false when its counts differ from plain counting.
  bool run(double& ms) {
    const Clock::time_point start = Clock::now();
    for (PlainCounts& counts : halves) std::fill_n(&counts[0][0][0], sizeof counts / sizeof(std::int32_t), 0);
    constexpr auto each = std::make_index_sequence<std::size(plainModuli)>{};
    const int half = table::rowCap / 2;
    std::thread helper([&] { countPlainly(arrays->mekan, half, table::rowCap, halves[1], each); });
    countPlainly(arrays->mekan, 0, half, halves[0], each);
    helper.join();
    for (int c = 0; c < table::columns; ++c) {
      for (std::size_t q = 0; q < std::size(plainModuli); ++q) {
        for (int v = 0; v < plainModuli[q]; ++v) total[c][q][v] = halves[0][c][q][v] + halves[1][c][q][v];
      }
    }
    ms = millisecondsSince(start);
    return exact && std::equal(&total[0][0][0], &total[0][0][0] + sizeof total / sizeof(std::int32_t),
                               &checked[0][0][0]);
  }

  window::EngineArraysPtr arrays;
  PlainCounts halves[2] = {};
  PlainCounts total = {};
  PlainCounts checked = {};
  bool exact = true;
};
PlainWay& plainWay() {
  static PlainWay instance;
  return instance;
}

// ---- the benchmarks ------------------------------------------------------------------------------------

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// First and later click, each iteration a fresh process, and after each one three runs of the plain way in
// this process. The benchmark's time is the first click; the counters give the median, minimum and maximum of
// first and later clicks over the processes, the first process's first click apart (the machine's first use
// of memory can make it differ), the median CPU time of the process during a click, all threads together
// (the work, whatever else shares the cores), the plain way's median and each click's median as a share of
// it.
void BM_HesaplaClicks(benchmark::State& state) {
  const int workload = static_cast<int>(state.range(0));
  state.SetLabel(workloadNames[workload]);
  PlainWay& plain = plainWay();
  std::vector<double> first, later, firstCpu, laterCpu, plainMs;
  for (auto _ : state) {
    double times[6];
    if (!runDriver(workload, times)) {
      state.SkipWithError("the driver failed or its digits differ from the exact value");
      return;
    }
    state.SetIterationTime(times[0] / 1000);
    first.push_back(times[0]);
    later.push_back(times[1]);
    later.push_back(times[2]);
    firstCpu.push_back(times[3]);
    laterCpu.push_back(times[4]);
    laterCpu.push_back(times[5]);
    for (int run = 0; run < 3; ++run) {
      if (!plain.run(plainMs.emplace_back())) {
        state.SkipWithError("the plain way's counts differ from plain counting");
        return;
      }
    }
  }
  state.counters["first_ms"] = median(first);
  state.counters["first_min_ms"] = *std::min_element(first.begin(), first.end());
  state.counters["first_max_ms"] = *std::max_element(first.begin(), first.end());
  state.counters["first_of_run1_ms"] = first.front();
  state.counters["later_ms"] = median(later);
  state.counters["later_min_ms"] = *std::min_element(later.begin(), later.end());
  state.counters["later_max_ms"] = *std::max_element(later.begin(), later.end());
  state.counters["first_cpu_ms"] = median(firstCpu);
  state.counters["later_cpu_ms"] = median(laterCpu);
  state.counters["plain_ms"] = median(plainMs);
  state.counters["first_per_plain"] = median(first) / median(plainMs);
  state.counters["later_per_plain"] = median(later) / median(plainMs);
}
BENCHMARK(BM_HesaplaClicks)->DenseRange(0, 3)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// Zaman's later clicks against Dalga's, the two drivers taking turns so that both meet the same load: each
// iteration runs one fresh process of each. The medians of the later clicks, wall and CPU, and their ratios.
void BM_HesaplaZamanPerDalga(benchmark::State& state) {
  std::vector<double> later[2], laterCpu[2];
  for (auto _ : state) {
    for (const int side : {0, 1}) {
      double times[6];
      if (!runDriver(side == 0 ? 0 : 3, times)) {
        state.SkipWithError("the driver failed or its digits differ from the exact value");
        return;
      }
      later[side].insert(later[side].end(), {times[1], times[2]});
      laterCpu[side].insert(laterCpu[side].end(), {times[4], times[5]});
      if (side == 1) state.SetIterationTime((times[1] + times[2]) / 2000);
    }
  }
  state.counters["dalga_later_ms"] = median(later[0]);
  state.counters["zaman_later_ms"] = median(later[1]);
  state.counters["zaman_per_dalga"] = median(later[1]) / median(later[0]);
  state.counters["zaman_per_dalga_cpu"] = median(laterCpu[1]) / median(laterCpu[0]);
}
BENCHMARK(BM_HesaplaZamanPerDalga)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// The parts of a click on pages already written, in one process over one table of 2,000,000 random rows.
struct Split {
  Split() : arrays(window::allocateEngineArrays()) {
    residue::buildPrimeTable(arrays->residue.primes);
    residue::buildModTables(arrays->residue.primes, arrays->residue.mulTable, arrays->residue.addTable,
                            arrays->residue.subTable);
    std::mt19937 random(1);
    for (int r = 0; r < table::rowCap; ++r) {
      for (int c = 0; c < table::columns; ++c)
        arrays->mekan[r][c] = static_cast<std::int32_t>(random() % 100'000);
    }
    residue::storeValueCounts(residue::countValues(arrays->mekan, table::rowCap, arrays->residue.primes),
                              arrays->residue.residueCounts);
    // Every page of `residues` written once, as after a first "Bilgiyi oku".
    residue::reduceRows(arrays->mekan, table::rowCap, arrays->residue.primes, arrays->residue.residues);
    exact = reference::exactSumsByClosedForms({arrays->mekan, table::rowCap});
  }
  residue::HistogramArrays view() { return residue::HistogramArrays::of(arrays->mekan, arrays->residue); }
  window::EngineArraysPtr arrays;
  reference::ExactSums exact;

  // Whether sums[u] is value mod primes[u] for u = 2..19.
  static bool residuesAre(const std::int32_t sums[], const reference::cpp_int& value) {
    for (int u = 2; u < residue::workingBound; ++u) {
      if (sums[u] != reference::residueOf(value, reference::moduli[u])) return false;
    }
    return true;
  }
};
Split& split() {
  static Split instance;
  return instance;
}

// The counting a click does, beside the plain way, both over the table the window's random fill makes: the
// residue counts with the column sums, checked against plain counting and, through the running-sum part, the
// exact value.
void BM_CountValues(benchmark::State& state) {
  PlainWay& plain = plainWay();
  const table::ValueTable& mekan = plain.arrays->mekan;
  residue::ResidueArrays& a = plain.arrays->residue;
  residue::ValueCounts counts{};
  {
    CpuCounter cpu(state);
    for (auto _ : state) {
      counts = residue::countValues(mekan, table::rowCap, a.primes);
      benchmark::DoNotOptimize(counts);
    }
  }
  residue::storeValueCounts(counts, a.residueCounts);
  std::int32_t sums[residue::workingBound] = {};
  residue::addRunningSumPartBySums(counts, table::rowCap, a.primes, sums, [](int) {});
  if (!reference::residueCountsMatchPlainCount(mekan, table::rowCap, a.residueCounts) ||
      !Split::residuesAre(sums, reference::exactSumsByClosedForms({mekan, table::rowCap}).zamanRunning))
    state.SkipWithError("the counts or the sums differ from plain counting and the exact value");
}
BENCHMARK(BM_CountValues)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCount(benchmark::State& state) {
  PlainWay& plain = plainWay();
  CpuCounter cpu(state);
  for (auto _ : state) {
    double ms = 0;
    if (!plain.run(ms)) state.SkipWithError("the plain way's counts differ from plain counting");
  }
}
BENCHMARK(BM_PlainCount)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reduction step of "Bilgiyi oku".
void BM_ReduceOnly(benchmark::State& state) {
  Split& s = split();
  CpuCounter cpu(state);
  for (auto _ : state)
    residue::reduceRows(s.arrays->mekan, table::rowCap, s.arrays->residue.primes, s.arrays->residue.residues);
  if (!reference::residuesMatchPlainMod(s.arrays->mekan, table::rowCap, s.arrays->residue.residues))
    state.SkipWithError("the reduction differs from plain %");
}
BENCHMARK(BM_ReduceOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The evaluation of one workload (Zaman: its product part) for the 18 moduli.
void BM_Evaluation(benchmark::State& state) {
  Split& s = split();
  const auto workload = static_cast<table::Workload>(state.range(0));
  state.SetLabel(workloadNames[state.range(0)]);
  const residue::HistogramArrays arrays = s.view();
  CpuCounter cpu(state);
  std::int32_t residues[residue::workingBound] = {};
  for (auto _ : state) {
    for (int u = 2; u < residue::workingBound; ++u)
      residues[u] = residue::histogramResidue(workload, u, arrays);
    benchmark::DoNotOptimize(residues);
  }
  if (!Split::residuesAre(residues, s.exact.of(workload, {false, true})))
    state.SkipWithError("the evaluation differs from the exact value");
}
BENCHMARK(BM_Evaluation)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Zaman's running-sum part from the column sums of a count, as a click computes it.
void BM_RunningSumPartBySums(benchmark::State& state) {
  Split& s = split();
  const residue::ValueCounts counts =
      residue::countValues(s.arrays->mekan, table::rowCap, s.arrays->residue.primes);
  CpuCounter cpu(state);
  std::int32_t sums[residue::workingBound] = {};
  for (auto _ : state) {
    std::fill(std::begin(sums), std::end(sums), 0);
    residue::addRunningSumPartBySums(counts, table::rowCap, s.arrays->residue.primes, sums, [](int) {});
    benchmark::DoNotOptimize(sums);
  }
  if (!Split::residuesAre(sums, s.exact.zamanRunning))
    state.SkipWithError("the running-sum part differs from the exact value");
}
BENCHMARK(BM_RunningSumPartBySums)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--click-driver") clickDriver(argc, argv, std::atoi(argv[2]) & 3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
