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

// Blocks of a byte or a few, which put every line and word across block edges.
inline constexpr BlockSizes kTinyBlocks[] = {{1, 1, 1}, {7, 7, 5}};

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

// An input that fails to read once `good` bytes are read, or at its `failing_read`-th read.
class FailingInput : public common::Source {
 public:
  FailingInput(std::string name, std::string text, std::size_t good, int failing_read)
      : name_(std::move(name)), text_(std::move(text)), good_(good), failing_read_(failing_read) {}
  std::size_t read(char* buf, std::size_t cap) override;
  void rewind() override { pos_ = 0; }
  void seek(std::uint64_t offset) override { pos_ = static_cast<std::size_t>(offset); }

 private:
  std::string name_;
  std::string text_;
  std::size_t good_;
  int failing_read_;
  std::size_t pos_ = 0;
  int reads_ = 0;
};

// Memory files of which one fails to read.
class FailingFiles : public common::testing::MemoryFiles {
 public:
  std::string failing;
  std::size_t good = SIZE_MAX;
  int failing_read = -1;
  std::unique_ptr<common::Source> open_input(std::string_view name) override;
};

}  // namespace tabexport::testing
