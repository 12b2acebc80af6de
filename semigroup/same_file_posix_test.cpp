// semigroup, run with semigrp.out being semigrp.in (through a symbolic or a hard link), refuses
// the output before emptying it: the run-time stop at its creation, and the input as it was.
#include <gtest/gtest.h>

#include <string>

#include "common/stop.h"
#include "common/testing/run_program.h"

namespace {

using common::testing::ProgramInput;
using common::testing::run_program;

TEST(SameFile, AnOutputThatIsTheInputIsRefusedBeforeItIsEmptied) {
  const std::string text = "2\r\nab\r\nba\r\naa\r\n";
  const common::Stop refused(common::kErrorAccessDenied, common::kPlaceCreate);
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    ProgramInput input;
    input.files = {{"semigrp.in", text}};
    (hard ? input.hard_links : input.symlinks)["semigrp.out"] = "semigrp.in";
    auto run = run_program(SEMIGROUP_PATH, input);
    EXPECT_EQ(run.exit_status, refused.code());
    EXPECT_EQ(run.out, common::runtime_error_message(refused).view());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.files["semigrp.in"], text);
  }
}

}  // namespace
