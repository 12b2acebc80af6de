// tabexport out of memory: the stop keeps the lines finished before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/run_program.h"

namespace {

using common::testing::ProgramInput;
using common::testing::ProgramRun;

TEST(OutOfMemory, TheStopKeepsTheLinesFinishedBeforeIt) {
  // Every allocation from the N-th on fails, for each N in turn; some of them fail while the
  // second table is done, after the first table's line is finished.
  ProgramInput input;
  input.files = {{"TABLES.IN", "A\r\nB\r\n"}, {"DESCRIBE.IN", "A\r\nX NUMBER\r\n#\r\n"}};
  std::vector<ProgramRun> stopped;
  common::testing::expect_out_of_memory_stops(TABEXPORT_FAILING_MEMORY_PATH, input, 1, "",
                                              "tabexport: not enough memory (error 8)\n", &stopped);
  bool first_line_kept = false;
  for (const ProgramRun& run : stopped)
    first_line_kept |= run.files.count("DISPATCH.OUT") &&
                       run.files.at("DISPATCH.OUT") == "SELECT (NUM) X FROM A;\r\n";
  EXPECT_TRUE(first_line_kept);
}

}  // namespace
