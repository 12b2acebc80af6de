/*
 * Judges one table by plain loops or by the vector kernels. judge() dispatches on the variant
 * without asking the processor, so its caller takes one that runs_here() accepts, such as that of
 * fastest_variant(). Closure is tested first because associativity turns entries into positions,
 * which only elements have.
 */
#include "semigroup/rows.h"

#include <cstdint>

#if SEMIGROUP_VECTOR_VARIANTS
#include "semigroup/rows_vector.h"
#endif

namespace semigroup {

namespace {

// The plain loops over positions from 0. Every position of a letter has the same row, so the
// row of a product is that of the first position of its letter.
void judge_plain(const PositionTable& table, Witness& witness) {
  const int n = table.element_count;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const unsigned char product = table.entries[i][j];
      // The letter test comes first to keep the index within first_position, where 0 marks a
      // letter that is no element.
      if (!is_letter(product) || table.first_position[letter_index(product)] == 0) {
        set_witness(witness, Verdict::kNotClosed, i, j);
        witness.product = product;
        return;
      }
    }
  }
  // Closure holds: every entry is an element, and so has a position.
  auto position = [&table](unsigned char element) {
    // Stored positions count from 1: with the elements ABA, A holds 1 and gives row 0, though it
    // stands at position 2 too.
    return table.first_position[letter_index(element)] - 1;
  };
  for (int i = 0; i < n; ++i) {
    const unsigned char* const row_x = table.entries[i];
    for (int j = 0; j < n; ++j) {
      const unsigned char* const row_y = table.entries[j];
      const unsigned char* const row_xy = table.entries[position(row_x[j])];
      for (int k = 0; k < n; ++k) {
        // (x#y)#z against x#(y#z)
        if (row_xy[k] != row_x[position(row_y[k])]) {
          set_witness(witness, Verdict::kNotAssociative, i, j);
          witness.third_pos = static_cast<std::int16_t>(k + 1);
          return;
        }
      }
    }
  }
  // The whole square is scanned, yet the pair found has i < j: a difference at (2, 0) would
  // already have shown at (0, 2).
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (table.entries[j][i] != table.entries[i][j]) {
        set_witness(witness, Verdict::kNotCommutative, i, j);
        return;
      }
    }
  }
}

}  // namespace

bool runs_here(RowVariant variant) {
  switch (variant) {
    case RowVariant::kPlain:
      return true;
#if SEMIGROUP_VECTOR_VARIANTS
    case RowVariant::kSse41:
      return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1");
    case RowVariant::kAvx2:
      // Sets of up to 16 elements still go to the 16-byte kernels, so their instructions are
      // needed too.
      return __builtin_cpu_supports("avx2") && runs_here(RowVariant::kSse41);
    case RowVariant::kAvx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
             runs_here(RowVariant::kAvx2);
#else
    case RowVariant::kSse41:
    case RowVariant::kAvx2:
    case RowVariant::kAvx512:
      return false;
#endif
  }
  return false;
}

RowVariant fastest_variant() {
  // Widest first, since a processor that passes a wider variant passes the narrower ones as well.
  static const RowVariant fastest = runs_here(RowVariant::kAvx512)  ? RowVariant::kAvx512
                                    : runs_here(RowVariant::kAvx2)  ? RowVariant::kAvx2
                                    : runs_here(RowVariant::kSse41) ? RowVariant::kSse41
                                                                    : RowVariant::kPlain;
  return fastest;
}

void judge(const PositionTable& table, RowVariant variant, Witness& witness) {
  // Reset here because judge_plain writes only on a failure: a table that passes all three tests
  // keeps this default as its verdict.
  witness = Witness{};
  switch (variant) {
#if SEMIGROUP_VECTOR_VARIANTS
    case RowVariant::kSse41:
      return vector_rows::judge_sse41(table, witness);
    case RowVariant::kAvx2:
      return vector_rows::judge_avx2(table, witness);
    case RowVariant::kAvx512:
      return vector_rows::judge_avx512(table, witness);
#endif
    default:
      judge_plain(table, witness);
  }
}

}  // namespace semigroup
