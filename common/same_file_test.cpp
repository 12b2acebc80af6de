// Every program, run with one of its outputs being the same file as one of its inputs (through a
// symbolic link, a hard link, or the very name), refuses the output before emptying it: the
// program's own kind of stop, and the input's bytes as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/testing/run_program.h"

namespace {

using common::testing::ProgramInput;
using common::testing::run_program;

enum class Link { symbolic, hard, none };

struct Program {
  const char* path;
  ProgramInput input;  // a run that would succeed with outputs of their own
  bool runtime_stop;   // the run-time stop, or else the clear stop of arraycalc and tabexport
};

struct Case {
  const Program* program;
  std::string input;   // the input file ...
  std::string output;  // ... that this output leads to
  Link link;
};

const std::string kStopAtCreation = "Runtime error 005 at 0001:0002.\r\n";

TEST(SameFile, AnOutputThatIsAnInputIsRefusedBeforeItIsEmptied) {
  ProgramInput arraycalc_input;
  arraycalc_input.files = {{"arraymap.in", "1 1\nA 7 1 0\nA\n"}};
  ProgramInput tabexport_input;
  tabexport_input.files = {{"TABLES.IN", "EMP\nDEPT\n"},
                           {"DESCRIBE.IN", "EMP\nENAME VARCHAR 10\n#\n"},
                           {"DISPATCH.IN", "EMP\nSMITH\n#\n"}};
  ProgramInput semigroup_input;
  semigroup_input.files = {{"semigrp.in", "2\r\nab\r\nba\r\naa\r\n"}};
  ProgramInput puzzlegen_input;
  puzzlegen_input.files = {{"pic.txt", "ABCD\r\nEFGH\r\n"}};
  puzzlegen_input.stdin_data = "pic.txt\n2\n";
  // The picture named by the very name of the puzzle file.
  ProgramInput puzzlegen_same_name;
  puzzlegen_same_name.files = {{"puzzle.in", "ABCD\r\nEFGH\r\n"}};
  puzzlegen_same_name.stdin_data = "puzzle.in\n2\n";

  // The answers read from the very file that the puzzle would be written to.
  ProgramInput puzzlegen_answers;
  puzzlegen_answers.files = {{"pic.txt", "ABCD\r\nEFGH\r\n"}, {"puzzle.in", "pic.txt\n2\n"}};
  puzzlegen_answers.stdin_path = "puzzle.in";

  const Program arraycalc{ARRAYCALC_PATH, arraycalc_input, false};
  const Program tabexport{TABEXPORT_PATH, tabexport_input, false};
  const Program semigroup{SEMIGROUP_PATH, semigroup_input, true};
  const Program puzzlegen{PUZZLEGEN_PATH, puzzlegen_input, true};
  const Program puzzlegen_named{PUZZLEGEN_PATH, puzzlegen_same_name, true};
  const Program puzzlegen_piped{PUZZLEGEN_PATH, puzzlegen_answers, true};

  std::vector<Case> cases;
  for (Link link : {Link::symbolic, Link::hard}) {
    cases.push_back({&arraycalc, "arraymap.in", "arraymap.out", link});
    cases.push_back({&semigroup, "semigrp.in", "semigrp.out", link});
    cases.push_back({&puzzlegen, "pic.txt", "puzzle.in", link});
    for (const char* input : {"TABLES.IN", "DESCRIBE.IN", "DISPATCH.IN"}) {
      for (const char* output : {"DISPATCH.OUT", "EXPORT.OUT"})
        cases.push_back({&tabexport, input, output, link});
    }
  }
  cases.push_back({&puzzlegen_named, "puzzle.in", "puzzle.in", Link::none});
  cases.push_back({&puzzlegen_piped, "puzzle.in", "puzzle.in", Link::none});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program->path) + ": " + c.output + " is " + c.input +
                 (c.link == Link::symbolic ? " (symbolic link)"
                  : c.link == Link::hard   ? " (hard link)"
                                           : ""));
    ProgramInput input = c.program->input;
    const std::string original = input.files.at(c.input);
    if (c.link == Link::symbolic) input.symlinks[c.output] = c.input;
    if (c.link == Link::hard) {
      input.prepare = [&](const std::string& dir) {
        ASSERT_EQ(::link((dir + "/" + c.input).c_str(), (dir + "/" + c.output).c_str()), 0);
      };
    }
    auto run = run_program(c.program->path, input);

    EXPECT_EQ(run.files[c.input], original);
    if (c.program->runtime_stop) {
      EXPECT_EQ(run.exit_status, 5);
      EXPECT_TRUE(run.out.ends_with(kStopAtCreation)) << run.out;
      EXPECT_EQ(run.err, "");
    } else {
      std::string program = c.program == &arraycalc ? "arraycalc" : "tabexport";
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err,
                program + ": " + c.output + ": is the same file as the input " + c.input + "\n");
    }
  }
}

// tabexport opens DESCRIBE.IN and DISPATCH.IN only after it has created its outputs: one that
// leads to an output (a link that had no file behind it when the run began) is refused when it
// is opened rather than read back. A missing input is no output: arraycalc reports it as missing.
TEST(SameFile, AnInputThatIsAnOutputIsRefusedWhenOpened) {
  struct OpenCase {
    const char* path;
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> symlinks;
    std::string err;
  } cases[] = {
      {TABEXPORT_PATH,
       {{"TABLES.IN", "EMP\n"}, {"DESCRIBE.IN", "EMP\nENAME VARCHAR 10\n#\n"}},
       {{"DISPATCH.IN", "EXPORT.OUT"}},
       "tabexport: DISPATCH.IN: is the same file as the output EXPORT.OUT\n"},
      {TABEXPORT_PATH,
       {{"TABLES.IN", "EMP\n"}},
       {{"DESCRIBE.IN", "DISPATCH.OUT"}},
       "tabexport: DESCRIBE.IN: is the same file as the output DISPATCH.OUT\n"},
      {ARRAYCALC_PATH,
       {},
       {{"arraymap.out", "arraymap.in"}},
       "arraycalc: arraymap.in: file not found (error 2)\n"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.err);
    ProgramInput input;
    input.files = c.files;
    input.symlinks = c.symlinks;
    auto run = run_program(c.path, input);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, c.err);
    for (const auto& [name, content] : c.files)
      EXPECT_EQ(run.files[name], content) << name;
  }
}

}  // namespace
