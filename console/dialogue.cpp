#include "console/dialogue.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <istream>
#include <locale>
#include <ostream>
#include <sstream>

#include "console/generator.h"
#include "console/list_file.h"
#include "console/workloads.h"
#include "files/file_errors.h"

namespace console {
namespace {

constexpr const char* sourceQuestion = " dosya okunsun 1 ver , rasgele olusturulsun 2 ver  ";
constexpr const char* rowCountQuestion = " dongu sayisi ver x<600001 den kucuk olmali tanimli alan o kadar ";
constexpr const char* saveQuestion = " dosya yazilsin mi hayir 0 evet 1 ver ";
constexpr const char* workloadQuestion = " dalga 1, parca 2, mekan 3, zaman 4 sayisini gir   ";
constexpr const char* resultLabel = "Sonuc: ";
constexpr const char* resultSeparator = " ==  ";
constexpr const char* continueQuestion =
    " cikmak icin  0 , basa don 1 , fonksiyonlar devam icin  2 sayisini gir ";
constexpr const char* farewell = " program bitti ";

// Rows echoed from each end of a generated table.
constexpr std::int32_t echoedRows = 100;

enum class State { sourceQuestion, generation, saveQuestion, workloadQuestion, resultDisplay, end };

// result truncated toward zero, in full. A result of magnitude 2^63 or more has no 64-bit integer form;
// such a double is a whole number, and it prints as its exact decimal value.
void writeWholePart(std::ostream& out, double result) {
  if (std::fabs(result) < 0x1p63) {
    out << static_cast<std::int64_t>(result);
    return;
  }
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(0) << std::trunc(result);
  out << text.str();
}

// The echo line of a generated row; the values print as doubles.
void echoRow(std::ostream& out, const Table& table, std::int32_t p) {
  const auto row = static_cast<std::size_t>(p);
  out << p << " : " << table.columns[0][row] << "  " << table.columns[1][row] << "  " << table.columns[2][row]
      << "   " << table.columns[3][row] << std::endl;
}

// Fills rows 0 to rowCount-1 from the generator, four draws per row in column order, echoing the first
// echoedRows + 1 rows and the last echoedRows rows (a row in both ranges twice).
void generateRows(std::ostream& out, Table& table, Generator& generator, std::int32_t rowCount) {
  for (std::int32_t p = 0; p < rowCount; ++p) {
    const auto row = static_cast<std::size_t>(p);
    table.columns[0][row] = generator.next() % 100000;
    table.columns[1][row] = generator.next() % 10000;
    table.columns[2][row] = generator.next() % 1000;
    table.columns[3][row] = generator.next() % 100;
    if (p <= echoedRows) echoRow(out, table, p);
    if (rowCount - p <= echoedRows) echoRow(out, table, p);
  }
}

// Says on `err` that standard output was lost, with the system's reason when it gave one.
void reportLostOutput(std::ostream& err, int error) {
  err << "calvoracon: standart çıktıya yazılamadı";
  if (error != 0) err << " (" << systemErrorText(error) << ')';
  err << "; program durdu" << std::endl;
}

}  // namespace

bool runDialogue(std::istream& in, std::ostream& out, std::ostream& err, Table& table,
                 const DialogueSettings& settings) {
  Generator generator;
  std::int32_t rowCount = 0;
  const std::int32_t rowCap = std::min(settings.rowCap, tableRows);
  const auto capped = [rowCap](std::int32_t rows) { return std::min(rows, rowCap); };
  double result = 0;
  std::int32_t sourceChoice = 0;
  std::int32_t workloadChoice = 0;
  double answer = 0;  // the save and the continue question both read into it

  out << std::dec << std::defaultfloat << std::setprecision(6);
  // Each question shows before its answer is read. A failed read ends the dialogue, and so does output
  // that can no longer be delivered: nobody sees the questions any more.
  bool outputLost = false;
  const auto delivered = [&] {
    errno = 0;
    out.flush();
    if (out) return true;
    reportLostOutput(err, errno);
    outputLost = true;
    return false;
  };
  const auto read = [&](auto& value) { return delivered() && static_cast<bool>(in >> value); };

  State state = State::sourceQuestion;
  while (state != State::end) {
    switch (state) {
      case State::sourceQuestion:
        out << sourceQuestion;
        if (!read(sourceChoice)) {
          state = State::end;
        } else if (sourceChoice == 1) {
          rowCount = readListFile(settings.listFile, table, out, err);
          state = State::workloadQuestion;
        } else if (sourceChoice == 2) {
          state = State::generation;
        } else {
          state = State::resultDisplay;
        }
        break;

      case State::generation:
        out << rowCountQuestion;
        if (!read(rowCount)) {
          state = State::end;
          break;
        }
        rowCount = capped(rowCount);
        generateRows(out, table, generator, rowCount);
        state = State::saveQuestion;
        break;

      case State::saveQuestion:
        out << std::endl << saveQuestion;
        if (!read(answer)) {
          state = State::end;
          break;
        }
        if (answer == 1) writeListFile(settings.listFile, table, rowCount, out, err);
        state = State::workloadQuestion;
        break;

      case State::workloadQuestion:
        result = 0;
        out << std::endl << workloadQuestion;
        if (!read(workloadChoice)) {
          state = State::end;
          break;
        }
        rowCount = capped(rowCount);
        result = settings.runWorkload(workloadChoice, table, rowCount);
        state = State::resultDisplay;
        break;

      case State::resultDisplay:
        out << std::endl << resultLabel << result << resultSeparator;
        writeWholePart(out, result);
        out << std::endl;
        out << std::endl << continueQuestion;
        if (!read(answer) || answer == 0) {
          state = State::end;
        } else if (answer == 1) {
          state = State::sourceQuestion;
        } else if (answer == 2) {
          state = State::workloadQuestion;
        }
        break;

      case State::end:
        break;
    }
  }
  if (outputLost) return false;
  out << farewell << '\n';
  return delivered();
}

}  // namespace console
