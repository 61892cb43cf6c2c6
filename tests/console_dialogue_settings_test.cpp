// The dialogue's settings: another place for the list file, a lower row cap and another workload runner,
// as a test or a fuzz harness uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/dialogue.h"
#include "console/table.h"
#include "console_scratch_dir.h"

namespace {

std::vector<std::pair<std::int32_t, std::int32_t>> workloadCalls;  // (workload, row count)

double recordingWorkload(std::int32_t workloadChoice, const console::Table&, std::int32_t rowCount) {
  workloadCalls.emplace_back(workloadChoice, rowCount);
  return 41;
}

TEST(DialogueSettings, ListFileRowCapAndWorkloadRunnerAreUsed) {
  const ScratchDir dir;
  console::DialogueSettings settings;
  settings.listFile = dir.path() / "liste.txt";
  settings.rowCap = 5;
  settings.runWorkload = recordingWorkload;
  workloadCalls.clear();

  // 10 random rows (5 kept), saved, Dalga; again from the list file, Parca; the end.
  std::istringstream in("2 10 1 1 1 1 2 0");
  std::ostringstream out;
  std::ostringstream err;
  const auto table = std::make_unique<console::Table>();
  console::runDialogue(in, out, err, *table, settings);

  EXPECT_EQ(workloadCalls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 5}, {2, 5}}));
  const std::string saved = dir.read("liste.txt");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 5) << saved;
  EXPECT_NE(out.str().find(" kaydedildi 5"), std::string::npos);
  EXPECT_NE(out.str().find(" okunan liste sayisi 5"), std::string::npos);
  EXPECT_NE(out.str().find("Sonuc: 41 ==  41"), std::string::npos);
  EXPECT_NE(table->columns[0][4], 0) << "row 4 generated";
  EXPECT_EQ(table->columns[0][5], 0) << "row 5 beyond the cap";
  EXPECT_EQ(err.str(), "");
}

}  // namespace
