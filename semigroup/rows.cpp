#include "semigroup/rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SEMIGROUP_ROW_SHUFFLES 1
#endif

namespace semigroup {

namespace {

// The verdict and the pair of positions i, j (from 0) of its counterexample.
void set_witness(Witness& witness, Verdict verdict, int i, int j) {
  witness.verdict = verdict;
  witness.first_pos = static_cast<std::int16_t>(i + 1);
  witness.second_pos = static_cast<std::int16_t>(j + 1);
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

// The rows of positions: [i][k] is the position, from 0, of the first element equal to
// elements[i]#elements[k]; in a row's bytes from element_count on, each its own index, so that
// those bytes of every row and of every composition of rows agree.
using Positions = std::uint8_t[MAX_ELEMENTS][kRowBytes];

std::uint32_t low_lanes(int n) {
  return static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1);
}

int lowest(std::uint32_t bits) {
  return __builtin_ctz(bits);
}

// What a variant does with vectors: closure() tests closure row by row and, while it holds,
// fills the positions; first_failing_pair() gives the first pair (x, y), x among `rows` and y
// among `columns` in increasing order, whose row of x#y is not the row of x looked up at the row
// of y, with the first z where they differ, as 1024 * x + 32 * y + z, or -1; pairs_hold() tells
// whether there is none, in any order.
struct RowKernels {
  bool (*closure)(const PositionTable& table, Positions& pos, Witness& witness);
  int (*first_failing_pair)(const Positions& pos, std::uint32_t rows, std::uint32_t columns);
  bool (*pairs_hold)(const Positions& pos, std::uint32_t rows, std::uint32_t columns);
};

// Up to this many elements, associativity goes over every pair at once; above it, over the pairs
// of a generator first.
constexpr int kFewElements = 8;

// Candidates tried as a single generator before the general search: enough for the sets that
// have one among their first elements, few enough to cost little on those that have none.
constexpr int kPowerTries = 4;

// True when every element is a power (..((g#g)#g)..)#g of the element at position g: its walk
// along column g stops at the first power met before, as every later one repeats.
bool powers_reach(const Positions& pos, int g, std::uint32_t elements) {
  std::uint32_t reached = std::uint32_t{1} << g;
  for (int p = pos[g][g]; (reached >> p & 1) == 0; p = pos[p][g])
    reached |= std::uint32_t{1} << p;
  return reached == elements;
}

// Positions of elements of which every element is a product (..((g1#g2)#g3)..)#gk: a single one
// whose powers reach every element when one of the first few elements is such, otherwise in
// increasing order, each new one the first element not yet reached. Gives their number.
int right_generators(const Positions& pos, int n, std::uint32_t elements, int* generators) {
  int tries = 0;
  for (std::uint32_t g = elements; g != 0 && tries < kPowerTries; g &= g - 1, ++tries) {
    if (powers_reach(pos, lowest(g), elements)) {
      generators[0] = lowest(g);
      return 1;
    }
  }
  std::uint32_t reached = 0;
  int count = 0;
  int queue[MAX_ELEMENTS + 1];  // room for the one written past the queue
  for (int g = 0; g < n && reached != elements; ++g) {
    if ((elements >> g & 1) == 0 || (reached >> g & 1) != 0) continue;
    generators[count++] = g;
    int queued = 0;
    auto reach = [&](int p) {
      const std::uint32_t bit = std::uint32_t{1} << p;
      queue[queued] = p;
      queued += (reached & bit) == 0;
      reached |= bit;
    };
    for (std::uint32_t before = reached; before != 0; before &= before - 1)
      reach(pos[lowest(before)][g]);
    reach(g);
    for (int q = 0; q < queued; ++q) {
      for (int k = 0; k < count; ++k)
        reach(pos[queue[q]][generators[k]]);
    }
  }
  return count;
}

// The verdict of a closed table from its positions. Associativity: the elements a with
// (x#a)#y = x#(a#y) for all x and y are closed under the operation, so when every generator is
// one of them, every element is, and otherwise the full search finds the first failure.
// Commutativity of a semigroup follows in the same way from that of its generators.
void judge_closed(const PositionTable& table, const Positions& pos, const RowKernels& kernels,
                  Witness& witness) {
  const int n = table.element_count;
  const std::uint32_t all = low_lanes(n);
  int generators[MAX_ELEMENTS];
  int count = 0;
  bool by_generators = false;
  if (n > kFewElements) {
    const std::uint32_t elements = table.first_positions;
    count = right_generators(pos, n, elements, generators);
    std::uint32_t columns = 0;
    for (int k = 0; k < count; ++k)
      columns |= std::uint32_t{1} << generators[k];
    by_generators = kernels.pairs_hold(pos, elements, columns);
  }
  if (!by_generators) {
    const int pair = kernels.first_failing_pair(pos, all, all);
    if (pair >= 0) {
      set_witness(witness, Verdict::kNotAssociative, pair / 1024, pair / 32 % 32);
      witness.third_pos = static_cast<std::int16_t>(pair % 32 + 1);
      return;
    }
  }
  bool commutes = by_generators;
  for (int a = 0; a < count && commutes; ++a) {
    for (int b = a + 1; b < count && commutes; ++b)
      commutes = pos[generators[a]][generators[b]] == pos[generators[b]][generators[a]];
  }
  if (commutes) return;
  // A failing pair below the diagonal has its mirror image above, which comes first.
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (pos[i][j] != pos[j][i]) return set_witness(witness, Verdict::kNotCommutative, i, j);
    }
  }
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

// Closure by rows: each entry looked up in the table of first positions, where a letter that is
// no element gives 0.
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
      const __m128i first = look_up16(first_low, first_high, index);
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

// Up to 16 elements, a row is one vector whose positions index it directly.
__attribute__((target("sse4.1"))) inline bool pair_holds16(const Positions& pos, int i, int j) {
  const __m128i x_yz = _mm_shuffle_epi8(load16(pos[i]), load16(pos[j]));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(load16(pos[pos[i][j]]), x_yz)) == 0xFFFF;
}

__attribute__((target("sse4.1"))) bool pairs_hold16(const Positions& pos, std::uint32_t rows,
                                                    std::uint32_t columns) {
  for (; columns != 0; columns &= columns - 1) {
    for (std::uint32_t x = rows; x != 0; x &= x - 1) {
      if (!pair_holds16(pos, lowest(x), lowest(columns))) return false;
    }
  }
  return true;
}

__attribute__((target("sse4.1"))) int first_failing_pair16(const Positions& pos, std::uint32_t rows,
                                                           std::uint32_t columns) {
  for (; rows != 0; rows &= rows - 1) {
    const int i = lowest(rows);
    const __m128i x = load16(pos[i]);
    for (std::uint32_t y = columns; y != 0; y &= y - 1) {
      const int j = lowest(y);
      const __m128i x_yz = _mm_shuffle_epi8(x, load16(pos[j]));
      const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(load16(pos[pos[i][j]]), x_yz));
      if (same != 0xFFFF) return 1024 * i + 32 * j + lowest(~static_cast<std::uint32_t>(same));
    }
  }
  return -1;
}

// Above 16 elements, a row is two vectors, and each half of a composition is looked up in both.
__attribute__((target("sse4.1"))) int first_failing_pair16x2(const Positions& pos,
                                                             std::uint32_t rows,
                                                             std::uint32_t columns) {
  for (; rows != 0; rows &= rows - 1) {
    const int i = lowest(rows);
    const __m128i x_low = load16(pos[i]);
    const __m128i x_high = load16(pos[i] + 16);
    for (std::uint32_t y = columns; y != 0; y &= y - 1) {
      const int j = lowest(y);
      const std::uint8_t* xy = pos[pos[i][j]];
      const __m128i low = look_up16(x_low, x_high, load16(pos[j]));
      const __m128i high = look_up16(x_low, x_high, load16(pos[j] + 16));
      const std::uint32_t same =
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(xy), low))) |
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(xy + 16), high)))
              << 16;
      if (same != 0xFFFFFFFF) return 1024 * i + 32 * j + lowest(~same);
    }
  }
  return -1;
}

__attribute__((target("avx2"))) inline __m256i load32(const std::uint8_t* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline __m256i twice(const std::uint8_t* half) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(half)));
}

// The 32 positions of a row as the indexes of two shuffles, one of each half of another row: an
// index with bit 7 set gives 0, so the two results are joined by an or.
struct SplitRow {
  __m256i low;
  __m256i high;
};

__attribute__((target("avx2"))) inline SplitRow split(const std::uint8_t* row) {
  const __m256i index = load32(row);
  const __m256i in_high = _mm256_cmpgt_epi8(index, _mm256_set1_epi8(15));
  return {_mm256_or_si256(index, in_high),
          _mm256_or_si256(index, _mm256_xor_si256(in_high, _mm256_set1_epi8(-1)))};
}

// closure16() on whole rows, and up to 16 elements on two rows at once.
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

// Over the rows of each column in turn: a column's split row is made once.
__attribute__((target("avx2"))) bool pairs_hold32(const Positions& pos, std::uint32_t rows,
                                                  std::uint32_t columns) {
  for (; columns != 0; columns &= columns - 1) {
    const int j = lowest(columns);
    const SplitRow y = split(pos[j]);
    for (std::uint32_t x = rows; x != 0; x &= x - 1) {
      const int i = lowest(x);
      const __m256i x_yz = _mm256_or_si256(_mm256_shuffle_epi8(twice(pos[i]), y.low),
                                           _mm256_shuffle_epi8(twice(pos[i] + 16), y.high));
      const __m256i same = _mm256_cmpeq_epi8(load32(pos[pos[i][j]]), x_yz);
      if (_mm256_movemask_epi8(same) != -1) return false;
    }
  }
  return true;
}

__attribute__((target("avx2"))) int first_failing_pair32(const Positions& pos, std::uint32_t rows,
                                                         std::uint32_t columns) {
  SplitRow y_rows[MAX_ELEMENTS];
  for (std::uint32_t y = columns; y != 0; y &= y - 1)
    y_rows[lowest(y)] = split(pos[lowest(y)]);
  for (; rows != 0; rows &= rows - 1) {
    const int i = lowest(rows);
    const __m256i x_low = twice(pos[i]);
    const __m256i x_high = twice(pos[i] + 16);
    for (std::uint32_t y = columns; y != 0; y &= y - 1) {
      const int j = lowest(y);
      const __m256i x_yz = _mm256_or_si256(_mm256_shuffle_epi8(x_low, y_rows[j].low),
                                           _mm256_shuffle_epi8(x_high, y_rows[j].high));
      const auto same = static_cast<std::uint32_t>(
          _mm256_movemask_epi8(_mm256_cmpeq_epi8(load32(pos[pos[i][j]]), x_yz)));
      if (same != 0xFFFFFFFF) return 1024 * i + 32 * j + lowest(~same);
    }
  }
  return -1;
}

bool pairs_hold16x2(const Positions& pos, std::uint32_t rows, std::uint32_t columns) {
  return first_failing_pair16x2(pos, rows, columns) < 0;
}

// SSE4.1 up to 16 elements, where the second half of each row is left as it is and never read,
// and above; AVX2 up to 16 (closure two rows at a time, the pairs on 16-byte rows) and above.
constexpr RowKernels kRows16{closure16<1>, first_failing_pair16, pairs_hold16};
constexpr RowKernels kRows16x2{closure16<2>, first_failing_pair16x2, pairs_hold16x2};
constexpr RowKernels kRows32For16{closure32, first_failing_pair16, pairs_hold16};
constexpr RowKernels kRows32{closure32, first_failing_pair32, pairs_hold32};

void judge_by_rows(const PositionTable& table, const RowKernels& kernels, Witness& witness) {
  alignas(kRowBytes) Positions pos;
  if (kernels.closure(table, pos, witness)) judge_closed(table, pos, kernels, witness);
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

void judge(const PositionTable& table, RowVariant variant, Witness& witness) {
  witness = Witness{};
  switch (variant) {
#if SEMIGROUP_ROW_SHUFFLES
    case RowVariant::kSse41:
      return judge_by_rows(table, table.element_count <= 16 ? kRows16 : kRows16x2, witness);
    case RowVariant::kAvx2:
      return judge_by_rows(table, table.element_count <= 16 ? kRows32For16 : kRows32, witness);
#endif
    default:
      witness = judge_plain(table);
  }
}

}  // namespace semigroup
