// The line marks of dump_reader.h by the vector units of x86 processors: SSE2, and AVX2 where the
// processor has it. Built with VECTOR_VARIANTS; line_marks_plain.cpp stands in for it otherwise.
#include <cstdint>

#include "tabexport/dump_reader.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabexport::line_marks {

// Bit i of lf[w] or cr[w] stands for the byte at[64 * w + i]. Exactly 64 * words bytes are read,
// with no alignment needed.
void mark_sse2(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
#if defined(__SSE2__)
  const __m128i lf_bytes = _mm_set1_epi8('\n');
  const __m128i cr_bytes = _mm_set1_epi8('\r');
  for (std::size_t w = 0; w < words; ++w, at += 64) {
    std::uint64_t lf_word = 0;
    std::uint64_t cr_word = 0;
    for (int i = 0; i < 4; ++i) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
      // The comparison fills each matching byte with ones, and movemask gathers the top bit of
      // each byte into 16 bits, the lowest for the first byte.
      auto lf16 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf_bytes)));
      auto cr16 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr_bytes)));
      // Widened before the shift, which reaches 48 and would overrun a 32-bit value. A line feed
      // at byte 37 is bit 5 of the part i = 2, so it lands on bit 5 + 32 = 37.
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
  // The static keeps the answer, so the processor is asked once.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The target attribute allows AVX2 instructions in this function alone, so call it only after
// has_avx2() has returned true.
__attribute__((target("avx2"))) void mark_avx2(const char* at, std::size_t words, std::uint64_t* lf,
                                               std::uint64_t* cr) {
  const __m256i lf_bytes = _mm256_set1_epi8('\n');
  const __m256i cr_bytes = _mm256_set1_epi8('\r');
  for (std::size_t w = 0; w < words; ++w, at += 64) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    // movemask returns a signed int, negative when byte 31 matches; going through uint32_t keeps
    // the sign from spreading into the upper 32 bits.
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

// Defined here too so that callers need no conditional build; the marks are the same.
void mark_avx2(const char* at, std::size_t words, std::uint64_t* lf, std::uint64_t* cr) {
  mark_sse2(at, words, lf, cr);
}
#endif

}  // namespace tabexport::line_marks
