/*
 * Runs the export and its reference on in-memory files and turns each run into one record that can
 * be compared whole. Both pass through the same template, so status, warnings, stop and outputs
 * are captured alike. The combined check makes the reference record first, then holds the
 * tiny-block runs and the default-size run to it.
 */
#include "tabexport/testing/runs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tabexport/testing/reference.h"

namespace tabexport::testing {

namespace {

// Runs `run` on `files`, which then hold its outputs.
template <typename Run>
MemoryRun run_with(common::testing::MemoryFiles& files, Run run) {
  MemoryRun outcome;
  try {
    outcome.status = run([&](std::string_view line) { outcome.warnings.emplace_back(line); });
  } catch (const common::Stop& stop) {
    // The status stays -1 here, and what was written before the stop is still collected below.
    outcome.stop = stop_line(stop);
  }
  outcome.dispatch_out = files.outputs[std::string(kDispatchOutFile)];
  outcome.export_out = files.outputs[std::string(kExportFile)];
  return outcome;
}

}  // namespace

std::string stop_line(const common::Stop& stop) {
  return common::clear_stop_message("tabexport", stop) + "\n";
}

MemoryRun run_files(common::testing::MemoryFiles& files, BlockSizes sizes) {
  return run_with(files, [&](const Warning& warn) { return main_loop(files, warn, sizes); });
}

MemoryRun run_reference(common::testing::MemoryFiles& files) {
  return run_with(files, [&](const Warning& warn) { return reference_run(files, warn); });
}

MemoryRun run_in_memory(const std::string& tables, const std::optional<std::string>& describe,
                        const std::optional<std::string>& dispatch_in) {
  common::testing::MemoryFiles files;
  files.inputs[std::string(kTablesFile)] = tables;
  if (describe) files.inputs[std::string(kDescribeFile)] = *describe;
  if (dispatch_in) files.inputs[std::string(kDispatchInFile)] = *dispatch_in;
  // A run leaves its outputs in the files it is given, so each run before the last gets its own
  // copy.
  common::testing::MemoryFiles reference_files = files;
  MemoryRun reference = run_reference(reference_files);
  for (BlockSizes sizes : kTinyBlocks) {
    common::testing::MemoryFiles small_files = files;
    EXPECT_EQ(run_files(small_files, sizes), reference)
        << "blocks of " << sizes.dispatch_read << " and " << sizes.field_buffer << ", windows of "
        << sizes.name_window << " bytes, " << sizes.window_names << " names at most";
  }
  MemoryRun run = run_files(files);
  EXPECT_EQ(run, reference) << "the run and the reference differ";
  // Needed besides the comparison, which also passes when both runs stop alike.
  EXPECT_EQ(run.stop, "");
  return run;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // Steps past the inserted text, so "\n" to "\r\n" does not match its own result again; `from`
  // must not be empty, or the loop never ends.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace tabexport::testing
