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

TEST(OutOfMemory, NamesBeyondTheirSlotsStopBeforeTheirLine) {
  // Names longer than their slots take memory of their own, table after table, in windows of
  // names read ahead: a failure to get it stops the run with every line before it whole.
  const std::string table(40, 'T');
  const std::string column(30, 'C');
  ProgramInput input;
  input.files = {{"TABLES.IN", "A " + table + " A " + table},
                 {"DESCRIBE.IN",
                  "A X NUMBER # " + table + " " + column + " VARCHAR 70 " + column + "2 NUMBER #"},
                 {"DISPATCH.IN", table + "\r\nv\r\n1\r\n#\r\nA\r\n2\r\n"}};
  EXPECT_GT(common::testing::expect_out_of_memory_stops(TABEXPORT_FAILING_MEMORY_PATH, input, 1, "",
                                                        "tabexport: not enough memory (error 8)\n"),
            0);
}

}  // namespace
