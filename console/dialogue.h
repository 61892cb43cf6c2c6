// The console dialogue: where the table comes from, how many rows, saving, which workload, continue.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "console/list_file.h"
#include "console/table.h"
#include "console/workloads.h"
#include "files/list_file_name.h"

namespace console {

// What the dialogue works with besides its streams. The program uses the defaults; a test or a fuzz harness
// may put the list file elsewhere, or bound the work of a run.
struct DialogueSettings {
  // The list file, "hizlist.txt" in the working directory.
  std::filesystem::path listFile = files::listFileName;
  // The cap of the row count, wherever the dialogue caps it (generating, running a workload); at most
  // tableRows.
  std::int32_t rowCap = tableRows;
  // Runs the chosen workload; it is called with a row count already capped.
  double (*runWorkload)(std::int32_t workloadChoice, const Table& table,
                        std::int32_t rowCount) = console::runWorkload;
};

// Runs the dialogue on `in` and `out` over `table` until the continue question is answered with 0, then
// prints the farewell. Answers are read by formatted extraction after `out` has been flushed. When `in`
// fails instead (end of input, or an answer that is not a number of its type), the dialogue also prints
// the farewell and returns, so it never asks again without input. A list file that cannot be saved or
// read to its end is reported on `err`, and the dialogue goes on.
// Returns false when `out` failed (a full disk, a closed pipe): the dialogue then stops at once, before
// reading another answer, with one line on `err`; true when everything it printed was delivered.
bool runDialogue(std::istream& in, std::ostream& out, std::ostream& err, Table& table,
                 const DialogueSettings& settings = {});

}  // namespace console
