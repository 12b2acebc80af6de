#include "tabexport/field_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "common/testing/run_program.h"
#include "tabexport/testing/runs.h"

namespace {

using common::testing::crlf;
using tabexport::testing::MemoryRun;
using tabexport::testing::run_in_memory;

TEST(ExportResults, LongLinesAreReadWhole) {
  // A value of 300 characters, and one longer than the reader's block, each stay one value, and
  // the values after them keep their columns.
  const std::string medium(300, 'm');
  const std::string huge(200000, 'h');
  std::string dump = "T\n" + medium + "\n1\n" + huge + "\r\n2\n#\n";
  MemoryRun run = run_in_memory("T", "T REMARK VARCHAR 300 N NUMBER #", dump);
  EXPECT_EQ(run.export_out, crlf("T(2)(2)\nREMARK(300) \"" + medium +
                                 "\"\nN \"1\"\nREMARK(300) \"" + huge + "\"\nN \"2\"\n"));
}

}  // namespace
