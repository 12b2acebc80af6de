/*
 * Checks the writer's formatting, buffering, order and failure handling against sinks that record
 * what they are given. Each sink is declared before its writer, so it outlives the writer's
 * destructor, which may still flush into it. The failure tests count on how the puts group into
 * sink writes, since the second write is the one that throws.
 */
#include "common/text_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory_files.h"

namespace {

using common::TextWriter;
using common::testing::stops_with;
using common::testing::StringSink;

TEST(TextWriter, LinesAndNumbers) {
  StringSink sink;
  {
    TextWriter out(sink);
    out.put("A[").put_int(-5).put(", ").put_int(0).put(", ").put_int(1044).put(']').end_line();
    out.end_line();
    out.put_int(LLONG_MIN).end_line();
    out.put(std::string_view("\0\x1a\n", 3)).end_line();
    out.close();
  }
  // The length is given because the text holds a NUL: 16 bytes for the first line, 2 for the empty
  // one, 22 for the number and 5 for the last, 45 in all.
  EXPECT_EQ(sink.text(),
            std::string("A[-5, 0, 1044]\r\n\r\n-9223372036854775808\r\n\0\x1a\n\r\n", 45));
  EXPECT_TRUE(sink.closed());
}

TEST(TextWriter, BuffersUntilFlushOrEachLineWhenAsked) {
  StringSink sink;
  TextWriter out(sink);
  out.put("one").end_line();
  EXPECT_EQ(sink.text(), "");
  out.flush();
  EXPECT_EQ(sink.text(), "one\r\n");
  out.set_flush_each_line(true);
  // Flushing by line acts at end_line() only, so an unfinished line stays buffered.
  out.put("two");
  EXPECT_EQ(sink.text(), "one\r\n");
  out.end_line();
  EXPECT_EQ(sink.text(), "one\r\ntwo\r\n");
}

TEST(TextWriter, TextLargerThanTheBufferArrivesWhole) {
  StringSink sink;
  std::string big(200001, 'x');
  {
    TextWriter out(sink);
    out.put(big);
    out.put('y');
    out.close();
  }
  EXPECT_EQ(sink.text(), big + "y");
}

TEST(TextWriter, LargeTextKeepsItsPlaceAmongTheRest) {
  StringSink sink;
  std::string big(100000, 'x');
  TextWriter out(sink);
  out.put("a").put_large("small").put('b');
  EXPECT_EQ(sink.text(), "");  // small enough to be buffered
  out.put_large(big);
  EXPECT_EQ(sink.text(), "asmallb" + big);
  // Only "c" is buffered when the second large text comes; it must go out first, or the two would
  // change places.
  out.put('c').put_large(big).put("d");
  out.close();
  EXPECT_EQ(sink.text(), "asmallb" + big + "c" + big + "d");
}

// The Stop unwinds past the writer, whose destructor flushes the line but does not close the sink.
TEST(TextWriter, LinesWrittenBeforeAStopReachTheSink) {
  StringSink sink;
  try {
    TextWriter out(sink);
    out.put("done").end_line();
    throw common::Stop(common::kErrorInvalidNumber, common::kPlaceReadInteger);
  } catch (const common::Stop&) {
  }
  EXPECT_EQ(sink.text(), "done\r\n");
  EXPECT_FALSE(sink.closed());
}

// A sink that fails its second write with a full disk, and would take any write after it.
class SecondWriteFails : public common::Sink {
 public:
  void write(const char* data, std::size_t size) override {
    if (++writes == 2) throw common::Stop(common::kErrorDiskFull, common::kPlaceWrite, "out");
    text.append(data, size);
  }
  void close() override { closed = true; }
  int writes = 0;
  std::string text;
  bool closed = false;
};

TEST(TextWriter, KeepsItsFirstFailure) {
  SecondWriteFails sink;
  TextWriter out(sink);
  out.set_flush_each_line(true);
  out.put("one").end_line();
  EXPECT_TRUE(
      stops_with([&] { out.put("two").end_line(); }, common::kErrorDiskFull, common::kPlaceWrite));
  // Nothing more reaches the file, which would otherwise have a gap; every later flush and the
  // close give the first failure again.
  out.set_flush_each_line(false);
  // With flushing by line off, this only fills the buffer, so no failure shows until the flush.
  out.put("three").end_line();
  EXPECT_TRUE(stops_with([&] { out.flush(); }, common::kErrorDiskFull, common::kPlaceWrite));
  EXPECT_TRUE(stops_with([&] { out.close(); }, common::kErrorDiskFull, common::kPlaceWrite));
  EXPECT_EQ(sink.writes, 2);
  EXPECT_EQ(sink.text, "one\r\n");
  EXPECT_FALSE(sink.closed);
}

TEST(TextWriter, LargeTextKeepsTheFirstFailure) {
  const std::string big(100000, 'x');
  {
    // The large text is the write that fails; nothing reaches the sink after it.
    SecondWriteFails sink;
    TextWriter out(sink);
    out.put("one");
    // "one" goes out as write 1 and the large text as write 2, which fails.
    EXPECT_TRUE(
        stops_with([&] { out.put_large(big); }, common::kErrorDiskFull, common::kPlaceWrite));
    out.put("two");
    // The kept failure is thrown from the flush ahead of the large text, so the count of writes
    // stays at 2.
    EXPECT_TRUE(
        stops_with([&] { out.put_large(big); }, common::kErrorDiskFull, common::kPlaceWrite));
    EXPECT_TRUE(stops_with([&] { out.close(); }, common::kErrorDiskFull, common::kPlaceWrite));
    EXPECT_EQ(sink.writes, 2);
    EXPECT_EQ(sink.text, "one");
  }
  {
    // The buffered text ahead of it fails: the large text is not handed on.
    SecondWriteFails sink;
    TextWriter out(sink);
    // Nothing is buffered yet, so the large text is itself write 1 and "two" becomes write 2.
    out.put_large(big);
    out.put("two");
    EXPECT_TRUE(
        stops_with([&] { out.put_large(big); }, common::kErrorDiskFull, common::kPlaceWrite));
    EXPECT_EQ(sink.writes, 2);
    EXPECT_EQ(sink.text, big);
  }
}

}  // namespace
