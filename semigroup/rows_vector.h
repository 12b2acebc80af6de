// What the vector variants of the row tests share (rows_sse41.cpp, rows_avx2.cpp,
// rows_avx512.cpp, and the search in rows_search.cpp that they all run): the table of positions
// and the kernels that work on it. Built only with the vector variants; rows.cpp calls them
// through judge_sse41(), judge_avx2() and judge_avx512().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "semigroup/table.h"
#include "semigroup/verdict.h"

namespace semigroup::vector_rows {

// The rows of positions: [i][k] is the position, from 0, of the first element equal to
// elements[i]#elements[k]; in a row's bytes from element_count on, each its own index, so that
// those bytes of every row and of every composition of rows agree.
using Positions = std::uint8_t[MAX_ELEMENTS][kRowBytes];
static_assert(MAX_ELEMENTS > 16 && MAX_ELEMENTS <= kRowBytes);

inline std::uint32_t low_lanes(int n) {
  return static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1);
}

inline int lowest(std::uint32_t bits) {
  return __builtin_ctz(bits);
}

// What a variant does with vectors, each a whole test in one call:
// - closure() tests closure row by row and, while it holds, fills the positions;
// - pairs_hold() tells whether, for every x among `rows` and y among `columns`, the row of x#y
//   is the row of x looked up at the row of y;
// - first_failing_pair() gives the first pair (x, y) in increasing order of the element_count
//   positions whose rows fail that, with the first z where they differ, as
//   1024 * x + 32 * y + z, or -1 when every pair holds;
// - first_asymmetric_pair() gives the first pair x < y of the n positions with x#y not y#x, as
//   32 * x + y, or -1.
struct RowKernels {
  bool (*closure)(const PositionTable& table, Positions& pos, Witness& witness);
  bool (*pairs_hold)(const Positions& pos, std::uint32_t rows, std::uint32_t columns);
  int (*first_failing_pair)(const Positions& pos, int n);
  int (*first_asymmetric_pair)(const Positions& pos, int n);
};

// The first failing pair of row i, which must have one, as first_failing_pair() gives it:
// matches(j) gives, as bits, the bytes of x#y's row that match those of the row of x looked up at
// the row of y, and `all` is what it gives for a pair that holds.
template <typename Matches>
[[gnu::always_inline]] inline int first_failing_pair_of_row(int i, std::uint32_t all,
                                                            Matches matches) {
  for (int j = 0;; ++j) {
    const std::uint32_t bits = matches(j);
    if (bits != all) return 1024 * i + 32 * j + lowest(~bits);
  }
}

// A first_failing_pair() made for each number of elements from kFirst to MAX_ELEMENTS, so that
// its loops unroll, and picked by the number at run time.
template <int kFirst>
struct FirstFailingPairByCount {
  std::array<int (*)(const Positions& pos), MAX_ELEMENTS + 1 - kFirst> of_count;

  int operator()(const Positions& pos, int n) const {
    return of_count[static_cast<std::size_t>(n - kFirst)](pos);
  }
};

// The table of `of(std::integral_constant<int, N>{})`, the kernel for N elements, for each N.
template <int kFirst, typename Of, int... kAbove>
constexpr FirstFailingPairByCount<kFirst> by_count(Of of, std::integer_sequence<int, kAbove...>) {
  return {{of(std::integral_constant<int, kFirst + kAbove>{})...}};
}

template <int kFirst, typename Of>
constexpr FirstFailingPairByCount<kFirst> by_count(Of of) {
  return by_count<kFirst>(of, std::make_integer_sequence<int, MAX_ELEMENTS + 1 - kFirst>{});
}

// first_asymmetric_pair() without vectors.
int first_asymmetric_pair(const Positions& pos, int n);

// The verdict on `table` with its witness, as judge() gives it, by `kernels`.
void judge_by_rows(const PositionTable& table, const RowKernels& kernels, Witness& witness);

// The variants: each must run on this processor.
void judge_sse41(const PositionTable& table, Witness& witness);
void judge_avx2(const PositionTable& table, Witness& witness);
void judge_avx512(const PositionTable& table, Witness& witness);

// The SSE4.1 kernels for sets of up to 16 elements, which the AVX2 variant takes too.
bool pairs_hold16(const Positions& pos, std::uint32_t rows, std::uint32_t columns);
int first_failing_pair16(const Positions& pos, int n);

// The AVX2 variant's kernels for sets of up to 16 elements, which the AVX-512 variant takes too.
extern const RowKernels kAvx2Rows16;

// The AVX2 kernels that the AVX-512 variant takes too.
bool closure32(const PositionTable& table, Positions& pos, Witness& witness);
bool pairs_hold32(const Positions& pos, std::uint32_t rows, std::uint32_t columns);
int first_asymmetric_pair32(const Positions& pos, int n);

}  // namespace semigroup::vector_rows
