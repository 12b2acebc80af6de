#include "tabexport/table_names.h"

#include <gtest/gtest.h>

#include <string>

#include "common/testing/memory.h"
#include "common/testing/run_program.h"
#include "tabexport/testing/runs.h"

namespace {

using common::testing::crlf;
using tabexport::testing::FailingFiles;
using tabexport::testing::MemoryRun;
using tabexport::testing::run_files;
using tabexport::testing::run_in_memory;
using tabexport::testing::run_reference;

TEST(ExportResults, ReadFailureOfTablesMetAheadComesInItsPlace) {
  // The export reads ahead from A on and meets the failure after C; A, B and C still get their
  // turns, then the failure ends the run, as it does without reading ahead.
  FailingFiles files;
  files.inputs = {{"TABLES.IN", "A B C D"},
                  {"DESCRIBE.IN", "A X NUMBER # C X NUMBER #"},
                  {"DISPATCH.IN", "C\n3\n#\nA\n1\n"}};
  files.failing = "TABLES.IN";
  files.good = 6;
  FailingFiles model_files = files;
  MemoryRun run = run_files(files);
  EXPECT_EQ(run, run_reference(model_files));
  EXPECT_EQ(run.stop, "tabexport: TABLES.IN: read fault (error 30)\n");
  EXPECT_EQ(run.dispatch_out,
            crlf("SELECT (NUM) X FROM A;\n<TABLE NOT FOUND>\nSELECT (NUM) X FROM C;\n"));
  EXPECT_EQ(run.export_out, crlf("A(1)(1)\nX \"1\"\nC(1)(1)\nX \"3\"\n"));
}

}  // namespace
