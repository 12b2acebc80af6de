// Any three input files give the two output files, or a stop for a description with too many
// columns or a missing DESCRIBE.IN; never a crash. The run, with its own blocks and with tiny
// ones, and with windows of names of every size, gives exactly what the reference run (every
// description searched for from the start of DESCRIBE.IN, each export read from DISPATCH.IN in two
// passes) gives: the same outputs, warnings, exit status and stop. The fuzz bytes are TABLES.IN,
// DESCRIBE.IN and DISPATCH.IN, split at the first two 0xFF bytes; with fewer of them DISPATCH.IN
// (or DESCRIBE.IN too) is missing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/stop.h"
#include "common/testing/memory_files.h"
#include "common/word_reader.h"
#include "tabexport/tabexport.h"
#include "tabexport/testing/reference.h"
#include "tabexport/testing/runs.h"

namespace {

// The number of words of TABLES.IN, up to a Ctrl-Z: DISPATCH.OUT gets one line for each.
std::size_t count_words(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  for (char c : text) {
    if (c == '\x1a') break;
    if (c == '\r') continue;  // dropped as it is read: it joins what stands around it
    bool blank = common::is_blank(static_cast<unsigned char>(c));
    if (!blank && !in_word) ++words;
    in_word = !blank;
  }
  return words;
}

std::size_t count_lines(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string_view::npos; at += 2)
    ++lines;
  return lines;
}

struct Outcome {
  int status = -1;
  std::string stop;  // the stop's message, with its place
  std::vector<std::string> warnings;
  std::string dispatch_out;
  std::string export_out;
  bool operator==(const Outcome&) const = default;
};

// The run with blocks of `sizes`, or the reference run without.
Outcome run(common::testing::MemoryFiles files, std::optional<tabexport::BlockSizes> sizes) {
  Outcome outcome;
  try {
    tabexport::Warning warn = [&](std::string_view line) { outcome.warnings.emplace_back(line); };
    outcome.status = sizes ? tabexport::main_loop(files, warn, *sizes)
                           : tabexport::testing::reference_run(files, warn);
  } catch (const common::Stop& stop) {
    bool expected =
        stop.place() == tabexport::kPlaceTooManyColumns ||
        (stop.code() == common::kErrorFileNotFound && stop.file() == tabexport::kDescribeFile);
    if (!expected) std::abort();
    outcome.stop = std::to_string(stop.code()) + " " + std::to_string(stop.place().offset) + " " +
                   stop.file() + ": " + stop.what();
  }
  outcome.dispatch_out = files.outputs[std::string(tabexport::kDispatchOutFile)];
  outcome.export_out = files.outputs[std::string(tabexport::kExportFile)];
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  common::testing::MemoryFiles files;
  const std::string_view names[] = {tabexport::kTablesFile, tabexport::kDescribeFile,
                                    tabexport::kDispatchInFile};
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t cut = i < 2 ? rest.find('\xff') : std::string_view::npos;
    files.inputs.emplace(names[i], rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  Outcome program = run(files, tabexport::BlockSizes{});
  if (!(program == run(files, std::nullopt))) std::abort();
  // Blocks of a byte or a few put every line and word across block edges, and small windows put
  // the names across the edges of the windows; so do windows of three names in the program's
  // blocks.
  for (tabexport::BlockSizes sizes : tabexport::testing::kTinyBlocks) {
    if (!(program == run(files, sizes))) std::abort();
  }
  if (!(program == run(files, tabexport::BlockSizes{.window_names = 3}))) std::abort();
  if (program.stop.empty() &&
      count_lines(program.dispatch_out) !=
          count_words(files.inputs.at(std::string(tabexport::kTablesFile)))) {
    std::abort();
  }
  return 0;
}
