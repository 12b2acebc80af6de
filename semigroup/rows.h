// The three tests of a set by whole rows: the table held by positions, so that x#(y#z) for every
// z at once is the row of x looked up at the row of y, a byte shuffle on processors that have one.
// The plain loops of semigroup.h are the variant for every other processor and the one that the
// others must agree with; the vector variants (rows_vector.h) are built with VECTOR_VARIANTS.
#pragma once

#include <cstdint>

#include "semigroup/semigroup.h"

namespace semigroup {

// Bytes per row: room for MAX_ELEMENTS entries and a whole vector of two 16-byte halves.
inline constexpr int kRowBytes = 32;

// A set as read, by positions counted from 0: entry [r][c] is elements[r]#elements[c] as the row
// lines print it (with repeated letters, the value kept for that pair of letters). Bytes past
// element_count in a row are of no meaning.
struct PositionTable {
  int element_count = 0;
  alignas(kRowBytes) unsigned char elements[kRowBytes]{};
  // For each letter from kFirstLetter, its first position plus 1; 0 for a letter that is no
  // element and for the bytes after the kLetterCount letters.
  alignas(kRowBytes) std::uint8_t first_position[kRowBytes]{};
  // Bit p set when position p (from 0) holds the first of its letter.
  std::uint32_t first_positions = 0;
  alignas(kRowBytes) unsigned char entries[MAX_ELEMENTS][kRowBytes]{};
};

// True when this processor can run `variant`.
bool runs_here(RowVariant variant);
// The fastest variant this processor runs, found once.
RowVariant fastest_variant();

// The verdict on `table` with its witness, as check_closure(), check_associativity() and
// check_commutativity() in that order give it. `variant` must run here.
void judge(const PositionTable& table, RowVariant variant, Witness& witness);

}  // namespace semigroup
