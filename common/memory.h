// Running out of memory ends a run with error 8 (at kPlaceMemory), reported as every other stop:
// an allocation that fails throws std::bad_alloc, and main's report turns it into the stop.
//
// Each main calls one of these before anything else. It readies the system for the file services
// (common::prepare_system()), then, as throwing needs memory of its own, sets memory aside that
// the first failing allocation gives back before it throws. When not even that memory can be had
// at the start, a failing allocation cannot be thrown and ends the program at once with the same
// message and exit status instead (the programs take their buffers before they write, so no
// finished line is lost that way).
#pragma once

#include <string_view>

namespace common {

// For puzzlegen, semigroup and cmpverdict: "Runtime error 008 at 0001:0007." and exit status 8.
void prepare_runtime_stop();
// For arraycalc and tabexport: "PROGRAM: not enough memory (error 8)" and exit status 1.
void prepare_clear_stop(std::string_view program);

}  // namespace common
