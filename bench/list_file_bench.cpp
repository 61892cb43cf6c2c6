// The list file and the full listing at X = 2,000,000, timed through the handlers: "Listeyi doldur" with
// the resident memory it adds and its views scrolled to the last line, "Dosya yaz" and "Dosya oku".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QListView>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

}  // namespace

int main(int argc, char** argv) {
  return runWindowBenchmarks(argc, argv);
}
