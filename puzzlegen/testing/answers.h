// The console's side of a run of the program in the tests: the prompts and the answers.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "common/testing/run_program.h"

namespace puzzlegen::testing {

inline const std::string kPrompts = "What is the puzzle file? \r\nWhat is the puzzle size? \r\n";

// A run whose standard input holds `console` and whose folder holds `files`.
inline common::testing::ProgramInput answers(const std::string& console,
                                             std::map<std::string, std::string> files = {}) {
  common::testing::ProgramInput input;
  input.stdin_data = console;
  input.files = std::move(files);
  return input;
}

}  // namespace puzzlegen::testing
