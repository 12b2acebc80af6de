#include "common/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory_files.h"
#include "common/testing/reader_trace.h"
#include "common/testing/trickle_source.h"

namespace {

using common::LineReader;
using common::testing::MemorySource;
using common::testing::stops_with;
using common::testing::TrickleSource;

// The script: c = read_char, s = skip_line, l = read_line(5), i = read_integer, e = at_end.
const common::testing::TraceSteps<LineReader> kSteps = {
    {'c',
     [](LineReader& reader) {
       unsigned char c = reader.read_char();
       return c == '\r' ? "<CR>" : c == '\n' ? "<LF>" : c == 26 ? "<Z>" : std::string(1, c);
     }},
    {'s',
     [](LineReader& reader) {
       reader.skip_line();
       return std::string("|");
     }},
    {'l',
     [](LineReader& reader) {
       char line[5];
       return "[" + std::string(line, reader.read_line(line, sizeof line)) + "]";
     }},
    {'i', [](LineReader& reader) { return "(" + std::to_string(reader.read_integer()) + ")"; }},
    {'e', [](LineReader& reader) { return std::string(reader.at_end() ? "E" : "-"); }},
};

TEST(LineReader, Rules) {
  const common::testing::TraceCase cases[] = {
      // A line ends at CR; an LF right after it belongs to the line end.
      {"ab\r\ncd", "lslc", "[ab]|[cd]<Z>"},
      {"ab\rcd", "lsl", "[ab]|[cd]"},
      // Any other LF is an ordinary character.
      {"ab\ncd\r\nx", "lsc", "[ab\ncd]|x"},
      {"\n\r\n", "cc", "<LF><CR>"},
      // CR LF CR: the skip takes one line end only.
      {"a\r\n\r\nb", "ssc", "||b"},
      {"a\r\r\nb", "sc", "|<CR>"},
      // read_line takes at most 5 characters; the rest stays for the next read.
      {"abcdefgh\r\n", "llsc", "[abcde][fgh]|<Z>"},
      // A Ctrl-Z ends the text for every read but read_char, which takes it like any other
      // character; reading goes on after it. Only at the physical end does read_char give
      // Ctrl-Z and stay.
      {"a\x1a"
       "b\r\nc",
       "ccce", "a<Z>b-"},
      {"ab\x1a\r\nc", "slce", "|[]<Z>-"},
      {"\x1a", "e", "E"},
      {"\x1a", "ccee", "<Z><Z>EE"},
      {"\x1a"
       "x",
       "ece", "E<Z>-"},
      // The skip, the line read and the integer read stop before a Ctrl-Z and leave it there.
      {"ab\x1a"
       "cd\r\ne",
       "lllcl", "[ab][][]<Z>[cd]"},
      {"a\x1a\r\nb", "sscsc", "||<Z>|b"},
      {"x\x1a\x1a\r\ny", "scscsc", "|<Z>|<Z>|y"},
      {" \x1a"
       "5 ",
       "iici", "(0)(0)<Z>(5)"},
      {"7\x1a"
       "8",
       "ici", "(7)<Z>(8)"},
      // The end test skips nothing.
      {" \r\n", "e", "-"},
      {"", "esce", "E|<Z>E"},
      // read_char takes CR and LF like any other character.
      {"\r\n", "cce", "<CR><LF>E"},
      // Integers: blanks, line ends and control characters are skipped; the ending character
      // stays unread; at the end of the text the value is 0.
      {"  \r\n\t 42 x", "ic", "(42) "},
      {"-17\r\n", "icc", "(-17)<CR><LF>"},
      {"+5", "ie", "(5)E"},
      {"$1f $FF -$10", "iii", "(31)(255)(-16)"},
      {"2147483647 -2147483648", "ii", "(2147483647)(-2147483648)"},
      {"", "i", "(0)"},
      {" \r\n \x1a 7", "ie", "(0)E"},
      {std::string("\0\x01\x1f"
                   "9",
                   4),
       "i", "(9)"},
      {"12\x1a", "ie", "(12)E"},
      // A token stops after 32 characters; the rest is the next token.
      {std::string(31, '0') + "12", "ii", "(1)(2)"},
  };
  common::testing::expect_traces(cases, kSteps);
}

TEST(LineReader, InvalidIntegerTokensStop) {
  const std::vector<std::string> bad = {
      "x",    "4a",  "+",   "-",          "$",           "$g",        "1.5",
      "0x10", "--1", "+-1", "2147483648", "-2147483649", "$80000000", "99999999999999999999",
      "5,",   "1e3",
  };
  for (const std::string& token : bad) {
    std::string text = token + " 1";
    MemorySource source(text);
    LineReader reader(source);
    EXPECT_TRUE(stops_with([&] { reader.read_integer(); }, common::kErrorInvalidNumber,
                           common::kPlaceReadInteger))
        << token;
  }
}

TEST(LineReader, ReadsInLargeBlocks) {
  std::string text(1 << 20, 'x');
  text += "\r\nend";
  TrickleSource source(text, std::size_t{1} << 30);
  LineReader reader(source);
  reader.skip_line();
  char line[8];
  EXPECT_EQ(std::string(line, reader.read_line(line, sizeof line)), "end");
  EXPECT_LE(source.reads(), 20);  // 64 KiB blocks: 16 for the long line, then the rest
}

TEST(LineReader, RewindStartsOver) {
  MemorySource source(
      "ab\r\ncd\x1a"
      "ef");
  LineReader reader(source);
  reader.skip_line();
  EXPECT_EQ(reader.read_char(), 'c');
  reader.rewind();
  char line[4];
  EXPECT_EQ(std::string(line, reader.read_line(line, sizeof line)), "ab");
  reader.skip_line();
  EXPECT_EQ(std::string(line, reader.read_line(line, sizeof line)), "cd");
  EXPECT_TRUE(reader.at_end());
}

TEST(LineReader, ReadsOnlyWhenItsBufferIsEmpty) {
  // A console hands over one line per read; skipping a line end must not ask for the next one
  // when the LF is already there.
  TrickleSource source("4\r\nmore", 3);
  LineReader reader(source);
  EXPECT_EQ(reader.read_integer(), 4);
  reader.skip_line();
  EXPECT_EQ(source.reads(), 1);
}

// The line end that a fast reader finds in its block, or null where the block cannot show it.
TEST(LineReader, AfterLineFindsTheLineEndInTheBlock) {
  struct Case {
    std::string text;
    int after;  // -1: null
  };
  const Case cases[] = {
      {"\r\nx", 2},  {"ab\r\nx", 4},  {"ab\rx", 3},      {"a\nb\r\n", 5},
      {"\r\r\n", 1}, {"\x1a\r\n", 0}, {"ab\x1a\r\n", 2}, {std::string(40, 'x') + "\r\n", 42},
      {"ab\r", -1},  {"ab", -1},      {"", -1},          {"\n\n", -1},
  };
  for (const Case& c : cases) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.text.data());
    const unsigned char* after = common::after_line(p, p + c.text.size());
    EXPECT_EQ(after ? static_cast<int>(after - p) : -1, c.after) << c.text;
  }
}

// keep() gathers the next characters into the block across reads, as far as the block holds
// them, with zeros in the spare bytes after them; taken_to() consumes them for the next read.
TEST(LineReader, KeepGathersTheNextCharactersIntoTheBlock) {
  TrickleSource source("12345678\r\nrest\r\n", 3);
  LineReader reader(source, 16, 4);
  EXPECT_EQ(reader.read_char(), '1');
  reader.keep(9);
  ASSERT_GE(reader.end() - reader.next(), 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.next()), 9), "2345678\r\n");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(reader.end()[i], 0) << i;
  reader.taken_to(reader.next() + 9);
  char line[8];
  EXPECT_EQ(std::string(line, reader.read_line(line, sizeof line)), "rest");
  // No more than the block: 16 characters.
  TrickleSource long_source(std::string(40, 'x'), 3);
  LineReader small(long_source, 16);
  small.keep(40);
  EXPECT_EQ(small.end() - small.next(), 16);
}

}  // namespace
