/*
 * Chooses how a set is tested and runs that choice. fastest_variant() asks runs_here() from the
 * widest instructions down, and judge() passes the table to the vector code or rebuilds it as a
 * Set for the plain loops. judge() does not check that the processor can run the variant.
 */
#include "semigroup/rows.h"

#if SEMIGROUP_VECTOR_VARIANTS
#include "semigroup/rows_vector.h"
#endif

namespace semigroup {

namespace {

// The set in the form the plain loops take.
Witness judge_plain(const PositionTable& table) {
  Set set;
  const int n = table.element_count;
  set.element_count = static_cast<std::int16_t>(n);
  // Set counts positions from 1, so position 0 goes to elements[1]; first_position already has the
  // 1 added and is copied as it is.
  for (int p = 0; p < n; ++p)
    set.elements[p + 1] = table.elements[p];
  for (int l = 0; l < kLetterCount; ++l)
    set.first_position[l] = table.first_position[l];
  // From positions to letters: repeated letters write one cell several times, with the same value.
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c)
      set.op_table[table.elements[r] - kFirstLetter][table.elements[c] - kFirstLetter] =
          table.entries[r][c];
  }
  return judge(set);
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
      // The smaller set is needed too: up to 16 elements, the AVX2 variant uses the 16-byte
      // kernels.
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
  static const RowVariant fastest = runs_here(RowVariant::kAvx512)  ? RowVariant::kAvx512
                                    : runs_here(RowVariant::kAvx2)  ? RowVariant::kAvx2
                                    : runs_here(RowVariant::kSse41) ? RowVariant::kSse41
                                                                    : RowVariant::kPlain;
  return fastest;
}

void judge(const PositionTable& table, RowVariant variant, Witness& witness) {
  // The vector code writes a witness only when a test fails, so a set that passes all three keeps
  // this default.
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
      witness = judge_plain(table);
  }
}

}  // namespace semigroup
