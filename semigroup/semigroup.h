// The semigroup checker: reads finite sets of lower-case letters, each with the table of a binary
// operation '#', prints each set and its table, and says whether the operation makes the set a
// semigroup (closed and associative) and whether it is commutative, naming the first
// counterexample.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/sizes.h"
#include "common/stream.h"
#include "common/text_writer.h"
#include "semigroup/rows.h"

namespace semigroup {

inline constexpr std::string_view kInputName = "semigrp.in";
inline constexpr std::string_view kOutputName = "semigrp.out";

// The input is read in blocks of this many bytes.
inline constexpr std::size_t kInputBlock = common::kSizes.input_block;

// Every set of `in` with a count of 1 or more read, printed and judged by `variant` (which must
// run on this processor) into `out`; a count below 1 writes nothing. Stops: 106 for a count that
// is no integer, 201 for a set out of range, and the sink's own. `in` is read in blocks of
// `block_size` bytes, the output written a block at a time.
void write_set_blocks(common::Source& in, common::TextWriter& out, RowVariant variant,
                      std::size_t block_size = kInputBlock);

// The program's run: checks every set of kInputName into kOutputName with the fastest variant
// this processor runs, and closes both. Gives common::kExitSuccess.
int run(common::Files& files);

}  // namespace semigroup
