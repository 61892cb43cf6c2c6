// How well the window foresees a click's run time: for every handler that asks before a long run and every
// workload (Zaman with each choice of its parts where the handler reads them), X is chosen so that the
// expectation is about 7 s, the real handler runs once at that X, and expected and real seconds are
// reported. A run whose real time is more than three times off the expectation, either way, fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/application.h"
#include "tests/window_fixture.h"
#include "window/button_costs.h"
#include "window/form1.h"

namespace {

using table::Workload;
using window::Button;

constexpr double targetSeconds = 7;
constexpr double allowedFactor = 3;

std::unique_ptr<TForm1> form;

// The window with 200,000 random rows of numbers below 100,000 (as "Rasgele sayi uret" fills them), every
// question answered "Evet".
void makeForm() {
  form = std::make_unique<TForm1>(Application);
  form->runOnCreate();
  form->Edit1->setText("200000");
  form->Button1Click(form->Button1);
  Application->messageBoxAnswerer = [](const std::string&, const std::string&, int) { return IDYES; };
}

void select(Workload workload, window::ZamanChoice zaman) {
  TRadioButton* const radios[] = {form->RadioButton4, form->RadioButton1, form->RadioButton2,
                                  form->RadioButton3};
  radios[static_cast<int>(workload)]->setChecked(true);
  form->CheckBox1->setChecked(zaman.runningSum);
  form->CheckBox2->setChecked(zaman.product);
}

double expectedSeconds(Button handler, Workload workload, int rows, window::ZamanChoice zaman) {
  return WindowAccess::buttonCosts(*form)
      .expectedSecondsOver(window::innermostSteps(handler, workload, rows, zaman), 0)
      .value_or(0);
}

// The row count whose expected run time is closest to the target.
int rowsFor(Button handler, Workload workload, window::ZamanChoice zaman) {
  int low = 1, high = 200'000;  // expected(low) below the target, expected(high) at or above it
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (expectedSeconds(handler, workload, middle, zaman) < targetSeconds ? low : high) = middle;
  }
  return high;
}

void BM_ExpectedAgainstReal(benchmark::State& state, Button handler, Workload workload,
                            window::ZamanChoice zaman) {
  if (!form) makeForm();
  select(workload, zaman);
  const int rows = rowsFor(handler, workload, zaman);
  const double expected = expectedSeconds(handler, workload, rows, zaman);
  form->Edit1->setText(std::to_string(rows));
  double real = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    switch (handler) {
      case Button::count:
        form->Button2Click(form->Button2);
        break;
      case Button::read:
        form->Button3Click(form->Button3);
        break;
      case Button::sum:
        form->Button5Click(form->Button5);
        break;
    }
    real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(real);
  }
  state.counters["X"] = rows;
  state.counters["expected_s"] = expected;
  state.counters["real_s"] = real;
  state.counters["real/expected"] = real / expected;
  if (!(real <= allowedFactor * expected && expected <= allowedFactor * real)) {
    state.SkipWithError(("real " + std::to_string(real) + " s against expected " + std::to_string(expected) +
                         " s: more than a factor of 3 apart")
                            .c_str());
  }
}

constexpr window::ZamanChoice both{true, true}, runningSum{true, false}, product{false, true},
    neither{false, false};

#define CALVORA_RUN(name, handler, workload, zaman)                                           \
  BENCHMARK_CAPTURE(BM_ExpectedAgainstReal, name, Button::handler, Workload::workload, zaman) \
      ->Iterations(1)                                                                         \
      ->UseManualTime()                                                                       \
      ->Unit(benchmark::kSecond)

CALVORA_RUN(say_dalga, count, dalga, both);
CALVORA_RUN(say_parca, count, parca, both);
CALVORA_RUN(say_mekan, count, mekan, both);
CALVORA_RUN(say_zaman_both, count, zaman, both);
CALVORA_RUN(say_zaman_running_sum, count, zaman, runningSum);
CALVORA_RUN(say_zaman_product, count, zaman, product);
CALVORA_RUN(say_zaman_neither, count, zaman, neither);
CALVORA_RUN(oku_dalga, read, dalga, both);
CALVORA_RUN(oku_parca, read, parca, both);
CALVORA_RUN(oku_mekan, read, mekan, both);
CALVORA_RUN(oku_zaman, read, zaman, both);
CALVORA_RUN(topla_dalga, sum, dalga, both);
CALVORA_RUN(topla_parca, sum, parca, both);
CALVORA_RUN(topla_mekan, sum, mekan, both);
CALVORA_RUN(topla_zaman_both, sum, zaman, both);
CALVORA_RUN(topla_zaman_running_sum, sum, zaman, runningSum);
CALVORA_RUN(topla_zaman_product, sum, zaman, product);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  Application->Initialize(argc, argv);
  Application->setErrorBoxShown(false);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Application->messageBoxAnswerer = nullptr;
  form.reset();
  Application->Shutdown();
  return 0;
}
