// The list file and the full listing at X = 2,000,000, timed through the handlers: "Listeyi doldur" with
// the resident memory it adds and its views scrolled to the last line, "Dosya yaz" and "Dosya oku", each
// of the last two beside the plain way of doing the same in the same run (std::to_chars into one buffer,
// one write, fsync and rename; one read and std::from_chars over the buffer).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QListView>
#include <QScrollBar>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/window_bench_main.h"
#include "files/list_file_name.h"
#include "platform/application.h"
#include "table/list_file.h"
#include "tests/window_fixture.h"
#include "window/form1.h"

namespace {

constexpr const char* rowCount = "2000000";

// A value of this process's /proc status in kB (VmRSS, VmHWM).
long statusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == field + ":") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// Starts the peak resident size (VmHWM) afresh from the current one.
void resetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A window as after start, then with all 2,000,000 rows filled by "Rasgele sayi uret".
std::unique_ptr<TForm1> filledWindow() {
  auto form = std::make_unique<TForm1>(Application);
  form->runOnCreate();
  form->show();
  form->Edit1->setText(rowCount);
  form->Button1Click(nullptr);
  Application->ProcessMessages();
  return form;
}

// The list file of rows 0..rowCount-1 written plainly: each value by std::to_string, a tab between values,
// "\n" after each row.
std::string plainListFile(const table::ValueTable& mekan, int rowCount) {
  std::string text;
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < table::columns; ++c)
      text += std::to_string(mekan[r][c]) + (c + 1 < table::columns ? "\t" : "\n");
  }
  return text;
}

std::string fileContent(const char* name) {
  std::ifstream file(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A fresh working folder for "hizlist.txt", removed at the end.
class WorkingFolder {
 public:
  WorkingFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "calvora-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~WorkingFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// "Listeyi doldur" after a fill of 2,000,000 rows: 8,000,000 lines, then the views catch up and scroll
// to the last line. Each run has a fresh window, so its lists start as after start-up.
void BM_ListeyiDoldurClick(benchmark::State& state) {
  long grown = 0;
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto form = filledWindow();
    TListBox* const boxes[] = {form->ListBox1, form->ListBox2, form->ListBox3, form->ListBox4};
    const std::size_t listedBefore = form->ListBox1->items().count();
    resetPeakResident();
    const long before = statusKb("VmRSS");
    state.ResumeTiming();

    form->Button8Click(nullptr);
    Application->ProcessMessages();
    for (TListBox* box : boxes) {
      if (box->visible()) static_cast<QListView*>(box->widget())->scrollToBottom();
    }
    Application->ProcessMessages();

    state.PauseTiming();
    grown = statusKb("VmRSS") - before;
    peak = statusKb("VmHWM") - before;
    for (int c = 0; c < table::columns; ++c) {
      TListBox* box = boxes[c];
      auto* view = static_cast<QListView*>(box->widget());
      const std::size_t lines = box->items().count();
      // A hidden box shows no lines until it is shown.
      const int shown = box->visible() ? static_cast<int>(lines) : 0;
      if (lines != listedBefore + table::rowCap || view->model()->rowCount() != shown)
        state.SkipWithError("the list boxes do not hold every line");
      const int lastRow = table::rowCap - 1;
      if (lines > 0 &&
          box->items()[lines - 1] !=
              std::to_string(lastRow) + " : " + std::to_string(WindowAccess::arrays(*form).mekan[lastRow][c]))
        state.SkipWithError("the last line differs from the one formatted plainly");
      const QScrollBar* bar = view->verticalScrollBar();
      if (box->visible() && (bar->maximum() == 0 || bar->value() != bar->maximum()))
        state.SkipWithError("a view is not scrolled to its last line");
    }
    form.reset();
    state.ResumeTiming();
  }
  state.counters["resident_growth_MB"] = static_cast<double>(grown) / 1024.0;
  state.counters["peak_growth_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_ListeyiDoldurClick)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Dosya yaz" of 2,000,000 random rows, replacing the file of the run before; the file is the one written
// plainly.
void BM_DosyaYazClick(benchmark::State& state) {
  const WorkingFolder folder;
  auto form = filledWindow();
  for (auto _ : state) form->Button6Click(nullptr);
  const std::string written = fileContent(files::listFileName);
  if (written != plainListFile(WindowAccess::arrays(*form).mekan, table::rowCap))
    state.SkipWithError("the file differs from the rows written plainly");
  state.counters["file_MB"] = static_cast<double>(written.size()) / (1 << 20);
}
BENCHMARK(BM_DosyaYazClick)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Dosya oku" of a file of 2,000,000 random rows; the table read back equals the one written.
void BM_DosyaOkuClick(benchmark::State& state) {
  const WorkingFolder folder;
  auto form = filledWindow();
  form->Button6Click(nullptr);
  const std::vector<std::int32_t> written(&WindowAccess::arrays(*form).mekan[0][0],
                                          &WindowAccess::arrays(*form).mekan[table::rowCap][0]);
  for (auto _ : state) {
    form->Edit1->setText("0");
    form->Button7Click(nullptr);
  }
  if (form->Edit1->text() != rowCount ||
      !std::equal(written.begin(), written.end(), &WindowAccess::arrays(*form).mekan[0][0]))
    state.SkipWithError("the table read back differs from the one written");
  state.counters["file_MB"] =
      static_cast<double>(std::filesystem::file_size(files::listFileName)) / (1 << 20);
}
BENCHMARK(BM_DosyaOkuClick)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Dosya oku" of the same file as the first thing a freshly started window does: the rows of `mekan` are
// then written for the first time, page by page.
void BM_DosyaOkuClickInFreshWindow(benchmark::State& state) {
  const WorkingFolder folder;
  filledWindow()->Button6Click(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    auto form = std::make_unique<TForm1>(Application);
    form->runOnCreate();
    state.ResumeTiming();
    form->Button7Click(nullptr);
    state.PauseTiming();
    if (form->Edit1->text() != rowCount) state.SkipWithError("not every row was read");
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DosyaOkuClickInFreshWindow)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the plain ways, side by side -----------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

double millisecondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The fastest of the runs: on a shared machine the one least disturbed by others.
double fastest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// A buffer that holds the whole file, every page touched before timing, as the window keeps its arrays.
std::vector<char> touchedBuffer(std::size_t size) {
  return std::vector<char>(size, '\0');
}

// The plain save: every value by std::to_chars into one buffer, one write of a new file, fsync, rename
// over the name.
void plainWrite(const table::ValueTable& mekan, int rows, std::vector<char>& buffer, const char* name) {
  char* out = buffer.data();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < table::columns; ++c) {
      out = std::to_chars(out, out + 11, mekan[r][c]).ptr;
      *out++ = c + 1 < table::columns ? '\t' : '\n';
    }
  }
  const std::string temporary = std::string(name) + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const auto size = static_cast<std::size_t>(out - buffer.data());
  if (fd < 0 || ::write(fd, buffer.data(), size) != static_cast<ssize_t>(size) || ::fsync(fd) != 0 ||
      ::close(fd) != 0 || ::rename(temporary.c_str(), name) != 0)
    std::abort();
}

// The plain read: one read of the whole file, std::from_chars over the buffer into the table. Returns the
// number of values.
std::size_t plainRead(const char* name, std::vector<char>& buffer, table::ValueTable& table) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  const ssize_t size = ::read(fd, buffer.data(), buffer.size());
  ::close(fd);
  if (size < 0) std::abort();
  const char* p = buffer.data();
  const char* const end = p + size;
  std::size_t k = 0;
  for (;;) {
    while (p != end && (*p == '\t' || *p == '\n' || *p == ' ')) ++p;
    std::int32_t value = 0;
    const auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc() || k == std::size_t{table::tableRows} * table::columns) break;
    table[k / table::columns][k % table::columns] = value;
    ++k;
    p = next;
  }
  return k;
}

// "Dosya yaz" and the plain save, alternately in each run; the time is the handler's, the counters give
// both medians and their ratio. `inPlace`: the file has a second hard link, so it is saved in place.
void dosyaYazBesidePlain(benchmark::State& state, bool inPlace) {
  const WorkingFolder folder;
  auto form = filledWindow();
  std::vector<char> buffer = touchedBuffer(std::size_t{table::rowCap} * table::columns * 12);
  form->Button6Click(nullptr);
  if (inPlace) std::filesystem::create_hard_link(files::listFileName, "ikinci.txt");
  plainWrite(WindowAccess::arrays(*form).mekan, table::rowCap, buffer, "plain.txt");
  std::vector<double> handler;
  std::vector<double> plain;
  for (auto _ : state) {
    handler.push_back(millisecondsOf([&] { form->Button6Click(nullptr); }));
    plain.push_back(millisecondsOf(
        [&] { plainWrite(WindowAccess::arrays(*form).mekan, table::rowCap, buffer, "plain.txt"); }));
    state.SetIterationTime(handler.back() / 1000);
  }
  if (fileContent(files::listFileName) != fileContent("plain.txt"))
    state.SkipWithError("the file differs from the one written plainly");
  if (inPlace && std::filesystem::hard_link_count(files::listFileName) != 2)
    state.SkipWithError("the file was not saved in place");
  state.counters["handler_ms"] = median(handler);
  state.counters["plain_ms"] = median(plain);
  state.counters["ratio"] = median(handler) / median(plain);
  state.counters["ratio_fastest"] = fastest(handler) / fastest(plain);
}

void BM_DosyaYazBesidePlain(benchmark::State& state) {
  dosyaYazBesidePlain(state, false);
}
BENCHMARK(BM_DosyaYazBesidePlain)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_DosyaYazInPlaceBesidePlain(benchmark::State& state) {
  dosyaYazBesidePlain(state, true);
}
BENCHMARK(BM_DosyaYazInPlaceBesidePlain)->Iterations(9)->Unit(benchmark::kMillisecond)->UseManualTime();

// "Dosya oku", the engine's read alone (what the handler calls, without listing the first rows in the
// boxes) and the plain read, alternately in each run.
void BM_DosyaOkuBesidePlain(benchmark::State& state) {
  const WorkingFolder folder;
  auto form = filledWindow();
  form->Button6Click(nullptr);
  const std::vector<std::int32_t> written(&WindowAccess::arrays(*form).mekan[0][0],
                                          &WindowAccess::arrays(*form).mekan[table::rowCap][0]);
  std::vector<char> buffer = touchedBuffer(std::filesystem::file_size(files::listFileName) + 1);
  // A table as large as `mekan`, touched before timing.
  std::vector<std::int32_t> plainCells(std::size_t{table::tableRows} * table::columns, 1);
  auto& plainTable = *reinterpret_cast<table::ValueTable*>(plainCells.data());
  std::vector<double> handler;
  std::vector<double> engineOnly;
  std::vector<double> plain;
  std::size_t plainValues = 0;
  bool engineRight = true;
  for (auto _ : state) {
    handler.push_back(millisecondsOf([&] {
      form->Edit1->setText("0");
      form->Button7Click(nullptr);
    }));
    engineOnly.push_back(millisecondsOf([&] {
      const auto loaded =
          table::loadListFile(files::listFileName, WindowAccess::arrays(*form).mekan, nullptr);
      engineRight = engineRight && loaded && loaded->read.rows() == table::rowCap;
    }));
    plain.push_back(
        millisecondsOf([&] { plainValues = plainRead(files::listFileName, buffer, plainTable); }));
    state.SetIterationTime(handler.back() / 1000);
  }
  if (form->Edit1->text() != rowCount || !engineRight ||
      !std::equal(written.begin(), written.end(), &WindowAccess::arrays(*form).mekan[0][0]))
    state.SkipWithError("the table read back differs from the one written");
  if (plainValues != written.size() || !std::equal(written.begin(), written.end(), &plainTable[0][0]))
    state.SkipWithError("the plain read differs from the table written");
  state.counters["handler_ms"] = median(handler);
  state.counters["engine_ms"] = median(engineOnly);
  state.counters["plain_ms"] = median(plain);
  state.counters["ratio"] = median(handler) / median(plain);
  state.counters["engine_ratio"] = median(engineOnly) / median(plain);
  state.counters["ratio_fastest"] = fastest(handler) / fastest(plain);
  state.counters["engine_ratio_fastest"] = fastest(engineOnly) / fastest(plain);
}
BENCHMARK(BM_DosyaOkuBesidePlain)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  return runWindowBenchmarks(argc, argv);
}
