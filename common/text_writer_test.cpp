#include "common/text_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/memory.h"

namespace {

using common::TextWriter;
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

TEST(TextWriter, LinesWrittenBeforeAStopReachTheSink) {
  StringSink sink;
  try {
    TextWriter out(sink);
    out.put("done").end_line();
    throw common::Stop(106, common::kPlaceReadInteger);
  } catch (const common::Stop&) {
  }
  EXPECT_EQ(sink.text(), "done\r\n");
  EXPECT_FALSE(sink.closed());
}

}  // namespace
