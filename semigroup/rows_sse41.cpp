// The row tests with 16-byte shuffles (SSSE3 and SSE4.1): a row of up to 16 positions is one
// vector that the positions of another row index directly; above 16, a row is two vectors, and
// each half of a composition is looked up in both.
#include <immintrin.h>

#include "semigroup/rows_vector.h"

namespace semigroup::vector_rows {

namespace {

__attribute__((target("sse4.1"))) inline __m128i load16(const std::uint8_t* p) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// Closure by rows: each entry looked up in the table of first positions, where a letter that is
// no element gives 0, and a byte that is no letter is no element whatever the look-up gives.
template <int kHalves>
__attribute__((target("sse4.1"))) bool closure16(const PositionTable& table, Positions& pos,
                                                 Witness& witness) {
  const int n = table.element_count;
  const __m128i first_low = load16(table.first_position);
  const __m128i first_high = load16(table.first_position + 16);
  const __m128i first_letter = _mm_set1_epi8(static_cast<char>(kFirstLetter));
  const __m128i last_index = _mm_set1_epi8(kLetterCount - 1);
  const __m128i one = _mm_set1_epi8(1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i lane[2] = {
      _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
      _mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31)};
  const __m128i last_element = _mm_set1_epi8(static_cast<char>(n - 1));
  const __m128i past[2] = {_mm_cmpgt_epi8(lane[0], last_element),
                           _mm_cmpgt_epi8(lane[1], last_element)};
  const std::uint32_t lanes = low_lanes(n);
  for (int i = 0; i < n; ++i) {
    std::uint32_t elements = 0;
    for (int h = 0; h < kHalves; ++h) {
      const __m128i index = _mm_sub_epi8(load16(table.entries[i] + 16 * h), first_letter);
      const __m128i letter = _mm_cmpeq_epi8(_mm_max_epu8(index, last_index), last_index);
      // Bit 4 of an index, shifted to bit 7 of its byte, picks the half.
      const __m128i first =
          _mm_blendv_epi8(_mm_shuffle_epi8(first_low, index), _mm_shuffle_epi8(first_high, index),
                          _mm_slli_epi16(index, 3));
      const __m128i element = _mm_andnot_si128(_mm_cmpeq_epi8(first, zero), letter);
      elements |= static_cast<std::uint32_t>(_mm_movemask_epi8(element)) << (16 * h);
      const __m128i row = _mm_blendv_epi8(_mm_sub_epi8(first, one), lane[h], past[h]);
      _mm_store_si128(reinterpret_cast<__m128i*>(pos[i] + 16 * h), row);
    }
    if (std::uint32_t bad = ~elements & lanes) {
      const int j = lowest(bad);
      set_witness(witness, Verdict::kNotClosed, i, j);
      witness.product = table.entries[i][j];
      return false;
    }
  }
  return true;
}

// The 16 bytes of x#y's row that match those of the row of x looked up at the row of y, as bits.
__attribute__((target("sse4.1"))) inline int matches16(const Positions& pos, int i, int j) {
  const __m128i x_yz = _mm_shuffle_epi8(load16(pos[i]), load16(pos[j]));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(load16(pos[pos[i][j]]), x_yz));
}

// Every pair of a row of N positions at once, without a branch; a row with a failure is gone over
// again for its first pair. Small sets, most of which fail at one of their first pairs, go pair by
// pair.
template <int N>
__attribute__((target("sse4.1"))) int first_failing_pair16_of(const Positions& pos) {
  if constexpr (N <= 8) {
    for (int i = 0; i < N; ++i) {
      for (int j = 0; j < N; ++j) {
        const int matches = matches16(pos, i, j);
        if (matches != 0xFFFF) {
          return 1024 * i + 32 * j + lowest(~static_cast<std::uint32_t>(matches));
        }
      }
    }
    return -1;
  }
  for (int i = 0; i < N; ++i) {
    const __m128i x = load16(pos[i]);
    __m128i same = _mm_set1_epi8(-1);
#pragma GCC unroll 16
    for (int j = 0; j < N; ++j) {
      const __m128i x_yz = _mm_shuffle_epi8(x, load16(pos[j]));
      same = _mm_and_si128(same, _mm_cmpeq_epi8(load16(pos[pos[i][j]]), x_yz));
    }
    if (_mm_movemask_epi8(same) == 0xFFFF) continue;
    return first_failing_pair_of_row(
        i, 0xFFFF, [&](int j) __attribute__((target("sse4.1"))) {
          return static_cast<std::uint32_t>(matches16(pos, i, j));
        });
  }
  return -1;
}

// The 32 positions of a row of y as the indexes of four shuffles, one of each half of the row of
// x for each half of the result: an index with bit 7 set gives 0, so that the two for a half are
// joined by an or.
struct SplitRow16 {
  __m128i from_low[2];
  __m128i from_high[2];
};

__attribute__((target("sse4.1"))) inline SplitRow16 split16(const std::uint8_t* row) {
  SplitRow16 split;
  for (int h = 0; h < 2; ++h) {
    const __m128i index = load16(row + 16 * h);
    const __m128i in_high = _mm_cmpgt_epi8(index, _mm_set1_epi8(15));
    split.from_low[h] = _mm_or_si128(index, in_high);
    split.from_high[h] = _mm_or_si128(index, _mm_xor_si128(in_high, _mm_set1_epi8(-1)));
  }
  return split;
}

// Half h of the row of x (given by its halves) looked up at the row of y.
__attribute__((target("sse4.1"))) inline __m128i compose16(__m128i x_low, __m128i x_high,
                                                           const SplitRow16& y, int h) {
  return _mm_or_si128(_mm_shuffle_epi8(x_low, y.from_low[h]),
                      _mm_shuffle_epi8(x_high, y.from_high[h]));
}

__attribute__((target("sse4.1"))) inline std::uint32_t matches16x2(const Positions& pos,
                                                                   const SplitRow16& y, int i,
                                                                   int j) {
  const __m128i x_low = load16(pos[i]);
  const __m128i x_high = load16(pos[i] + 16);
  const std::uint8_t* xy = pos[pos[i][j]];
  const __m128i low = _mm_cmpeq_epi8(load16(xy), compose16(x_low, x_high, y, 0));
  const __m128i high = _mm_cmpeq_epi8(load16(xy + 16), compose16(x_low, x_high, y, 1));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
         static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16;
}

template <int N>
__attribute__((target("sse4.1"))) int first_failing_pair16x2_of(const Positions& pos) {
  SplitRow16 y_rows[N];
  for (int j = 0; j < N; ++j)
    y_rows[j] = split16(pos[j]);
  for (int i = 0; i < N; ++i) {
    const __m128i x_low = load16(pos[i]);
    const __m128i x_high = load16(pos[i] + 16);
    __m128i same = _mm_set1_epi8(-1);
#pragma GCC unroll 32
    for (int j = 0; j < N; ++j) {
      const std::uint8_t* xy = pos[pos[i][j]];
      same =
          _mm_and_si128(same, _mm_cmpeq_epi8(load16(xy), compose16(x_low, x_high, y_rows[j], 0)));
      same = _mm_and_si128(same,
                           _mm_cmpeq_epi8(load16(xy + 16), compose16(x_low, x_high, y_rows[j], 1)));
    }
    if (_mm_movemask_epi8(same) == 0xFFFF) continue;
    return first_failing_pair_of_row(
        i, 0xFFFFFFFF, [&](int j) __attribute__((target("sse4.1"))) {
          return matches16x2(pos, y_rows[j], i, j);
        });
  }
  return -1;
}

template <int N>
__attribute__((target("sse4.1"))) int first_failing_pair_of(const Positions& pos) {
  if constexpr (N <= 16) {
    return first_failing_pair16_of<N>(pos);
  } else {
    return first_failing_pair16x2_of<N>(pos);
  }
}

constexpr auto kFirstFailingPair =
    by_count<1>([](auto n) { return &first_failing_pair_of<decltype(n)::value>; });

int first_failing_pair(const Positions& pos, int n) {
  return kFirstFailingPair(pos, n);
}

__attribute__((target("sse4.1"))) bool pairs_hold16x2(const Positions& pos, std::uint32_t rows,
                                                      std::uint32_t columns) {
  for (; columns != 0; columns &= columns - 1) {
    const int j = lowest(columns);
    const SplitRow16 y = split16(pos[j]);
    for (std::uint32_t x = rows; x != 0; x &= x - 1) {
      if (matches16x2(pos, y, lowest(x), j) != 0xFFFFFFFF) return false;
    }
  }
  return true;
}

constexpr RowKernels kRows16{closure16<1>, pairs_hold16, first_failing_pair, first_asymmetric_pair};
constexpr RowKernels kRows16x2{closure16<2>, pairs_hold16x2, first_failing_pair,
                               first_asymmetric_pair};

}  // namespace

__attribute__((target("sse4.1"))) bool pairs_hold16(const Positions& pos, std::uint32_t rows,
                                                    std::uint32_t columns) {
  for (; columns != 0; columns &= columns - 1) {
    for (std::uint32_t x = rows; x != 0; x &= x - 1) {
      if (matches16(pos, lowest(x), lowest(columns)) != 0xFFFF) return false;
    }
  }
  return true;
}

int first_failing_pair16(const Positions& pos, int n) {
  return first_failing_pair(pos, n);
}

void judge_sse41(const PositionTable& table, Witness& witness) {
  judge_by_rows(table, table.element_count <= 16 ? kRows16 : kRows16x2, witness);
}

}  // namespace semigroup::vector_rows
