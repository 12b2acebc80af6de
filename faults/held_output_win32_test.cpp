// An output that another program holds open without sharing it (an editor, a spreadsheet): each
// program that writes a file stops with error 5 on creating it, and every output keeps its old
// contents.
#include <gtest/gtest.h>

#include <string>

#include "common/testing/run_program.h"
#include "faults/sweep.h"

namespace {

using common::testing::ProgramInput;
using common::testing::ProgramRun;

struct Case {
  const char* name;
  const char* program;
  const char* held;
  const char* out;  // standard output: the dialogue before the stop, and the run-time stop
  const char* err;  // standard error: the clear stop
  int exit_status;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name << " with " << c.held << " held";
}

const Case kCases[] = {
    {"arraycalc", ARRAYCALC_PATH, "arraymap.out", "",
     "arraycalc: arraymap.out: access denied (error 5)\n", 1},
    {"tabexport", TABEXPORT_PATH, "DISPATCH.OUT", "",
     "tabexport: DISPATCH.OUT: access denied (error 5)\n", 1},
    {"tabexport", TABEXPORT_PATH, "EXPORT.OUT", "",
     "tabexport: EXPORT.OUT: access denied (error 5)\n", 1},
    {"puzzlegen", PUZZLEGEN_PATH, "puzzle.in",
     "What is the puzzle file? \r\nWhat is the puzzle size? \r\n"
     "Runtime error 005 at 0001:0002.\r\n",
     "", 5},
    {"semigroup", SEMIGROUP_PATH, "semigrp.out", "Runtime error 005 at 0001:0002.\r\n", "", 5},
};

class HeldOutput : public ::testing::TestWithParam<Case> {};

TEST_P(HeldOutput, StopsWithAccessDeniedAndKeepsTheOldOutputs) {
  const Case& c = GetParam();
  const faults::Example example = faults::example_of(EXAMPLES_FOLDER, c.name);
  ProgramInput input = faults::input_of(example);
  input.args = {c.held, c.program};
  ProgramRun run = common::testing::run_program(HOLD_FILE_PATH, input);
  EXPECT_EQ(run.exit_status, c.exit_status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  ASSERT_FALSE(example.outputs.empty());
  for (const std::string& name : example.outputs)
    EXPECT_EQ(run.files[name], faults::old_contents()) << name;
}

INSTANTIATE_TEST_SUITE_P(Programs, HeldOutput, ::testing::ValuesIn(kCases));

}  // namespace
