// Running out of memory ends a run with error 8 at kPlaceMemory, reported as every other stop: a
// failing allocation throws std::bad_alloc, which program_main()'s report turns into the stop.
//
// program_main() calls one of these first. Throwing needs memory of its own, so they set some
// aside that the first failing allocation gives back before it throws; without even that at the
// start, a failing allocation ends the program at once with the same message and status (the
// programs take their buffers before they write, so no finished line is lost that way).
#pragma once

#include <string_view>

namespace common {

// For puzzlegen, semigroup and cmpverdict: "Runtime error 008 at 0001:0007." and exit status 8.
void prepare_runtime_stop();
// For arraycalc and tabexport: "PROGRAM: not enough memory (error 8)" and exit status 1.
void prepare_clear_stop(std::string_view program);

}  // namespace common
