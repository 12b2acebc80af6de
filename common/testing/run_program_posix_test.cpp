#include <gtest/gtest.h>
#include <signal.h>

#include <stdexcept>

#include "common/testing/run_program.h"

namespace {

// With SIGCHLD ignored the system reaps the child itself, so no wait for it can succeed: the
// helper must give up with an error rather than wait again for ever.
TEST(RunProgram, GivesUpWhenTheChildCannotBeWaitedFor) {
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &before), 0);
  EXPECT_THROW(common::testing::run_program("/bin/true"), std::runtime_error);
  ::sigaction(SIGCHLD, &before, nullptr);
}

}  // namespace
