#include "common/word_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/stream.h"
#include "common/testing/memory_files.h"
#include "common/testing/reader_trace.h"
#include "common/testing/trickle_source.h"
#include "common/testing/word_lines.h"

namespace {

using common::WordReader;
using common::testing::MemorySource;
using common::testing::TrickleSource;

// A word read with no limit that a word can reach.
bool read_whole_word(WordReader& reader, std::string& word) {
  bool went_on = false;
  return reader.read_word(word, SIZE_MAX, &went_on);
}

// The script: w = a whole word, n = read_word of at most 3 characters, i = read_integer,
// l = common::testing::read_line, b = skip_blanks, e = eof. Each step adds one token: [word],
// <word> or <word+> (+: the word went on), (value) or (fail), {line} or {none:} (with what the
// line was left holding), B/b, E/-. A failed integer read shows the value it left, which starts
// as 99.
std::string integer_step(WordReader& reader) {
  std::int16_t value = 99;
  bool ok = reader.read_integer(value);
  return (ok ? "(" : "(fail:") + std::to_string(value) + ")";
}

const common::testing::TraceSteps<WordReader> kSteps = {
    {'w',
     [](WordReader& reader) {
       std::string word = "junk";
       bool ok = read_whole_word(reader, word);
       return ok ? "[" + word + "]" : "[fail:" + word + "]";
     }},
    {'n',
     [](WordReader& reader) {
       std::string word = "junk";
       bool went_on = true;
       bool ok = reader.read_word(word, 3, &went_on);
       return (ok ? "<" : "<fail:") + word + (went_on ? "+>" : ">");
     }},
    {'i', integer_step},
    {'l',
     [](WordReader& reader) {
       std::string line = "junk";
       return common::testing::read_line(reader, line) ? "{" + line + "}" : "{none:" + line + "}";
     }},
    {'b', [](WordReader& reader) { return std::string(reader.skip_blanks() ? "B" : "b"); }},
    {'e', [](WordReader& reader) { return std::string(reader.eof() ? "E" : "-"); }},
};

TEST(WordReader, Rules) {
  const common::testing::TraceCase cases[] = {
      // Words: blanks are space, HT, LF, VT, FF, CR; everything else is a word character.
      {"  ab\tc\vd\fe\r\nf", "wwwwwwe", "[ab][c][d][e][f][fail:]E"},
      {"a-1;\x80\xff b", "ww", "[a-1;\x80\xff][b]"},
      // Every CR is dropped, even inside a word.
      {"a\rb c", "ww", "[ab][c]"},
      // A Ctrl-Z ends the file.
      {"ab\x1a"
       "cd",
       "wwe", "[ab][fail:]E"},
      // The end is noticed only once a read reaches it.
      {"ab ", "ewe", "-[ab]-"},
      {"ab", "we", "[ab]E"},
      {"ab ", "wbe", "[ab]bE"},
      {"", "e", "-"},
      {"", "we", "[fail:]E"},
      // A bounded word read takes at most the limit and tells whether the word went on; the
      // rest of the word stays for the next read.
      {" abc def", "nw", "<abc>[def]"},
      {"abcdef gh", "nnw", "<abc+><def>[gh]"},
      {"abcd", "nne", "<abc+><d>E"},
      {"ab\rc\r d", "nw", "<abc>[d]"},
      {"abc", "ne", "<abc>E"},
      {"abc\x1a"
       "d",
       "nw", "<abc>[fail:]"},
      {"  ", "ne", "<fail:>E"},
      // Integers: sign, then 0x hex, 0 octal, or decimal.
      {"12 -7 +5 0x1F 0XaB 010 0 -0x10", "iiiiiiii", "(12)(-7)(5)(31)(171)(8)(0)(-16)"},
      // 08 reads as 0 followed by 8; 09 likewise.
      {"08 09", "iiii", "(0)(8)(0)(9)"},
      // A "0" followed by any other character reads as 0 and leaves the character.
      {"0z", "iw", "(0)[z]"},
      // Modulo 65536, as signed 16-bit.
      {"40000 65536 70000 -32768 32768 -65537 99999999999", "iiiiiii",
       "(-25536)(0)(4464)(-32768)(-32768)(-1)(-6145)"},
      {"0xFFFF 0x10000 0177777", "iii", "(-1)(0)(-1)"},
      // The first character that is no digit of the base stays unread.
      {"12ab", "iw", "(12)[ab]"},
      {"0x1g", "iw", "(1)[g]"},
      {"0778", "iw", "(63)[8]"},
      // Failures leave the value unchanged and consume only the blanks.
      {"  x", "iw", "(fail:99)[x]"},
      {"- 5", "iw", "(fail:99)[-]"},
      {"+x", "iw", "(fail:99)[+x]"},
      {"0x", "iw", "(fail:99)[0x]"},
      {"-0xg", "iw", "(fail:99)[-0xg]"},
      {"   ", "ie", "(fail:99)E"},
      {"7", "ie", "(7)E"},
      {"7\n", "ie", "(7)-"},
      // Lines end at LF; CR LF and LF read the same; the last line may lack its end.
      {"ab\r\ncd\nef", "lllle", "{ab}{cd}{ef}{none:}E"},
      {"\n\n", "lll", "{}{}{none:}"},
      {"a\rb\r\n", "ll", "{ab}{none:}"},
      {" x \n", "l", "{ x }"},
      {"ab\x1a"
       "cd\n",
       "ll", "{ab}{none:}"},
      // Words and lines mix: a line read takes the rest of the current line.
      {"T  rest of it\nnext", "wll", "[T]{  rest of it}{next}"},
  };
  common::testing::expect_traces(cases, kSteps);
}

TEST(WordReader, LongLinesAndWordsAreWhole) {
  std::string long_word(200000, 'w');
  std::string text = long_word + " " + std::string(150000, 'l') + "\r\nshort\n";
  MemorySource source(text);
  WordReader reader(source);
  std::string word;
  ASSERT_TRUE(read_whole_word(reader, word));
  EXPECT_EQ(word, long_word);
  std::string line;
  ASSERT_TRUE(common::testing::read_line(reader, line));
  EXPECT_EQ(line, " " + std::string(150000, 'l'));
  ASSERT_TRUE(common::testing::read_line(reader, line));
  EXPECT_EQ(line, "short");
}

TEST(WordReader, BoundedWordReadTakesNothingBeyondTheCharacterAfterTheLimit) {
  // One character per read: the count of reads is the count of characters taken from the input.
  const std::string long_word(3 << 20, 'A');
  TrickleSource source(long_word + " next", 1);
  WordReader reader(source);
  std::string word;
  bool went_on = false;
  ASSERT_TRUE(reader.read_word(word, 10, &went_on));
  EXPECT_EQ(word, "AAAAAAAAAA");
  EXPECT_TRUE(went_on);
  EXPECT_EQ(source.reads(), 11);
  // The 11th character was only looked at: the rest of the word is still there.
  ASSERT_TRUE(read_whole_word(reader, word));
  EXPECT_EQ(word.size(), long_word.size() - 10);
  ASSERT_TRUE(reader.read_word(word, 10, &went_on));
  EXPECT_EQ(word, "next");
  EXPECT_FALSE(went_on);
}

TEST(WordReader, NumbersLongerThanABlockAreReadWhole) {
  // The low 16 bits depend on the last digits, so a number cut at a block edge would read wrong.
  std::string digits = std::string(70000, '0') + "1" + std::string(70000, '7') + "12345";
  std::string text = digits + " next";
  MemorySource source(text);
  WordReader reader(source);
  std::int16_t value = 0;
  ASSERT_TRUE(reader.read_integer(value));
  std::uint16_t expected = 0;
  for (char c : digits)
    expected = static_cast<std::uint16_t>(expected * 8 + (c - '0') % 8);
  EXPECT_EQ(value, static_cast<std::int16_t>(expected));
  std::string word;
  ASSERT_TRUE(read_whole_word(reader, word));
  EXPECT_EQ(word, "next");
}

TEST(WordReader, RewindStartsOver) {
  MemorySource source("a b");
  WordReader reader(source);
  std::string word;
  read_whole_word(reader, word);
  read_whole_word(reader, word);
  EXPECT_TRUE(reader.eof());
  reader.rewind();
  EXPECT_FALSE(reader.eof());
  ASSERT_TRUE(read_whole_word(reader, word));
  EXPECT_EQ(word, "a");
}

// The blocks end at the first Ctrl-Z, keep the bytes they are asked to, start at an offset and
// stop at a limit; offsets count the source's bytes.
TEST(TextBlocks, EndAtCtrlZKeepStartAndStop) {
  MemorySource source(
      "ab\rcd\x1a"
      "zz");
  common::TextBlocks blocks(source, 4);
  ASSERT_EQ(blocks.refill(), 4u);
  EXPECT_EQ(std::string(blocks.data(), blocks.size()), "ab\rc");
  EXPECT_FALSE(blocks.ended());
  // The last two bytes kept, then "d" up to the Ctrl-Z.
  blocks.data()[0] = blocks.data()[2];
  blocks.data()[1] = blocks.data()[3];
  ASSERT_EQ(blocks.refill(2), 1u);
  EXPECT_EQ(std::string(blocks.data(), blocks.size()), "\rcd");
  EXPECT_EQ(blocks.offset_of(blocks.data() + 2), 4u);
  EXPECT_EQ(blocks.end_offset(), 5u);
  EXPECT_TRUE(blocks.ended());
  EXPECT_EQ(blocks.refill(), 0u);
  EXPECT_EQ(blocks.end_offset(), 5u);

  blocks.start_at(1, 3);
  ASSERT_EQ(blocks.refill(), 2u);
  EXPECT_EQ(std::string(blocks.data(), blocks.size()), "b\r");
  EXPECT_EQ(blocks.offset_of(blocks.data()), 1u);
  EXPECT_EQ(blocks.refill(), 0u);
  EXPECT_EQ(blocks.end_offset(), 3u);

  blocks.rewind();
  ASSERT_EQ(blocks.refill(), 4u);
  EXPECT_EQ(std::string(blocks.data(), blocks.size()), "ab\rc");
}

}  // namespace
