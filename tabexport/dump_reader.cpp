#include "tabexport/dump_reader.h"

namespace tabexport {

namespace line_marks {

void mark_plain(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
  for (std::size_t w = 0; w < words; ++w, at += 64) {
    std::uint64_t lf_word = 0;
    std::uint64_t cr_word = 0;
    for (int i = 0; i < 64; ++i) {
      lf_word |= static_cast<std::uint64_t>(at[i] == '\n') << i;
      cr_word |= static_cast<std::uint64_t>(at[i] == '\r') << i;
    }
    lf[w] = lf_word;
    cr[w] = cr_word;
  }
}

void mark(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
  if (has_avx2()) {
    mark_avx2(at, words, lf, cr);
  } else {
    mark_sse2(at, words, lf, cr);
  }
}

}  // namespace line_marks

DumpReader::DumpReader(common::Source& source, std::size_t block_size)
    : source_(source),
      blocks_(source, block_size, kSpare),
      lf_bits_(new std::uint64_t[block_size / 64 + 1]),
      stray_cr_bits_(new std::uint64_t[block_size / 64 + 1]) {}

void DumpReader::start_at(std::uint64_t offset) {
  const std::uint64_t first = offset_of(data());
  if (size() > 0 && offset >= first && offset < end_offset()) {
    // A dump that cannot go back (a pipe) fails at the first start that goes back, as it does
    // when the block must be read again: whether it fails does not hang on the size of a block.
    // Until the dump's end, the file stands at the block's end.
    if (!gone_back_) source_.seek(end_offset());
    gone_back_ = true;
    begin_ = static_cast<std::size_t>(offset - first);
    again_ = true;
    return;
  }
  gone_back_ = gone_back_ || offset != end_offset();
  again_ = false;
  begin_ = 0;
  blocks_.start_at(offset);
}

const char* DumpReader::next_stray_cr(const char* from) const {
  // The walks ask on and on from later bytes of the block; the answer holds until its CR.
  if (stray_from_ && from >= stray_from_ && from <= stray_at_) return stray_at_;
  const char* cr = Marks(data(), size(), stray_cr_bits_.get(), from).peek();
  stray_from_ = from;
  stray_at_ = cr ? cr : end();
  return stray_at_;
}

void DumpReader::find_line_breaks() {
  stray_from_ = nullptr;
  const char* data = blocks_.data();
  const std::size_t size = blocks_.size();
  std::size_t full_words = size / 64;
  line_marks::mark(data, full_words, lf_bits_.get(), stray_cr_bits_.get());
  std::size_t words = (size + 63) / 64;
  if (full_words < words) {
    // The bytes after the block's end are left from earlier reads: the last word bit by bit.
    std::uint64_t lf = 0;
    std::uint64_t cr = 0;
    for (std::size_t i = 64 * full_words; i < size; ++i) {
      lf |= static_cast<std::uint64_t>(data[i] == '\n') << (i % 64);
      cr |= static_cast<std::uint64_t>(data[i] == '\r') << (i % 64);
    }
    lf_bits_[full_words] = lf;
    stray_cr_bits_[full_words] = cr;
  }
  // A CR right before an LF is part of the line end, not a stray one.
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t lf_after = lf_bits_[w] >> 1;
    if (w + 1 < words) lf_after |= lf_bits_[w + 1] << 63;
    stray_cr_bits_[w] &= ~lf_after;
  }
}

}  // namespace tabexport
