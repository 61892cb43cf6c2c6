// TForm1's question before a click that would keep the window busy for long.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/conversions.h"
#include "window/form1.h"
#include "window/long_run_question.h"

namespace {

// Gives the caption of the handler's button, used in the question and in the stop line.
// Button::sum, and any value outside the three cases, gets Bilgiyi topla.
const char* actionName(window::Button handler) {
  switch (handler) {
    case window::Button::count:
      return "Bilgiyi say";
    case window::Button::read:
      return "Bilgiyi oku";
    case window::Button::sum:
      break;
  }
  return "Bilgiyi topla";
}

}  // namespace

bool TForm1::confirmLongRun(window::Button handler) {
  int rowCount = 0;
  try {
    rowCount = StrToInt(Edit1->text());
  } catch (const EConvertError&) {
    return true;  // the handler reports the text as it always has
  }
  const std::optional<table::Workload> workload = selectedWorkload();
  // Without a workload there are no step counts to estimate, so the run goes ahead without a
  // question.
  if (!workload) return true;
  const window::ZamanChoice zaman{CheckBox1->checked(), CheckBox2->checked()};
  const auto steps = window::innermostSteps(handler, *workload, rowCount, zaman);
  // seconds holds a value only for a run expected to take longer than longRunSeconds. Any shorter
  // run returns true here.
  const std::optional<double> seconds = buttonCosts_.expectedSecondsOver(steps, window::longRunSeconds);
  if (!seconds) return true;
  // The question quotes rows capped at rowCap, as Button2 and Button5 cap them: 3000000 in Edit1
  // is asked about as 2000000.
  const int rows = std::min(rowCount, table::rowCap);
  // MB_DEFBUTTON2 makes the second button, Hayır, the default, so pressing Enter declines the run.
  return Application->MessageBox(window::longRunQuestion(actionName(handler), rows, *seconds),
                                 window::longRunCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TForm1::reportStopped(window::Button handler, std::int64_t rows) {
  const std::string line = window::stoppedLine(actionName(handler), rows);
  Memo1->lines().add(line);
  Application->announce(line);
}
