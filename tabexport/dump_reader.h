// DISPATCH.IN read in large blocks, each block's LFs and CRs marked a bit a byte, and the walk over
// the lines of the dump that the heading scan and the field lines share.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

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
// included.
class DumpReader {
 public:
  DumpReader(common::Source& source, std::size_t block_size);

  // The next fill() reads from byte `offset` on, up to byte `limit`.
  void start_at(std::uint64_t offset, std::uint64_t limit = UINT64_MAX) {
    blocks_.start_at(offset, limit);
  }
  // Reads the next block; false at the end of the dump.
  bool fill() {
    if (blocks_.refill() == 0) return false;
    find_line_breaks();
    return true;
  }
  // The first LF of the block at or after `from`, or the block's end.
  const char* next_lf(const char* from) const { return next_bit(lf_bits_.get(), from); }
  // The first CR at or after `from` that does not stand right before an LF, or the block's end.
  // (A CR that ends the block counts as one.)
  const char* next_stray_cr(const char* from) const { return next_bit(stray_cr_bits_.get(), from); }
  // The block, with kSpare bytes to spare after its end.
  const char* data() const { return blocks_.data(); }
  std::size_t size() const { return blocks_.size(); }
  // The block's LFs, a bit a byte from the first, 64 bytes a word: (size() + 63) / 64 words.
  const std::uint64_t* lf_bits() const { return lf_bits_.get(); }
  // The offset of a byte of the current block, or of the end of what was read.
  std::uint64_t offset_of(const char* at) const { return blocks_.offset_of(at); }
  std::uint64_t end_offset() const { return blocks_.end_offset(); }

 private:
  void find_line_breaks();
  const char* next_bit(const std::uint64_t* bits, const char* from) const {
    const char* const block = data();
    auto at = static_cast<std::size_t>(from - block);
    std::size_t words = (size() + 63) / 64;
    std::size_t w = at / 64;
    if (w >= words) return block + size();
    std::uint64_t word = bits[w] & (~std::uint64_t{0} << (at % 64));
    while (word == 0) {
      if (++w == words) return block + size();
      word = bits[w];
    }
    return block + 64 * w + static_cast<std::size_t>(std::countr_zero(word));
  }

  common::TextBlocks blocks_;
  std::unique_ptr<std::uint64_t[]> lf_bits_;
  std::unique_ptr<std::uint64_t[]> stray_cr_bits_;
};

// Walks the lines of the dump from where `dump` starts. A line ends at LF and every CR is dropped.
// A line whose text stands whole in one block, with no CR but the one before its LF, goes to
// visit.whole(text, size, begin, next) in one piece; any other line goes to
// visit.piece(text, size) in the CR-free stretches it is made of, then to visit.end(begin, next).
// `begin` is the offset of the line, `next` that of the line after it. A last line without LF is
// a line when it holds a character other than CR. A visitor with passes_over(first byte) has the
// lines it passes over only counted, by passed_over(lines). A visitor with whole_run(dump, p,
// stray_cr) is first offered the lines from p, a line's start, on: it takes whole lines as whole()
// would and gives the start of the first line it left, or nullptr when the walk is to end. The
// walk ends at the end of the dump or when whole(), end() or whole_run() says so.
//
// One function, longer than a screen: the three ways a line is taken (passed over, in a run of
// whole lines, alone or in pieces) share the position in the block and the line begun in pieces,
// and the visitors' hooks are resolved at compile time inside the one loop.
template <typename Visitor>
void walk_lines(DumpReader& dump, Visitor& visit) {
  bool in_parts = false;   // a line begun in pieces goes on
  bool has_chars = false;  // ... and has a character other than CR
  std::uint64_t parts_begin = 0;
  while (dump.fill()) {
    const char* p = dump.data();
    const char* const end = p + dump.size();
    const char* stray_cr = dump.next_stray_cr(p);  // the first at or after p
    while (p < end) {
      if constexpr (requires { visit.passes_over('x'); }) {
        if (!in_parts) {
          const std::uint64_t* const lf_bits = dump.lf_bits();
          const std::size_t words = (dump.size() + 63) / 64;
          auto at = static_cast<std::size_t>(p - dump.data());
          std::size_t w = at / 64;
          std::uint64_t bits = lf_bits[w] & (~std::uint64_t{0} << (at % 64));
          std::uint64_t passed = 0;
          while (visit.passes_over(static_cast<unsigned char>(*p))) {
            while (bits == 0 && ++w < words)
              bits = lf_bits[w];
            if (bits == 0) break;
            ++passed;
            p = dump.data() + 64 * w + static_cast<std::size_t>(std::countr_zero(bits)) + 1;
            bits &= bits - 1;
            if (p == end) break;
          }
          visit.passed_over(passed);
          if (p == end) break;
        }
      }
      if constexpr (requires { visit.whole_run(dump, p, stray_cr); }) {
        if (!in_parts) {
          if (stray_cr < p) stray_cr = dump.next_stray_cr(p);
          const char* stopped = visit.whole_run(dump, p, stray_cr);
          if (!stopped) return;
          p = stopped;
          if (p == end) break;
        }
      }
      const char* lf = dump.next_lf(p);
      bool found = lf != end;
      if (!in_parts && found) {
        if (stray_cr < p) stray_cr = dump.next_stray_cr(p);
        // Any CR before the text's end is a stray one; only the one right before the LF is not.
        const char* text_end = lf > p && lf[-1] == '\r' ? lf - 1 : lf;
        if (stray_cr >= text_end) {
          if (!visit.whole(p, static_cast<std::size_t>(text_end - p), dump.offset_of(p),
                           dump.offset_of(lf + 1))) {
            return;
          }
          p = lf + 1;
          continue;
        }
      }
      if (!in_parts) parts_begin = dump.offset_of(p);
      in_parts = true;
      while (p < lf) {
        const char* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
        const char* stretch_end = cr ? cr : lf;
        if (stretch_end > p) {
          visit.piece(p, static_cast<std::size_t>(stretch_end - p));
          has_chars = true;
        }
        p = cr ? cr + 1 : lf;
      }
      if (!found) break;
      in_parts = has_chars = false;
      p = lf + 1;
      if (!visit.end(parts_begin, dump.offset_of(p))) return;
    }
  }
  if (in_parts && has_chars) visit.end(parts_begin, dump.end_offset());
}

}  // namespace tabexport
