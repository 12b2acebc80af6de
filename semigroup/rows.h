// The three tests of a set, on its table by positions: plain loops, the variant for every
// processor, or by whole rows, so that x#(y#z) for every z at once is the row of x looked up at
// the row of y, a byte shuffle on processors that have one (rows_vector.h, built with
// VECTOR_VARIANTS).
#pragma once

#include "semigroup/table.h"
#include "semigroup/verdict.h"

namespace semigroup {

// How the tests run: plain loops, or by whole rows with 16-byte shuffles (SSSE3 and SSE4.1),
// 32-byte ones (AVX2; sets of up to 16 elements take the 16-byte rows) or, for the pairs of sets
// of more than 16 elements, 32-byte permutations (AVX-512 with its byte instructions; the rest
// as with AVX2).
enum class RowVariant { kPlain, kSse41, kAvx2, kAvx512 };

// True when this processor can run `variant`.
bool runs_here(RowVariant variant);
// The fastest variant this processor runs, found once.
RowVariant fastest_variant();

// The verdict on `table` with its witness: closure, then associativity, then commutativity, each
// over positions i, j (and k) nested in that order, the first failure giving the witness.
// `variant` must run here.
void judge(const PositionTable& table, RowVariant variant, Witness& witness);

}  // namespace semigroup
