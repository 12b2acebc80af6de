// An operator new that runs out of memory on request, linked into the test builds of the
// programs (NAME_failing_memory) and into tests: it lets a test make an allocation fail without a
// real shortage.
//
// FAIL_ALLOCATION=N in the environment makes the N-th allocation of the process (counted from 1)
// and every later one fail as when memory is used up, through the installed new handler (the
// program's own, see common/memory.h) as the real operator new does; 0 or no variable, none.
#pragma once

namespace common::testing {

inline constexpr const char* kFailAllocationVariable = "FAIL_ALLOCATION";

}  // namespace common::testing
