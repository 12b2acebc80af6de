// tabexport with an output it cannot open stops before it empties any: the other output keeps
// the script and the export of the last run that went on.
#include <gtest/gtest.h>

#include <string>

#include "common/testing/run_program.h"

namespace {

using common::testing::ProgramInput;
using common::testing::run_program;

TEST(KeptOutputs, AnOutputThatCannotBeOpenedLeavesTheOtherAsItWas) {
  const std::string old_text = "SELECT (NUM) X FROM OLD;\r\n";
  for (const char* blocked : {"DISPATCH.OUT", "EXPORT.OUT"}) {
    const std::string kept = blocked == std::string("DISPATCH.OUT") ? "EXPORT.OUT" : "DISPATCH.OUT";
    SCOPED_TRACE(std::string(blocked) + " a folder");
    ProgramInput input;
    input.files = {{"TABLES.IN", "EMP\r\n"},
                   {"DESCRIBE.IN", "EMP\r\nENAME VARCHAR 10\r\n#\r\n"},
                   {"DISPATCH.IN", "EMP\r\nSMITH\r\n#\r\n"},
                   {kept, old_text}};
    input.folders = {blocked};
    auto run = run_program(TABEXPORT_PATH, input);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("tabexport: ") + blocked + ": access denied (error 5)\n");
    EXPECT_EQ(run.files[kept], old_text);
  }
}

}  // namespace
