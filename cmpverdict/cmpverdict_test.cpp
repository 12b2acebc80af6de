/*
 * Checks the verdict at three levels: report_says_equal on a reader in memory, run on a substitute
 * standard input, and the built program, where only the exit status may speak. The first and the
 * last go through the same kCases. Separate tests cover reports larger than a block, read failures
 * and lack of memory, none of which may pass for a verdict.
 */
#include "cmpverdict/cmpverdict.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"

namespace {

using common::testing::ProgramInput;
using common::testing::run_program;
using common::testing::stops_with;

// Spelled out instead of taken from kNoDifferences, so a change to that constant makes these tests
// fail.
const std::string kSame = "FC: no differences encountered";

struct Case {
  const char* name;
  std::string report;
  bool equal;
};

// The second line must match to the byte, and what counts as a line matters: CR ends one, with or
// without LF after it, LF alone does not, and Ctrl-Z ends the input. A report without a second
// line gives an empty one, which is unequal. The overlong line has 30 + 300 characters; cut to 255
// it still differs from the 30 of the reference text.
const Case kCases[] = {
    {"empty input", "", false},
    {"one line only, the reference text", kSame, false},
    {"one line only, with line end", kSame + "\r\n", false},
    {"reference text then CR LF", "Comparing files a and b\r\n" + kSame + "\r\n", true},
    {"reference text then CR alone", "x\r" + kSame + "\r", true},
    {"reference text then Ctrl-Z", "x\r\n" + kSame + "\x1a", true},
    {"reference text at the end of the input", "x\r\n" + kSame, true},
    {"later lines make no difference",
     "x\r\n" + kSame +
         "\r\nmore\r\n\x1a"
         "even more",
     true},
    {"empty first line", "\r\n" + kSame + "\r\n", true},
    {"trailing blank", "x\r\n" + kSame + " \r\n", false},
    {"leading blank", "x\r\n " + kSame + "\r\n", false},
    {"other letter case", "x\r\nFC: No differences encountered\r\n", false},
    {"extra text", "x\r\n" + kSame + ".\r\n", false},
    {"a prefix only", "x\r\nFC: no differences\r\n", false},
    {"second line longer than 255", "x\r\n" + kSame + std::string(300, 'x') + "\r\n", false},
    {"LF line ends only", "x\n" + kSame + "\n", false},
    {"second line ends with LF alone", "x\r\n" + kSame + "\nrest\r\n", false},
    {"Ctrl-Z in the first line", "x\x1a\r\n" + kSame + "\r\n", false},
    {"LF inside the first line is ordinary", "x\ny\r\n" + kSame + "\r\n", true},
    {"CR LF of the first line split: LF starts line two", "x\r\r\n" + kSame + "\r\n", false},
    {"NUL bytes are ordinary characters", std::string("a\0b\r\n", 5) + kSame, true},
};

TEST(ReportSaysEqual, Table) {
  for (const Case& c : kCases) {
    common::testing::MemorySource source(c.report);
    common::LineReader reader(source);
    EXPECT_EQ(cmpverdict::report_says_equal(reader), c.equal) << c.name;
  }
}

// The run in process reads standard input and gives the verdict as the exit status.
TEST(CmpverdictRun, VerdictOfStandardInput) {
  common::testing::MemoryFiles files;
  files.standard_input_text = "x\r\n" + kSame + "\r\n";
  EXPECT_EQ(cmpverdict::run(files), cmpverdict::kExitSame);
  files.standard_input_text = "x\r\n" + kSame + ".\r\n";
  EXPECT_EQ(cmpverdict::run(files), cmpverdict::kExitDifferent);
}

TEST(ReportSaysEqual, ReportLargerThanOneBlock) {
  // A first line far longer than the reader's block: the skip must cross block boundaries.
  std::string report = std::string(200000, 'a') + "\r\n" + kSame + "\r\n";
  common::testing::MemorySource source(report);
  common::LineReader reader(source);
  EXPECT_TRUE(cmpverdict::report_says_equal(reader));
}

TEST(ReportSaysEqual, AReadFailureInTheSecondLineIsTheStop) {
  // Past the 255 characters that are compared, the rest of the line is still read.
  for (std::size_t length : {kSame.size(), std::size_t{255}, std::size_t{256}, std::size_t{300}}) {
    SCOPED_TRACE(length);
    // The source fails right after these bytes. At 30 characters the line equals the reference
    // text, so a swallowed failure would read as "equal"; at 256 and 300 the failure lies beyond
    // the compared part, where only the final skip meets it.
    const std::string report = "x\r\n" + (kSame + std::string(300, ' ')).substr(0, length);
    common::testing::FailingSource source("standard input", report, report.size());
    common::LineReader reader(source);
    EXPECT_TRUE(stops_with([&] { cmpverdict::report_says_equal(reader); }, common::kErrorReadFault,
                           common::kPlaceRead));
  }
}

TEST(CmpverdictProgram, ExitStatusAndSilence) {
  for (const Case& c : kCases) {
    ProgramInput input;
    input.stdin_data = c.report;
    auto run = run_program(CMPVERDICT_PATH, input);
    // Plain numbers, so changing the value of kExitSame or kExitDifferent fails here.
    EXPECT_EQ(run.exit_status, c.equal ? 0 : 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    EXPECT_TRUE(run.files.empty()) << c.name;
  }
}

TEST(CmpverdictProgram, Arguments) {
  ProgramInput input;
  input.stdin_data = "x\r\n" + kSame + "\r\n";
  common::testing::expect_standard_arguments(CMPVERDICT_PATH, "cmpverdict", input, "file.txt", {});
}

// The message goes to standard output and the status is 8, which cannot be mistaken for the
// verdicts 0 and 1.
TEST(CmpverdictProgram, OutOfMemoryIsARuntimeStop) {
  ProgramInput input;
  input.stdin_data = "x\r\n" + kSame + "\r\n";
  int stops = common::testing::expect_out_of_memory_stops(
      CMPVERDICT_FAILING_MEMORY_PATH, input, 8, "Runtime error 008 at 0001:0007.\r\n", "");
  // At least one stop must have been seen, or the check above has shown nothing.
  EXPECT_GT(stops, 0);
}

}  // namespace
