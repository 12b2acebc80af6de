// The program's stops on a standard input that POSIX gives and Windows does not: a folder, or
// none at all.
#include <gtest/gtest.h>

#include "common/stop.h"
#include "common/testing/run_program.h"

namespace {

using common::testing::ProgramInput;
using common::testing::run_program;

TEST(CmpverdictProgram, UnreadableStandardInputIsARuntimeStop) {
  ProgramInput folder;
  folder.folders = {"sub"};
  folder.stdin_path = "sub";
  auto run = run_program(CMPVERDICT_PATH, folder);
  EXPECT_EQ(run.exit_status, common::kErrorAccessDenied);
  EXPECT_EQ(run.out, "Runtime error 005 at 0001:0003.\r\n");

  ProgramInput closed;
  closed.stdin_closed = true;
  run = run_program(CMPVERDICT_PATH, closed);
  EXPECT_EQ(run.exit_status, common::kErrorInvalidHandle);
  EXPECT_EQ(run.out, "Runtime error 006 at 0001:0003.\r\n");
}

}  // namespace
