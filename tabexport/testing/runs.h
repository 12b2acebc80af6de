// Runs of the program's logic on files in memory, for the tests: the run, the reference run, and
// the check that the two agree in every respect, with the program's blocks and with tiny ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/memory_files.h"
#include "tabexport/tabexport.h"

namespace tabexport::testing {

struct MemoryRun {
  int status = -1;
  std::string dispatch_out;
  std::string export_out;
  std::vector<std::string> warnings;
  std::string stop;  // the line the program writes for the stop that ended the run
  friend bool operator==(const MemoryRun&, const MemoryRun&) = default;
};

// The line the program writes for `stop`.
std::string stop_line(const common::Stop& stop);

// Blocks of a byte or a few, which put every line and word across block edges, with windows of
// one name, of two, and of a few (as many as 160 bytes hold).
inline constexpr BlockSizes kTinyBlocks[] = {
    {1, 1, 1, common::kSizes.name_window, 1},
    {7, 7, 5, common::kSizes.name_window, 2},
    {7, 7, 5, 160, SIZE_MAX},
};

// The run of the program's logic with blocks of `sizes`.
MemoryRun run_files(common::testing::MemoryFiles& files, BlockSizes sizes = {});
// The reference run.
MemoryRun run_reference(common::testing::MemoryFiles& files);

// Runs the program's logic on files in memory (a missing input is std::nullopt), and checks that
// the reference run gives the same in every respect, and the run with tiny blocks too, and that
// the run ends without a stop.
MemoryRun run_in_memory(const std::string& tables, const std::optional<std::string>& describe,
                        const std::optional<std::string>& dispatch_in);

// `text` with every `from` replaced by `to`.
std::string replace_all(std::string text, std::string_view from, std::string_view to);

}  // namespace tabexport::testing
