#include "tabexport/dump_reader.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void mark_sse2(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
#if defined(__SSE2__)
  const __m128i lf_bytes = _mm_set1_epi8('\n');
  const __m128i cr_bytes = _mm_set1_epi8('\r');
  for (std::size_t w = 0; w < words; ++w, at += 64) {
    std::uint64_t lf_word = 0;
    std::uint64_t cr_word = 0;
    for (int i = 0; i < 4; ++i) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
      auto lf16 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf_bytes)));
      auto cr16 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr_bytes)));
      lf_word |= static_cast<std::uint64_t>(lf16) << (16 * i);
      cr_word |= static_cast<std::uint64_t>(cr16) << (16 * i);
    }
    lf[w] = lf_word;
    cr[w] = cr_word;
  }
#else
  mark_plain(at, words, lf, cr);
#endif
}

#if defined(__x86_64__)
bool has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) void mark_avx2(const char* at, std::size_t words, std::uint64_t* lf,
                                               std::uint64_t* cr) {
  const __m256i lf_bytes = _mm256_set1_epi8('\n');
  const __m256i cr_bytes = _mm256_set1_epi8('\r');
  for (std::size_t w = 0; w < words; ++w, at += 64) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    auto lf_low =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf_bytes)));
    auto lf_high =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf_bytes)));
    auto cr_low =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, cr_bytes)));
    auto cr_high =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, cr_bytes)));
    lf[w] = lf_low | static_cast<std::uint64_t>(lf_high) << 32;
    cr[w] = cr_low | static_cast<std::uint64_t>(cr_high) << 32;
  }
}
#else
bool has_avx2() {
  return false;
}

void mark_avx2(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
  mark_sse2(at, words, lf, cr);
}
#endif

void mark(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
  if (has_avx2()) {
    mark_avx2(at, words, lf, cr);
  } else {
    mark_sse2(at, words, lf, cr);
  }
}

}  // namespace line_marks

DumpReader::DumpReader(common::Source& source, std::size_t block_size)
    : blocks_(source, block_size, kSpare),
      lf_bits_(new std::uint64_t[block_size / 64 + 1]),
      stray_cr_bits_(new std::uint64_t[block_size / 64 + 1]) {}

void DumpReader::find_line_breaks() {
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
