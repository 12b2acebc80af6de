// What a run over one input text gives, for the tests and the fuzz target to compare the
// program's run with the literal one (reference.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/stop.h"
#include "semigroup/rows.h"
#include "semigroup/semigroup.h"

namespace semigroup::testing {

struct Outcome {
  std::string out;
  std::optional<int> stop_code;
  common::Place stop_place{};
};

// The run over `input`: the literal one (write_set_blocks_literally()) when `variant` is empty,
// else write_set_blocks() with `variant` from blocks of `block_size` bytes. A Stop ends the run
// and is kept with the bytes written before it.
Outcome outcome_of(std::string_view input, std::optional<RowVariant> variant,
                   std::size_t block_size = kInputBlock);

}  // namespace semigroup::testing
