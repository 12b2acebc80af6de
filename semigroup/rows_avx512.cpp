// The pairs of sets of more than 16 elements with 32-byte byte permutations (AVX-512 with its
// byte instructions): a row of x looked up at any row of y is one permutation, and a comparison
// of 32 bytes is and-ed into its mask in the same instruction. The rest as the AVX2 variant does
// it.
#include <immintrin.h>

#include <cstddef>

#include "semigroup/rows_vector.h"

#define SEMIGROUP_AVX512 "avx512f,avx512bw,avx512vl,avx512vbmi"

namespace semigroup::vector_rows {

namespace {

__attribute__((target(SEMIGROUP_AVX512))) inline __m256i load32(const std::uint8_t* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// Byte k of the result is table[index[k]]. (Given by the form with every byte kept: the plain
// form starts from an undefined vector, which some compilers warn of.)
__attribute__((target(SEMIGROUP_AVX512))) inline __m256i look_up(__m256i index, __m256i table) {
  return _mm256_maskz_permutexvar_epi8(0xFFFFFFFF, index, table);
}

// The bytes of x#y's row that match those of the row of x looked up at the row of y, as bits.
__attribute__((target(SEMIGROUP_AVX512))) inline std::uint32_t matches(const Positions& pos, int i,
                                                                       int j) {
  const __m256i x_yz = look_up(load32(pos[j]), load32(pos[i]));
  return _mm256_cmpeq_epi8_mask(load32(pos[pos[i][j]]), x_yz);
}

// Every pair of a row of N positions at once, without a branch, with the rows of y held in
// registers across the rows of x; a row with a failure is gone over again for its first pair.
// The row of x#y is found at 8 times 4 times its position, which the scaled index of an address
// takes at once; the masks of the row are gathered in four, so that no comparison waits long for
// the one before.
template <int N>
__attribute__((target(SEMIGROUP_AVX512))) int first_failing_pair_of(const Positions& pos) {
  __m256i y[N];
  alignas(kRowBytes) std::uint8_t times4[N][kRowBytes];
  for (int j = 0; j < N; ++j) {
    y[j] = load32(pos[j]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(times4[j]), _mm256_slli_epi16(y[j], 2));
  }
  const std::uint8_t* const rows = pos[0];
  for (int i = 0; i < N; ++i) {
    const __m256i x = load32(pos[i]);
    __mmask32 same[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
#pragma GCC unroll 32
    for (int j = 0; j < N; ++j) {
      const __m256i xy = load32(rows + 8 * std::size_t{times4[i][j]});
      same[j % 4] = _mm256_mask_cmpeq_epi8_mask(same[j % 4], xy, look_up(y[j], x));
    }
    if ((same[0] & same[1] & same[2] & same[3]) == 0xFFFFFFFF) continue;
    return first_failing_pair_of_row(
        i, 0xFFFFFFFF, [&](int j) __attribute__((target(SEMIGROUP_AVX512))) {
          return matches(pos, i, j);
        });
  }
  return -1;
}

constexpr auto kFirstFailingPair =
    by_count<17>([](auto n) { return &first_failing_pair_of<decltype(n)::value>; });

int first_failing_pair(const Positions& pos, int n) {
  return kFirstFailingPair(pos, n);
}

constexpr RowKernels kRows32{closure32, pairs_hold32, first_failing_pair, first_asymmetric_pair32};

}  // namespace

// Up to 16 elements, the AVX2 variant.
void judge_avx512(const PositionTable& table, Witness& witness) {
  judge_by_rows(table, table.element_count <= 16 ? kAvx2Rows16 : kRows32, witness);
}

}  // namespace semigroup::vector_rows
