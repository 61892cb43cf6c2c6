// The time of one click on each of the four computing buttons, for one workload over a range of row counts X:
// the data of the picture that scripts/plot-handler-times.sh draws. The real form is created headless, its
// table filled with 2,000,000 random rows by "Rasgele sayi uret", the workload chosen by its radio button,
// and the buttons' handlers run with Edit1 set to each X in turn.
//
// A button's series stops before a click that would take longer than the limit: the time of the last click,
// scaled by the innermost steps that the handler's loops count for the next X, predicts it. Each measured row
// also gives the seconds per counted step, from which the picture may continue the series beyond.
//
// A click's time is the processor time of the process, all its threads: on the two cores of these machines,
// which other work shares, it is what the click would take on an idle machine, give or take the split of
// "Bilgiyi hesapla" over both cores (then it is the work of both). The wall-clock time is given beside it.
//
// Output, one line per measured X: HANDLER X SECONDS WALL_SECONDS STEPS, with HANDLER say, oku, topla or
// hesapla, and the median of the clicks made at that X. Where a series stopped before the largest X, lines
// counted-HANDLER X SECONDS continue it: the seconds per step of its last click times the steps counted.
//
// Usage: handler_times [--workload dalga|parca|mekan|zaman] [--limit SECONDS] [--max-x X]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/window_bench_main.h"
#include "platform/application.h"
#include "window/form1.h"

namespace {

using Clock = std::chrono::steady_clock;

double processSeconds() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

enum Workload { dalga, parca, mekan, zaman };

struct Button {
  const char* name;
  void (TForm1::*click)(TObject*);
  TButton* TForm1::*button;
  // The innermost steps that the handler's loops count for X rows; 0 for a cost that no loop over the rows
  // sets (the histograms of "Bilgiyi hesapla").
  double (*steps)(Workload, double x);
};

// 18 moduli: "Bilgiyi oku" runs the workload's loops once for each.
constexpr double moduli = 18;

double directSteps(Workload w, double x) {
  switch (w) {
    case dalga:
      return x * x;
    case parca:
      return x * x * x;
    default:
      return x * x * x * x;
  }
}
double residueSteps(Workload w, double x) {
  // Dalga runs in doubles; every workload first reduces the rows, 4 values times 18 moduli each.
  return (w == dalga ? directSteps(w, x) : moduli * directSteps(w, x)) + 4 * moduli * x;
}
double summationSteps(Workload w, double x) {
  switch (w) {
    case dalga:
      return x * x;
    case zaman:
      return x * x + x * x * x;
    default:
      return 2 * x * x;
  }
}
double noSteps(Workload, double) {
  return 0;
}

const Button handlers[] = {
    {"say", &TForm1::Button2Click, &TForm1::Button2, directSteps},
    {"oku", &TForm1::Button3Click, &TForm1::Button3, residueSteps},
    {"topla", &TForm1::Button5Click, &TForm1::Button5, summationSteps},
    {"hesapla", &TForm1::Button4Click, &TForm1::Button4, noSteps},
};

// 1, 1.5, 2, 3, 5, 7 times each power of ten, up to maxX and then maxX itself.
std::vector<int> rowCounts(int maxX) {
  std::vector<int> xs;
  for (long decade = 1; decade <= maxX; decade *= 10) {
    for (double factor : {1.0, 1.5, 2.0, 3.0, 5.0, 7.0}) {
      const long x = static_cast<long>(factor * static_cast<double>(decade));
      if (x <= maxX && (xs.empty() || x > xs.back())) xs.push_back(static_cast<int>(x));
    }
  }
  if (xs.back() != maxX) xs.push_back(maxX);
  return xs;
}

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "handler_times: %s\nusage: handler_times [--workload dalga|parca|mekan|zaman] "
               "[--limit SECONDS] [--max-x X]\n",
               why);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  Workload workload = mekan;
  double limit = 60;
  int maxX = 2'000'000;
  const char* const workloadNames[] = {"dalga", "parca", "mekan", "zaman"};
  for (int i = 1; i < argc; ++i) {
    if (i + 1 == argc) usage("an option without its value");
    const char* value = argv[++i];
    if (std::strcmp(argv[i - 1], "--workload") == 0) {
      const auto found = std::find_if(std::begin(workloadNames), std::end(workloadNames),
                                      [value](const char* name) { return std::strcmp(name, value) == 0; });
      if (found == std::end(workloadNames)) usage("no such workload");
      workload = static_cast<Workload>(found - std::begin(workloadNames));
    } else if (std::strcmp(argv[i - 1], "--limit") == 0) {
      limit = std::atof(value);
    } else if (std::strcmp(argv[i - 1], "--max-x") == 0) {
      maxX = std::clamp(std::atoi(value), 1, 2'000'000);
    } else {
      usage("unknown option");
    }
  }

  startHeadless(argc, argv, false);
  // The window asks before a click it expects to take longer than a minute; the driver has already decided
  // to measure it (its own prediction keeps within the limit), so the answer is "Evet".
  Application->messageBoxAnswerer = [](const std::string&, const std::string&, int) { return IDYES; };
  auto form = filledWindow();
  TRadioButton* const radios[] = {form->RadioButton4, form->RadioButton1, form->RadioButton2,
                                  form->RadioButton3};
  void (TForm1::*const radioClicks[])(TObject*) = {&TForm1::RadioButton4Click, &TForm1::RadioButton1Click,
                                                   &TForm1::RadioButton2Click, &TForm1::RadioButton3Click};

  std::printf("# workload %s; HANDLER X SECONDS WALL_SECONDS STEPS\n", workloadNames[workload]);
  for (const Button& handler : handlers) {
    // One click first, not measured: it maps the pages of the arrays that the handler writes (the first
    // click of "Bilgiyi oku" maps 2 MB pages for the residues of all 18 moduli), a cost paid once per run of
    // the program that would otherwise stand for the time of some X. A handler whose loops count no steps
    // over the rows makes that click at the largest X, so that the pages of every row are mapped.
    form->Edit1->setText(std::to_string(handler.steps(workload, maxX) > 0 ? 1 : maxX));
    (form.get()->*handler.click)(form.get()->*handler.button);
    double lastSeconds = 0, lastX = 0;
    for (const int x : rowCounts(maxX)) {
      if (lastX > 0) {
        // Counted steps predict the next click; a cost that no loop counts grows at most with the rows.
        const double predicted =
            handler.steps(workload, lastX) > 0
                ? lastSeconds * handler.steps(workload, x) / handler.steps(workload, lastX)
                : lastSeconds * x / lastX;
        if (predicted > limit) break;
      }
      form->Edit1->setText(std::to_string(x));
      // Repeated while the clicks are short, so that one slow moment does not decide; the median counts.
      std::vector<double> times, wallTimes;
      double total = 0;
      while (times.empty() || (total < 0.5 && times.size() < 25)) {
        // Choosing the workload empties the memo, which the handlers only append to.
        radios[workload]->setChecked(true);
        (form.get()->*radioClicks[workload])(radios[workload]);
        const std::size_t codeLines = form->Memo1->lines().count();
        const Clock::time_point start = Clock::now();
        const double cpuStart = processSeconds();
        (form.get()->*handler.click)(form.get()->*handler.button);
        const double seconds = processSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (!Application->shownErrors().empty() || form->Memo1->lines().count() == codeLines) {
          std::fprintf(stderr, "handler_times: %s at X = %d reported no result%s%s\n", handler.name, x,
                       Application->shownErrors().empty() ? "" : ": ",
                       Application->shownErrors().empty() ? "" : Application->shownErrors().front().c_str());
          return 1;
        }
        times.push_back(seconds);
        wallTimes.push_back(wall);
        total += wall;
      }
      lastSeconds = median(times);
      lastX = x;
      std::printf("%s %d %.6g %.6g %.6g\n", handler.name, x, lastSeconds, median(wallTimes),
                  handler.steps(workload, x));
      std::fflush(stdout);
    }
    if (lastX > 0 && lastX < maxX && handler.steps(workload, lastX) > 0) {
      const double perStep = lastSeconds / handler.steps(workload, lastX);
      for (const int x : rowCounts(maxX)) {
        if (x >= lastX)
          std::printf("counted-%s %d %.6g\n", handler.name, x, perStep * handler.steps(workload, x));
      }
    }
  }
  form.reset();
  Application->Shutdown();
  return 0;
}
