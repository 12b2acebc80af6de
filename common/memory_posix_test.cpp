#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <new>
#include <string>

#include "common/memory.h"

namespace {

// The new handler installed, called as operator new calls it when no memory can be had.
void memory_runs_out() {
  std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  handler();
}

// The first failing allocation gives the memory set aside back and is thrown, so that the stop
// is reported as every other one; once that memory is gone (or could not be had at the start),
// nothing can be thrown, and the program ends at once with its own out-of-memory stop.
TEST(OutOfMemory, WithoutTheMemorySetAsideTheProgramEndsWithItsOwnStop) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    int status;
    const char* message;  // a pattern of what is written, to standard error here
  } cases[] = {
      {"run-time stop", [] { common::prepare_runtime_stop(); }, 8,
       "^Runtime error 008 at 0001:0007\\.\r\n$"},
      {"clear stop", [] { common::prepare_clear_stop("tabexport"); }, 1,
       "^tabexport: not enough memory \\(error 8\\)\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          ::dup2(2, 1);  // the run-time stop's standard output, where the test sees it
          c.prepare();
          try {
            memory_runs_out();
          } catch (const std::bad_alloc&) {
          }
          memory_runs_out();
        },
        ::testing::ExitedWithCode(c.status), c.message);
  }
}

}  // namespace
