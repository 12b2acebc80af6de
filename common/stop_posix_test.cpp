/*
 * Tests how a failure becomes an exit status and a message on a descriptor. reported() throws what
 * it is given, calls a report function inside the catch block and reads the text back through a
 * pipe; clear_stop() and runtime_stop() fit the two report functions to it, with no output failure
 * pending. The last test hands over an output failure kept by MemoryFiles, which must win over the
 * stop being handled.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <optional>
#include <string>

#include "common/stop.h"
#include "common/testing/memory_files.h"
#include "common/text_writer.h"

namespace {

using common::Place;
using common::Stop;

TEST(Stop, RuntimeErrorMessage) {
  struct Case {
    int code;
    Place place;
    const char* expected;
  } cases[] = {
      {2, common::kPlaceOpen, "Runtime error 002 at 0001:0001.\r\n"},
      {101, common::kPlaceWrite, "Runtime error 101 at 0001:0004.\r\n"},
      {106, common::kPlaceReadInteger, "Runtime error 106 at 0002:0001.\r\n"},
      {8, common::kPlaceMemory, "Runtime error 008 at 0001:0007.\r\n"},
      {215, Place{0x0003, 0xBEEF}, "Runtime error 215 at 0003:BEEF.\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::runtime_error_message(Stop(c.code, c.place)).view(), c.expected);
  }
}

// Throws `failure`, reports it from the catch block as main does, and gives the exit status and
// what was written.
template <typename Failure, typename Report>
std::pair<int, std::string> reported(const Failure& failure, Report report) {
  // The report is written in full before the pipe is read, so it has to fit the pipe's buffer, or
  // the write would block for ever.
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  int status = -1;
  try {
    throw failure;
  } catch (...) {
    // The report gets only a descriptor and finds the failure as the exception being handled, so
    // the call must stay inside the catch block.
    status = report(ends[1]);
  }
  ::close(ends[1]);
  char buf[512];
  // The write end is closed by now, so a report that wrote nothing gives end of file here, not a
  // hang.
  ssize_t n = ::read(ends[0], buf, sizeof buf);
  ::close(ends[0]);
  return {status, std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0)};
}

int clear_stop(int fd) {
  return common::report_clear_stop("arraycalc", std::nullopt, fd);
}
int runtime_stop(int fd) {
  return common::report_runtime_stop(std::nullopt, fd);
}

TEST(Stop, ClearStopMessage) {
  using Result = std::pair<int, std::string>;
  EXPECT_EQ(
      reported(Stop(common::kErrorFileNotFound, common::kPlaceOpen, "arraymap.in"), clear_stop),
      Result(1, "arraycalc: arraymap.in: file not found (error 2)\n"));
  EXPECT_EQ(reported(Stop(common::kErrorRange, Place{3, 1}, "arraymap.in",
                          "dimension count 11 too large"),
                     clear_stop),
            Result(1, "arraycalc: arraymap.in: dimension count 11 too large\n"));
  EXPECT_EQ(reported(Stop(common::kErrorDiskFull, common::kPlaceWrite), clear_stop),
            Result(1, "arraycalc: disk full (error 101)\n"));
  // A detail that holds a NUL byte is shown whole.
  EXPECT_EQ(
      reported(Stop(common::kErrorRange, Place{3, 1}, "f", std::string("a\0b", 3)), clear_stop),
      Result(1, std::string("arraycalc: f: a\0b\n", 18)));
}

TEST(Stop, RunningOutOfMemoryIsError8) {
  using Result = std::pair<int, std::string>;
  // A bad_alloc carries no code or place: the report itself supplies error 8 and the place
  // 0001:0007.
  EXPECT_EQ(reported(std::bad_alloc(), runtime_stop),
            Result(8, "Runtime error 008 at 0001:0007.\r\n"));
  EXPECT_EQ(reported(std::bad_alloc(), clear_stop),
            Result(1, "arraycalc: not enough memory (error 8)\n"));
}

TEST(Stop, AnOutputFailureOutranksTheStopInFlight) {
  using Result = std::pair<int, std::string>;
  // The lines finished before an input's stop fail to reach a full disk as the stop unwinds.
  common::testing::MemoryFiles files;
  // Three of the eight letters of "finished" fit, which leaves "fin" in the file.
  files.disk_room = 3;
  // The thrown 0 only brings control into the lambda, where the stop that matters is thrown and
  // caught.
  Result result = reported(0, [&](int fd) {
    try {
      std::unique_ptr<common::Sink> sink = files.create_output("out");
      common::TextWriter out(*sink);
      out.put("finished").end_line();
      throw Stop(common::kErrorInvalidNumber, common::kPlaceReadInteger);
    } catch (...) {
      // The writer and the sink are gone by now, but `files` is declared outside the try block and
      // still holds the write failure: 106 is being handled, 101 is reported.
      return common::report_runtime_stop(files.output_failure(), fd);
    }
  });
  EXPECT_EQ(result, Result(101, "Runtime error 101 at 0001:0004.\r\n"));
  EXPECT_EQ(files.outputs["out"], "fin");
}

}  // namespace
