// TForm1's question before a click that would keep the window busy for long.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/conversions.h"
#include "window/form1.h"
#include "window/long_run.h"

namespace {

const char* actionName(engine::Handler handler) {
  switch (handler) {
    case engine::Handler::count:
      return "Bilgiyi say";
    case engine::Handler::read:
      return "Bilgiyi oku";
    case engine::Handler::sum:
      break;
  }
  return "Bilgiyi topla";
}

}  // namespace

bool TForm1::confirmLongRun(engine::Handler handler) {
  int rowCount = 0;
  try {
    rowCount = StrToInt(Edit1->text());
  } catch (const EConvertError&) {
    return true;  // the handler reports the text as it always has
  }
  const std::optional<engine::Workload> workload = selectedWorkload();
  if (!workload) return true;
  const engine::ZamanChoice zaman{CheckBox1->checked(), CheckBox2->checked()};
  const auto steps = engine::innermostSteps(handler, *workload, rowCount, zaman);
  const std::optional<double> seconds = runCosts.expectedSecondsOver(steps, engine::longRunSeconds);
  if (!seconds) return true;
  const int rows = std::min(rowCount, engine::rowCap);
  return Application->MessageBox(engine::longRunQuestion(actionName(handler), rows, *seconds),
                                 engine::longRunCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TForm1::reportStopped(engine::Handler handler, std::int64_t rows) {
  const std::string line = engine::stoppedLine(actionName(handler), rows);
  Memo1->lines().add(line);
  Application->announce(line);
}
