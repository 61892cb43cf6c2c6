// The console dialogue: where the table comes from, how many rows, saving, which workload, continue.
#pragma once

#include <iosfwd>

#include "console/table.h"

namespace console {

// Runs the dialogue on `in` and `out` over `table` until the continue question is answered with 0, then
// prints the farewell. Answers are read by formatted extraction after `out` has been flushed. When `in`
// fails instead (end of input, or an answer that is not a number of its type), the dialogue also prints
// the farewell and returns, so it never asks again without input. The list file is "hizlist.txt" in the
// working directory; a failure to create it is reported on `err`.
void runDialogue(std::istream& in, std::ostream& out, std::ostream& err, Table& table);

}  // namespace console
