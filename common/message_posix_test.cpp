/*
 * Checks the escaping of message text and the line that warn() writes. The escaping cases run one
 * table through both quoted() and append_escaped(), so the two can't drift apart. The warn() cases
 * go through a real pipe, since warn() writes to a file descriptor.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/message.h"

namespace {

TEST(Quoted, EscapesWhatCouldUpsetTheTerminalOrTheLine) {
  struct Case {
    // A std::string, since a const char* would end the "A\0B" case at its NUL.
    std::string text;
    const char* expected;
  } cases[] = {
      {"EMP", "\"EMP\""},
      {"", "\"\""},
      {"X;Y ~", "\"X;Y ~\""},
      {"\x1b[2J", "\"\\x1B[2J\""},  // an escape sequence
      {std::string("A\0B", 3), "\"A\\x00B\""},
      {"\t\r\n", "\"\\x09\\x0D\\x0A\""},
      {"\x7f", "\"\\x7F\""},  // DEL is a control character too
      {"\x80\xff", "\"\\x80\\xFF\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::quoted(c.text), c.expected) << c.expected;
    // Text already in the string must survive, which shows that append_escaped() adds to it.
    std::string bare = "(";
    common::append_escaped(bare, c.text);
    std::string inner = c.expected;
    EXPECT_EQ(bare, "(" + inner.substr(1, inner.size() - 2)) << c.expected;
  }
}

// What warn() writes, read back through a pipe.
std::string warned(std::string_view program, std::string_view file, std::string_view what) {
  int ends[2];
  if (::pipe(ends) != 0) return "pipe failed";
  // The line must fit in the pipe, as nothing reads until warn() returns. The write end is then
  // closed so that read() can give 0 and end the loop.
  common::warn(program, file, what, ends[1]);
  ::close(ends[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(ends[0]);
  return text;
}

TEST(Warn, OneLineWithOrWithoutTheFile) {
  EXPECT_EQ(warned("arraycalc", "arraymap.in", "file not found (error 2)"),
            "arraycalc: arraymap.in: file not found (error 2)\n");
  EXPECT_EQ(warned("tabexport", "", "table \"A\" is skipped"),
            "tabexport: table \"A\" is skipped\n");
  std::string long_text(5000, 'x');  // beyond the line put together on the stack
  // 5007 bytes in all: above warn()'s 1024-byte stack buffer.
  EXPECT_EQ(warned("p", "F", long_text), "p: F: " + long_text + "\n");
}

}  // namespace
