// The row tests with 32-byte shuffles (AVX2): closure on whole rows, and up to 16 elements on
// two rows at once; above 16 elements, the pairs on 32-byte rows, each row of x given by its two
// halves repeated in both lanes. Up to 16 elements, the pairs take the 16-byte kernels.
#include <immintrin.h>

#include "semigroup/rows_vector.h"

namespace semigroup::vector_rows {

namespace {

__attribute__((target("avx2"))) inline __m256i load32(const std::uint8_t* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline __m256i twice(const std::uint8_t* half) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(half)));
}

}  // namespace

// Closure by rows: each entry looked up in the table of first positions, where a letter that is
// no element gives 0, and a byte that is no letter is no element whatever the look-up gives.
__attribute__((target("avx2"))) bool closure32(const PositionTable& table, Positions& pos,
                                               Witness& witness) {
  const int n = table.element_count;
  const bool two = n <= 16;
  const __m256i first_low = twice(table.first_position);
  const __m256i first_high = twice(table.first_position + 16);
  const __m256i first_letter = _mm256_set1_epi8(static_cast<char>(kFirstLetter));
  const __m256i last_index = _mm256_set1_epi8(kLetterCount - 1);
  const __m256i one = _mm256_set1_epi8(1);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lane =
      two ? _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5,
                             6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
          : _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                             20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  const __m256i past = _mm256_cmpgt_epi8(lane, _mm256_set1_epi8(static_cast<char>(n - 1)));
  const std::uint32_t lanes = low_lanes(n);
  for (int i = 0; i < n; i += two ? 2 : 1) {
    // With an odd count, the last second row is past the set: it is filled and never read.
    const __m256i entries =
        two ? _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(table.entries[i + 1]),
                                  reinterpret_cast<const __m128i*>(table.entries[i]))
            : load32(table.entries[i]);
    const __m256i index = _mm256_sub_epi8(entries, first_letter);
    const __m256i letter = _mm256_cmpeq_epi8(_mm256_max_epu8(index, last_index), last_index);
    // Bit 4 of an index, shifted to bit 7 of its byte, picks the half.
    const __m256i first =
        _mm256_blendv_epi8(_mm256_shuffle_epi8(first_low, index),
                           _mm256_shuffle_epi8(first_high, index), _mm256_slli_epi16(index, 3));
    const __m256i element = _mm256_andnot_si256(_mm256_cmpeq_epi8(first, zero), letter);
    const __m256i rows = _mm256_blendv_epi8(_mm256_sub_epi8(first, one), lane, past);
    std::uint32_t checked = lanes;
    if (two) {
      _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(pos[i + 1]),
                           reinterpret_cast<__m128i*>(pos[i]), rows);
      if (i + 1 < n) checked |= lanes << 16;
    } else {
      _mm256_store_si256(reinterpret_cast<__m256i*>(pos[i]), rows);
    }
    if (std::uint32_t bad = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(element)) & checked) {
      const int r = two ? i + lowest(bad) / 16 : i;
      const int j = two ? lowest(bad) % 16 : lowest(bad);
      set_witness(witness, Verdict::kNotClosed, r, j);
      witness.product = table.entries[r][j];
      return false;
    }
  }
  return true;
}

namespace {

// The 32 positions of a row of y as the indexes of two shuffles, one of each half of the row of
// x: an index with bit 7 set gives 0, so the two results are joined by an or.
__attribute__((target("avx2"))) inline void split(const std::uint8_t* row, __m256i& from_low,
                                                  __m256i& from_high) {
  const __m256i index = load32(row);
  const __m256i in_high = _mm256_cmpgt_epi8(index, _mm256_set1_epi8(15));
  from_low = _mm256_or_si256(index, in_high);
  from_high = _mm256_or_si256(index, _mm256_xor_si256(in_high, _mm256_set1_epi8(-1)));
}

// The row of x, given by its halves each in both lanes, looked up at the row of y, split.
__attribute__((target("avx2"))) inline __m256i compose(__m256i x_low, __m256i x_high,
                                                       __m256i from_low, __m256i from_high) {
  return _mm256_or_si256(_mm256_shuffle_epi8(x_low, from_low),
                         _mm256_shuffle_epi8(x_high, from_high));
}

// The bytes of x#y's row that match those of the row of x looked up at the row of y, as bits.
__attribute__((target("avx2"))) inline std::uint32_t matches32(const Positions& pos, int i, int j) {
  __m256i from_low;
  __m256i from_high;
  split(pos[j], from_low, from_high);
  const __m256i x_yz = compose(twice(pos[i]), twice(pos[i] + 16), from_low, from_high);
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(load32(pos[pos[i][j]]), x_yz)));
}

}  // namespace

// Over the rows of each column in turn: a column's split row is made once.
__attribute__((target("avx2"))) bool pairs_hold32(const Positions& pos, std::uint32_t rows,
                                                  std::uint32_t columns) {
  for (; columns != 0; columns &= columns - 1) {
    const int j = lowest(columns);
    __m256i from_low;
    __m256i from_high;
    split(pos[j], from_low, from_high);
    __m256i same = _mm256_set1_epi8(-1);
    for (std::uint32_t x = rows; x != 0; x &= x - 1) {
      const int i = lowest(x);
      const __m256i x_yz = compose(twice(pos[i]), twice(pos[i] + 16), from_low, from_high);
      same = _mm256_and_si256(same, _mm256_cmpeq_epi8(load32(pos[pos[i][j]]), x_yz));
    }
    if (_mm256_movemask_epi8(same) != -1) return false;
  }
  return true;
}

namespace {

// Every pair of a row of N positions at once, without a branch; a row with a failure is gone over
// again for its first pair. The row of x#y is found at 8 times 4 times its position, which the
// scaled index of an address takes at once.
template <int N>
__attribute__((target("avx2"))) int first_failing_pair32_of(const Positions& pos) {
  __m256i from_low[N];
  __m256i from_high[N];
  alignas(kRowBytes) std::uint8_t times4[N][kRowBytes];
  for (int j = 0; j < N; ++j) {
    split(pos[j], from_low[j], from_high[j]);
    _mm256_store_si256(reinterpret_cast<__m256i*>(times4[j]), _mm256_slli_epi16(load32(pos[j]), 2));
  }
  const std::uint8_t* const rows = pos[0];
  for (int i = 0; i < N; ++i) {
    const __m256i x_low = twice(pos[i]);
    const __m256i x_high = twice(pos[i] + 16);
    // The split rows read afresh for each row of x, each as an operand of its shuffle: held
    // across the rows, they would not fit in the registers.
    const __m256i* low = from_low;
    const __m256i* high = from_high;
    asm("" : "+r"(low), "+r"(high));
    __m256i same = _mm256_set1_epi8(-1);
#pragma GCC unroll 32
    for (int j = 0; j < N; ++j) {
      const __m256i xy = load32(rows + 8 * std::size_t{times4[i][j]});
      same = _mm256_and_si256(same, _mm256_cmpeq_epi8(xy, compose(x_low, x_high, low[j], high[j])));
      // Kept in this order: regrouped, the ands would hold every composition at once.
      asm("" : "+x"(same));
    }
    if (_mm256_movemask_epi8(same) == -1) continue;
    return first_failing_pair_of_row(
        i, 0xFFFFFFFF, [&](int j) __attribute__((target("avx2"))) { return matches32(pos, i, j); });
  }
  return -1;
}

constexpr auto kFirstFailingPair =
    by_count<17>([](auto n) { return &first_failing_pair32_of<decltype(n)::value>; });

int first_failing_pair32(const Positions& pos, int n) {
  return kFirstFailingPair(pos, n);
}

// The 16 rows `in`, each two 16-byte halves, transposed half by half: byte k of lane h of out[c]
// is byte c of lane h of in[k]. Four rounds of interleaving, each doubling the run of bytes that
// come from one column.
__attribute__((target("avx2"))) void transpose_lanes(const __m256i* in, __m256i* out) {
  __m256i b[16];
  for (int p = 0; p < 8; ++p) {
    b[p] = _mm256_unpacklo_epi8(in[2 * p], in[2 * p + 1]);
    b[p + 8] = _mm256_unpackhi_epi8(in[2 * p], in[2 * p + 1]);
  }
  __m256i c[16];
  for (int base = 0; base < 16; base += 8) {
    for (int q = 0; q < 4; ++q) {
      c[base + q] = _mm256_unpacklo_epi16(b[base + 2 * q], b[base + 2 * q + 1]);
      c[base + q + 4] = _mm256_unpackhi_epi16(b[base + 2 * q], b[base + 2 * q + 1]);
    }
  }
  __m256i d[16];
  for (int g = 0; g < 16; g += 4) {
    for (int r = 0; r < 2; ++r) {
      d[g + r] = _mm256_unpacklo_epi32(c[g + 2 * r], c[g + 2 * r + 1]);
      d[g + r + 2] = _mm256_unpackhi_epi32(c[g + 2 * r], c[g + 2 * r + 1]);
    }
  }
  for (int g = 0; g < 16; g += 4) {
    out[g] = _mm256_unpacklo_epi64(d[g], d[g + 1]);
    out[g + 1] = _mm256_unpackhi_epi64(d[g], d[g + 1]);
    out[g + 2] = _mm256_unpacklo_epi64(d[g + 2], d[g + 3]);
    out[g + 3] = _mm256_unpackhi_epi64(d[g + 2], d[g + 3]);
  }
}

}  // namespace

// Row by row against the columns, which the transpose of the two blocks of 16 rows gives: the
// first row with a difference holds the first pair, as each pair below the diagonal has its
// mirror image in an earlier row.
__attribute__((target("avx2"))) int first_asymmetric_pair32(const Positions& pos, int n) {
  // Most tables that do not commute show it in the first row: that one is gone over first.
  for (int j = 1; j < n; ++j) {
    if (pos[0][j] != pos[j][0]) return j;
  }
  __m256i rows[32];
  for (int k = 0; k < 32; ++k)
    rows[k] = k < n ? load32(pos[k]) : _mm256_setzero_si256();
  __m256i top[16];
  __m256i bottom[16];
  transpose_lanes(rows, top);
  transpose_lanes(rows + 16, bottom);
  const std::uint32_t lanes = low_lanes(n);
  for (int k = 0; k < n; ++k) {
    const int c = k % 16;
    const __m256i column = k < 16 ? _mm256_permute2x128_si256(top[c], bottom[c], 0x20)
                                  : _mm256_permute2x128_si256(top[c], bottom[c], 0x31);
    const auto same =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(rows[k], column)));
    if (const std::uint32_t differ = ~same & lanes) return 32 * k + lowest(differ);
  }
  return -1;
}

constexpr RowKernels kAvx2Rows16{closure32, pairs_hold16, first_failing_pair16,
                                 first_asymmetric_pair};

namespace {

constexpr RowKernels kRows32{closure32, pairs_hold32, first_failing_pair32,
                             first_asymmetric_pair32};

}  // namespace

void judge_avx2(const PositionTable& table, Witness& witness) {
  judge_by_rows(table, table.element_count <= 16 ? kAvx2Rows16 : kRows32, witness);
}

}  // namespace semigroup::vector_rows
