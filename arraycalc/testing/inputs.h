// Inputs that the tests of arraycalc share.
#pragma once

#include <string>

#include "arraycalc/arraycalc.h"
#include "common/testing/run_program.h"

namespace arraycalc::testing {

// A at 1000, element size 2, dimensions 1..10 and 1..20; B at 0, element size 4, one dimension
// -5..5.
inline const std::string kDeclarations = "A 1000 2 2 1 10 1 20\nB 0 4 1 -5 5\n";

// The two arrays above and `reference_count`, then `references`.
inline std::string with_two_arrays(int reference_count, const std::string& references) {
  return "2 " + std::to_string(reference_count) + "\n" + kDeclarations + references;
}

// A run of the program on `text` as its input.
inline common::testing::ProgramInput with_input(const std::string& text) {
  common::testing::ProgramInput input;
  input.files[kInputName] = text;
  return input;
}

}  // namespace arraycalc::testing
