// The list file and the full listing at X = 2,000,000, timed through the handlers: "Listeyi doldur" with
// the resident memory it adds and its views scrolled to the last line, beside lazy QListViews showing the
// same lines; "Dosya yaz" and "Dosya oku", each beside the plain way of doing the same in the same run
// (std::to_chars into one buffer, one write, fsync and rename; one read and std::from_chars over the buffer).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractListModel>
#include <QListView>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/window_bench_main.h"
#include "files/list_file_name.h"
#include "platform/application.h"
#include "platform/list_view.h"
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

// The plain way to show the same lines, the reference for "Listeyi doldur": a model that keeps each line's
// two numbers and formats a line when the view asks, under a QListView with uniform item sizes, all new lines
// published with one insertion. Its numbers are kept in a vector touched in full before the timing, as the
// window keeps its arrays; its resident growth counts that vector, as the click's counts the lines it adds.
class LazyLinesModel : public QAbstractListModel {
 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto& [number, value] = lines_[static_cast<std::size_t>(index.row())];
    return QString::number(number) + QStringLiteral(" : ") + QString::number(value);
  }
  void touch(std::size_t lines) {
    lines_.resize(lines);
    lines_.clear();
  }
  // Lines "<i> : <mekan[i][column]>" for i in 0..count-1.
  void append(const table::ValueTable& mekan, int column, int count) {
    const int rows = static_cast<int>(lines_.size());
    for (int i = 0; i < count; ++i) lines_.emplace_back(i, mekan[i][column]);
    beginInsertRows(QModelIndex(), rows, rows + count - 1);
    endInsertRows();
  }

 private:
  std::vector<std::pair<std::int32_t, std::int32_t>> lines_;
};

// Four QListViews over lazy models, placed and shown as the window's list boxes (the fourth hidden).
struct LazyListViews {
  QWidget window;
  LazyLinesModel models[table::columns];
  QListView* views[table::columns];

  explicit LazyListViews(const TForm1& form) {
    const TListBox* const boxes[] = {form.ListBox1, form.ListBox2, form.ListBox3, form.ListBox4};
    window.resize(form.widget()->size());
    for (int c = 0; c < table::columns; ++c) {
      views[c] = new QListView(&window);
      views[c]->setUniformItemSizes(true);
      views[c]->setGeometry(boxes[c]->widget()->geometry());
      views[c]->setModel(&models[c]);
      views[c]->setVisible(boxes[c]->visible());
    }
    window.show();
  }
  ~LazyListViews() {
    for (QListView* view : views) delete view;  // before the models
  }
};

// Milliseconds since `start`.
double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::array<TListBox*, table::columns> listBoxes(const TForm1& form) {
  return {form.ListBox1, form.ListBox2, form.ListBox3, form.ListBox4};
}

void scrollToLastLines(const TForm1& form) {
  for (TListBox* box : listBoxes(form)) {
    if (box->visible()) box->view()->scrollToBottom();
  }
}

// Whether every box holds its earlier lines and then rows 0..rowCap-1 of its column, and every box shown
// shows them all and is scrolled to its last line; else the fault.
bool allListed(TForm1& form, std::size_t listedBefore, std::string& fault) {
  for (int c = 0; c < table::columns; ++c) {
    TListBox* box = listBoxes(form)[c];
    const ListLinesView* view = box->view();
    const std::size_t lines = box->items().count();
    // A hidden box shows no lines until it is shown.
    const int shown = box->visible() ? static_cast<int>(lines) : 0;
    if (lines != listedBefore + table::rowCap || view->rowCount() != shown) {
      fault = "the list boxes do not hold every line";
      return false;
    }
    const int lastRow = table::rowCap - 1;
    if (box->items()[lines - 1] !=
        std::to_string(lastRow) + " : " + std::to_string(WindowAccess::arrays(form).mekan[lastRow][c])) {
      fault = "the last line differs from the one formatted plainly";
      return false;
    }
    const QScrollBar* bar = view->verticalScrollBar();
    if (box->visible() && (bar->maximum() == 0 || bar->value() != bar->maximum() ||
                           !view->viewport()->rect().contains(view->rowRect(shown - 1)) ||
                           view->lineText(shown - 1).toStdString() != box->items()[lines - 1])) {
      fault = "a view is not scrolled to its last line";
      return false;
    }
  }
  return true;
}

// "Listeyi doldur" after a fill of 2,000,000 rows: 8,000,000 lines, then the views catch up and scroll to the
// last line; and beside it, in the same iterations, the same lines appended to the lazy QListViews. Each run
// has a fresh window, so its lists start as after start-up, with the lines of the fill. The benchmark's time
// is the click's; counters: the medians and the slowest of each, ratio (of the medians, click / reference;
// the goal is at most 0.25), and the resident growth of each (the goal for the click is at most 70 MB).
void BM_ListeyiDoldurClick(benchmark::State& state) {
  std::vector<double> ours, reference;
  long grown = 0;
  long peak = 0;
  long referenceGrown = 0;
  for (auto _ : state) {
    auto form = filledWindow();
    const std::size_t listedBefore = form->ListBox1->items().count();
    resetPeakResident();
    long before = statusKb("VmRSS");
    auto start = std::chrono::steady_clock::now();
    form->Button8Click(nullptr);
    Application->ProcessMessages();
    scrollToLastLines(*form);
    Application->ProcessMessages();
    ours.push_back(msSince(start));
    grown = statusKb("VmRSS") - before;
    peak = statusKb("VmHWM") - before;
    state.SetIterationTime(ours.back() / 1000);
    std::string fault;
    if (!allListed(*form, listedBefore, fault)) state.SkipWithError(fault.c_str());

    // The reference, holding the same lines before.
    LazyListViews lazy(*form);
    Application->ProcessMessages();
    before = statusKb("VmRSS");  // its growth counts its lines, as the click's does
    for (int c = 0; c < table::columns; ++c) {
      lazy.models[c].touch(listedBefore + table::rowCap);
      lazy.models[c].append(WindowAccess::arrays(*form).mekan, c, static_cast<int>(listedBefore));
    }
    Application->ProcessMessages();
    start = std::chrono::steady_clock::now();
    for (int c = 0; c < table::columns; ++c)
      lazy.models[c].append(WindowAccess::arrays(*form).mekan, c, table::rowCap);
    Application->ProcessMessages();
    for (QListView* view : lazy.views) {
      if (view->isVisible()) view->scrollToBottom();
    }
    Application->ProcessMessages();
    reference.push_back(msSince(start));
    referenceGrown = statusKb("VmRSS") - before;
    const QListView* shown = lazy.views[0];
    const int lastRow = table::rowCap - 1;
    if (shown->model()->rowCount() != static_cast<int>(listedBefore) + table::rowCap ||
        shown->model()->index(shown->model()->rowCount() - 1, 0).data().toString().toStdString() !=
            std::to_string(lastRow) + " : " + std::to_string(WindowAccess::arrays(*form).mekan[lastRow][0]) ||
        shown->verticalScrollBar()->value() != shown->verticalScrollBar()->maximum())
      state.SkipWithError("the reference views do not show every line");
  }
  std::sort(ours.begin(), ours.end());
  std::sort(reference.begin(), reference.end());
  const double oursMedian = ours[ours.size() / 2];
  const double referenceMedian = reference[reference.size() / 2];
  state.counters["median_ms"] = oursMedian;
  state.counters["max_ms"] = ours.back();
  state.counters["reference_ms"] = referenceMedian;
  state.counters["reference_max_ms"] = reference.back();
  state.counters["ratio"] = oursMedian / referenceMedian;
  state.counters["resident_growth_MB"] = static_cast<double>(grown) / 1024.0;
  state.counters["peak_growth_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["reference_growth_MB"] = static_cast<double>(referenceGrown) / 1024.0;
}
BENCHMARK(BM_ListeyiDoldurClick)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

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

double millisecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return msSince(start);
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
