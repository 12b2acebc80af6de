// DISPATCH.IN read in large blocks, each block's LFs and CRs marked a bit a byte, and the walk over
// the lines of the dump that the heading scan and the field lines share.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "common/stream.h"
#include "common/word_reader.h"

namespace tabexport {

// The bytes that a fixed-size copy may move past what it means to: the read blocks and the field
// line buffer have this many to spare after their ends.
inline constexpr std::size_t kSpare = 64;

// The LFs and CRs of `words` times 64 bytes at `at`, a word of each per 64 bytes, bit i of a word
// for its i-th byte. Each variant gives the same bits; the program uses the fastest the processor
// has.
namespace line_marks {
void mark_plain(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr);
// Without SSE2, mark_plain().
void mark_sse2(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr);
// Whether the processor runs mark_avx2(); without AVX2 it must not be called.
bool has_avx2();
void mark_avx2(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr);
// The fastest of the three.
void mark(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr);
}  // namespace line_marks

// DISPATCH.IN read in blocks from a chosen byte onwards, up to its first Ctrl-Z (nothing after it
// is ever read), each block's LFs and CRs marked. Byte offsets count the file's own bytes, CRs
// included. A start within the block last read takes that block again, marks and all, without a
// read: tables whose blocks follow each other in the dump are read in whole blocks, once.
class DumpReader {
 public:
  DumpReader(common::Source& source, std::size_t block_size);

  // The next fill() gives the text from byte `offset` on.
  void start_at(std::uint64_t offset);
  // Reads the next block (or takes the last one again after start_at()); false at the end of the
  // dump.
  bool fill() {
    if (again_) {
      again_ = false;
      return true;
    }
    begin_ = 0;
    if (blocks_.refill() == 0) return false;
    find_line_breaks();
    return true;
  }
  // Where the text that fill() gave begins: the block's start, or within the block taken again.
  const char* begin() const { return data() + begin_; }
  // The first CR at or after `from` that does not stand right before an LF, or the block's end.
  // (A CR that ends the block counts as one.)
  const char* next_stray_cr(const char* from) const;
  // The block, with kSpare bytes to spare after its end.
  const char* data() const { return blocks_.data(); }
  std::size_t size() const { return blocks_.size(); }
  const char* end() const { return data() + size(); }
  // The block's LFs, a bit a byte from the first, 64 bytes a word: (size() + 63) / 64 words.
  const std::uint64_t* lf_bits() const { return lf_bits_.get(); }
  // The offset of a byte of the current block, or of the end of what was read.
  std::uint64_t offset_of(const char* at) const { return blocks_.offset_of(at); }
  std::uint64_t end_offset() const { return blocks_.end_offset(); }

 private:
  void find_line_breaks();

  common::Source& source_;
  common::TextBlocks blocks_;
  std::unique_ptr<std::uint64_t[]> lf_bits_;
  std::unique_ptr<std::uint64_t[]> stray_cr_bits_;
  std::size_t begin_ = 0;
  bool again_ = false;
  bool gone_back_ = false;  // a start has gone back in the file
  // The last answer of next_stray_cr(), for the bytes from stray_from_ on.
  mutable const char* stray_from_ = nullptr;
  mutable const char* stray_at_ = nullptr;
};

// The marks of a block (its LFs, say) from a byte on, one after the other: the one walk over a
// block's marks, which walk_lines(), the visitors' runs of lines and the search for stray CRs
// share.
class Marks {
 public:
  // The marks `bits` of the `size` bytes at `data`, from `from` on.
  Marks(const char* data, std::size_t size, const std::uint64_t* bits, const char* from)
      : data_(data), bits_(bits), words_((size + 63) / 64) {
    auto at = static_cast<std::size_t>(from - data_);
    w_ = at / 64;
    word_ = w_ < words_ ? bits_[w_] & (~std::uint64_t{0} << (at % 64)) : 0;
  }
  // The byte of the next mark, left to come again; nullptr when the block has no more.
  const char* peek() {
    while (word_ == 0) {
      if (w_ + 1 >= words_) return nullptr;
      word_ = bits_[++w_];
    }
    return data_ + 64 * w_ + static_cast<std::size_t>(std::countr_zero(word_));
  }
  // Goes past the mark that peek() gave.
  void pop() { word_ &= word_ - 1; }
  const char* next() {
    const char* at = peek();
    if (at) pop();
    return at;
  }

 private:
  const char* data_;
  const std::uint64_t* bits_;
  std::size_t words_;
  std::size_t w_;
  std::uint64_t word_;
};

// The LFs of the dump's block from `from` on.
inline Marks line_ends(const DumpReader& dump, const char* from) {
  return Marks(dump.data(), dump.size(), dump.lf_bits(), from);
}

// Walks the lines of the dump from where `dump` starts. A line ends at LF and every CR is dropped.
// A line whose text stands whole in one block, with no CR but the one before its LF, goes to
// visit.whole(text, size, begin, next) in one piece; any other line goes to
// visit.piece(text, size) in the CR-free stretches it is made of, then to visit.end(begin, next).
// `begin` is the offset of the line, `next` that of the line after it. A last line without LF is
// a line when it holds a character other than CR. A visitor with passes_over(first byte) has the
// whole lines it passes over only counted, by passed_over(lines). A visitor with
// whole_run(ends, p, stray_cr) is first offered the lines from p, a line's start, on: it takes
// whole lines from `ends` as whole() would and gives the start of the first line it left, or
// nullptr when the walk is to end. The walk ends at the end of the dump or when whole(), end() or
// whole_run() says so.
//
// One function, longer than a screen: the ways a line is taken (passed over, in a run of whole
// lines, alone or in pieces) share the position in the block and the line begun in pieces, and
// the visitors' hooks are resolved at compile time inside the one loop.
template <typename Visitor>
void walk_lines(DumpReader& dump, Visitor& visit) {
  bool in_parts = false;   // a line begun in pieces goes on
  bool has_chars = false;  // ... and has a character other than CR
  std::uint64_t parts_begin = 0;
  // The stretches between the CRs of [p, to), each a piece of the line begun.
  auto put_pieces = [&](const char* p, const char* to) {
    while (p < to) {
      const char* cr =
          static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(to - p)));
      const char* stretch_end = cr ? cr : to;
      if (stretch_end > p) {
        visit.piece(p, static_cast<std::size_t>(stretch_end - p));
        has_chars = true;
      }
      p = cr ? cr + 1 : to;
    }
  };
  while (dump.fill()) {
    const char* p = dump.begin();
    const char* const end = dump.end();
    Marks ends = line_ends(dump, p);
    if (in_parts) {
      const char* lf = ends.next();
      put_pieces(p, lf ? lf : end);
      if (!lf) continue;
      in_parts = has_chars = false;
      p = lf + 1;
      if (!visit.end(parts_begin, dump.offset_of(p))) return;
    }
    const char* stray_cr = dump.next_stray_cr(p);  // the first at or after p
    std::uint64_t passed = 0;
    for (;;) {
      if constexpr (requires { visit.whole_run(ends, p, stray_cr); }) {
        if (stray_cr < p) stray_cr = dump.next_stray_cr(p);
        p = visit.whole_run(ends, p, stray_cr);
        if (!p) return;
      }
      const char* lf = ends.next();
      if (!lf) break;
      if constexpr (requires { visit.passes_over('x'); }) {
        if (visit.passes_over(static_cast<unsigned char>(*p))) {
          ++passed;
          p = lf + 1;
          continue;
        }
        visit.passed_over(std::exchange(passed, 0));
      }
      if (stray_cr < p) stray_cr = dump.next_stray_cr(p);
      // Any CR before the text's end is a stray one; only the one right before the LF is not.
      const char* text_end = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
      if (stray_cr >= text_end) {
        if (!visit.whole(p, static_cast<std::size_t>(text_end - p), dump.offset_of(p),
                         dump.offset_of(lf + 1))) {
          return;
        }
      } else {
        parts_begin = dump.offset_of(p);
        put_pieces(p, lf);
        has_chars = false;
        if (!visit.end(parts_begin, dump.offset_of(lf + 1))) return;
      }
      p = lf + 1;
    }
    if constexpr (requires { visit.passes_over('x'); }) visit.passed_over(passed);
    if (p < end) {
      in_parts = true;
      parts_begin = dump.offset_of(p);
      put_pieces(p, end);
    }
  }
  if (in_parts && has_chars) visit.end(parts_begin, dump.end_offset());
}

}  // namespace tabexport
