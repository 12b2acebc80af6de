// The program's stops on files that POSIX makes and Windows does not: symbolic links.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "arraycalc/testing/inputs.h"
#include "common/stop.h"
#include "common/testing/run_program.h"

namespace {

using arraycalc::testing::with_input;
using arraycalc::testing::with_two_arrays;
using common::testing::ProgramInput;
using common::testing::run_program;

TEST(ArraycalcProgram, FileFailures) {
  using Files = std::map<std::string, std::string>;
  const std::string text = with_two_arrays(1, "A 1 1\n");
  struct Case {
    const char* name;
    ProgramInput input;
    std::string err;
    std::optional<Files> files;  // the regular files afterwards
  };
  auto with = [](ProgramInput input, auto change) {
    change(input);
    return input;
  };
  const Case cases[] = {
      // Without the input the answer file is still created, empty.
      {"no input", {}, "arraymap.in: file not found (error 2)", Files{{"arraymap.out", ""}}},
      {"the input a folder", with({}, [](ProgramInput& in) { in.folders = {"arraymap.in"}; }),
       "arraymap.in: access denied (error 5)", Files{{"arraymap.out", ""}}},
      {"the answer file a folder",
       with(with_input(text), [](ProgramInput& in) { in.folders = {"arraymap.out"}; }),
       "arraymap.out: access denied (error 5)", Files{{"arraymap.in", text}}},
      // The input's failure comes first.
      {"no input, the answer file a folder",
       with({}, [](ProgramInput& in) { in.folders = {"arraymap.out"}; }),
       "arraymap.in: file not found (error 2)", Files{}},
      {"the answer file on a full disk",
       with(with_input(text),
            [](ProgramInput& in) {
              in.symlinks = {{"arraymap.out", "/dev/full"}};
            }),
       "arraymap.out: disk full (error 101)", std::nullopt},
      // An answer file that is the input is refused before it is emptied.
      {"the answer file a symbolic link to the input",
       with(with_input(text),
            [](ProgramInput& in) {
              in.symlinks = {{"arraymap.out", "arraymap.in"}};
            }),
       "arraymap.out: is the same file as the input arraymap.in", std::nullopt},
      {"the answer file a hard link to the input",
       with(with_input(text),
            [](ProgramInput& in) {
              in.hard_links = {{"arraymap.out", "arraymap.in"}};
            }),
       "arraymap.out: is the same file as the input arraymap.in",
       Files{{"arraymap.in", text}, {"arraymap.out", text}}},
      // Creating the answer file through a link that leads nowhere makes the input, empty: a
      // missing input is no output.
      {"no input, the answer file a link to it",
       with({},
            [](ProgramInput& in) {
              in.symlinks = {{"arraymap.out", "arraymap.in"}};
            }),
       "arraymap.in: file not found (error 2)", Files{{"arraymap.in", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = run_program(ARRAYCALC_PATH, c.input);
    EXPECT_EQ(run.exit_status, common::kExitFailure);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "arraycalc: " + c.err + "\n");
    if (c.files) {
      EXPECT_EQ(run.files, *c.files);
    } else if (c.input.files.count("arraymap.in")) {
      EXPECT_EQ(run.files["arraymap.in"], text);
    }
  }
}

}  // namespace
