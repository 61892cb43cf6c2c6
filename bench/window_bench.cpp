// The window's speed and memory figures: start-up to the first frame, resident memory after start,
// two million list-box lines, and a random fill of two million rows; the lines and the fill are checked
// against plainly formatted lines and a plain draw of the same generator.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/window_bench_main.h"
#include "platform/application.h"
#include "platform/list_lines.h"
#include "platform/list_view.h"
#include "table/random_fill.h"
#include "window/form1.h"

extern char** environ;

namespace {

// Resident set of a process in kB, from /proc; 0 once it is gone.
long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// Starts a program with arguments and with environment changes (NAME=value, or "NAME=" to remove NAME);
// its output goes to /dev/null.
pid_t spawn(const char* program, std::vector<std::string> arguments,
            const std::vector<std::string>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& change : changes)
      replaced |= text.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0;
    if (!replaced) environment.push_back(text);
  }
  for (const std::string& change : changes)
    if (change.back() != '=') environment.push_back(change);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string name = program;
  std::vector<char*> argv{name.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Qt's platform for the child programs: the display when there is one, else the offscreen platform.
std::vector<std::string> platformChoice() {
  const char* display = std::getenv("DISPLAY");
  // This process itself always runs offscreen, so the children must not inherit its choice.
  if (display != nullptr && *display != '\0') return {"QT_QPA_PLATFORM=xcb"};
  return {"QT_QPA_PLATFORM=offscreen"};
}

// Waits until a paint of `widget` has happened.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* widget) { widget->installEventFilter(this); }
  bool seen = false;
  bool eventFilter(QObject*, QEvent* event) override {
    seen |= event->type() == QEvent::Paint;
    return false;
  }
};

// From creating the window object (1.64 GB of arrays, 27 controls, FormCreate with its tables and first
// fill) to its first painted frame, with Qt already running.
void BM_FormCreateToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto form = std::make_unique<TForm1>(Application);
    form->runOnCreate();
    FirstPaint paint(form->widget());
    form->show();
    while (!paint.seen) QApplication::processEvents(QEventLoop::AllEvents, 5);
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FormCreateToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What calvora's main does, in a fresh process, up to the first painted frame: load the program and
// Qt, start the application, create the window, show it. The process ends at that frame.
[[noreturn]] void startToFirstFrame(int argc, char** argv) {
  Application->Initialize(argc, argv);
  Application->CreateForm(Form1);
  FirstPaint paint(Form1->widget());
  Form1->show();
  while (!paint.seen) QApplication::processEvents(QEventLoop::AllEvents, 5);
  std::_Exit(0);
}

void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    // A display server is still tidying up after the last child for a while; a user starts the program
    // on a settled system.
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    state.ResumeTiming();
    const pid_t pid = spawn("/proc/self/exe", {"--start-to-first-frame"}, platformChoice());
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("the start did not reach a frame");
  }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory of the real program once it has started and settled (its resident size has not
// changed for 0.5 s), against the 1.64 GB its arrays span.
void BM_ResidentMemoryAfterStart(benchmark::State& state) {
  long settled = 0;
  for (auto _ : state) {
    const pid_t pid = spawn(CALVORA_PROGRAM, {}, platformChoice());
    long last = -1;
    int steady = 0;
    for (int polls = 0; polls < 500 && steady < 50; ++polls) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const long now = residentKb(pid);
      steady = now == last ? steady + 1 : 0;
      last = now;
    }
    settled = last;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  if (settled <= 0) state.SkipWithError("calvora was not running when its memory was read");
  state.counters["resident_MB"] = static_cast<double>(settled) / 1024.0;
  state.counters["arrays_MB"] = static_cast<double>(sizeof(window::EngineArrays)) / (1 << 20);
}
BENCHMARK(BM_ResidentMemoryAfterStart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Appending lines to a list box, then letting its view catch up and scrolling to the end.
void BM_ListBoxAppend(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  TForm form(Application);
  TListBox* box = form.add<TListBox>("ListBox");
  box->setBounds({0, 0, 89, 441});
  form.show();
  const ListLinesView* view = box->view();
  const long before = residentKb(getpid());
  long grown = 0;
  for (auto _ : state) {
    box->items().clear();
    Application->ProcessMessages();
    for (int i = 0; i < lines; ++i) box->items().addNumbered(i, 99999 - i % 100000);
    Application->ProcessMessages();
    box->view()->scrollToBottom();
    Application->ProcessMessages();
    grown = residentKb(getpid()) - before;
    if (view->rowCount() != lines ||
        view->verticalScrollBar()->value() != view->verticalScrollBar()->maximum())
      state.SkipWithError("the view does not show every line");
    const int last = lines - 1;
    const std::string plainLast = std::to_string(last) + " : " + std::to_string(99999 - last % 100000);
    if (box->items()[static_cast<std::size_t>(last)] != plainLast ||
        view->lineText(last).toStdString() != plainLast)
      state.SkipWithError("the last line differs from the one formatted plainly");
  }
  state.counters["lines"] = lines;
  state.counters["resident_growth_MB"] = static_cast<double>(grown) / 1024.0;
}
BENCHMARK(BM_ListBoxAppend)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The random fill of "Rasgele sayi uret" with its listing, over X rows.
void BM_RandomFill(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const auto arrays = window::allocateEngineArrays();
  ListLines listed[table::columns];
  std::int64_t seed = 1'766'000'000;
  for (auto _ : state) {
    for (ListLines& lines : listed) lines.clear();
    table::fillRandomRows(arrays->mekan, rows, 100000, seed++, [&](int row, const auto& values) {
      for (int c = 0; c < table::columns; ++c) listed[c].addNumbered(row, values[c]);
    });
    benchmark::DoNotOptimize(arrays->mekan[rows - 1][3]);
    if (listed[0].count() != 2000) state.SkipWithError("expected 2,000 listed rows");
  }
  // The last fill against a plain draw: the standard minimal-standard generator seeded with the seed, each
  // value its draw modulo the column's bound (100000, 10001, 1001, 101), row by row.
  std::minstd_rand plain(static_cast<std::minstd_rand::result_type>(seed - 1));
  const std::int32_t bounds[table::columns] = {100000, 10001, 1001, 101};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < table::columns; ++c) {
      if (arrays->mekan[r][c] != static_cast<std::int32_t>(plain() % bounds[c])) {
        state.SkipWithError("the fill differs from a plain draw of the generator");
        return;
      }
    }
  }
  state.counters["s_per_row"] =
      benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RandomFill)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--start-to-first-frame") startToFirstFrame(argc, argv);
  return runWindowBenchmarks(argc, argv);
}
