#include "tabexport/dump_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/testing/memory_files.h"

namespace {

using tabexport::DumpReader;
namespace line_marks = tabexport::line_marks;

// Texts of whole 64-byte words: line ends at the edges of the words and of their halves, runs of
// CRs and LFs, and bytes of every value.
std::vector<std::string> mark_inputs() {
  std::string every_byte;
  for (int i = 0; i < 256; ++i)
    every_byte += static_cast<char>(i);
  std::string edges(256, 'x');
  // Odd offsets get an LF and even ones a CR, so an LF at 15, 31, 63 or 127 closes a stretch and,
  // at 16, 32, 64 and 128, a CR opens the next. A mark shifted by one byte or put in the wrong
  // word shows up here.
  for (std::size_t at : {0, 15, 16, 31, 32, 63, 64, 127, 128, 255})
    edges[at] = at % 2 ? '\n' : '\r';
  return {std::string(64, 'a'),
          std::string(128, '\n'),
          std::string(64, '\r'),
          std::string(32, '\r') + std::string(32, '\n'),
          every_byte,
          edges,
          std::string(64 * 5, '\x8a')};  // '\n' | 0x80: no LF
}

TEST(LineMarks, EachVariantMarksAsThePlainOne) {
  for (const std::string& text : mark_inputs()) {
    // The variants take whole words only, so each input's size has to be a multiple of 64.
    const std::size_t words = text.size() / 64;
    std::vector<std::uint64_t> lf(words), cr(words), want_lf(words), want_cr(words);
    line_marks::mark_plain(text.data(), words, want_lf.data(), want_cr.data());
    // The plain variant against the bytes themselves.
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The shift binds tighter than the &, so this picks a single bit: byte 70 is bit 6 of word
      // 1.
      ASSERT_EQ(want_lf[i / 64] >> (i % 64) & 1, text[i] == '\n' ? 1u : 0u) << i;
      ASSERT_EQ(want_cr[i / 64] >> (i % 64) & 1, text[i] == '\r' ? 1u : 0u) << i;
    }
    line_marks::mark_sse2(text.data(), words, lf.data(), cr.data());
    EXPECT_EQ(lf, want_lf) << "SSE2";
    EXPECT_EQ(cr, want_cr) << "SSE2";
    if (line_marks::has_avx2()) {
      line_marks::mark_avx2(text.data(), words, lf.data(), cr.data());
      EXPECT_EQ(lf, want_lf) << "AVX2";
      EXPECT_EQ(cr, want_cr) << "AVX2";
    }
    line_marks::mark(text.data(), words, lf.data(), cr.data());
    EXPECT_EQ(lf, want_lf) << "the one the program uses";
    EXPECT_EQ(cr, want_cr) << "the one the program uses";
  }
}

// Takes the lines as walk_lines() hands them on, whole or in pieces, with their offsets.
struct LineRecorder {
  std::vector<std::string> lines;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> offsets;  // begin, next
  // Text of the line under way, empty between lines.
  std::string pieces;
  bool whole(const char* text, std::size_t size, std::uint64_t begin, std::uint64_t next) {
    lines.emplace_back(text, size);
    offsets.emplace_back(begin, next);
    // True keeps the walk going, so a dump is recorded to its end.
    return true;
  }
  void piece(const char* text, std::size_t size) { pieces.append(text, size); }
  bool end(std::uint64_t begin, std::uint64_t next) {
    // Taking the text also empties pieces; otherwise the next line in pieces would begin with this
    // one.
    lines.push_back(std::exchange(pieces, {}));
    offsets.emplace_back(begin, next);
    return true;
  }
};

TEST(WalkLines, LinesAndOffsetsInBlocksOfAnySize) {
  struct Case {
    std::string dump;
    std::uint64_t from;
    std::vector<std::string> lines;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> offsets;
  };
  const std::string long_line(150, 'L');
  const Case cases[] = {
      {"a\nbc\n", 0, {"a", "bc"}, {{0, 2}, {2, 5}}},
      {"a\r\nbc", 0, {"a", "bc"}, {{0, 3}, {3, 5}}},
      {"\n\r\n\n", 0, {"", "", ""}, {{0, 1}, {1, 3}, {3, 4}}},
      {"x\ry\r\r\nz\n", 0, {"xy", "z"}, {{0, 6}, {6, 8}}},
      {"a\n\r\r", 0, {"a"}, {{0, 2}}},
      {"a\nb\x1a"
       "c\nd\n",
       0,
       {"a", "b"},
       {{0, 2}, {2, 3}}},
      {"", 0, {}, {}},
      {long_line + "\r\n" + long_line, 0, {long_line, long_line}, {{0, 152}, {152, 302}}},
      {"skip\nfrom\nhere", 5, {"from", "here"}, {{5, 10}, {10, 14}}},
  };
  for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{65536}}) {
    for (const Case& c : cases) {
      // From the case's start in a fresh reader; then again after a walk of the whole dump, the
      // last block of which is taken again when the start lies in it.
      common::testing::MemorySource source(c.dump);
      DumpReader dump(source, block);
      for (int walk = 0; walk < 2; ++walk) {
        dump.start_at(c.from);
        LineRecorder recorder;
        tabexport::walk_lines(dump, recorder);
        EXPECT_EQ(recorder.lines, c.lines)
            << "blocks of " << block << ", walk " << walk << ": " << c.dump;
        EXPECT_EQ(recorder.offsets, c.offsets)
            << "blocks of " << block << ", walk " << walk << ": " << c.dump;
        dump.start_at(0);
        LineRecorder whole_dump;
        tabexport::walk_lines(dump, whole_dump);
      }
    }
  }
}

}  // namespace
