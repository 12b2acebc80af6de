// tabexport: writes one SELECT line per table name of TABLES.IN to DISPATCH.OUT, from the column
// descriptions in DESCRIBE.IN, and exports each described table's block of the result dump
// DISPATCH.IN field by field to EXPORT.OUT.
#include <string_view>

#include "common/args.h"
#include "common/folder_files.h"
#include "common/memory.h"
#include "common/message.h"
#include "common/stop.h"
#include "tabexport/tabexport.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "tabexport",
    "Usage: tabexport\n"
    "Writes a SELECT line per table of TABLES.IN and exports the result dump.\n"
    "Files (current folder): TABLES.IN, DESCRIBE.IN, DISPATCH.IN (read),\n"
    "DISPATCH.OUT, EXPORT.OUT (written).\n"
    "Exit status: 0 done, 1 a skipped table or an error (a message on standard\n"
    "error), 64 an argument.\n"
    "See tabexport(1).\n"};

constexpr std::string_view kInputs[] = {tabexport::kTablesFile, tabexport::kDescribeFile,
                                        tabexport::kDispatchInFile};
constexpr std::string_view kOutputs[] = {tabexport::kDispatchOutFile, tabexport::kExportFile};

// A skipped table's line on standard error.
void warn(std::string_view line) {
  common::warn(kInfo.name, {}, line);
}

}  // namespace

int main(int argc, char** argv) {
  common::prepare_clear_stop(kInfo.name);
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  common::FolderFiles files(kInputs, kOutputs);
  try {
    return tabexport::run(files, warn);
  } catch (...) {
    return common::report_clear_stop(kInfo.name, files.output_failure());
  }
}
