/*
 * Starts the program: main() hands the usage text, the file names and tabexport::run to
 * common::program_main, whose result becomes the exit status.
 */
#include <string_view>

#include "common/program.h"
#include "tabexport/tabexport.h"

namespace {

constexpr common::ProgramInfo kInfo{
    tabexport::kProgramName,
    "Usage: " USAGE_COMMAND "\n"
    "Writes a SELECT line per table of TABLES.IN and exports the result dump.\n"
    "Files (current folder): TABLES.IN, DESCRIBE.IN, DISPATCH.IN (read),\n"
    "DISPATCH.OUT, EXPORT.OUT (written).\n"
    "Exit status: 0 done, 1 a skipped table or an error (a message on standard\n"
    "error), 64 an argument.\n"
    "See " USAGE_PAGE ".\n"};

// DISPATCH.IN is listed although a run can do without it: each exported table then gets a row
// count of 0.
constexpr std::string_view kInputs[] = {tabexport::kTablesFile, tabexport::kDescribeFile,
                                        tabexport::kDispatchInFile};
constexpr std::string_view kOutputs[] = {tabexport::kDispatchOutFile, tabexport::kExportFile};

}  // namespace

int main(int argc, char** argv) {
  return common::program_main(argc, argv, kInfo, common::StopStyle::kClear, kInputs, kOutputs,
                              tabexport::run);
}
