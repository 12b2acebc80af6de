// An operator new that runs out of memory on request, linked into the test builds of the
// programs (NAME_failing_memory) and into tests: it lets a test make an allocation fail without a
// real shortage.
//
// The environment variable FAIL_ALLOCATION=N makes the N-th allocation of the process (counted
// from 1) and every one after it fail, as when memory is used up: as with the real operator new,
// the installed new handler is then called (the program's own, see common/memory.h), and
// std::bad_alloc thrown when there is none; without the variable, or with 0, every allocation
// succeeds.
#pragma once

namespace common::testing {

inline constexpr const char* kFailAllocationVariable = "FAIL_ALLOCATION";

}  // namespace common::testing
