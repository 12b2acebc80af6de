#include "semigroup/rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SEMIGROUP_ROW_SHUFFLES 1
#endif

namespace semigroup {

namespace {

Witness pair_witness(Verdict verdict, int i, int j) {
  Witness witness;
  witness.verdict = verdict;
  witness.first_pos = static_cast<std::int16_t>(i + 1);
  witness.second_pos = static_cast<std::int16_t>(j + 1);
  return witness;
}

// The set in the form the plain loops take.
Witness judge_plain(const PositionTable& table) {
  Set set;
  const int n = table.element_count;
  set.element_count = static_cast<std::int16_t>(n);
  for (int p = 0; p < n; ++p)
    set.elements[p + 1] = table.elements[p];
  for (int l = 0; l < kLetterCount; ++l)
    set.first_position[l] = table.first_position[l];
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c)
      set.op_table[table.elements[r] - kFirstLetter][table.elements[c] - kFirstLetter] =
          table.entries[r][c];
  }
  return judge(set);
}

#if SEMIGROUP_ROW_SHUFFLES

// The rows of positions that the shuffles take: [i][k] is the position, from 0, of the first
// element equal to elements[i]#elements[k].
using Positions = std::uint8_t[kMaxElements][kRowBytes];

std::uint32_t low_lanes(int n) {
  return static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1);
}

// Commutativity of a closed table, over the pairs above the diagonal only: a failing pair below
// it has its mirror image above, which comes first in the order of rows.
Witness commutativity_by_positions(const Positions& pos, int n) {
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (pos[i][j] != pos[j][i]) return pair_witness(Verdict::kNotCommutative, i, j);
    }
  }
  return Witness{};
}

__attribute__((target("sse4.1"))) inline __m128i load16(const std::uint8_t* p) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// Entry k of the result is table[index[k]], for the indexes 0 to 31 of a 32-byte table given by
// its halves.
__attribute__((target("sse4.1"))) inline __m128i look_up16(__m128i low, __m128i high,
                                                             __m128i index) {
  // Bit 4 of an index, shifted to bit 7 of its byte, picks the half.
  return _mm_blendv_epi8(_mm_shuffle_epi8(low, index), _mm_shuffle_epi8(high, index),
                         _mm_slli_epi16(index, 3));
}

// Closure by rows: each entry looked up in the table of first positions, a letter that is no
// element giving 0. Fills `pos` while it holds.
__attribute__((target("sse4.1"))) bool closure_by_rows16(const PositionTable& table,
                                                          Positions& pos, Witness& witness) {
  const int n = table.element_count;
  const int halves = n > 16 ? 2 : 1;
  const __m128i first_low = load16(table.first_position);
  const __m128i first_high = load16(table.first_position + 16);
  const __m128i first_letter = _mm_set1_epi8(static_cast<char>(kFirstLetter));
  const __m128i last_index = _mm_set1_epi8(kLetterCount - 1);
  const __m128i one = _mm_set1_epi8(1);
  const __m128i zero = _mm_setzero_si128();
  const std::uint32_t lanes = low_lanes(n);
  for (int i = 0; i < n; ++i) {
    std::uint32_t elements = 0;
    for (int h = 0; h < halves; ++h) {
      const __m128i index = _mm_sub_epi8(load16(table.entries[i] + 16 * h), first_letter);
      const __m128i letter = _mm_cmpeq_epi8(_mm_max_epu8(index, last_index), last_index);
      const __m128i first = look_up16(first_low, first_high, index);
      const __m128i element = _mm_andnot_si128(_mm_cmpeq_epi8(first, zero), letter);
      elements |= static_cast<std::uint32_t>(_mm_movemask_epi8(element)) << (16 * h);
      _mm_store_si128(reinterpret_cast<__m128i*>(pos[i] + 16 * h), _mm_sub_epi8(first, one));
    }
    if (std::uint32_t bad = ~elements & lanes) {
      const int j = __builtin_ctz(bad);
      witness = pair_witness(Verdict::kNotClosed, i, j);
      witness.product = table.entries[i][j];
      return false;
    }
  }
  return true;
}

// Associativity by rows: the row of x#y against the row of x looked up at the row of y.
__attribute__((target("sse4.1"))) bool associativity_by_rows16(const Positions& pos, int n,
                                                                Witness& witness) {
  const std::uint32_t lanes = low_lanes(n);
  for (int i = 0; i < n; ++i) {
    // Up to 16 elements, a row is one vector, and its positions index it directly.
    const __m128i x_low = load16(pos[i]);
    const __m128i x_high = n > 16 ? load16(pos[i] + 16) : x_low;
    for (int j = 0; j < n; ++j) {
      const std::uint8_t* xy = pos[pos[i][j]];
      std::uint32_t same;
      if (n <= 16) {
        const __m128i x_yz = _mm_shuffle_epi8(x_low, load16(pos[j]));
        same = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(xy), x_yz)));
      } else {
        const __m128i low = look_up16(x_low, x_high, load16(pos[j]));
        const __m128i high = look_up16(x_low, x_high, load16(pos[j] + 16));
        same = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(xy), low))) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(xy + 16), high)))
                   << 16;
      }
      if (std::uint32_t differ = ~same & lanes) {
        witness = pair_witness(Verdict::kNotAssociative, i, j);
        witness.third_pos = static_cast<std::int16_t>(__builtin_ctz(differ) + 1);
        return false;
      }
    }
  }
  return true;
}

__attribute__((target("sse4.1"))) Witness judge_sse41(const PositionTable& table) {
  alignas(kRowBytes) Positions pos;
  Witness witness;
  if (!closure_by_rows16(table, pos, witness)) return witness;
  if (!associativity_by_rows16(pos, table.element_count, witness)) return witness;
  return commutativity_by_positions(pos, table.element_count);
}

__attribute__((target("avx2"))) inline __m256i load32(const std::uint8_t* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// look_up16() on 32 indexes at once; `low` and `high` hold each half of the table twice.
__attribute__((target("avx2"))) inline __m256i look_up32(__m256i low, __m256i high,
                                                           __m256i index) {
  return _mm256_blendv_epi8(_mm256_shuffle_epi8(low, index), _mm256_shuffle_epi8(high, index),
                            _mm256_slli_epi16(index, 3));
}

__attribute__((target("avx2"))) inline __m256i twice(const std::uint8_t* half) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(half)));
}

__attribute__((target("avx2"))) bool closure_by_rows32(const PositionTable& table, Positions& pos,
                                                        Witness& witness) {
  const int n = table.element_count;
  const __m256i first_low = twice(table.first_position);
  const __m256i first_high = twice(table.first_position + 16);
  const __m256i first_letter = _mm256_set1_epi8(static_cast<char>(kFirstLetter));
  const __m256i last_index = _mm256_set1_epi8(kLetterCount - 1);
  const __m256i one = _mm256_set1_epi8(1);
  const __m256i zero = _mm256_setzero_si256();
  const std::uint32_t lanes = low_lanes(n);
  for (int i = 0; i < n; ++i) {
    const __m256i index = _mm256_sub_epi8(load32(table.entries[i]), first_letter);
    const __m256i letter = _mm256_cmpeq_epi8(_mm256_max_epu8(index, last_index), last_index);
    const __m256i first = look_up32(first_low, first_high, index);
    const __m256i element = _mm256_andnot_si256(_mm256_cmpeq_epi8(first, zero), letter);
    _mm256_store_si256(reinterpret_cast<__m256i*>(pos[i]), _mm256_sub_epi8(first, one));
    if (std::uint32_t bad = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(element)) & lanes) {
      const int j = __builtin_ctz(bad);
      witness = pair_witness(Verdict::kNotClosed, i, j);
      witness.product = table.entries[i][j];
      return false;
    }
  }
  return true;
}

__attribute__((target("avx2"))) bool associativity_by_rows32(const Positions& pos, int n,
                                                              Witness& witness) {
  const std::uint32_t lanes = low_lanes(n);
  for (int i = 0; i < n; ++i) {
    const __m256i x_low = twice(pos[i]);
    const __m256i x_high = twice(pos[i] + 16);
    for (int j = 0; j < n; ++j) {
      const __m256i x_yz = look_up32(x_low, x_high, load32(pos[j]));
      const __m256i same = _mm256_cmpeq_epi8(load32(pos[pos[i][j]]), x_yz);
      if (std::uint32_t differ = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(same)) & lanes) {
        witness = pair_witness(Verdict::kNotAssociative, i, j);
        witness.third_pos = static_cast<std::int16_t>(__builtin_ctz(differ) + 1);
        return false;
      }
    }
  }
  return true;
}

__attribute__((target("avx2"))) Witness judge_avx2(const PositionTable& table) {
  // A row of up to 16 entries fits one 16-byte shuffle.
  if (table.element_count <= 16) return judge_sse41(table);
  alignas(kRowBytes) Positions pos;
  Witness witness;
  if (!closure_by_rows32(table, pos, witness)) return witness;
  if (!associativity_by_rows32(pos, table.element_count, witness)) return witness;
  return commutativity_by_positions(pos, table.element_count);
}

#endif  // SEMIGROUP_ROW_SHUFFLES

}  // namespace

bool runs_here(RowVariant variant) {
  switch (variant) {
    case RowVariant::kPlain:
      return true;
#if SEMIGROUP_ROW_SHUFFLES
    case RowVariant::kSse41:
      return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
    case RowVariant::kAvx2:
      return __builtin_cpu_supports("avx2") && runs_here(RowVariant::kSse41);
#else
    case RowVariant::kSse41:
    case RowVariant::kAvx2:
      return false;
#endif
  }
  return false;
}

RowVariant fastest_variant() {
  static const RowVariant fastest = runs_here(RowVariant::kAvx2)    ? RowVariant::kAvx2
                                    : runs_here(RowVariant::kSse41) ? RowVariant::kSse41
                                                                    : RowVariant::kPlain;
  return fastest;
}

Witness judge(const PositionTable& table, RowVariant variant) {
  switch (variant) {
#if SEMIGROUP_ROW_SHUFFLES
    case RowVariant::kSse41:
      return judge_sse41(table);
    case RowVariant::kAvx2:
      return judge_avx2(table);
#endif
    default:
      return judge_plain(table);
  }
}

}  // namespace semigroup
