// calvoracon's dialogue with arbitrary bytes on standard input. An input holding a NUL byte is standard
// input up to the first NUL, then the content of the list file as the dialogue finds it when it starts;
// otherwise there is no list file. The list file lies in a folder of the harness's own.
//
// Checks: the run ends (every answer is consumed or the input fails), with the farewell as its last line,
// and every workload is asked for over a row count within the cap. To keep a run short, the dialogue caps
// the row count at rowCap instead of 60,000 (generating, saving and reading a full table costs more than a
// hundred ordinary runs), and the workload itself runs over at most a few rows: its cost grows with the
// fourth power of the row count.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "console/dialogue.h"
#include "console/list_file.h"
#include "console/table.h"
#include "console/workloads.h"
#include "files/list_file_name.h"
#include "fuzz/byte_stream.h"

namespace {

constexpr std::size_t largestAnswers = 256;  // some dozens of answers
constexpr std::size_t largestListFile = 16384;
constexpr std::int32_t rowCap = 600;          // the first and the last 100 rows echoed, with rows between
constexpr std::int32_t rowsPerWorkload = 12;  // 12^4 innermost steps at most

std::filesystem::path folder;
console::DialogueSettings settings;

void removeFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

double boundedWorkload(std::int32_t workloadChoice, const console::Table& table, std::int32_t rowCount) {
  if (rowCount > rowCap) fuzz::fail("workload asked for more rows than the cap");
  return console::runWorkload(workloadChoice, table, std::min(rowCount, rowsPerWorkload));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where the system offers it: the list file is written and read again and again.
  const std::filesystem::path memory = "/dev/shm";
  const std::filesystem::path parent =
      std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
  std::string pattern = (parent / "calvoracon-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fuzz::fail("no folder for the list file");
  folder = pattern;
  std::atexit(removeFolder);
  settings.listFile = folder / files::listFileName;
  settings.rowCap = rowCap;
  settings.runWorkload = boundedWorkload;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t answerBytes = nul == nullptr ? size : static_cast<std::size_t>(nul - data);
  const std::size_t fileBytes = nul == nullptr ? 0 : size - answerBytes - 1;
  if (answerBytes > largestAnswers || fileBytes > largestListFile) return -1;

  if (nul == nullptr) {
    std::filesystem::remove(settings.listFile);
  } else {
    std::ofstream file(settings.listFile, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(nul + 1), static_cast<std::streamsize>(fileBytes));
    if (!file.flush()) fuzz::fail("list file not written");
  }

  // The table lives on the heap, where AddressSanitizer guards its edges; it is made once, zero-filled as
  // the program starts (clearing 1.9 MB costs more than most runs). Only rows below rowsPerWorkload can
  // tell one run from the next: the workloads read no others, and the rows that are saved or echoed are
  // those just generated or read. They are cleared before every run, so each run repeats exactly.
  static const auto table = std::make_unique<console::Table>();
  for (auto& column : table->columns) std::fill_n(column.begin(), rowsPerWorkload, 0.0);
  fuzz::ByteStream in(data, answerBytes);
  std::ostringstream out;
  std::ostringstream err;
  console::runDialogue(in, out, err, *table, settings);

  const std::string text = out.str();
  constexpr std::string_view farewell = " program bitti \n";
  if (text.size() < farewell.size() || text.find(farewell) != text.size() - farewell.size())
    fuzz::fail("the dialogue did not end with the farewell, once");
  if (!err.str().empty()) fuzz::fail("an error was reported");
  return 0;
}
