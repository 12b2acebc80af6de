// tabexport, run with one of its files being another of them (through a symbolic link, a hard
// link or the very name), empties nothing: an output that is an input or the other output is
// refused before it is emptied, an input that is an output when it is opened is refused then.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/stop.h"
#include "common/testing/run_program.h"

namespace {

using common::testing::ProgramInput;
using common::testing::run_program;

const std::map<std::string, std::string> kInputs = {{"TABLES.IN", "EMP\nDEPT\n"},
                                                    {"DESCRIBE.IN", "EMP\nENAME VARCHAR 10\n#\n"},
                                                    {"DISPATCH.IN", "EMP\nSMITH\n#\n"}};

TEST(SameFile, AnOutputThatIsAnInputOrTheOtherOutputIsRefusedBeforeAnythingIsEmptied) {
  struct Case {
    std::string file;    // a file that exists before the run ...
    std::string output;  // ... and the output that leads to it
    std::string err;
  };
  std::vector<Case> cases;
  for (const char* input : {"TABLES.IN", "DESCRIBE.IN", "DISPATCH.IN"}) {
    for (const char* output : {"DISPATCH.OUT", "EXPORT.OUT"}) {
      cases.push_back({input, output,
                       std::string("tabexport: ") + output + ": is the same file as the input " +
                           input + "\n"});
    }
  }
  // The outputs, each the other: refused at the first, so that neither is emptied.
  cases.push_back({"DISPATCH.OUT", "EXPORT.OUT",
                   "tabexport: DISPATCH.OUT: is the same file as the output EXPORT.OUT\n"});
  cases.push_back({"EXPORT.OUT", "DISPATCH.OUT",
                   "tabexport: DISPATCH.OUT: is the same file as the output EXPORT.OUT\n"});
  for (const Case& c : cases) {
    for (bool hard : {false, true}) {
      SCOPED_TRACE(c.output + " is " + c.file + (hard ? " (hard link)" : " (symbolic link)"));
      ProgramInput input;
      input.files = kInputs;
      input.files.try_emplace(c.file, "an old output\r\n");
      // The other output is kept as well: nothing is emptied.
      for (const char* output : {"DISPATCH.OUT", "EXPORT.OUT"}) {
        if (output != c.output) input.files.try_emplace(output, "an old output\r\n");
      }
      (hard ? input.hard_links : input.symlinks)[c.output] = c.file;
      auto run = run_program(TABEXPORT_PATH, input);
      EXPECT_EQ(run.exit_status, common::kExitFailure);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, c.err);
      for (const auto& [name, content] : input.files)
        EXPECT_EQ(run.files[name], content) << name;
    }
  }
}

// With each output an input, the first output is the one named, and no file is emptied.
TEST(SameFile, WithBothOutputsInputsTheFirstOutputIsNamed) {
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard links" : "symbolic links");
    ProgramInput input;
    input.files = kInputs;
    auto& links = hard ? input.hard_links : input.symlinks;
    links["DISPATCH.OUT"] = "TABLES.IN";
    links["EXPORT.OUT"] = "DESCRIBE.IN";
    auto run = run_program(TABEXPORT_PATH, input);
    EXPECT_EQ(run.exit_status, common::kExitFailure);
    EXPECT_EQ(run.err, "tabexport: DISPATCH.OUT: is the same file as the input TABLES.IN\n");
    for (const auto& [name, content] : input.files)
      EXPECT_EQ(run.files[name], content) << name;
  }
}

// DESCRIBE.IN and DISPATCH.IN are opened only after the outputs are created: one that leads to
// an output (a link that had no file behind it when the run began) is refused when it is opened
// rather than read back.
TEST(SameFile, AnInputThatIsAnOutputIsRefusedWhenOpened) {
  struct Case {
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> symlinks;
    std::string err;
  } cases[] = {
      {{{"TABLES.IN", "EMP\n"}, {"DESCRIBE.IN", "EMP\nENAME VARCHAR 10\n#\n"}},
       {{"DISPATCH.IN", "EXPORT.OUT"}},
       "tabexport: DISPATCH.IN: is the same file as the output EXPORT.OUT\n"},
      {{{"TABLES.IN", "EMP\n"}},
       {{"DESCRIBE.IN", "DISPATCH.OUT"}},
       "tabexport: DESCRIBE.IN: is the same file as the output DISPATCH.OUT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ProgramInput input;
    input.files = c.files;
    input.symlinks = c.symlinks;
    auto run = run_program(TABEXPORT_PATH, input);
    EXPECT_EQ(run.exit_status, common::kExitFailure);
    EXPECT_EQ(run.err, c.err);
    for (const auto& [name, content] : c.files)
      EXPECT_EQ(run.files[name], content) << name;
  }
}

}  // namespace
