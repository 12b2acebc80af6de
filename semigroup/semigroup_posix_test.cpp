// The program's stops on files that POSIX makes and Windows does not: a link to a full device.
#include <gtest/gtest.h>

#include <string>

#include "common/stop.h"
#include "common/testing/run_program.h"
#include "semigroup/semigroup.h"
#include "semigroup/testing/four_sets.h"

namespace {

using common::testing::ProgramInput;
using common::testing::run_program;
using semigroup::testing::kFourInput;

const std::string kIn(semigroup::kInputName);
const std::string kOut(semigroup::kOutputName);

TEST(SemigroupProgram, FileStops) {
  ProgramInput missing;
  auto run = run_program(SEMIGROUP_PATH, missing);
  EXPECT_EQ(run.exit_status, common::kErrorFileNotFound);
  EXPECT_EQ(run.out, "Runtime error 002 at 0001:0001.\r\n");
  EXPECT_EQ(run.files.count(kOut), 0u);

  missing.files = {{kOut, "keep me"}};
  run = run_program(SEMIGROUP_PATH, missing);
  EXPECT_EQ(run.exit_status, common::kErrorFileNotFound);
  EXPECT_EQ(run.files.at(kOut), "keep me");

  ProgramInput input_folder;
  input_folder.folders = {kIn};
  input_folder.files = {{kOut, "keep me"}};
  run = run_program(SEMIGROUP_PATH, input_folder);
  EXPECT_EQ(run.exit_status, common::kErrorAccessDenied);
  EXPECT_EQ(run.out, "Runtime error 005 at 0001:0001.\r\n");
  EXPECT_EQ(run.files.at(kOut), "keep me");

  ProgramInput output_folder;
  output_folder.files = {{kIn, kFourInput}};
  output_folder.folders = {kOut};
  run = run_program(SEMIGROUP_PATH, output_folder);
  EXPECT_EQ(run.exit_status, common::kErrorAccessDenied);
  EXPECT_EQ(run.out, "Runtime error 005 at 0001:0002.\r\n");

  ProgramInput full;
  full.files = {{kIn, kFourInput}};
  full.symlinks = {{kOut, "/dev/full"}};
  run = run_program(SEMIGROUP_PATH, full);
  EXPECT_EQ(run.exit_status, common::kErrorDiskFull);
  EXPECT_EQ(run.out, "Runtime error 101 at 0001:0004.\r\n");

  // The block written before a bad record cannot reach the full disk: that failure comes first,
  // not the bad record's stop.
  for (const char* bad : {"two\r\n", "27\r\n", "2\r\na?\r\n"}) {
    full.files = {{kIn, std::string("1\r\na\r\na\r\n") + bad}};
    run = run_program(SEMIGROUP_PATH, full);
    EXPECT_EQ(run.exit_status, common::kErrorDiskFull) << bad;
    EXPECT_EQ(run.out, "Runtime error 101 at 0001:0004.\r\n") << bad;
  }
}

}  // namespace
